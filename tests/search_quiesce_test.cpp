// Quiescence search: restoration of the position, mates, draws, the table
// rules at depth 0, and the test that keeps colliding table moves off the board.
#include "tests/search_root_fixture.h"

namespace {

// The quiescence search as the node search calls it, at the given ply.
class Quiesce : public SearchRootBase {
 protected:
  void SetUp() override {
    SearchRootBase::SetUp();
    Iteration = 5;
    for (int p = 0; p < PLY_STACK_SIZE; p++) PlyStack[p].flags = 0;
  }
  // Sets the node up at ply: the side to move's check, the engine's side and
  // a lazy window that never cuts.
  static void Enter(int ply) {
    Ply = ply;
    PlyStack[ply].inCheck = IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]);
    EngineSide = SideToMove;
    LazyWindowLow = -MATE;
    LazyWindowHigh = MATE;
  }
  static HashEntry *RootEntry() { return FindHashEntry(HashKeyWithState(), SideToMove); }
};

// Record keys and moves of the game so far.
std::vector<uint64_t> History() {
  std::vector<uint64_t> h;
  for (int i = 0; i < GameLength; i++) {
    h.push_back(GameHistory[i].key);
    h.push_back(uint64_t(uint32_t(GameHistory[i].move)));
  }
  return h;
}

TEST_F(Quiesce, RestoresThePositionOnEveryWindow) {
  struct Window {
    int alpha, beta;
  };
  const Window windows[] = {{-MATE, MATE}, {-30, -29}, {0, 1}, {250, 251}, {-400, 400}};
  const std::vector<GameLine> lines = RandomLines(300, 11);
  int index = 0;
  for (const GameLine &line : lines) {
    Setup(line);
    if (LegalMoves().empty()) continue;
    const Window w = windows[index++ % 5];
    Enter(2 + index % 7);
    MoveListTop = 37;
    const PositionSnapshot before = PositionSnapshot::Take();
    const std::vector<uint64_t> history = History();
    const int ply = Ply;
    const int v = quiesce(w.alpha, w.beta, index % 3 == 0 ? -150 : 0);
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << index;
    EXPECT_EQ(History(), history) << index;
    EXPECT_EQ(MoveListTop, 37) << index;
    EXPECT_EQ(Ply, ply) << index;
    EXPECT_GT(v, -MATE) << index;
    EXPECT_LT(v, MATE) << index;
  }
}

TEST_F(Quiesce, MatedSideScoresItsPly) {
  const char *const MATES[] = {
      "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
      "3R2k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
      "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
  };
  for (const char *fen : MATES)
    for (int ply : {2, 5, 40}) {
      Setup(fen);
      Enter(ply);
      ASSERT_EQ(PlyStack[ply].inCheck, 1) << fen;
      EXPECT_EQ(quiesce(-MATE, MATE, 0), ply - MATE) << fen;
    }
}

TEST_F(Quiesce, MateByCaptureIsFoundAndFailHighIsClampedInTheTable) {
  // Rxd8 mates; on a null window the fail high stores a lower bound of 31000.
  Setup("3r2k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1");
  Enter(2);
  EXPECT_EQ(quiesce(-MATE, MATE, 0), MATE - 3);
  ClearHash();
  EXPECT_EQ(quiesce(100, 101, 0), MATE - 3);
  const HashEntry *e = RootEntry();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(HashEntryBound(e), BOUND_LOWER);
  EXPECT_EQ(int(e->score), MATE_BOUND);
  EXPECT_EQ(Text(HashEntryMove(e)), "d1d8");
  EXPECT_EQ(PlyStack[2].bestMove, HashEntryMove(e));
}

TEST_F(Quiesce, QuietCheckFromAFutileNodeIsHarmlessWhenSafelyMet) {
  // Rh8+ was a quiet check; the king has safe squares.
  struct Case {
    const char *fen;
    int parentMark;
    bool answersBeta;
  };
  const Case cases[] = {
      {"4k3/p7/8/8/8/8/8/4K2R w - - 0 1", PLY_QUIESCE_MARK, true},
      {"4k3/p7/8/8/8/8/8/4K2R w - - 0 1", 0, false},
      // A checking capture is searched as usual.
      {"4k2n/p7/8/8/8/8/8/4K2R w - - 0 1", PLY_QUIESCE_MARK, false},
  };
  for (const Case &c : cases) {
    Setup(c.fen, {"h1h8"});
    Enter(3);
    PlyStack[2].flags = c.parentMark;
    const int64_t nodes = Nodes;
    const int v = quiesce(-200, 123, 0);
    EXPECT_EQ(v == 123 && Nodes == nodes + 1, c.answersBeta) << c.fen << " " << v;
  }
}

TEST_F(Quiesce, RepetitionAndFiftyMovesScoreTheDrawScore) {
  struct Case {
    const char *fen;
    std::vector<const char *> moves;
    bool engineToMove;
    int expected;
  };
  const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const Case cases[] = {
      // One earlier occurrence suffices here.
      {START, {"g1f3", "g8f6", "f3g1", "f6g8"}, true, 17},
      {START, {"g1f3", "g8f6", "f3g1", "f6g8"}, false, -17},
      {START, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}, true, 17},
      // Nothing repeats: the draw score does not matter.
      {START, {"g1f3", "g8f6", "b1c3", "b8c6"}, true, 0},
      {START, {"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8"}, true, 17},
      // A fifty-move counter of 100 (FEN's clock is not read: set below).
      {"4k3/8/8/8/8/8/8/R3K3 w - -", {}, true, 17},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", {}, false, -17},
  };
  for (const Case &c : cases) {
    Setup(c.fen, c.moves);
    if (c.moves.empty()) FiftyMoveCounter = 100;
    Enter(2);
    EngineSide = c.engineToMove ? SideToMove : SideToMove ^ 1;
    DrawScore = 17;
    const int v = quiesce(-MATE, MATE, 0);
    if (c.expected != 0) {
      EXPECT_EQ(v, c.expected) << c.moves.size();
    } else {
      DrawScore = -5;
      ClearHash();
      EXPECT_EQ(quiesce(-MATE, MATE, 0), v) << c.moves.size();
    }
  }
}

TEST_F(Quiesce, TableAnswersANullWindowWhateverItsDepth) {
  struct Case {
    int storePly, depth, score, bound;
    int probePly, alpha;
    bool answers;
    int expected;
  };
  const Case cases[] = {
      // A deep lower bound above beta cuts the depth-0 node.
      {2, 9 * ONE_PLY, 500, BOUND_LOWER, 2, 100, true, 500},
      {2, 9 * ONE_PLY, 90, BOUND_LOWER, 2, 100, false, 0},
      {2, 0, -300, BOUND_UPPER, 2, 100, true, -300},
      {2, 0, 300, BOUND_UPPER, 2, 100, false, 0},
      {2, 0, 40, BOUND_EXACT, 2, 100, true, 40},
      // A mate stored at ply 5 is read back at ply 3 three plies further away.
      {5, 0, MATE - 10, BOUND_EXACT, 3, 100, true, MATE - 8},
      {5, 0, -(MATE - 10), BOUND_EXACT, 3, 100, true, -(MATE - 8)},
  };
  const char *const FEN = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  for (const Case &c : cases) {
    Setup(FEN);
    ClearHash();
    Enter(c.probePly);
    const int withoutEntry = quiesce(c.alpha, c.alpha + 1, 0);
    ClearHash();
    Ply = c.storePly;
    StoreHash(c.depth, ParseMoveText("f1c4"), c.score, c.bound, 0, 0);
    Enter(c.probePly);
    const int64_t nodes = Nodes;
    const int v = quiesce(c.alpha, c.alpha + 1, 0);
    if (c.answers) {
      EXPECT_EQ(v, c.expected) << c.score;
      EXPECT_EQ(Nodes, nodes + 1) << c.score;
      EXPECT_EQ(Text(PlyStack[c.probePly].bestMove), "f1c4");
    } else {
      EXPECT_EQ(v, withoutEntry) << c.score;
    }
  }
}

TEST_F(Quiesce, CollidingTableMoveIsNeverMade) {
  // Moves that cannot be played here, stored as if a colliding key had put
  // them in the table: the node must behave as with no move at all.
  const char *const FEN = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const Move BOGUS[] = {
      MakeMove(D4, D5, QUEEN, EMPTY, EMPTY),  // nothing on d4
      MakeMove(F3, E5, KNIGHT, KING, EMPTY),  // captures a king
      MakeMove(E1, G1, KING, EMPTY, EMPTY),   // castles through the bishop
      MakeMove(E8, E7, KING, EMPTY, EMPTY),   // the other side's man
      MakeMove(D1, D8, QUEEN, QUEEN, EMPTY),  // through the pawn
  };
  Setup(FEN);
  ClearHash();
  Enter(2);
  StoreHash(0, 0, 0, BOUND_UPPER, 0, 0);
  const int expected = quiesce(-MATE, MATE, 0);
  for (Move m : BOGUS) {
    Setup(FEN);
    ClearHash();
    Enter(2);
    StoreHash(0, m, 0, BOUND_UPPER, 0, 0);
    const PositionSnapshot before = PositionSnapshot::Take();
    EXPECT_EQ(quiesce(-MATE, MATE, 0), expected) << Text(m);
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << Text(m);
  }
}

// ---- the fit test of table moves ----

using MoveFit = SearchRootBase;

TEST_F(MoveFit, AgreesWithTheLegalMovesOfRandomPositions) {
  // Candidates: this position's legal moves, the legal moves of the other
  // positions, and the same moves with their fields mangled.
  const std::vector<GameLine> lines = RandomLines(120, 5);
  std::vector<Move> pool;
  for (const GameLine &line : lines) {
    Setup(line);
    for (Move m : LegalMoves()) {
      pool.push_back(m);
      pool.push_back(m ^ (1 << 15));             // another captured piece
      pool.push_back(m ^ (QUEEN << 18));         // promotion toggled
      pool.push_back((m & ~0xFC0) | (((MoveTo(m) + 8) & 63) << 6));
    }
  }
  for (const GameLine &line : lines) {
    Setup(line);
    const std::vector<Move> legal = LegalMoves();
    const PositionSnapshot before = PositionSnapshot::Take();
    for (size_t i = 0; i < pool.size(); i += 3) {
      const Move m = pool[i];
      ASSERT_EQ(MoveFitsPosition(m) != 0, Contains(legal, m)) << Text(m);
    }
    for (Move m : legal) ASSERT_TRUE(MoveFitsPosition(m)) << Text(m);
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "");
  }
}

TEST_F(MoveFit, RejectsWhatThePositionDoesNotAllow) {
  struct Case {
    const char *fen;
    std::vector<const char *> moves;
    Move move;
    int fits;
  };
  const char *const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char *const CASTLE = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const Case cases[] = {
      {START, {}, MakeMove(E2, E4, PAWN, EMPTY, EMPTY), 1},
      {START, {}, MakeMove(E2, E5, PAWN, EMPTY, EMPTY), 0},
      {START, {}, MakeMove(G1, G3, KNIGHT, EMPTY, EMPTY), 0},
      {START, {}, MakeMove(F1, C4, BISHOP, EMPTY, EMPTY), 0},
      {START, {}, MakeMove(E2, E4, PAWN, EMPTY, QUEEN), 0},
      {START, {}, 0, 0},
      {START, {"e2e4", "d7d5"}, MakeMove(E4, D5, PAWN, PAWN, EMPTY), 1},
      {START, {"e2e4", "d7d5"}, MakeMove(E4, D5, PAWN, EMPTY, EMPTY), 0},
      // En passant only right after the double step.
      {START, {"e2e4", "a7a6", "e4e5", "d7d5"}, MakeMove(E5, D6, PAWN, EMPTY, EMPTY), 1},
      {START, {"e2e4", "d7d6", "e4e5", "d6d5"}, MakeMove(E5, D6, PAWN, EMPTY, EMPTY), 0},
      {START, {"e2e4", "a7a6", "e4e5", "d7d5", "g1f3", "a6a5"}, MakeMove(E5, D6, PAWN, EMPTY, EMPTY), 0},
      {CASTLE, {}, MakeMove(E1, G1, KING, EMPTY, EMPTY), 1},
      {CASTLE, {}, MakeMove(E1, C1, KING, EMPTY, EMPTY), 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", {}, MakeMove(E1, G1, KING, EMPTY, EMPTY), 0},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", {}, MakeMove(E1, G1, KING, EMPTY, EMPTY), 0},
      {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", {}, MakeMove(E1, C1, KING, EMPTY, EMPTY), 0},
      {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", {}, MakeMove(E1, G1, KING, EMPTY, EMPTY), 0},
      // A pinned piece, and a king stepping into check.
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", {}, MakeMove(E2, C3, KNIGHT, EMPTY, EMPTY), 0},
      {"4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", {}, MakeMove(D1, E1, KING, EMPTY, EMPTY), 0},
      {"4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", {}, MakeMove(D1, C2, KING, EMPTY, EMPTY), 1},
      // Promotions: only on the last rank, never to a king or pawn.
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {}, MakeMove(B7, B8, PAWN, EMPTY, KNIGHT), 1},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {}, MakeMove(B7, B8, PAWN, EMPTY, EMPTY), 0},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {}, MakeMove(B7, B8, PAWN, EMPTY, KING), 0},
  };
  for (const Case &c : cases) {
    Setup(c.fen, c.moves);
    EXPECT_EQ(MoveFitsPosition(c.move), c.fits) << c.fen << " " << Text(c.move);
    EXPECT_EQ(c.fits, Contains(LegalMoves(), c.move)) << Text(c.move);
  }
}

}  // namespace
