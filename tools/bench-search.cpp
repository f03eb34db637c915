// Search speed: a fixed-depth search of a fixed set of positions, each from a
// cleared state. The node counts depend on nothing but the code, so the total
// is also the check that the programs and builds search alike.
//   bench-search               the set searched several times; nodes per second
//   bench-search --passes N    the same with N passes of the set
//   bench-search --nodes-only  one pass without timings, for comparing programs
// Only the searches are timed (tools/bench_clock.h): tables are built,
// allocated and cleared before the clock starts for each position.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tools/bench_clock.h"

// The node total of one pass over the set: the signature of the search. A
// change that is meant to alter the search updates it here, and nowhere else.
static const int64_t EXPECTED_NODE_TOTAL = 773859;

// Passes of the set when none are asked for: a few seconds of search.
static const int DEFAULT_PASSES = 6;
static const int MAX_PASSES = 1000;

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
static const int POSITION_COUNT = int(sizeof(BenchPositions) / sizeof(BenchPositions[0]));

struct PositionResult {
  char move[8];
  int score;
  int64_t nodes;
  int64_t us;
};

static void Usage() {
  fprintf(stderr, "usage: bench-search [--nodes-only | --passes N]   (N 1-%d)\n", MAX_PASSES);
}

// The search alone, kept out of line so that profilers can single it out.
__attribute__((noinline)) static int TimedSearch(int depth) { return compute(depth, 0); }

// One search of a position from a cleared state; the search alone is timed.
static PositionResult SearchPosition(const BenchPosition &p) {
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
  const int64_t start = CpuMicroseconds();
  const int result = TimedSearch(p.depth);
  PositionResult r;
  r.us = CpuMicroseconds() - start;

  // 3. The figures.
  MoveToText(r.move, result == 0 ? MoveList[0].move : 0);
  r.score = RootScores[0];
  r.nodes = Nodes;
  return r;
}

int main(int argc, char **argv) {
  bool nodesOnly = false;
  int passes = DEFAULT_PASSES;
  if (argc == 2 && strcmp(argv[1], "--nodes-only") == 0) {
    nodesOnly = true;
    passes = 1;
  } else if (argc == 3 && strcmp(argv[1], "--passes") == 0) {
    char *end = nullptr;
    const long n = strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || n < 1 || n > MAX_PASSES) {
      Usage();
      return 2;
    }
    passes = int(n);
  } else if (argc != 1) {
    Usage();
    return 2;
  }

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

  // Every pass must search exactly the nodes of the first one.
  PositionResult first[POSITION_COUNT];
  int64_t positionUs[POSITION_COUNT] = {};
  int64_t passNodes = 0, allNodes = 0, allUs = 0;
  int unstable = 0;
  for (int pass = 0; pass < passes; pass++) {
    int64_t total = 0;
    for (int i = 0; i < POSITION_COUNT; i++) {
      const PositionResult r = SearchPosition(BenchPositions[i]);
      if (pass == 0) first[i] = r;
      else if (r.nodes != first[i].nodes) unstable = 1;
      positionUs[i] += r.us;
      total += r.nodes;
      allUs += r.us;
    }
    if (pass == 0) passNodes = total;
    allNodes += total;
  }

  for (int i = 0; i < POSITION_COUNT; i++) {
    const BenchPosition &p = BenchPositions[i];
    const PositionResult &r = first[i];
    if (nodesOnly) {
      printf("%-72s %2d %-5s %6d %10" PRId64 "\n", p.fen, p.depth, r.move, r.score, r.nodes);
    } else {
      const int64_t nps = positionUs[i] > 0 ? r.nodes * passes * 1000000 / positionUs[i] : 0;
      printf("%-72s %2d %-5s %6d %10" PRId64 " %7" PRId64 " ms %9" PRId64 " nps\n", p.fen, p.depth,
             r.move, r.score, r.nodes, positionUs[i] / passes / 1000, nps);
    }
  }
  if (nodesOnly) {
    printf("total: %" PRId64 " nodes\n", passNodes);
  } else {
    const int64_t nps = allUs > 0 ? allNodes * 1000000 / allUs : 0;
    printf("total: %" PRId64 " nodes, %d pass%s in %" PRId64 " ms, %" PRId64 " nodes/s\n",
           passNodes, passes, passes == 1 ? "" : "es", allUs / 1000, nps);
  }
  int status = 0;
  if (unstable) {
    fprintf(stderr, "bench-search: the passes searched different numbers of nodes\n");
    status = 1;
  }
  if (passNodes != EXPECTED_NODE_TOTAL) {
    fprintf(stderr, "bench-search: node total %" PRId64 " differs from the expected %" PRId64 "\n",
            passNodes, EXPECTED_NODE_TOTAL);
    status = 1;
  }
  fflush(stdout);
  FreeHashes();
  return status;
}
