// Pieces of the node search: the draw rules, the extension rules, the mate
// test and the quick cut-off pass.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tests/board_tree_walk.h"
#include "tests/position_snapshot.h"
#include "tests/search_test_support.h"

namespace {

int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

Move M(const char *text) { return ParseMoveText(text); }

void Play(const std::vector<const char *> &moves) {
  for (const char *m : moves) make_move(M(m), 1);
}

// A pass: what the null move writes into the game record.
void PlayNull() {
  GameHistory[GameLength].move = 0;
  GameHistory[GameLength].key = PositionKey;
  GameLength++;
  SideToMove ^= 1;
}

const uint64_t NO_HOT_SQUARES[2] = {0, 0};

// Tables, ordering memories and the search state every test here starts from.
class SearchNodeBase : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TranspositionTable == nullptr || PawnHashTable == nullptr || EvalHashTable == nullptr)
      AllocateHashes();
    ClearHash();
    ClearHistory();
    ClearKillers();
    ClearMoveStats();
    std::memset(CounterMoves, 0, sizeof(CounterMoves));
    savedEngineSide_ = EngineSide;
    savedDrawScore_ = DrawScore;
    NewGame();
    EngineSide = WHITE;
    DrawScore = 0;
    Ply = 1;
    MoveListTop = 0;
    PlyStack[0].flags = 0;
    PlyStack[1].inCheck = 0;
  }
  void TearDown() override {
    EngineSide = savedEngineSide_;
    DrawScore = savedDrawScore_;
    ClearHash();
    ClearHistory();
    ClearKillers();
    Ply = 0;
    MoveListTop = 0;
    PlyStack[0].flags = 0;
    NewGame();
  }
  // Sets up a position; the side to move is in check when the FEN says so.
  static void Setup(const char *fen, const std::vector<const char *> &moves = {}) {
    LoadFen(fen);
    Play(moves);
    PlyStack[Ply].inCheck = IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]);
  }
  int savedEngineSide_ = 0, savedDrawScore_ = 0;
};

// ---- draw rules ----

using SearchNodeDraws = SearchNodeBase;

TEST_F(SearchNodeDraws, FiftyMoveRuleAtOneHundredPlies) {
  // FEN leaves the counter at 0; a game reaches it through quiet moves.
  LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  FiftyMoveCounter = 99;
  EXPECT_EQ(IsDraw(), 0);
  make_move(M("a1a2"), 1);
  EXPECT_EQ(FiftyMoveCounter, 100);
  EXPECT_EQ(IsDraw(), 1);
}

struct RepetitionCase {
  const char *name;
  std::vector<const char *> moves;
  int nullAfter;  // a pass is made after this many moves (-1: none)
  int repeats;
};

TEST_F(SearchNodeDraws, RepetitionWithinReversibleMoves) {
  const RepetitionCase cases[] = {
      {"no earlier position yet", {"g1f3", "g8f6", "f3g1"}, -1, 0},
      {"one earlier occurrence, four plies back", {"g1f3", "g8f6", "f3g1", "f6g8"}, -1, 1},
      {"six plies back", {"g1f3", "b8c6", "b1c3", "c6b8", "c3b1", "g8f6", "f3g1", "f6g8"}, -1, 1},
      {"occurrence after a pawn move", {"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8"}, -1, 1},
      {"pawn moves in between", {"g1f3", "g8f6", "e2e3", "e7e6", "f3g1", "f6g8"}, -1, 0},
      {"occurrence after a capture", {"e2e4", "d7d5", "e4d5", "d8d5", "g1f3", "d5d8", "f3g1", "d8d5"}, -1, 1},
      {"the same placement before a capture is not seen", {"e2e4", "d7d5", "g1f3", "b8c6", "f3g1", "c6b8", "e4d5", "d8d5"}, -1, 0},
      {"a pass stops the walk", {"g1f3", "g8f6", "f3g1"}, 3, 0},
  };
  for (const RepetitionCase &c : cases) {
    NewGame();
    for (size_t i = 0; i < c.moves.size(); i++) {
      if (int(i) == c.nullAfter) PlayNull();
      make_move(M(c.moves[i]), 1);
    }
    if (int(c.moves.size()) == c.nullAfter) {
      PlayNull();
      // Back to the start position with White to move, behind a pass.
      make_move(M("f6g8"), 1);
    }
    EXPECT_EQ(PositionRepeats(), c.repeats) << c.name;
    EXPECT_EQ(IsDraw(), c.repeats) << c.name;
  }
}

TEST_F(SearchNodeDraws, SetUpPositionHasNoHistory) {
  // The key of the position equals the one stored in a stale record: with no
  // moves behind the set-up nothing can repeat.
  LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  GameHistory[0].key = PositionKey;
  EXPECT_EQ(PositionRepeats(), 0);
}

struct MaterialDrawCase {
  const char *name;
  const char *fen;
  int alpha, beta;
  int answers;  // the draw test ends the node
  int score;
  int lowMaterialReduction;
};

TEST_F(SearchNodeDraws, MaterialDecidesTheNode) {
  const MaterialDrawCase cases[] = {
      {"bishop against bare king: dead draw", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", -50, 50, 1, 0, 0},
      {"bishop side to move cannot win: alpha", "7k/8/8/8/8/6p1/8/2B1K3 w - - 0 1", 30, 31, 1, 30, 0},
      {"... unless the pawn's king is cornered without a square",
       "k7/p1K5/8/8/8/8/7B/8 w - - 0 1", 30, 31, 0, 0, 1},
      {"bishop side to move, alpha below zero searches", "7k/8/8/8/8/6p1/8/2B1K3 w - - 0 1", -30, -29, 0, 0, 1},
      {"the other side cannot win: beta <= 0 gives 0", "7k/8/8/8/8/6p1/8/2B1K3 b - - 0 1", -30, 0, 1, 0, 0},
      {"lopsided material with pawns reduces quiet moves", "4k3/4p3/8/8/8/8/4P3/3QK3 w - - 0 1", -50, 50, 0, 0, 1},
      {"even material with pawns does not", "3qk3/4p3/8/8/8/8/4P3/3QK3 w - - 0 1", -50, 50, 0, 0, 0},
  };
  for (const MaterialDrawCase &c : cases) {
    LoadFen(c.fen);
    int score = 12345, low = -1;
    EXPECT_EQ(NodeDrawTest(c.alpha, c.beta, &score, &low), c.answers) << c.name;
    if (c.answers) {
      EXPECT_EQ(score, c.score) << c.name;
    } else {
      EXPECT_EQ(low, c.lowMaterialReduction) << c.name;
    }
  }
}

TEST_F(SearchNodeDraws, DrawScoreSeenFromTheSideToMove) {
  DrawScore = 13;
  for (int engine = WHITE; engine <= BLACK; engine++) {
    EngineSide = engine;
    NewGame();
    Play({"g1f3", "g8f6", "f3g1", "f6g8"});
    int score = 0, low = 0;
    EXPECT_EQ(NodeDrawTest(-100, 100, &score, &low), 1);
    EXPECT_EQ(score, engine == WHITE ? 13 : -13);
  }
}

// ---- extensions ----

struct ExtensionCase {
  const char *name;
  const char *fen;
  std::vector<const char *> before;  // moves played first (the game record)
  const char *move;
  int full, depth, single, score, pv, gap, parentFlags;
  int ext, extra, flags, childInCheck;
};

using SearchNodeExtensions = SearchNodeBase;

TEST_F(SearchNodeExtensions, MoveAboutToBeMade) {
  const int R = PLY_RECAPTURE;
  const ExtensionCase cases[] = {
      {"quiet check, half extensions", "7k/8/8/8/8/8/8/R5K1 w - - 0 1", {}, "a1a8",
       0, 180, 0, 0, 0, 300, 0, -30, 0, PLY_CHECK, 1},
      {"quiet check losing the rook is cancelled", "7k/8/1n6/8/8/8/8/R5K1 w - - 0 1", {}, "a1a8",
       0, 180, 0, 0, 0, 300, 0, -60, 30, PLY_CHECK, 1},
      {"checking single reply is capped at 0", "7k/8/8/8/8/8/8/R5K1 w - - 0 1", {}, "a1a8",
       1, 300, 1, 0, 0, 300, 0, 0, 0, PLY_CHECK, 1},
      {"pawn takes the last piece", "k7/8/8/3n4/4P3/8/8/6K1 w - - 0 1", {}, "e4d5",
       1, 300, 0, 0, 0, 0, 0, 0, 0, PLY_PAWN_ENDING | PLY_PASSER_PUSH, 0},
      {"pawn takes the last piece, half", "k7/8/8/3n4/4P3/8/8/6K1 w - - 0 1", {}, "e4d5",
       0, 300, 0, 0, 0, 0, 0, -30, 0, PLY_PAWN_ENDING | PLY_PASSER_PUSH, 0},
      {"pawn ending, check and single reply: cap 60", "8/8/4k3/3n4/4P3/8/8/6K1 w - - 0 1", {}, "e4d5",
       1, 300, 1, 0, 0, 0, 0, 60, 0, PLY_PAWN_ENDING | PLY_PASSER_PUSH | PLY_CHECK | PLY_THREAT, 1},
      {"even recapture, bishop for knight", "4k3/8/5n2/3n4/8/1B6/8/4K3 w - - 0 1", {"b3d5"}, "f6d5",
       1, 300, 0, 0, 0, 0, 0, -15, 0, PLY_RECAPTURE, 0},
      {"even recapture, half", "4k3/8/5n2/3n4/8/1B6/8/4K3 w - - 0 1", {"b3d5"}, "f6d5",
       0, 300, 0, 0, 0, 0, 0, -38, 0, PLY_RECAPTURE, 0},
      {"no recapture right after a recapture", "4k3/8/5n2/3n4/8/1B6/8/4K3 w - - 0 1", {"b3d5"},
       "f6d5", 1, 300, 0, 0, 0, 0, R, -60, 0, 0, 0},
      {"rook after a pawn capture is not even", "4k3/8/5n2/3p4/8/8/8/3RK3 w - - 0 1", {"d1d5"},
       "f6d5", 1, 300, 0, 0, 0, 0, 0, -60, 0, 0, 0},
      {"passer to the seventh at a PV node", "k7/8/4P3/8/8/8/8/4K3 w - - 0 1", {}, "e6e7",
       1, 300, 0, 0, 1, 0, 0, 0, 0, PLY_PASSER_PUSH | PLY_THREAT, 0},
      {"passer to the seventh off the PV", "k7/8/4P3/8/8/8/8/4K3 w - - 0 1", {}, "e6e7",
       1, 300, 0, 0, 0, 0, 0, -60, 0, PLY_PASSER_PUSH, 0},
      {"safe fork at a PV node, half", "4k3/8/3q1r2/8/8/8/3N4/4K3 w - - 0 1", {}, "d2e4",
       0, 300, 0, 0, 1, 300, 0, -30, 0, PLY_THREAT, 0},
      {"fork off the PV deep enough: flag only", "4k3/8/3q1r2/8/8/8/3N4/4K3 w - - 0 1", {}, "d2e4",
       1, 300, 0, 0, 0, 300, 0, -60, 0, PLY_THREAT, 0},
  };
  for (const ExtensionCase &c : cases) {
    Setup(c.fen, c.before);
    PlyStack[Ply - 1].flags = c.parentFlags;
    PlyStack[Ply + 1].inCheck = -1;
    const PositionSnapshot before = PositionSnapshot::Take();
    int extra = 0;
    const int ext = MoveExtension(c.full, c.depth, c.single, M(c.move), c.score, c.pv, &extra,
                                  NO_HOT_SQUARES, c.gap);
    EXPECT_EQ(ext, c.ext) << c.name;
    EXPECT_EQ(extra, c.extra) << c.name;
    EXPECT_EQ(PlyStack[Ply].flags, c.flags) << c.name;
    EXPECT_EQ(PlyStack[Ply + 1].inCheck, c.childInCheck) << c.name;
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << c.name;
  }
}

TEST_F(SearchNodeExtensions, MoveAlreadyMade) {
  struct AfterCase {
    const char *name;
    const char *fen;
    std::vector<const char *> moves;  // the last one is the move
    int full, threat, depth, single, pv, gap;
    int ext, flags, childInCheck;
  };
  const AfterCase cases[] = {
      {"threat flag, whole", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4"},
       1, 1, 300, 0, 0, 0, -15, PLY_THREATENED, 0},
      {"threat flag, half", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4"},
       0, 1, 300, 0, 0, 0, -38, PLY_THREATENED, 0},
      {"losing quiet check is never cancelled", "7k/8/1n6/8/8/8/8/R5K1 w - - 0 1", {"a1a8"},
       0, 0, 180, 0, 0, 300, -30, PLY_CHECK, 1},
      {"safe fork at a PV node: 45 without whole plies", "4k3/8/3q1r2/8/8/8/3N4/4K3 w - - 0 1",
       {"d2e4"}, 0, 0, 300, 0, 1, 300, -15, PLY_THREAT, 0},
      {"safe fork at a PV node, whole", "4k3/8/3q1r2/8/8/8/3N4/4K3 w - - 0 1", {"d2e4"},
       1, 0, 300, 0, 1, 300, 0, PLY_THREAT, 0},
      {"even recapture looks two moves back", "4k3/8/5n2/3n4/8/1B6/8/4K3 w - - 0 1",
       {"b3d5", "f6d5"}, 1, 0, 300, 0, 0, 0, -15, PLY_RECAPTURE, 0},
      {"pawn takes the last piece", "k7/8/8/3n4/4P3/8/8/6K1 w - - 0 1", {"e4d5"},
       1, 0, 300, 0, 0, 0, 0, PLY_PAWN_ENDING | PLY_PASSER_PUSH, 0},
  };
  for (const AfterCase &c : cases) {
    Setup(c.fen, c.moves);
    PlyStack[Ply - 1].flags = 0;
    PlyStack[Ply + 1].inCheck = -1;
    const int side = SideToMove;
    const int ext = ExtensionAfterMove(c.full, c.threat, c.depth, c.single, 0, c.pv, NO_HOT_SQUARES, c.gap);
    EXPECT_EQ(ext, c.ext) << c.name;
    EXPECT_EQ(PlyStack[Ply].flags, c.flags) << c.name;
    EXPECT_EQ(PlyStack[Ply + 1].inCheck, c.childInCheck) << c.name;
    EXPECT_EQ(SideToMove, side) << c.name;
  }
}

TEST_F(SearchNodeExtensions, HotSquareCloseToAlphaIsAThreat) {
  // A quiet knight move hitting a square the evaluation marked hot, at a PV
  // node with a small gap, is extended; with a large gap it is not.
  Setup("4k3/8/8/2p5/8/8/3N4/4K3 w - - 0 1");
  const uint64_t hot[2] = {0, uint64_t(1) << Sq("c5")};
  int extra = 0;
  EXPECT_EQ(MoveExtension(1, 300, 0, M("d2b3"), 0, 1, &extra, hot, 100), 0);
  EXPECT_EQ(PlyStack[Ply].flags, PLY_THREAT);
  EXPECT_EQ(MoveExtension(1, 300, 0, M("d2b3"), 0, 1, &extra, hot, 220), -60);
  EXPECT_EQ(PlyStack[Ply].flags, 0);
}

// ---- mate test ----

struct MateCase {
  const char *name;
  const char *fen;
  std::vector<const char *> moves;
  int mate;
};

using SearchNodeMate = SearchNodeBase;

int LegalMoveCount() { return int(LegalMoves().size()); }

TEST_F(SearchNodeMate, IsMateOnMatesAndEscapes) {
  const MateCase cases[] = {
      {"back rank", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", {}, 1},
      {"bishop interposes", "R5k1/5ppp/8/8/8/b7/8/6K1 b - - 0 1", {}, 0},
      {"king steps out", "R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", {}, 0},
      {"smothered", "6rk/5Npp/8/8/8/8/8/6K1 b - - 0 1", {}, 1},
      {"knight taken by a free pawn", "k7/8/8/8/8/7n/5PPP/5BKR w - - 0 1", {}, 0},
      {"knight attacked only by a pinned pawn", "k5r1/8/8/8/8/7n/5PPP/5BKR w - - 0 1", {}, 1},
      {"double check, a checker capturable", "4r2k/8/8/8/8/3n4/3P1P2/3QKB2 w - - 0 1", {}, 1},
      {"single knight check, bishop takes", "7k/8/8/8/8/3n4/3P1P2/3QKB2 w - - 0 1", {}, 0},
      {"en passant takes the checking pawn", "7k/3p4/1n6/4PP2/3PKP2/3PPP2/8/8 b - - 0 1", {"d7d5"}, 0},
      {"en passant by a pinned pawn", "4r2k/3p4/1n6/4PP2/3PKP2/3PPP2/8/8 b - - 0 1", {"d7d5"}, 1},
      {"king free beside the checking rank", "4k3/8/8/8/8/8/3P1P2/3QK2r w - - 0 1", {}, 0},
      {"king may not step back along the checking rank", "4k3/8/8/8/8/8/3PPP2/4K2r w - - 0 1", {}, 1},
  };
  for (const MateCase &c : cases) {
    Setup(c.fen, c.moves);
    ASSERT_TRUE(IsAttacked(SideToMove ^ 1, KingSquare[SideToMove])) << c.name;
    const PositionSnapshot before = PositionSnapshot::Take();
    EXPECT_EQ(IsMate(), c.mate) << c.name;
    EXPECT_EQ(LegalMoveCount() == 0, c.mate == 1) << c.name << " (legal-move generator)";
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << c.name;
  }
}

TEST_F(SearchNodeMate, IsMateAgreesWithTheLegalMovesInRandomGames) {
  std::mt19937 random(20240611);
  int checks = 0, mates = 0;
  for (int game = 0; game < 400 && checks < 1500; game++) {
    NewGame();
    for (int ply = 0; ply < 160; ply++) {
      std::vector<Move> moves = LegalMoves();
      if (IsAttacked(SideToMove ^ 1, KingSquare[SideToMove])) {
        checks++;
        mates += moves.empty();
        ASSERT_EQ(IsMate(), moves.empty() ? 1 : 0) << "game " << game << " ply " << ply;
      }
      if (moves.empty() || FiftyMoveCounter >= 100) break;
      // Prefer checks and captures so that checks come often.
      std::vector<Move> sharp;
      for (Move m : moves)
        if (GivesCheck(m) || MoveCaptured(m) != EMPTY) sharp.push_back(m);
      const std::vector<Move> &pool = !sharp.empty() && random() % 3 != 0 ? sharp : moves;
      make_move(pool[random() % pool.size()], 1);
    }
  }
  EXPECT_GT(checks, 500);
  EXPECT_GT(mates, 5);
}

// ---- quick cut-off pass ----

class SearchNodeQuickCutoff : public SearchNodeBase {
 protected:
  int Run(int beta, int eval, int depth, Move hashMove = 0) {
    const PositionSnapshot before = PositionSnapshot::Take();
    const int top = MoveListTop;
    const int result = TryQuickCutoff(beta, eval, 1, 0, depth, &PlyStack[Ply].bestMove, hashMove, 0,
                                      1, NO_HOT_SQUARES, beta - 1 - eval);
    EXPECT_EQ(MoveListTop, top);
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "");
    return result;
  }
  static int HistoryIsEmpty() {
    for (int t = 0; t < 2; t++)
      for (int c = 0; c < 4; c++)
        for (int s = 0; s < HISTORY_SLOTS; s++)
          if (HistoryTable[t][c][s] != 0) return 0;
    return 1;
  }
  // An upper-bound entry for the position after m.
  static void StoreAfter(Move m, int depth, int score) {
    make_move(m, 1);
    Ply += 1;
    StoreHash(depth, 0, score, BOUND_UPPER, 0, 0);
    Ply -= 1;
    unmake_move();
  }
};

TEST_F(SearchNodeQuickCutoff, RepetitionIsGoodEnoughWhenBetaIsNotPositive) {
  Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"g1f3", "g8f6", "f3g1"});
  PlyStack[Ply].bestMove = 0;
  EXPECT_EQ(Run(0, 0, 300), 1);
  EXPECT_EQ(QuickCutoffScore, 0);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("f6g8"));
  EXPECT_EQ(PlyStack[Ply].killer1[BLACK], M("f6g8"));
  // With a positive beta the draw is not enough.
  ClearKillers();
  EXPECT_EQ(Run(1, 0, 300), 0);
  EXPECT_EQ(PlyStack[Ply].killer1[BLACK], 0);
}

TEST_F(SearchNodeQuickCutoff, MatingCaptureLeavesTheHistoryAlone) {
  Setup("4b1k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1");
  EXPECT_EQ(Run(100, 0, 420), 1);
  EXPECT_EQ(QuickCutoffScore, MATE - 1 - Ply);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("e1e8"));
  EXPECT_TRUE(HistoryIsEmpty());
  EXPECT_EQ(PlyStack[Ply].killer1[WHITE], 0);
  // Not looked for at depth 360 or less.
  EXPECT_EQ(Run(100, 0, 360), 0);
}

TEST_F(SearchNodeQuickCutoff, QuietMateUpdatesHistoryAndKillers) {
  Setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  EXPECT_EQ(Run(100, 0, 420), 1);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("a1a8"));
  EXPECT_EQ(PlyStack[Ply].killer1[WHITE], M("a1a8"));
  EXPECT_FALSE(HistoryIsEmpty());
}

TEST_F(SearchNodeQuickCutoff, TableEntryOfTheReplyRefutes) {
  Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const int beta = 20, depth = 300;
  StoreAfter(M("e2e4"), depth - 60 - 1, -beta - 10);
  EXPECT_EQ(Run(beta, 0, depth), 0) << "one unit too shallow";
  StoreAfter(M("e2e4"), depth - 60, -beta - 10);
  EXPECT_EQ(Run(beta, 0, depth), 1);
  EXPECT_EQ(QuickCutoffScore, beta + 10);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("e2e4"));
  // The quiet moves are not looked at when eval is far below beta at this depth.
  EXPECT_EQ(Run(beta, beta - 50, depth), 0);
  EXPECT_EQ(Run(beta, beta - 49, depth), 1);
}

TEST_F(SearchNodeQuickCutoff, ExtendedMoveNeedsADeeperEntry) {
  Setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const int beta = 20, depth = 300;
  // Ra8 checks: whole extensions make the child as deep as the node.
  StoreAfter(M("a1a8"), depth - 60, -beta - 10);
  EXPECT_EQ(Run(beta, 0, depth), 0);
  StoreAfter(M("a1a8"), depth, -beta - 10);
  EXPECT_EQ(Run(beta, 0, depth), 1);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("a1a8"));
  EXPECT_EQ(QuickCutoffScore, beta + 10);
}

TEST_F(SearchNodeQuickCutoff, InCheckOnlyTheEvasionsAreTried) {
  // The hash move is not an evasion: it is never made, even though the table
  // refutes the position after it.
  Setup("4k3/8/8/8/8/8/3q4/R3K3 w - - 0 1");
  ASSERT_EQ(PlyStack[Ply].inCheck, 1);
  const Move notAnEvasion = M("a1a8");
  StoreAfter(notAnEvasion, 300, -40);
  EXPECT_EQ(Run(20, 0, 300, notAnEvasion), 0);
  // The king takes the queen; an entry refuting that position is found.
  StoreAfter(M("e1d2"), 240, -40);
  EXPECT_EQ(Run(20, 0, 300, notAnEvasion), 1);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("e1d2"));
}

// ---- the node search ----

// A node searched the way the root searches its moves: Ply 1, no clock, the
// polls finding an empty pipe, wide lazy window.
class SearchNodeSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = new PipedStdin();
    ResetSearch(10);
    Prepare();
  }
  void TearDown() override {
    AbortSearch = 0;
    NodeLimit = 0;
    ResetSearch();
    Ply = 0;
    MoveListTop = 0;
    PlyStack[0].flags = 0;
    NewGame();
    delete input_;
  }
  static void Prepare() {
    HashAge += 1;
    Iteration = 4;
    IterationLimit = 10;  // not a timed search: the clock is never read
    PollInterval = 50000;
    PollCountdown = PollInterval;
    StatusCountdown = 100000;
    LazyWindowLow = -30000;
    LazyWindowHigh = 30000;
    Nodes = 0;
    SelDepth = 0;
    MoveListTop = 0;
    Ply = 1;
    PlyStack[0].flags = 0;
  }
  static void Setup(const char *fen, const std::vector<const char *> &moves = {}) {
    LoadFen(fen);
    Play(moves);
    EngineSide = SideToMove;
    PlyStack[Ply].inCheck = IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]);
  }
  // Searches and checks that everything the node may touch is as before.
  static int Search(int alpha, int beta, int depth) {
    const PositionSnapshot before = PositionSnapshot::Take();
    const int top = MoveListTop, ply = Ply;
    const int v = search(alpha, beta, depth, 1);
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "");
    EXPECT_EQ(MoveListTop, top);
    EXPECT_EQ(Ply, ply);
    EXPECT_GE(v, -MATE);
    EXPECT_LE(v, MATE);
    return v;
  }
  PipedStdin *input_ = nullptr;
};

struct MateDistanceCase {
  int ply, inCheck, alpha, beta, expected;
};

TEST_F(SearchNodeSearch, MateDistanceEndsTheNodeAtOnce) {
  const MateDistanceCase cases[] = {
      {3, 0, -MATE, -MATE + 5, -MATE + 5},  // being mated two plies on is the floor
      {2, 1, -MATE, -MATE + 1, -MATE + 2},  // in check: mated at once
      {4, 0, MATE - 5, MATE, MATE - 5},     // nothing better than mating next move
  };
  for (const MateDistanceCase &c : cases) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    Ply = c.ply;
    PlyStack[Ply].inCheck = c.inCheck;
    Nodes = 0;
    EXPECT_EQ(Search(c.alpha, c.beta, 300), c.expected) << c.ply;
    EXPECT_EQ(Nodes, 1);
  }
}

TEST_F(SearchNodeSearch, CheckmatedNodeScoresItsPlyAndStoresNothing) {
  Setup("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  HashUsed = 0;
  EXPECT_EQ(Search(-100, 100, 300), Ply - MATE);
  EXPECT_EQ(HashUsed, 0);
  EXPECT_EQ(FindHashEntry(HashKeyWithState(), SideToMove), nullptr);
}

TEST_F(SearchNodeSearch, RepetitionScoresTheDrawScore) {
  DrawScore = 13;
  for (int engine = WHITE; engine <= BLACK; engine++) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"g1f3", "g8f6", "f3g1", "f6g8"});
    EngineSide = engine;
    Nodes = 0;
    EXPECT_EQ(Search(-100, 100, 300), engine == WHITE ? 13 : -13);
    EXPECT_EQ(Nodes, 1);
  }
}

TEST_F(SearchNodeSearch, SideThatCannotWinTakesAlpha) {
  Setup("7k/8/8/8/8/6p1/8/2B1K3 w - - 0 1");
  Nodes = 0;
  EXPECT_EQ(Search(30, 31, 300), 30);
  EXPECT_EQ(Nodes, 1);
  // The pawn's king cornered without a square: the node is searched.
  Setup("k7/p1K5/8/8/8/8/7B/8 w - - 0 1");
  Nodes = 0;
  Search(30, 31, 300);
  EXPECT_GT(Nodes, 1);
}

TEST_F(SearchNodeSearch, NoLegalMoveOutOfCheckScoresZero) {
  // Every king move of Black is illegal: 0, not the draw score.
  DrawScore = 13;
  Setup("k7/8/1Q6/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(Search(-100, 100, 60), 0);
}

TEST_F(SearchNodeSearch, MatesAreScoredFromTheRoot) {
  struct Case {
    const char *fen;
    int depth, expected;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 120, MATE - 2},        // mate in one
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 240, MATE - 4},
      {"7k/p4Q2/6K1/8/8/8/8/8 b - - 0 1", 180, -(MATE - 3)},          // every move is mated
  };
  for (const Case &c : cases) {
    Setup(c.fen);
    EXPECT_EQ(Search(-MATE, MATE, c.depth), c.expected) << c.fen;
    ClearHash();
  }
}

TEST_F(SearchNodeSearch, SearchesLeaveEverythingAsTheyFoundIt) {
  std::mt19937 random(7);
  int searched = 0;
  for (int game = 0; game < 40; game++) {
    NewGame();
    const int plies = 10 + int(random() % 60);
    for (int ply = 0; ply < plies; ply++) {
      std::vector<Move> moves = LegalMoves();
      if (moves.empty()) break;
      make_move(moves[random() % moves.size()], 1);
    }
    if (LegalMoves().empty()) continue;
    EngineSide = SideToMove;
    PlyStack[Ply].inCheck = IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]);
    // Something in the saved-moves area that the search must never touch.
    MoveList[SAVED_MOVES_START].move = 0x5A5A;
    const int depth = 60 * (1 + int(random() % 4));
    const int alpha = int(random() % 200) - 100;
    const int width = random() % 2 ? 1 : 60;
    Search(alpha, alpha + width, depth);
    EXPECT_EQ(MoveList[SAVED_MOVES_START].move, 0x5A5A);
    searched++;
  }
  EXPECT_GT(searched, 30);
}

TEST_F(SearchNodeSearch, SameNodeTwiceFromClearedTablesIsIdentical) {
  const char *fens[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  };
  for (const char *fen : fens) {
    int64_t nodes[2];
    int scores[2];
    for (int run = 0; run < 2; run++) {
      ResetSearch(10);
      Prepare();
      Setup(fen);
      scores[run] = Search(-MATE, MATE, 300);
      nodes[run] = Nodes;
    }
    EXPECT_EQ(scores[0], scores[1]) << fen;
    EXPECT_EQ(nodes[0], nodes[1]) << fen;
  }
}

TEST_F(SearchNodeSearch, DeepLinesStayInsideThePlyStack) {
  Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  // At the last node the stack allows, the static score has to do.
  Ply = MAX_PLY - 1;
  PlyStack[Ply].inCheck = 0;
  Nodes = 0;
  EXPECT_EQ(Search(-MATE, MATE, 600), LazyEvaluate());
  EXPECT_EQ(Nodes, 1);
  // A few plies below it, a deep search runs into that wall and comes back.
  Ply = MAX_PLY - 6;
  Search(-MATE, MATE, 600);
}

TEST_F(SearchNodeSearch, NearlyFullMoveListSearchesNoDeeper) {
  Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  for (int i = SAVED_MOVES_START; i < MOVE_LIST_SIZE; i++) MoveList[i] = {0x1234, i};
  MoveListTop = SAVED_MOVES_START - NODE_MOVE_ROOM + 1;
  Nodes = 0;
  EXPECT_EQ(Search(-MATE, MATE, 300), LazyEvaluate());
  EXPECT_EQ(Nodes, 1);
  MoveListTop = SAVED_MOVES_START - NODE_MOVE_ROOM - 100;
  Search(-MATE, MATE, 300);
  EXPECT_GT(Nodes, 2);
  for (int i = SAVED_MOVES_START; i < MOVE_LIST_SIZE; i++) {
    ASSERT_EQ(MoveList[i].move, 0x1234);
    ASSERT_EQ(MoveList[i].score, i);
  }
}

TEST_F(SearchNodeSearch, TableMoveThatDoesNotFitIsNeverMade) {
  struct Case {
    const char *name;
    const char *fen;
    Move stored;
  };
  const Case cases[] = {
      {"no such piece", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       MakeMove(Sq("e4"), Sq("e5"), QUEEN, EMPTY, EMPTY)},
      {"takes its own man", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       MakeMove(Sq("d1"), Sq("d2"), QUEEN, PAWN, EMPTY)},
      {"takes the king", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1", MakeMove(Sq("e1"), Sq("e8"), ROOK, KING, EMPTY)},
      {"leaves the king in check", "4k3/8/8/8/8/8/3q4/R3K3 w - - 0 1",
       MakeMove(Sq("a1"), Sq("a8"), ROOK, EMPTY, EMPTY)},
      {"out-of-range bits", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", Move(0x7FFFFFFF)},
  };
  for (const Case &c : cases) {
    Setup(c.fen);
    for (int bound : {BOUND_LOWER, BOUND_EXACT}) {
      ClearHash();
      // A shallow entry: its move is the hash move, its score cuts nothing.
      StoreHash(60, c.stored, bound == BOUND_LOWER ? -MATE_BOUND : 0, bound, 0, 0);
      if (bound == BOUND_EXACT) {
        // Deep enough to answer at once: the answer comes without its move.
        ClearHash();
        StoreHash(600, c.stored, 7, BOUND_EXACT, 0, 0);
      }
      const int v = Search(-100, 100, 240);
      if (bound == BOUND_EXACT) {
        EXPECT_EQ(v, 7) << c.name;
      } else {
        EXPECT_NE(PlyStack[Ply].bestMove, c.stored) << c.name;
      }
    }
  }
}

TEST_F(SearchNodeSearch, SingleReplyAfterASetUpPosition) {
  // One evasion, taking a queen, with no moves in the game record: the test
  // of the side's previous move must not read before the record.
  Setup("4k3/8/8/8/8/8/3q2PP/4KB2 w - - 0 1");
  ASSERT_EQ(GameLength, 0);
  ASSERT_EQ(PlyStack[Ply].inCheck, 1);
  const int v = Search(-MATE, MATE, 300);
  EXPECT_GT(v, 0);
  EXPECT_EQ(PlyStack[Ply].bestMove, M("e1d2"));
}

// The null move with one to three plies left: its first pass, the
// quiescence check, always runs.
struct NullMoveCase {
  const char *name;
  const char *fen;
  int beta;
  bool cuts;    // the pass holds: the node ends on it with beta
  bool mated;   // the pass is answered by mate: the threat mark is stored
};

const NullMoveCase NullMoveCases[] = {
    // Black is a queen for a rook up, but after a pass Rd8 mates.
    {"pass mated by a quiet check", "6k1/5ppp/8/8/8/8/q4PPP/3R2K1 b - - 0 1", 0, false, true},
    // Black is up the exchange and more, but after a pass Nc7+ forks king and rook.
    {"pass loses a rook to a checking fork", "r3k2r/8/8/3N4/8/8/5PPP/2B3K1 b - - 0 1", 0, false, false},
    // White is a queen up and Black has nothing: the pass holds.
    {"pass holds a queen up", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 50, true, false},
    {"pass holds with beta at zero", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, true, false},
};

TEST_F(SearchNodeSearch, NullMoveWithOneToThreePliesLeftSearchesItsPass) {
  for (const NullMoveCase &c : NullMoveCases) {
    for (int depth : {60, 120, 180}) {
      ResetSearch(10);
      Prepare();
      Setup(c.fen);
      // The null move is tried: the static score holds beta.
      ASSERT_GE(LazyEvaluate(), c.beta) << c.name;
      const int v = Search(c.beta - 1, c.beta, depth);
      const HashEntry *e = FindHashEntry(HashKeyWithState(), SideToMove);
      ASSERT_NE(e, nullptr) << c.name << " depth " << depth;
      // A pass that holds stores beta as a lower bound without a move; a
      // node decided by its moves stores the move that decided it.
      const bool nullCut = HashEntryBound(e) == BOUND_LOWER && HashEntryMove(e) == 0;
      EXPECT_EQ(nullCut, c.cuts) << c.name << " depth " << depth;
      if (c.cuts) {
        EXPECT_EQ(v, c.beta) << c.name << " depth " << depth;
        EXPECT_EQ(e->score, c.beta) << c.name << " depth " << depth;
        EXPECT_EQ(PlyStack[Ply].bestMove, 0) << c.name << " depth " << depth;
      }
      EXPECT_EQ(HashEntryThreat(e), c.mated ? 1 : 0) << c.name << " depth " << depth;
    }
  }
}

TEST_F(SearchNodeSearch, NodeLimitStopsTheSearchAndEverythingIsRestored) {
  Setup("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  NodeLimit = 2000;
  PollInterval = 100;
  PollCountdown = 100;
  EXPECT_EQ(Search(-MATE, MATE, 600), 0);
  EXPECT_EQ(AbortSearch, 1);
  EXPECT_GE(Nodes, 2000);
  EXPECT_LT(Nodes, 2000 + 2 * 100 + 10);
}

}  // namespace
