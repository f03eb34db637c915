// The root: iterative deepening (compute), the multi-line driver, the lazy
// window, and the root list with its game-end announcements.
#include <cstdlib>

#include "tests/search_root_fixture.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White to move with f1 and g1 empty, so e1g1 is legal, and c4f7 is a capture that gives check;
// several tests below rely on both.
const char *const MIDDLEGAME = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

using RootSearch = SearchRootBase;
using RootList = SearchRootBase;

// Attacked by the opponent on the king's square; the solver uses this to tell mate from stalemate,
// and the root tests compare it with PlyStack[0].inCheck.
bool InCheck() { return IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]) != 0; }

// Small solver, independent of the search: 1 when the side to move mates in
// at most n moves whatever the defence.
bool ForcesMate(int n);

// Plays m and then judges the opponent's replies: with none it is mate only when they are in
// check, so stalemate counts as failure. With replies and n of 1 it fails; otherwise every reply
// must leave ForcesMate(n - 1) true. The move is unmade before returning, so the position and
// record come back unchanged.
bool MoveForcesMate(Move m, int n) {
  make_move(m, 1);
  const std::vector<Move> replies = LegalMoves();
  bool mates;
  if (replies.empty()) {
    mates = InCheck();
  } else {
    // Starts false when this was the last allowed move, so any legal reply refutes it; the loop
    // stops at the first reply that escapes.
    mates = n > 1;
    for (size_t i = 0; mates && i < replies.size(); i++) {
      make_move(replies[i], 1);
      mates = ForcesMate(n - 1);
      unmake_move();
    }
  }
  unmake_move();
  return mates;
}

// Tries each legal move with MoveForcesMate; the work multiplies by the branching factor for each
// move of n, which is why the tests only ask for n up to 3.
bool ForcesMate(int n) {
  if (n <= 0) return false;
  for (Move m : LegalMoves())
    if (MoveForcesMate(m, n)) return true;
  return false;
}

// A capture (en passant included) or a promotion.
bool IsTactical(Move m) {
  // Bits from 15 upward hold the captured piece and promotion fields, so any set bit means a
  // capture or promotion; en passant is stored with no captured piece and is caught instead by a
  // pawn changing file.
  return (m >> 15) != 0 || (MovePiece(m) == PAWN && FileOf(MoveFrom(m)) != FileOf(MoveTo(m)));
}

// The root list exactly as PrepareRoot leaves it.
std::vector<Move> RootMoves() {
  // Copies MoveList[0..MoveListTop), the order PrepareRoot or the search left.
  std::vector<Move> moves;
  for (int i = 0; i < MoveListTop; i++) moves.push_back(MoveList[i].move);
  return moves;
}

// ---- lazy window ----

TEST_F(RootSearch, LazyWindowFollowsScoreMaterialAndIteration) {
  struct Case {
    const char *fen;
    int engineSide, score, iteration;
    int balance, low, high;
  };
  // The cases follow low = min(score, balance) + shift - margin and high = max(score, balance) +
  // shift + margin, with shift = score / 5 limited to ±150 and margin = 200 + 10 × iteration. For
  // score 100, balance 500 and iteration 3: shift 20, margin 230, window -110 to 750. The balance
  // is taken from EngineSide, so the same rook reads -500 for Black.
  const Case cases[] = {
      {START, WHITE, 0, 1, 0, -210, 210},
      // A rook up: the window spans score and material, shifted by a fifth of the score.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, 100, 3, 500, 100 + 20 - 230, 500 + 20 + 230},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", BLACK, 100, 3, -500, -500 + 20 - 230, 100 + 20 + 230},
      // The shift is at most 150 either way and truncates toward zero.
      {START, WHITE, -1000, 2, 0, -1000 - 150 - 220, 0 - 150 + 220},
      {START, WHITE, 2000, 1, 0, 0 + 150 - 210, 2000 + 150 + 210},
      {START, WHITE, -7, 10, 0, -7 - 1 - 300, 0 - 1 + 300},
  };
  for (const Case &c : cases) {
    Setup(c.fen);
    EngineSide = c.engineSide;
    RootScores[0] = c.score;
    // Reads RootScores[0] and the material of the loaded position; nothing else is searched.
    SetLazyWindow(c.iteration);
    EXPECT_EQ(RootMaterialBalance, c.balance) << c.score;
    EXPECT_EQ(LazyWindowLow, c.low) << c.score;
    EXPECT_EQ(LazyWindowHigh, c.high) << c.score;
  }
}

// ---- compute ----

TEST_F(RootSearch, DepthLimitOfOneOrLessAnswersWithoutSearch) {
  for (int limit : {1, 0, -3}) {
    Setup(MIDDLEGAME);
    // The list's first move is taken from a separate PrepareRoot, and the position is loaded again
    // so compute starts from the same state.
    PrepareRoot();
    const Move first = MoveList[0].move;
    Setup(MIDDLEGAME);
    const int count = SearchCount;
    // A limit of 1 or less still counts a search and returns 0, but visits no node and leaves
    // PrepareRoot's first move in place.
    EXPECT_EQ(compute(limit, 0), 0);
    EXPECT_EQ(Nodes, 0);
    EXPECT_EQ(MoveList[0].move, first);
    EXPECT_EQ(SearchCount, count + 1);
  }
}

TEST_F(RootSearch, DepthLimitEndsTheIterations) {
  for (int limit : {2, 5}) {
    Setup(MIDDLEGAME);
    EXPECT_EQ(compute(limit, 0), 0);
    // With limit 5 the last iteration is 4.
    EXPECT_EQ(Iteration, limit - 1);  // reported as depth Iteration + 1
    EXPECT_GT(Nodes, 0);
    // compute leaves Ply at 1 and the move list at the root's length, not at 0.
    EXPECT_EQ(Ply, 1);
    EXPECT_EQ(MoveListTop, RootMoveCount);
    EXPECT_TRUE(Contains(LegalMoves(), MoveList[0].move));
  }
}

TEST_F(RootSearch, SingleLegalMoveIsAnsweredWithoutSearch) {
  // Kh7 is Black's only move; the queen mates next.
  const char *const ONE_MOVE = "7k/8/5K2/6Q1/8/8/8/8 b - - 0 1";
  Setup(ONE_MOVE);
  // A lone legal move is answered at once, even with a deep limit.
  EXPECT_EQ(compute(10, 0), 0);
  EXPECT_EQ(Nodes, 0);
  EXPECT_EQ(MoveListTop, 1);
  EXPECT_EQ(Text(MoveList[0].move), "h8h7");
  // "searchmoves" naming exactly that move searches it.
  Setup(ONE_MOVE);
  SearchMoves[0] = ParseMoveText("h8h7");
  SearchMovesCount = 1;
  EXPECT_EQ(compute(4, 0), 0);
  EXPECT_GT(Nodes, 0);
  // Black plays Kh7 and is mated by Qg7 two plies in, so the score is ply - MATE with ply 2.
  EXPECT_EQ(RootScores[0], -(MATE - 2));
}

TEST_F(RootSearch, NoLegalMoveReturnsOne) {
  UciMode = 1;
  for (const char *fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                          "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    Setup(fen);
    // Checkmate and stalemate both return 1 with an empty list, whatever MultiPV is; UciMode keeps
    // the game result off the output.
    EXPECT_EQ(compute(10, 0), 1) << fen;
    EXPECT_EQ(MoveListTop, 0);
    MultiPV = 3;
    EXPECT_EQ(compute(10, 0), 1) << fen;
    MultiPV = 1;
  }
}

TEST_F(RootSearch, MatesAreFoundAndStopTheSearchWhenWithinReach) {
  struct Case {
    const char *fen;
    int moves;  // mate in this many moves, negative: mated
    int lastIteration;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 3},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, 3},
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, 5},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 2, 5},
      {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, 7},
      {"k7/8/1K6/8/8/p7/8/7R b - - 0 1", -1, 4},
  };
  for (const Case &c : cases) {
    Setup(c.fen);
    const PositionSnapshot before = PositionSnapshot::Take();
    ASSERT_EQ(compute(40, 0), 0) << c.fen;
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << c.fen;
    // Mate in n moves lands 2n - 1 plies away and being mated in n lands 2n away: mate in 2 gives
    // MATE - 3, mated in 1 gives -(MATE - 2).
    const int expected = c.moves > 0 ? MATE - (2 * c.moves - 1) : -(MATE - 2 * -c.moves);
    EXPECT_EQ(RootScores[0], expected) << c.fen;
    // The iterations stop soon after the mate is within reach: 2n + 1 for a mate in n, and 4 for
    // the mated-in-one case, well short of the limit of 40.
    EXPECT_EQ(Iteration, c.lastIteration) << c.fen;
    if (c.moves > 0) {
      // The chosen move is checked with the solver above rather than trusted from the score.
      EXPECT_TRUE(MoveForcesMate(MoveList[0].move, c.moves)) << Text(MoveList[0].move);
    }
  }
}

TEST_F(RootSearch, RootResultIsStoredEachIteration) {
  Setup(MIDDLEGAME);
  compute(4, 0);
  const HashEntry *e = FindHashEntry(HashKeyWithState(), SideToMove);
  ASSERT_NE(e, nullptr);
  // The last iteration for a limit of 4 is 3, and the stored depth is three plies plus 90; the
  // entry holds the final best move and score as an exact bound.
  EXPECT_EQ(int(e->depth), ONE_PLY * 3 + 90);
  EXPECT_EQ(HashEntryBound(e), BOUND_EXACT);
  EXPECT_EQ(HashEntryMove(e), MoveList[0].move);
  EXPECT_EQ(int(e->score), RootScores[0]);
}

TEST_F(RootSearch, AbortInTheFirstMoveKeepsPrepareRootsChoice) {
  // The table's move (a check, so that the first search has nodes that
  // poll) comes first; its bound does not seed the score.
  Setup(MIDDLEGAME);
  LastScore = 42;
  LastScoreSide = WHITE;
  const Move first = ParseMoveText("c4f7");
  // The stored upper bound of -100 must not replace the seeded score; a poll interval and node
  // limit of 1 abort inside the first root move.
  StoreHash(ONE_PLY, first, -100, BOUND_UPPER, 0, 0);
  PollInterval = 1;
  NodeLimit = 1;
  EXPECT_EQ(compute(10, 0), 0);
  EXPECT_EQ(AbortSearch, 1);
  EXPECT_EQ(Iteration, 1);
  EXPECT_EQ(MoveList[0].move, first);
  // Aborted that early, the root keeps LastScore as its score and the table move as its choice.
  EXPECT_EQ(RootScores[0], 42);
  EXPECT_EQ(Ply, 1);
  EXPECT_EQ(MoveListTop, RootMoveCount);
}

TEST_F(RootSearch, BestMoveIsLegalAndThePositionRestoredAtAnyLimit) {
  const std::vector<GameLine> lines = RandomLines(150, 3);
  int index = 0;
  for (const GameLine &line : lines) {
    index++;
    ResetSearchState();
    Setup(line);
    const PositionSnapshot before = PositionSnapshot::Take();
    // The game record is copied by value so that keys and moves can be compared after the search.
    std::vector<UndoRecord> history(GameHistory, GameHistory + GameLength);
    const std::vector<Move> legal = LegalMoves();
    // Depths 1-4, or a node limit that stops mid-iteration.
    if (index % 2 == 0) {
      // Even lines stop on a node limit that varies with the index; odd lines stop on a depth
      // limit.
      PollInterval = 50 + index;
      NodeLimit = 200 + 37 * index;
    }
    // Every seventh line searches two lines, so the multi-line driver is also checked for
    // restoring the position.
    MultiPV = index % 7 == 0 ? 2 : 1;
    const int r = compute(index % 2 == 0 ? 40 : 1 + index % 5, 0);
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << index;
    for (int i = 0; i < GameLength; i++) {
      EXPECT_EQ(GameHistory[i].key, history[i].key) << index;
      EXPECT_EQ(GameHistory[i].move, history[i].move) << index;
    }
    // compute returns 1 exactly when the position has no legal move.
    EXPECT_EQ(r, legal.empty() ? 1 : 0) << index;
    if (r == 0) {
      EXPECT_TRUE(Contains(legal, MoveList[0].move)) << index;
      EXPECT_EQ(MoveListTop, RootMoveCount) << index;
      EXPECT_LE(MoveListTop, int(legal.size())) << index;
    }
  }
}

TEST_F(RootSearch, SameSearchTwiceGivesTheSameResult) {
  for (const char *fen : {START, MIDDLEGAME, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
    Move move[2];
    int score[2];
    int64_t nodes[2];
    for (int run = 0; run < 2; run++) {
      // Clearing the tables, killers and histories before each run is what makes the node counts
      // comparable.
      ResetSearchState();
      Setup(fen);
      compute(6, 0);
      move[run] = MoveList[0].move;
      score[run] = RootScores[0];
      nodes[run] = Nodes;
    }
    EXPECT_EQ(move[0], move[1]) << fen;
    EXPECT_EQ(score[0], score[1]) << fen;
    EXPECT_EQ(nodes[0], nodes[1]) << fen;
  }
}

TEST_F(RootSearch, PonderingSearchThatReachesItsDepthDoesNotWait) {
  // A waiting search would take the queued "stop" and leave pondering.
  Setup(MIDDLEGAME);
  UciMode = 1;
  UciPonder = 1;
  // The queued stop is only read if the search waits after reaching its depth.
  Send("stop\n");
  CaptureStdout();
  // Output is captured so the search's lines do not reach the test log.
  EXPECT_EQ(compute(3, 0), 0);
  EXPECT_EQ(UciPonder, 1);
  EXPECT_EQ(AbortSearch, 0);
  // A mate ends the iterations but waits for the end of pondering.
  Setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  // A mate ends the iterations during pondering, but the search then waits, reads the queued stop,
  // leaves pondering and marks the search aborted.
  EXPECT_EQ(compute(40, 0), 0);
  GetCapturedStdout();
  EXPECT_EQ(UciPonder, 0);
  EXPECT_EQ(AbortSearch, 1);
  EXPECT_EQ(Text(MoveList[0].move), "a1a8");
}

TEST_F(RootSearch, RootEntriesSortByNodesWithTheirData) {
  // Nodes 7, 5, 3, 5, 7 below entry 0: the exchange sort moves entries
  // without keeping equal counts in their old order.
  const int nodes[] = {999, 5, 3, 5, 7};
  MoveListTop = 5;
  for (int i = 0; i < 5; i++) {
    MoveList[i].move = 100 + i;
    RootNodes[i] = nodes[i];
    RootScores[i] = 10 * i;
    RootGivesCheck[i] = i & 1;
  }
  // Sorting from index 1 leaves entry 0 in place; scores and check flags move with their moves.
  SortRootByNodes(1);
  // Counts 7, 5, 5, 3 come out with the 5 from entry 3 ahead of the 5 from entry 1, as the
  // exchange sort leaves them.
  const int order[] = {0, 4, 3, 1, 2};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(MoveList[i].move, 100 + order[i]) << i;
    EXPECT_EQ(RootNodes[i], nodes[order[i]]) << i;
    EXPECT_EQ(RootScores[i], 10 * order[i]) << i;
    EXPECT_EQ(RootGivesCheck[i], order[i] & 1) << i;
  }
  // Leaves the root list empty for the next test.
  MoveListTop = 0;
}

// ---- several lines ----

TEST_F(RootSearch, LinesComeSortedByScoreWithTheSingleMateFirst) {
  struct Case {
    const char *fen;
    int lines;
    const char *mate;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a8"},
      {"1k6/ppp5/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, "d1d8"},
      {MIDDLEGAME, 3, nullptr},
      {START, 5, nullptr},
      // Fewer moves than lines.
      {"k7/8/1K6/8/8/p7/8/7R b - - 0 1", 4, nullptr},
  };
  for (const Case &c : cases) {
    ResetSearchState();
    Setup(c.fen);
    MultiPV = c.lines;
    const PositionSnapshot before = PositionSnapshot::Take();
    ASSERT_EQ(compute(5, 0), 0) << c.fen;
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << c.fen;
    // When there are fewer legal moves than requested lines, only the moves that exist are
    // compared.
    const int shown = MoveListTop < c.lines ? MoveListTop : c.lines;
    for (int i = 1; i < shown; i++) EXPECT_GE(RootScores[i - 1], RootScores[i]) << c.fen << " " << i;
    if (c.mate != nullptr) {
      EXPECT_EQ(Text(MoveList[0].move), c.mate);
      EXPECT_EQ(RootScores[0], MATE - 1);
      // The second line scores below MATE_BOUND, so the mate is the only one found.
      EXPECT_LT(RootScores[1], MATE_BOUND);
    }
  }
}

TEST_F(RootSearch, SearchWindowAnswersAnEmptyWindowWithoutSearch) {
  struct Case {
    int alpha, beta, expected;
  };
  const Case cases[] = {
      {40000, 50000, 40000},     // beta clamped to 32701
      {-50000, -40000, -32701},  // alpha clamped to -32701
      {100, 100, 100},
      {OPEN_WINDOW, OPEN_WINDOW + 5, OPEN_WINDOW},
  };
  Setup(MIDDLEGAME);
  Ply = 1;
  for (const Case &c : cases) {
    const int64_t nodes = Nodes;
    EXPECT_EQ(SearchWindow(c.alpha, c.beta, 3 * ONE_PLY), c.expected) << c.alpha;
    EXPECT_EQ(Nodes, nodes);
  }
}

// ---- root list ----

TEST_F(RootList, GameEndsAreAnnouncedOutsideUci) {
  struct Case {
    const char *fen;
    std::vector<const char *> moves;
    int fifty;
    const char *output;
    int result;
  };
  const char *const INSUFFICIENT = "1/2-1/2 {Draw by insufficient material}\n";
  const char *const KINGS_DANCE = "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1";
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", {}, 0, INSUFFICIENT, 0},
      {"4k3/8/8/8/8/8/8/4KB2 b - - 0 1", {}, 0, INSUFFICIENT, 0},
      {"4kn2/8/8/8/8/8/8/4K3 w - - 0 1", {}, 0, INSUFFICIENT, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, 0, "1/2-1/2 {Draw by insufficient material}\n"
                                                "1/2-1/2 {Draw by insufficient material}\n", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {}, 0, "", 0},
      {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", {}, 0, "", 0},
      // The third occurrence is a draw, the second is not.
      {START, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, 0,
       "1/2-1/2 {Draw by repetition}\n", 0},
      {START, {"g1f3", "g8f6", "f3g1", "f6g8"}, 0, "", 0},
      {KINGS_DANCE, {"e1e2", "e8e7", "e2e1", "e7e8", "e1e2", "e8e7", "e2e1", "e7e8"}, 0,
       "1/2-1/2 {Draw by repetition}\n", 0},
      // The same dance after castling rights were given up in it.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       {"e1e2", "e8e7", "e2e1", "e7e8", "e1e2", "e8e7", "e2e1", "e7e8"}, 0, "", 0},
      // Fifty moves: the counter before the last move.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a2"}, 100, "1/2-1/2 {Draw by the 50-moves rule}\n", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a2"}, 99, "", 0},
      // Mates and stalemate end the preparation.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {}, 0, "0-1 {Black mates}\n", 1},
      {"3R2k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", {}, 0, "1-0 {White mates}\n", 1},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, 0, "1/2-1/2 {Stalemate}\n", 1},
  };
  for (const Case &c : cases) {
    LoadFen(c.fen);
    // Set after LoadFen because the FEN's clock is not read; a counter of 100 before the last move
    // draws, 99 does not.
    FiftyMoveCounter = c.fifty;
    Play(c.moves);
    CaptureStdout();
    // Outside UCI, PrepareRoot prints the result; draws other than stalemate still return 0 with a
    // full list.
    const int r = PrepareRoot();
    EXPECT_EQ(GetCapturedStdout(), c.output) << c.fen << " " << c.moves.size();
    EXPECT_EQ(r, c.result) << c.fen;
    // The list is empty exactly when PrepareRoot returns 1.
    EXPECT_EQ(MoveListTop == 0, r == 1) << c.fen;
    // UCI hears nothing of it.
    UciMode = 1;
    CaptureStdout();
    EXPECT_EQ(PrepareRoot(), c.result) << c.fen;
    EXPECT_EQ(GetCapturedStdout(), "") << c.fen;
    UciMode = 0;
  }
}

TEST_F(RootList, HoldsTheLegalMovesWithTheirData) {
  for (const GameLine &line : RandomLines(150, 7)) {
    Setup(line);
    // The last score belongs to the other side, so the root seed comes back negated as -33.
    LastScore = 33;
    LastScoreSide = SideToMove ^ 1;
    EngineSide = SideToMove;
    std::vector<Move> legal = LegalMoves();
    const PositionSnapshot before = PositionSnapshot::Take();
    const int r = PrepareRoot();
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "");
    ASSERT_EQ(r, legal.empty() ? 1 : 0);
    if (r == 1) continue;
    std::vector<Move> root = RootMoves();
    ASSERT_EQ(root.size(), legal.size());
    for (Move m : legal) EXPECT_TRUE(Contains(root, m)) << Text(m);
    EXPECT_EQ(Ply, 0);
    EXPECT_EQ(PlyStack[0].inCheck, InCheck() ? 1 : 0);
    EXPECT_EQ(RootScores[0], -33);
    for (int i = 0; i < MoveListTop; i++) {
      // Starting node counts fall by one per entry, so the first node sort keeps the initial
      // order.
      EXPECT_EQ(RootNodes[i], ROOT_NODES_START - i);
      if (i > 0) {
        EXPECT_EQ(RootScores[i], 0);
      }
      EXPECT_EQ(RootGivesCheck[i], GivesCheck(MoveList[i].move)) << Text(MoveList[i].move);
    }
    // Out of check: captures and promotions by score, then quiet moves by score.
    if (!InCheck()) {
      int i = 0;
      while (i < MoveListTop && IsTactical(MoveList[i].move)) i++;
      for (int j = 1; j < MoveListTop; j++) {
        EXPECT_EQ(IsTactical(MoveList[j].move), j < i) << Text(MoveList[j].move);
        // Scores are compared only within each group, not across the boundary between captures and
        // quiet moves.
        if (j != i) {
          EXPECT_GE(MoveList[j - 1].score, MoveList[j].score);
        }
      }
    }
  }
}

TEST_F(RootList, TableSeedsTheScoreAndPutsItsMoveFirst) {
  struct Case {
    int bound, score;
    const char *move;
    int seed;
  };
  const Case cases[] = {
      {BOUND_EXACT, 77, "a2a3", 77},
      {BOUND_EXACT, MATE - 5, "h2h3", MATE - 5},
      {BOUND_LOWER, 500, "b1c3", 12},
      {BOUND_UPPER, -500, "d2d3", 12},
      // A move that does not fit the position changes nothing in the list.
      {BOUND_EXACT, 5, "e1e3", 5},
  };
  for (const Case &c : cases) {
    Setup(MIDDLEGAME);
    ClearHash();
    LastScore = 12;
    LastScoreSide = WHITE;
    EngineSide = WHITE;
    PrepareRoot();
    const std::vector<Move> plain = RootMoves();
    const Move hashMove = ParseMoveText(c.move);
    // Stored at ply 0, a mate score reads back unchanged at the root.
    Ply = 0;
    StoreHash(ONE_PLY, hashMove, c.score, c.bound, 0, 0x12);
    PrepareRoot();
    // Only an exact bound seeds the score; lower and upper bounds leave the last score of 12. A
    // move that does not fit still seeds from an exact bound.
    EXPECT_EQ(RootScores[0], c.seed) << c.move;
    // The flag byte given to StoreHash is reported back by the probe.
    EXPECT_EQ(ProbedEntryFlags, 0x12);
    std::vector<Move> expected = plain;
    for (size_t i = 0; i < expected.size(); i++)
      if (expected[i] == hashMove) {
        expected.erase(expected.begin() + long(i));
        expected.insert(expected.begin(), hashMove);
      }
    // The only change to the list is the table move taken to the front; a move that does not fit
    // leaves the plain order.
    EXPECT_EQ(RootMoves(), expected) << c.move;
  }
}

TEST_F(RootList, KillersFollowTheCapturesOnce) {
  Setup("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const Move killer1 = ParseMoveText("h2h4"), killer2 = ParseMoveText("b1a3");
  PlyStack[0].killer1[WHITE] = killer1;
  PlyStack[0].killer2[WHITE] = killer2;
  PrepareRoot();
  const std::vector<Move> root = RootMoves();
  ASSERT_EQ(root.size(), LegalMoves().size());
  size_t i = 0;
  while ((root[i] >> 15) != 0) i++;
  EXPECT_EQ(root[i], killer1);
  EXPECT_EQ(root[i + 1], killer2);
  // A killer that does not fit adds nothing.
  PlyStack[0].killer1[WHITE] = ParseMoveText("c1g5");
  PlyStack[0].killer2[WHITE] = 0;
  PrepareRoot();
  EXPECT_EQ(RootMoves().size(), LegalMoves().size());
}

TEST_F(RootList, SearchMovesKeepOnlyTheNamedLegalMoves) {
  Setup(MIDDLEGAME);
  SearchMoves[0] = ParseMoveText("e1g1");
  // Named but illegal, it is dropped, leaving two root moves.
  SearchMoves[1] = ParseMoveText("e1e3");  // not legal
  SearchMoves[2] = ParseMoveText("c4f7");
  SearchMovesCount = 3;
  ASSERT_EQ(PrepareRoot(), 0);
  EXPECT_EQ(MoveListTop, 2);
  EXPECT_TRUE(Contains(RootMoves(), SearchMoves[0]));
  EXPECT_TRUE(Contains(RootMoves(), SearchMoves[2]));
  // None legal: nothing to search, and no result is announced (the game goes on).
  SearchMoves[0] = ParseMoveText("e1e3");
  SearchMovesCount = 1;
  CaptureStdout();
  // With no named move legal, PrepareRoot returns 1 and prints nothing, and compute returns 1 as
  // well.
  EXPECT_EQ(PrepareRoot(), 1);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(compute(5, 0), 1);
}

TEST_F(RootList, EasyRecaptureIsTheOnlyGoodRecapture) {
  struct Case {
    const char *fen;
    const char *capture;
    const char *expected;  // "" for none
  };
  // EasyRecapture is set only when the last move captured and exactly one recapture exists with a
  // positive score: a second recapturer or a recapture that loses the queen to Rxd5 leaves it 0.
  const Case cases[] = {
      {"3qk3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "d8d5"},
      // Two recaptures.
      {"3qk3/8/5n2/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", ""},
      // The only recapture loses the queen: its score is not positive.
      {"3qk3/8/8/3p4/4P3/8/8/3RK3 w - - 0 1", "e4d5", ""},
      // The last move was no capture.
      {"3qk3/8/8/3p4/8/8/4P3/4K3 w - - 0 1", "e2e3", ""},
  };
  for (const Case &c : cases) {
    Setup(c.fen, {c.capture});
    PrepareRoot();
    EXPECT_EQ(EasyRecapture == 0 ? std::string("") : Text(EasyRecapture), c.expected) << c.fen;
  }
}

}  // namespace
