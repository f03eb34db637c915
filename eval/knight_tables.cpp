// Knight distances and the squares from which a knight stops a passed pawn.
#include "eval/eval.h"
#include "platform/platform.h"

int32_t KnightDistance[64][64];
uint64_t KnightIntercept[64][64];

void InitKnightDistance() {
  QR_PARALLEL_FOR
  for (int s = 0; s < 64; s++) {
    // Breadth-first over knight moves from s.
    KnightDistance[s][s] = 0;
    uint64_t reached = uint64_t(1) << s, frontier = reached;
    for (int d = 1; frontier; d++) {
      uint64_t next = 0;
      for (uint64_t set = frontier; set;) next |= KnightAttacks[PopLowestBit(set)];
      next &= ~reached;
      reached |= next;
      for (uint64_t set = next; set;) KnightDistance[PopLowestBit(set)][s] = d;
      frontier = next;
    }
  }
}

namespace {

// Whether a knight on n, moving first, stops a black pawn on p running down
// its file while the black king stands on k.
int KnightStopsPawn(int p, int k, int n) {
  for (int i = 0, m = p; m >= 0; i++, m -= 8) {
    const int d = KnightDistance[m][n];
    // 1. The knight reaches the square no later than one move after the pawn.
    if (d <= i + 1) return 1;
    // 2. One move late, but a checking square on a shortest route wins it back.
    if (d == i + 2)
      for (uint64_t checks = KnightAttacks[k]; checks;) {
        const int x = PopLowestBit(checks);
        if (KnightDistance[x][n] + KnightDistance[m][x] <= i + 2) return 1;
      }
  }
  return 0;
}

} // namespace

void InitKnightIntercept() {
  // Rows of pawns on the first and last rank stay empty.
  QR_PARALLEL_FOR
  for (int p = A2; p <= H7; p++)
    for (int k = 0; k < 64; k++) {
      uint64_t knights = 0;
      for (int n = 0; n < 64; n++)
        if (KnightStopsPawn(p, k, n)) knights |= uint64_t(1) << n;
      KnightIntercept[p][k] = knights;
    }
}
