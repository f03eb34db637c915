// Iterative deepening at the root: book move, root list, and per iteration
// an aspiration window for the first move and null windows for the others.
#include <climits>
#include <cstdlib>

#include "book/book.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"

int RootScores[ROOT_MOVES_SIZE];
int RootNodes[ROOT_MOVES_SIZE];
int RootGivesCheck[ROOT_MOVES_SIZE];
int RootMoveCount = 0;
int RootMoveIndex = 0;
int LaterRootMove = 0;
int RootGameLength = 0;
int RootMaterialBalance = 0;
int BookMovePlayed = 0;
Move EasyRecapture = 0;

namespace {

// The score of the position after the root move for the window (alpha, beta)
// seen from the root; an empty window answers alpha.
int RootScore(int alpha, int beta, int depth) {
  if (alpha >= beta) return alpha;
  return -search(-beta, -alpha, depth, 1);
}

// Info line in UCI mode, thinking line otherwise; type is a BOUND_* value.
void Report(int type) {
  if (UciMode)
    PrintInfo(0, type, 1);
  else
    PrintThinking(0);
}

// A new best score: the lazy window follows it, then the report.
void NewRootScore(int v, int type) {
  RootScores[0] = v;
  SetLazyWindow(Iteration);
  Report(type);
}

// The first move with an aspiration window around the last score, widened
// on a fail; 0 when the search was aborted.
int SearchFirstMove(int depth, int64_t before) {
  const int s = RootScores[0];
  const int low = s - ROOT_WINDOW > -MATE ? s - ROOT_WINDOW : -MATE;
  const int high = s + ROOT_WINDOW < MATE ? s + ROOT_WINDOW : MATE;
  const int v = RootScore(low, high, depth);
  if (AbortSearch) return 0;
  if (v > s - ROOT_WINDOW && v < s + ROOT_WINDOW) {
    NewRootScore(v, BOUND_EXACT);
  } else if (v <= s - ROOT_WINDOW) {
    // Fail low: a wider window below, then the open one.
    NewRootScore(v, BOUND_UPPER);
    if (v > -ROOT_MATE_RESEARCH) {
      const int u = RootScore(v - ROOT_WIDE_WINDOW, v, depth);
      if (AbortSearch) return 0;
      if (u > v - ROOT_WIDE_WINDOW) {
        NewRootScore(u, BOUND_EXACT);
      } else {
        const int t = RootScore(-OPEN_WINDOW, u, depth);
        if (AbortSearch) return 0;
        NewRootScore(t, BOUND_UPPER);
      }
    } else {
      const int u = RootScore(-MATE, v, depth);
      if (AbortSearch) return 0;
      NewRootScore(u, BOUND_EXACT);
    }
  } else {
    // Fail high: a wider window above, then the open one.
    NewRootScore(v, BOUND_LOWER);
    if (v >= ROOT_MATE_RESEARCH) {
      const int u = RootScore(v, MATE, depth);
      if (AbortSearch) return 0;
      NewRootScore(u, BOUND_EXACT);
    } else {
      const int u = RootScore(v, v + ROOT_WIDE_WINDOW, depth);
      if (AbortSearch) return 0;
      if (u < v + ROOT_WIDE_WINDOW) {
        NewRootScore(u, BOUND_EXACT);
      } else {
        NewRootScore(u, BOUND_LOWER);
        const int t = RootScore(u, MATE, depth);
        if (AbortSearch) return 0;
        NewRootScore(t, BOUND_EXACT);
      }
    }
  }
  RootNodes[0] = RootNodesSince(before);
  return 1;
}

// A later move against the best score w on a null window; a move that beats
// it goes to the front and gets its exact score. 0 when aborted.
int SearchLaterMove(int k, int depth, int64_t before, int *w) {
  int v = RootScore(*w, *w + 1, depth);
  if (AbortSearch) return 0;
  RootScores[k] = v;
  if (v <= *w) {
    if (k == MoveListTop - 1 && UciMode) PrintUciStatus();
    RootNodes[k] = RootNodesSince(before);
    return 1;
  }
  for (int j = k; j > 0; j--) ExchangeRootEntries(j, j - 1);
  RootScores[0] = v;
  Report(BOUND_LOWER);
  if (v >= ROOT_LATER_MATE) {
    SetLazyWindow(Iteration);
    const int u = RootScore(v, MATE, depth);
    if (AbortSearch) return 0;
    NewRootScore(u, BOUND_EXACT);
  } else {
    int u = RootScore(v, v + ROOT_WINDOW, depth);
    if (AbortSearch) return 0;
    if (u >= v + ROOT_WINDOW) {
      NewRootScore(u, BOUND_LOWER);
      u = RootScore(u, MATE, depth);
      if (AbortSearch) return 0;
    }
    NewRootScore(u, BOUND_EXACT);
  }
  RootNodes[0] = RootNodesSince(before);
  *w = RootScores[0];
  return 1;
}

// The root result of iteration i goes into the table; the root is at
// distance 0, so a mate score is stored as it is.
void StoreRootResult(int i) {
  if (TranspositionEntries == 0) return;
  const int ply = Ply;
  Ply = 0;
  StoreHash(ONE_PLY * i + ROOT_CHECK_DEPTH_BONUS, MoveList[0].move, RootScores[0], BOUND_EXACT, 0, 0);
  Ply = ply;
}

// A book move the position allows, promotions to a queen filled in; 0 when
// the book has none or names a move that cannot be played here.
Move BookMove() {
  Move m = ChooseBookMove();
  if (m == 0) return 0;
  const int lastRank = SideToMove == WHITE ? 7 : 0;
  if (MovePiece(m) == PAWN && RankOf(MoveTo(m)) == lastRank) m |= QUEEN << 18;
  return IsLegalMove(m) ? m : 0;
}

} // namespace

void SetLazyWindow(int iteration) {
  const int s = RootScores[0];
  const int b = Material[EngineSide] - Material[EngineSide ^ 1];
  RootMaterialBalance = b;
  int c = s / 5;
  if (c > LAZY_WINDOW_SHIFT_MAX) c = LAZY_WINDOW_SHIFT_MAX;
  if (c < -LAZY_WINDOW_SHIFT_MAX) c = -LAZY_WINDOW_SHIFT_MAX;
  LazyWindowLow = (s < b ? s : b) + c - LAZY_WINDOW_MARGIN - LAZY_WINDOW_STEP * iteration;
  LazyWindowHigh = (s > b ? s : b) + c + LAZY_WINDOW_MARGIN + LAZY_WINDOW_STEP * iteration;
}

void BeginRootSearch(int depthLimit) {
  HashAge = int16_t(HashAge + 1);
  EngineSide = SideToMove;
  RootGameLength = GameLength;
  IterationLimit = depthLimit;
  PollCountdown = PollInterval;
  ClockCountdown = CLOCK_CHECK_NODES;
  LastClockCheck = ClockMilliseconds();
  ClockCheckGap = 0;
  StatusCountdown = PollInterval > 0 ? STATUS_NODE_STEP / PollInterval : 0;
  LaterRootMove = 0;
  HashUsed = 0;
  TbHits = 0;
  Nodes = 0;
  MoveListTop = 0;
  BookMovePlayed = 0;
}

int RootNodesSince(int64_t before) {
  const int64_t n = Nodes - before;
  return n > INT_MAX ? INT_MAX : int(n);
}

void WaitWhilePondering() {
  while ((PonderingNow || UciPonder) && !AbortSearch) CheckInput();
}

void ExchangeRootEntries(int a, int b) {
  const MoveEntry entry = MoveList[a];
  MoveList[a] = MoveList[b];
  MoveList[b] = entry;
  const int score = RootScores[a], nodes = RootNodes[a], check = RootGivesCheck[a];
  RootScores[a] = RootScores[b];
  RootNodes[a] = RootNodes[b];
  RootGivesCheck[a] = RootGivesCheck[b];
  RootScores[b] = score;
  RootNodes[b] = nodes;
  RootGivesCheck[b] = check;
}

void SortRootByNodes(int from) {
  for (int j = from; j < MoveListTop - 1; j++)
    for (int l = j + 1; l < MoveListTop; l++)
      if (RootNodes[l] > RootNodes[j]) ExchangeRootEntries(j, l);
}

int MakeRootMove(int k, int iteration) {
  const int check = RootGivesCheck[k];
  make_move(MoveList[k].move, 1);
  PlyStack[1].inCheck = check;
  PlyStack[0].flags = check ? PLY_CHECK : 0;
  return ONE_PLY * iteration + (check ? ROOT_CHECK_DEPTH_BONUS : ROOT_DEPTH_BONUS);
}

int compute(int depthLimit, int bookAllowed) {
  // 1. Several lines have their own driver.
  if (MultiPV > 1) return compute_mpv(depthLimit);
  // 2. Book permission.
  LastBestMove = 0;
  if (!OwnBook) bookAllowed = 0;
  // 3. Age the ordering memories.
  AgeHistory(NormalTime <= HISTORY_CLEAR_TIME);
  ShiftKillers();
  // 4. Per-search state.
  BeginRootSearch(depthLimit);

  // 5. A book move is played without a search.
  if (BookLoaded && bookAllowed && SearchMovesCount == 0 && OwnTime != INFINITE_TIME) {
    const Move m = BookMove();
    if (m != 0) {
      if (PonderingNow) {
        PonderMiss = 1;
        PendingMove = 0;
      }
      MoveList[0].move = m;
      MoveListTop = 2;
      RootScores[0] = 0;
      BookMovePlayed = 1;
      Iteration = 1;
      SearchCount = 0;
      WaitWhilePondering();
      return 0;
    }
  }

  // 6. Root list, or the end of the game.
  PlyStack[0].flags = 0;
  if (PrepareRoot()) return 1;

  // 7. A single move is played without a search.
  RootMoveCount = MoveListTop;
  if (!(RootMoveCount > 1 || (SearchMovesCount == 1 && RootMoveCount > 0))) {
    if (PonderingNow || UciPonder) {
      PonderMiss = 1;
      PendingMove = 0;
      WaitWhilePondering();
    }
    SearchCount += 1;
    return 0;
  }

  // 8. Root moves are searched at ply 1.
  Ply = 1;
  if (depthLimit <= 1) {
    SearchCount += 1;
    return 0;
  }

  // 9. Iterations.
  for (int i = 1;; i++) {
    // 9.1 Start of the iteration.
    Iteration = i;
    SelDepth = i + 1;
    SetLazyWindow(i);
    RootMoveIndex = 0;
    Nodes += 1;
    int w = RootScores[0];
    // 9.2-9.3 Every root move; an abort ends the search with the best so far.
    for (int k = 0; k < MoveListTop; k++) {
      const int64_t before = Nodes;
      if (k == 0) {
        LaterRootMove = 0;
        if (UciMode && Nodes > ROOT_CURRMOVE_NODES) PrintInfo(0, BOUND_EXACT, 0);
      } else {
        LaterRootMove = 1;
      }
      const int depth = MakeRootMove(k, i);
      const int done = k == 0 ? SearchFirstMove(depth, before) : SearchLaterMove(k, depth, before, &w);
      unmake_move();
      if (!done) {
        SearchCount += 1;
        return 0;
      }
      if (k == 0) {
        w = RootScores[0];
        SortRootByNodes(1);
      }
      RootMoveIndex = k + 1;
    }
    // 9.4 Root result into the table.
    StoreRootResult(i);
    // 9.5 A mate this iteration can see is final.
    if (std::abs(RootScores[0]) > OPEN_WINDOW - i) {
      WaitWhilePondering();
      SearchCount += 1;
      return 0;
    }
    // 9.6 Depth limit.
    if (i + 1 >= depthLimit) {
      SearchCount += 1;
      return 0;
    }
    // 9.7 The last iteration.
    if (i + 1 == LAST_ITERATION) {
      WaitWhilePondering();
      SearchCount += 1;
      return 0;
    }
    // 9.8 From the fourth iteration on the first node polls.
    if (i + 1 >= FIRST_POLLED_ITERATION) PollCountdown = -1;
  }
}
