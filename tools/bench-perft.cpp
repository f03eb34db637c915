// Perft speed on a fixed set of positions with well-known leaf counts,
// including the deepest counts, which are too slow for the unit tests. Only
// the move-tree walks are timed (tools/bench_clock.h); the tables are built
// before. Fails when a count is wrong.
#include <cinttypes>
#include <cstdio>

#include "board/board.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "tools/bench_clock.h"

struct BenchPosition {
  const char *fen;
  int depth;
  uint64_t leaves;
};

static const BenchPosition BenchPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324ULL},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5, 193690690ULL},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 6, 11030083ULL},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292ULL},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 5, 15833292ULL},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487ULL},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594ULL},
};

int main() {
  InitializeTables();
  uint64_t totalLeaves = 0;
  int64_t totalUs = 0;
  int wrong = 0;
  printf("%-76s %5s %12s %8s %12s\n", "position", "depth", "leaves", "ms", "leaves/s");
  for (const BenchPosition &p : BenchPositions) {
    LoadFen(p.fen);
    PerftCount = 0;
    const int64_t start = CpuMicroseconds();
    Perft(p.depth);
    const int64_t us = CpuMicroseconds() - start;
    const int64_t rate = us > 0 ? int64_t(PerftCount * 1000000 / uint64_t(us)) : 0;
    printf("%-76s %5d %12" PRIu64 " %8" PRId64 " %12" PRId64 "%s\n", p.fen, p.depth, PerftCount,
           us / 1000, rate, PerftCount == p.leaves ? "" : "  WRONG");
    if (PerftCount != p.leaves) wrong++;
    totalLeaves += PerftCount;
    totalUs += us;
  }
  const int64_t rate = totalUs > 0 ? int64_t(totalLeaves * 1000000 / uint64_t(totalUs)) : 0;
  printf("total: %" PRIu64 " leaves in %" PRId64 " ms, %" PRId64 " leaves/s\n", totalLeaves,
         totalUs / 1000, rate);
  return wrong ? 1 : 0;
}
