// Prints digests of the piece-square tables, of exchange and threat verdicts
// on generated positions, and of the transposition table after a fixed run of
// stores and resizes, so that the serial, parallel and 32-bit programs can be
// shown to agree.
//   state-digest
#include <cinttypes>
#include <cstdio>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Folds the value into the hash one byte at a time, lowest byte first, in the FNV-1a manner; the
// callers start from the FNV offset basis.
uint64_t Mix(uint64_t hash, uint64_t value) {
  for (int i = 0; i < 8; i++) {
    hash ^= (value >> (8 * i)) & 0xFF;
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t Seed = 88172645463325252ull;
// Xorshift step on a fixed seed, so every build draws the same sequence. The digests depend on
// call order: ExchangeDigest draws before each StoreRun.
int Next(int n) {
  Seed ^= Seed << 13;
  Seed ^= Seed >> 7;
  Seed ^= Seed << 17;
  return int(Seed % uint64_t(n));
}

void RandomPosition() {
  ClearBoard();
  GameLength = 0;
  CastlingFlags = 0;
  SideToMove = Next(2);
  const int kinds[] = {KING, KING, PAWN, PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  // Each position gets 2 to 17 men, and the two kings come first, one of each colour.
  int men = 2 + Next(16);
  for (int i = 0; i < men; i++) {
    // 2 + Next(6) picks from index 2 to 7, where PAWN appears twice, so pawns are drawn twice as
    // often as any other kind.
    int code = kinds[i < 2 ? i : 2 + Next(6)];
    int colour = i < 2 ? i : Next(2);
    int s;
    do s = Next(64);
    while (Board[s] != EMPTY || (code == PAWN && (s < 8 || s > 55)));
    PutPiece(s, colour, code);
  }
}

uint64_t ExchangeDigest() {
  uint64_t hash = 14695981039346656037ull;
  for (int n = 0; n < 2000; n++) {
    RandomPosition();
    for (int from = 0; from < 64; from++) {
      if (!((Occupied[SideToMove] >> from) & 1)) continue;
      for (int to = 0; to < 64; to++) {
        // Targets are every square not held by the mover, empty or enemy, each tried with three
        // promotion choices.
        if ((Occupied[SideToMove] >> to) & 1) continue;
        for (int promotion : {int(EMPTY), int(QUEEN), int(KNIGHT)})
          hash = Mix(hash, uint64_t(CaptureIsSafe(to, from, Board[from], Board[to], promotion)));
      }
    }
    for (int margin : {-50, 0, 90, 150, 400, 1051}) hash = Mix(hash, uint64_t(HasThreat(margin)));
  }
  // Restores a fresh game after the random boards.
  NewGame();
  return hash;
}

uint64_t TableDigest() {
  uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < TranspositionEntries + HASH_SPARE_SLOTS; i++) {
    const HashEntry &e = TranspositionTable[i];
    if (e.packed == 0) continue;
    // The slot index is mixed in, so entries that land in a different slot change the digest.
    hash = Mix(hash, uint64_t(i));
    hash = Mix(hash, e.key);
    hash = Mix(hash, uint64_t(e.depth) ^ (uint64_t(uint32_t(e.score)) << 16));
    hash = Mix(hash, uint64_t(e.packed) ^ (uint64_t(uint16_t(e.age)) << 32) ^
                         (uint64_t(e.stageFlags) << 48));
  }
  return Mix(hash, uint64_t(HashUsed));
}

uint64_t StoreRun() {
  for (int n = 0; n < 200000; n++) {
    // Bumps HashAge at n = 0, 50000, 100000 and 150000, four times per run.
    if (n % 50000 == 0) HashAge = int16_t(HashAge + 1);
    uint64_t key = (uint64_t(uint32_t(Next(1 << 30))) << 32) | uint32_t(Next(1 << 30));
    // Keeps the high 32 bits and the low 20 bits, so many keys share bucket bits.
    key &= 0xFFFFFFFF000FFFFFull; // crowd the keys into fewer buckets
    SideToMove = Next(2);
    Ply = Next(40);
    int bound = 1 + Next(3);
    int score = Next(65401) - 32700;
    StoreHashKey(key, 60 * Next(12), Next(1 << 21), score, bound, Next(2), uint16_t(Next(0x13)));
    if (n % 7 == 0) ProbeHash(key ^ uint64_t(Next(2)));
  }
  SideToMove = WHITE;
  Ply = 0;
  return TableDigest();
}

} // namespace

int main() {
  InitializeTables();
  const int16_t *tables[2] = {PieceSquareOpening, PieceSquareEndgame};
  for (const int16_t *table : tables) {
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < PIECE_SQUARE_SIZE; i++) hash = Mix(hash, uint64_t(uint16_t(table[i])));
    printf("piece-square %016" PRIx64 "\n", hash);
  }
  printf("exchange     %016" PRIx64 "\n", ExchangeDigest());

  AllocateHashes();
  printf("store run    %016" PRIx64 "\n", StoreRun());
  // Between resizes, the second store run happens only at 1 MB, and it continues the seed sequence
  // of the earlier runs.
  for (int megabytes : {0, 1, 3, 17, -1}) {
    ResizeHash(megabytes);
    ResizePawnHash(megabytes);
    printf("resize %5d %d %d\n", megabytes, TranspositionEntries, PawnHashEntries);
    if (megabytes == 1) printf("store run    %016" PRIx64 "\n", StoreRun());
  }
  ExitProgram(0);
}
