// Counts the leaves of the move tree with the engine's own Perft, so that the
// move generator can be checked from outside.
//   perft "<FEN>" <depth>
//   perft --divide "<FEN>" <depth>    one line "<move> <count>" per root move
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"

// Far beyond any depth that finishes; keeps the game history in bounds.
static const int MAX_PERFT_DEPTH = 64;

static void Usage() {
  fprintf(stderr, "usage: perft [--divide] \"<FEN>\" <depth>   (depth 1-%d)\n", MAX_PERFT_DEPTH);
}

static int ParseDepth(const char *text, int *depth) {
  char *end = nullptr;
  errno = 0;
  const long value = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > MAX_PERFT_DEPTH) return 0;
  *depth = int(value);
  return 1;
}

int main(int argc, char **argv) {
  int divide = 0;
  int arg = 1;
  if (arg < argc && strcmp(argv[arg], "--divide") == 0) {
    divide = 1;
    arg++;
  }
  int depth = 0;
  if (argc - arg != 2 || !ParseDepth(argv[arg + 1], &depth)) {
    Usage();
    return 2;
  }

  InitializeTables();
  LoadFen(argv[arg]);

  const int mover = SideToMove;
  int complete = 1;
  PerftCount = 0;
  if (!divide) {
    complete = Perft(depth);
  } else if (!IsAttacked(mover, KingSquare[mover ^ 1])) {
    // Root moves first, then each subtree on its own.
    GenerateLegalMoves(0);
    std::vector<Move> moves;
    for (int i = 0; i < MoveListTop; i++) moves.push_back(MoveList[i].move);
    uint64_t total = 0;
    for (Move m : moves) {
      make_move(m, 1);
      PerftCount = 0;
      if (!Perft(depth - 1)) complete = 0;
      unmake_move();
      char text[8];
      printf("%s %" PRIu64 "\n", MoveToText(text, m), PerftCount);
      total += PerftCount;
    }
    PerftCount = total;
  }
  if (!complete) {
    fprintf(stderr, "perft: the move stack ran out of room; no count\n");
    return 1;
  }
  printf("%" PRIu64 "\n", PerftCount);
  return 0;
}
