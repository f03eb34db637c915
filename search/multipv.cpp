// Multi-line driver: the first MultiPV root moves are reported lines with
// windows of their own; every other move must beat the worst of them.
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Score of the position after the root move for (alpha, beta) from the root.
int LineScore(int alpha, int beta, int depth) { return -SearchWindow(-beta, -alpha, depth); }

// The scores of root move k, already made; 0 when the search was aborted.
int ScoreLine(int k, int depth, int *worst) {
  int v;
  if (k < MultiPV) {
    // A reported line: its own window around its last score.
    const int s = RootScores[k];
    v = LineScore(s - MULTIPV_WINDOW, s + MULTIPV_WINDOW, depth);
    if (AbortSearch) return 0;
    if (v >= s + MULTIPV_WINDOW) {
      PrintMultiPvInfo(k, BOUND_LOWER);
      v = LineScore(v, OPEN_WINDOW, depth);
      if (AbortSearch) return 0;
    }
    if (v <= s - MULTIPV_WINDOW) {
      PrintMultiPvInfo(k, BOUND_UPPER);
      v = LineScore(-OPEN_WINDOW, v, depth);
      if (AbortSearch) return 0;
    }
    RootScores[k] = v;
    if (v < *worst) *worst = v;
    return 1;
  }
  // Any other move enters the lines only by beating the worst of them.
  v = LineScore(*worst, *worst + 1, depth);
  if (AbortSearch) return 0;
  if (v > *worst) {
    PrintMultiPvInfo(k, BOUND_LOWER);
    v = LineScore(v, OPEN_WINDOW, depth);
    if (AbortSearch) return 0;
  }
  RootScores[k] = v;
  return 1;
}

// Searches root move k in iteration i and lets it rise by its score; 0 when
// the search was aborted.
int SearchLine(int k, int i, int *worst) {
  const int64_t before = Nodes;
  LaterRootMove = 0;
  const int depth = MakeRootMove(k, i);
  const int done = ScoreLine(k, depth, worst);
  unmake_move();
  if (!done) return 0;
  RootNodes[k] = RootNodesSince(before);
  for (int j = k; j > 0 && RootScores[j] > RootScores[j - 1]; j--) ExchangeRootEntries(j, j - 1);
  return 1;
}

} // namespace

int SearchWindow(int alpha, int beta, int depth) {
  if (alpha < -OPEN_WINDOW) alpha = -OPEN_WINDOW;
  if (beta > OPEN_WINDOW) beta = OPEN_WINDOW;
  if (alpha >= beta) return alpha;
  return search(alpha, beta, depth, 1);
}

int compute_mpv(int depthLimit) {
  // 1. Age the ordering memories (never cleared here).
  AgeHistory(0);
  ShiftKillers();
  // 2. Per-search state; no book.
  BeginRootSearch(depthLimit);
  LastBestMove = 0;
  PlyStack[0].flags = 0;
  // 3. Root list; a single move is answered at once.
  if (PrepareRoot()) return 1;
  RootMoveCount = MoveListTop;
  if (!(RootMoveCount > 1 || (SearchMovesCount == 1 && RootMoveCount > 0))) return 0;
  // 4. Root moves are searched at ply 1.
  Ply = 1;
  if (depthLimit <= 1) return 0;
  Nodes += 1;
  Iteration = 1;
  SelDepth = 2;
  // 5. Iterations.
  for (int i = 1;; i++) {
    SetLazyWindow(i);
    RootMoveIndex = 0;
    int worst = OPEN_WINDOW;
    for (int k = 0; k < MoveListTop; k++) {
      if (!SearchLine(k, i, &worst)) return 0;
      PrintMultiPvInfo(k, BOUND_EXACT);
      RootMoveIndex = k + 1;
    }
    // 6. Next iteration.
    if (i + 1 >= depthLimit) return 0;
    Iteration = i + 1;
    SelDepth = i + 2;
    if (i + 1 == LAST_ITERATION) {
      WaitWhilePondering();
      return 0;
    }
    if (i + 1 >= FIRST_POLLED_ITERATION) PollCountdown = -1;
    Nodes += 1;
    // The moves below the reported lines in order of the effort they took.
    if (MultiPV < MoveListTop - 1) SortRootByNodes(MultiPV);
  }
}
