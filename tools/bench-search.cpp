// Search speed: a fixed-depth search of a fixed set of positions, each from a
// cleared state. The node counts depend on nothing but the code, so the total
// is also the check that the programs search alike.
//   bench-search               nodes, time and nodes per second
//   bench-search --nodes-only  the same without timings, for comparing programs
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"

struct BenchPosition {
  const char *fen;
  int depth;
};

static const BenchPosition BenchPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 12},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 7},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 7},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 7},
    {"2r3k1/pp3ppp/2n1b3/3p4/3P4/2NB1N2/PP3PPP/2R3K1 b - - 0 1", 9},
    {"8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1", 16},
};

int main(int argc, char **argv) {
  const bool nodesOnly = argc > 1 && strcmp(argv[1], "--nodes-only") == 0;

  // The search polls standard input: give it an empty pipe, so that neither
  // a terminal nor a closed input interrupts the benchmark.
  int ends[2];
  if (pipe(ends) == 0) dup2(ends[0], STDIN_FILENO);

  InitializeTables();
  AllocateHashes();
  UciMode = 0;
  PostMode = 0;
  PonderEnabled = 0;
  OwnBook = 0;
  MultiPV = 1;
  OwnTime = NO_CLOCK;
  FixedMoveTime = 0;
  NodeLimit = 0;

  int64_t totalNodes = 0;
  int64_t totalMs = 0;
  for (const BenchPosition &p : BenchPositions) {
    // 1. A cleared state: no table entry, history or score of a search before.
    ClearAllTables();
    ClearMoveStats();
    ResetSearchHistory();
    SearchCount = 0;
    LoadFen(p.fen);

    // 2. The search as think starts it, without a clock.
    DepthLimit = p.depth;
    SetTimeBudget();
    SearchStartTime = ClockCentiseconds();
    AbortSearch = 0;
    const int64_t start = ClockMilliseconds();
    const int result = compute(p.depth, 0);
    const int64_t ms = ClockMilliseconds() - start;

    // 3. The figures.
    char move[8];
    MoveToText(move, result == 0 ? MoveList[0].move : 0);
    totalNodes += Nodes;
    totalMs += ms;
    if (nodesOnly) {
      printf("%-72s %2d %-5s %6d %10" PRId64 "\n", p.fen, p.depth, move, RootScores[0], Nodes);
    } else {
      const int64_t nps = ms > 0 ? Nodes * 1000 / ms : 0;
      printf("%-72s %2d %-5s %6d %10" PRId64 " %7" PRId64 " ms %9" PRId64 " nps\n", p.fen, p.depth,
             move, RootScores[0], Nodes, ms, nps);
    }
  }
  if (nodesOnly) {
    printf("total: %" PRId64 " nodes\n", totalNodes);
  } else {
    const int64_t nps = totalMs > 0 ? totalNodes * 1000 / totalMs : 0;
    printf("total: %" PRId64 " nodes in %" PRId64 " ms, %" PRId64 " nodes/s\n", totalNodes,
           totalMs, nps);
  }
  fflush(stdout);
  FreeHashes();
  return 0;
}
