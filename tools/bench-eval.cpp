// Evaluation speed on a fixed set of positions: full evaluations per second
// for each position, then LazyEvaluate over every node of small move trees,
// where the cache answers transpositions and the other side to move.
#include <cinttypes>
#include <cstdio>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"

static const char *const BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "2r2rk1/pp3ppp/2n1p3/q2pP3/3P4/P1PQ1N2/5PPP/R4RK1 b - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "6k1/5ppp/8/8/3N4/8/5PPP/2b3K1 w - -",
    "8/5pk1/6p1/8/4P3/5K2/8/8 b - -",
};

static const int EVALUATIONS_PER_POSITION = 200000;
static const int TREE_DEPTH = 3;

static int64_t TreeNodes;
static int64_t TreeChecksum;

// LazyEvaluate at every node of the legal move tree below the position.
static void WalkTree(int depth) {
  TreeNodes++;
  TreeChecksum += LazyEvaluate();
  if (depth == 0) return;
  const int start = MoveListTop;
  GenerateLegalMoves(start);
  const int end = MoveListTop;
  for (int i = start; i < end; i++) {
    make_move(MoveList[i].move, 1);
    WalkTree(depth - 1);
    unmake_move();
  }
  MoveListTop = start;
}

int main() {
  InitializeTables();
  if (KnightDistance[0][63] != 6) {
    InitKnightDistance();
    InitKnightIntercept();
  }
  if (MaterialTable[MATERIAL_TABLE_SIZE].current_phase != -1) InitMaterialTable();
  if (EvalHashTable == nullptr || PawnHashTable == nullptr) AllocateHashes();

  printf("%-72s %10s %12s\n", "position", "score", "evals/s");
  int64_t totalEvaluations = 0, totalMs = 0;
  for (const char *fen : BenchPositions) {
    LoadFen(fen);
    EngineSide = SideToMove;
    int score = 0;
    const int64_t start = ClockMilliseconds();
    for (int i = 0; i < EVALUATIONS_PER_POSITION; i++) {
      score = -32700;
      Evaluate(&score, 32700);
    }
    const int64_t ms = ClockMilliseconds() - start;
    printf("%-72s %10d %12" PRId64 "\n", fen, score,
           ms > 0 ? int64_t(EVALUATIONS_PER_POSITION) * 1000 / ms : 0);
    totalEvaluations += EVALUATIONS_PER_POSITION;
    totalMs += ms;
  }
  printf("Evaluate: %" PRId64 " evaluations in %" PRId64 " ms, %" PRId64 " evals/s\n", totalEvaluations,
         totalMs, totalMs > 0 ? totalEvaluations * 1000 / totalMs : 0);

  // A window no balance leaves, so that every node reaches the cache.
  LazyWindowLow = -32000;
  LazyWindowHigh = 32000;
  ClearEvalHash();
  ClearPawnHash();
  const int64_t start = ClockMilliseconds();
  for (const char *fen : BenchPositions) {
    LoadFen(fen);
    EngineSide = SideToMove;
    WalkTree(TREE_DEPTH);
  }
  const int64_t ms = ClockMilliseconds() - start;
  printf("LazyEvaluate over move trees of depth %d: %" PRId64 " nodes in %" PRId64 " ms, %" PRId64
         " evals/s (checksum %" PRId64 ")\n",
         TREE_DEPTH, TreeNodes, ms, ms > 0 ? TreeNodes * 1000 / ms : 0, TreeChecksum);
  ExitProgram(0);
}
