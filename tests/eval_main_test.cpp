// The evaluation entry (lazy cut-off and cache) and the frame of Evaluate:
// worked cases, and the inputs besides the position that the cache must not
// serve stale.
#include <gtest/gtest.h>

#include "tests/eval_main_helpers.h"

namespace {

class EvalEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEvaluation();
    saved_ = {EngineSide, DrawScore, LazyWindowLow, LazyWindowHigh, AggressivityFactor, CowardiceFactor};
    OpenLazyWindow();
  }
  void TearDown() override {
    EngineSide = saved_[0];
    DrawScore = saved_[1];
    LazyWindowLow = saved_[2];
    LazyWindowHigh = saved_[3];
    AggressivityFactor = saved_[4];
    CowardiceFactor = saved_[5];
    NewGame();
  }
  std::vector<int> saved_;
};

const int UNTOUCHED = -12345;  // Evaluate clears Danger; a cache answer leaves it

// ---- lazy cut-off ----

struct LazyCase {
  const char *fen;
  int engineSide, low, high;
  bool lazy;   // answered from the material balance
  int answer;  // the lazy answer
};

const LazyCase LAZY_CASES[] = {
    // a rook ahead with queen, rook and pawns left: the plain difference
    {"r3k3/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w - -", WHITE, -50, 50, true, 500},
    // the same seen by the side behind, window mirrored for it
    {"r3k3/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R b - -", WHITE, -50, 50, true, -500},
    // the opponent's pawn on its seventh rank lowers the lead by 100
    {"r3k3/1ppq1ppp/8/8/8/1P6/PpPQ1PPP/R3K2R w - -", WHITE, -50, 50, true, 400},
    // ... and when that falls inside the window, the full evaluation answers
    {"r3k3/1ppq1ppp/8/8/8/1P6/PpPQ1PPP/R3K2R w - -", WHITE, -50, 450, false, 0},
    // a pawn on its sixth rank: 50
    {"r3k3/1ppq1ppp/8/8/8/1p6/P1PQ1PPP/R3K2R w - -", WHITE, -50, 50, true, 350},
    // a queen ahead with only 9 units and one pawn is never cut off
    {"4k3/p7/8/8/8/8/P7/3QK3 w - -", WHITE, -50, 50, false, 0},
    {"4k3/p7/8/8/8/8/P7/3QK3 b - -", WHITE, -50, 50, false, 0},
    // with two pawns 6 units suffice
    {"4k3/p7/8/8/8/8/PP6/2B1KB2 w - -", WHITE, -50, 50, true, 700},
    // window (-80, 120) for the engine: a pawn up stays inside ...
    {"rn2k3/pppp4/8/8/8/8/PPPPP3/RN2K3 w - -", WHITE, -80, 120, false, 0},
    // ... but seen for the other side it is (-120, 80), and 100 lies above it
    {"rn2k3/pppp4/8/8/8/8/PPPPP3/RN2K3 w - -", BLACK, -80, 120, true, 100},
};

TEST_F(EvalEntry, LazyCutOffCases) {
  for (const LazyCase &c : LAZY_CASES) {
    SetPosition(c.fen);
    EngineSide = c.engineSide;
    LazyWindowLow = c.low;
    LazyWindowHigh = c.high;
    int answer = 0;
    EXPECT_EQ(LazyMaterialCutoff(&answer) == 1, c.lazy) << c.fen;
    ForgetCurrentEvaluation();
    Danger[WHITE] = UNTOUCHED;
    const int v = LazyEvaluate();
    if (c.lazy) {
      EXPECT_EQ(answer, c.answer) << c.fen;
      EXPECT_EQ(v, c.answer) << c.fen;
      // neither read nor written
      EXPECT_EQ(Danger[WHITE], UNTOUCHED) << c.fen;
      EXPECT_EQ(SlotKey(), EMPTY_HASH_KEY) << c.fen;
    } else {
      EXPECT_NE(Danger[WHITE], UNTOUCHED) << c.fen;
      EXPECT_EQ(v, EvaluateNow()) << c.fen;
    }
  }
}

TEST_F(EvalEntry, LazyAnswerLeavesTheOutputsOfTheLastEvaluation) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  ForgetCurrentEvaluation();
  LazyEvaluate();
  const uint64_t hot[2] = {HotSquares[WHITE], HotSquares[BLACK]};
  const uint64_t attacked[2] = {AttackedSquares[WHITE], AttackedSquares[BLACK]};
  const int opt[2] = {optimism[WHITE], optimism[BLACK]};
  SetPosition("r3k3/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w - -");
  EngineSide = WHITE;
  LazyWindowLow = -50;
  LazyWindowHigh = 50;
  EXPECT_EQ(LazyEvaluate(), 500);
  for (int c = WHITE; c <= BLACK; c++) {
    EXPECT_EQ(HotSquares[c], hot[c]);
    EXPECT_EQ(AttackedSquares[c], attacked[c]);
    EXPECT_EQ(optimism[c], opt[c]);
  }
}

// ---- cache ----

TEST_F(EvalEntry, OneEvaluationServesBothSidesToMove) {
  SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  EngineSide = WHITE;
  ForgetCurrentEvaluation();
  const int white = LazyEvaluate();
  ASSERT_EQ(EvalSymmetric, 1);
  const int storedBlack = SlotScore(BLACK);
  EXPECT_EQ(SlotScore(WHITE), white);
  EXPECT_GT(storedBlack, EVAL_UNKNOWN);
  const uint64_t hot[2] = {HotSquares[WHITE], HotSquares[BLACK]};
  SideToMove = BLACK;
  Danger[WHITE] = UNTOUCHED;
  HotSquares[WHITE] = HotSquares[BLACK] = 0;
  const int black = LazyEvaluate();
  EXPECT_EQ(Danger[WHITE], UNTOUCHED);  // answered from the slot
  EXPECT_EQ(black, storedBlack);
  EXPECT_EQ(HotSquares[WHITE], hot[WHITE]);
  EXPECT_EQ(HotSquares[BLACK], hot[BLACK]);
  EXPECT_EQ(black, EvaluateNow());
}

TEST_F(EvalEntry, ScoreThatDependsOnTheSideToMoveIsEvaluatedForEachSide) {
  // Pawn ending: the king race depends on the side to move.
  SetPosition("8/5k2/8/p7/8/8/1P3K2/8 w - -");
  ForgetCurrentEvaluation();
  const int white = LazyEvaluate();
  ASSERT_EQ(EvalSymmetric, 0);
  EXPECT_EQ(SlotScore(WHITE), white);
  EXPECT_EQ(SlotScore(BLACK), EVAL_UNKNOWN);
  const int material = SlotMaterialScore();
  SideToMove = BLACK;
  Danger[WHITE] = UNTOUCHED;
  const int black = LazyEvaluate();
  EXPECT_NE(Danger[WHITE], UNTOUCHED);  // evaluated
  EXPECT_EQ(SlotScore(BLACK), black);
  EXPECT_EQ(SlotScore(WHITE), white);
  EXPECT_EQ(SlotMaterialScore(), material);
}

TEST_F(EvalEntry, StoredMinus32700HoldsNoScore) {
  SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  ForgetCurrentEvaluation();
  const int first = LazyEvaluate();
  CurrentEvalSlot()->score[WHITE] = int16_t(EVAL_UNKNOWN);
  for (int i = 0; i < 2; i++) {
    Danger[WHITE] = UNTOUCHED;
    EXPECT_EQ(LazyEvaluate(), first);
    EXPECT_NE(Danger[WHITE], UNTOUCHED);
    CurrentEvalSlot()->score[WHITE] = int16_t(EVAL_UNKNOWN);
  }
}

// Final answers of the endgame knowledge hold the draw score of the search
// (or a mate distance); the cache never keeps them.
TEST_F(EvalEntry, DrawScoreAnswersAreNotCached) {
  SetPosition("8/8/8/4k3/8/8/8/4K3 w - -");
  EngineSide = WHITE;
  ForgetCurrentEvaluation();
  DrawScore = 25;
  EXPECT_EQ(LazyEvaluate(), 25);
  EXPECT_EQ(SlotKey(), EMPTY_HASH_KEY);
  DrawScore = -10;
  EXPECT_EQ(LazyEvaluate(), -10);
  EngineSide = BLACK;
  EXPECT_EQ(LazyEvaluate(), 10);
}

TEST_F(EvalEntry, FiftyMoveDampingIsPartOfTheKey) {
  const char *fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
  for (int fifty : {0, 8, 30, 58, 90}) {
    SetPosition(fen, fifty);
    EXPECT_EQ(LazyEvaluate(), EvaluateNow()) << fifty;
  }
  // counters up to 8 do not damp and share one slot
  SetPosition(fen, 3);
  const uint64_t key3 = EvalCacheKey();
  SetPosition(fen, 8);
  EXPECT_EQ(EvalCacheKey(), key3);
}

TEST_F(EvalEntry, EngineSideIsPartOfTheKeyOnlyWhenThePersonalityDiffers) {
  // Black's h6 leaves its king a defect, so the two factors give different scores.
  const char *fen = "r1bq1rk1/pppp1pp1/2n2n1p/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQ1RK1 w - -";
  SetPosition(fen);
  AggressivityFactor = 100;
  CowardiceFactor = 20;
  EngineSide = WHITE;
  const int asWhite = LazyEvaluate();
  EXPECT_EQ(asWhite, EvaluateNow());
  EngineSide = BLACK;
  const int asBlack = LazyEvaluate();
  EXPECT_EQ(asBlack, EvaluateNow());
  EXPECT_NE(asWhite, asBlack);
  AggressivityFactor = CowardiceFactor = 50;
  EngineSide = WHITE;
  const uint64_t key = EvalCacheKey();
  EngineSide = BLACK;
  EXPECT_EQ(EvalCacheKey(), key);
  EXPECT_EQ(key, PositionKey ^ CastlingKeys[CastlingFlags]);
}

// ---- frame of Evaluate ----

TEST_F(EvalEntry, InitialPositionScoresTheSideToMoveShare) {
  // phase 0: d = 9 + KingAttackShare, and nothing else differs
  for (const char *fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"}) {
    SetPosition(fen);
    EXPECT_EQ(EvaluateNow(), 9) << fen;
    EXPECT_EQ(current_phase, 0);
    EXPECT_EQ(EvalScale, 6300);
  }
}

TEST_F(EvalEntry, FinalAnswerOfTheEndgameKnowledgeEndsTheEvaluation) {
  // king and pawn on e6 against king, won with White to move: (500 - 100) / 2 + 550
  SetPosition("7k/8/4P3/4K3/8/8/8/8 w - -");
  EXPECT_EQ(EvaluateNow(), 750);
  EXPECT_EQ(EvalAnswerFinal, 1);
  SetPosition("7k/8/4P3/4K3/8/8/8/8 b - -");
  EXPECT_EQ(EvaluateNow(), -750);
}

TEST_F(EvalEntry, PawnEachWithSmallMarginIsADraw) {
  for (const char *fen : {"4k3/7p/8/8/8/8/P7/4K3 w - -", "4k3/7p/8/8/8/8/P7/4K3 b - -"}) {
    SetPosition(fen);
    EXPECT_EQ(EvaluateNow(), 0) << fen;
  }
}

TEST_F(EvalEntry, PawnOnlyPositions) {
  // Kings and pawns: no king attack at all, and the constant share is 5 at phase 256.
  const char *fen = "6k1/5ppp/8/8/8/8/5PPP/6K1 b - -";
  SetPosition(fen);
  AttackerCount[WHITE] = AttackerCount[BLACK] = 7;
  const int score = EvaluateNow();
  EXPECT_EQ(Danger[WHITE], 0);
  EXPECT_EQ(Danger[BLACK], 0);
  EXPECT_EQ(AttackerCount[WHITE], 7);  // not touched in pawn-only positions
  EXPECT_EQ(current_phase, 256);
  // symmetric pawns: s = 0, so the score is the share d = 5
  EXPECT_EQ(score, 5);
  SetPosition("6k1/5ppp/8/8/8/8/5PPP/6K1 w - -");
  EXPECT_EQ(EvaluateNow(), 5);
}

TEST_F(EvalEntry, FiftyMoveDamping) {
  // Black to move in a pawn ending with no scale rules: score = s * f / 256 + 5.
  const char *fen = "6k1/5ppp/8/8/8/8/6PP/6K1 b - -";
  SetPosition(fen, 0);
  const int s = EvaluateNow() - 5;
  ASSERT_NE(s, 0);
  struct Case {
    int fifty, factor;
  } cases[] = {{8, 256}, {9, 254}, {58, 156}, {100, 72}, {136, 0}, {200, 0}};
  for (const Case &c : cases) {
    SetPosition(fen, c.fifty);
    EXPECT_EQ(EvaluateNow(), s * c.factor / 256 + 5) << c.fifty;
    EXPECT_EQ(EvalScale, 6300 * c.factor / 256) << c.fifty;
  }
}

TEST_F(EvalEntry, ThreatTermCountsTheSideToMovesMenOneLess) {
  EvalTerms t = {};
  t.enPrise[WHITE] = 3;
  t.enPrise[BLACK] = 2;
  EXPECT_EQ(ThreatTerm(&t, WHITE), 0);   // index 2 - 2 + 8
  EXPECT_EQ(ThreatTerm(&t, BLACK), 20);  // index 3 - 1 + 8
  t.enPrise[WHITE] = 12;
  t.enPrise[BLACK] = 0;
  EXPECT_EQ(ThreatTerm(&t, BLACK), 70);  // clamped to the last entry
  t.enPrise[WHITE] = 0;
  t.enPrise[BLACK] = 12;
  EXPECT_EQ(ThreatTerm(&t, WHITE), -70);
}

TEST_F(EvalEntry, EnPriseSets) {
  struct Case {
    const char *fen;
    int white, black;
  } cases[] = {
      // undefended white pawn e4 attacked by the knight; black knight f6 attacked by nothing
      {"4k3/8/5n2/8/4P3/8/8/4K3 w - -", 1, 0},
      // the same pawn defended by a pawn
      {"4k3/8/5n2/8/4P3/3P4/8/4K3 w - -", 0, 0},
      // a knight attacked by a pawn is en prise even when defended
      {"4k3/8/8/3p4/4N3/3P4/8/4K3 w - -", 1, 0},
      // a queen on a square Black attacks, but not by a queen; the pawn it
      // attacks is undefended
      {"4k3/8/8/3p4/4Q3/8/8/4K3 w - -", 1, 1},
      // a queen attacked only by a queen is not
      {"4k3/8/8/8/4Q3/8/8/4K2q w - -", 0, 0},
      // a rook attacked by a bishop (defended or not), and the bishop attacked
      // by the other rook, undefended
      {"4k3/8/8/2b5/8/R7/8/2R1K3 w - -", 1, 1},
  };
  for (const Case &c : cases) {
    SetPosition(c.fen);
    EvaluateNow();
    EvalTerms t = {};
    // the attack sets of a full evaluation
    for (int colour = WHITE; colour <= BLACK; colour++) {
      optimism[colour] = 0;
      HotSquares[colour] = AttackedSquares[colour] = 0;
      Danger[colour] = AttackerCount[colour] = 0;
    }
    PrepareCheckSquares(&t);
    EvaluatePieceTerms(&t);
    CountEnPrise(&t);
    EXPECT_EQ(t.enPrise[WHITE], c.white) << c.fen;
    EXPECT_EQ(t.enPrise[BLACK], c.black) << c.fen;
  }
}

TEST_F(EvalEntry, StormBonus) {
  SetPosition("3qk3/8/8/8/8/8/8/3QK3 w - -");
  struct Case {
    int endingWhite, endingBlack, sW, sB;
    int whiteBonus, blackBonus;  // credited to A and optimism of that colour
  } cases[] = {
      // White's shelter skipped (Black low), White with a queen: StormBonus[min(sB, 7)]
      {1, 0, 0, 5, 30, 0},
      {1, 0, 0, 12, 40, 0},
      // Black's shelter skipped: Black's bonus by White's penalty
      {0, 1, 4, 0, 0, 25},
      // both shelters evaluated: only a difference of 2 or more counts
      {0, 0, 3, 4, 0, 0},
      {0, 0, 3, 6, 5, 0},
      {0, 0, 9, 3, 0, 35},
      {0, 0, 3, 9, 35, 0},
      {0, 0, 7, 2, 0, 30},
      // both skipped: nothing
      {1, 1, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    EvalTerms t = {};
    ENDING[WHITE] = c.endingWhite;
    ENDING[BLACK] = c.endingBlack;
    shelter_penalty[WHITE] = c.sW;
    shelter_penalty[BLACK] = c.sB;
    optimism[WHITE] = optimism[BLACK] = 0;
    EvaluateStormBonus(&t);
    EXPECT_EQ(t.A[WHITE], c.whiteBonus) << c.sW << " " << c.sB;
    EXPECT_EQ(t.A[BLACK], c.blackBonus) << c.sW << " " << c.sB;
    EXPECT_EQ(optimism[WHITE], c.whiteBonus);
    EXPECT_EQ(optimism[BLACK], c.blackBonus);
  }
  // only a side with a queen gets its bonus
  SetPosition("4k3/8/8/8/8/8/8/3QK3 w - -");
  EvalTerms t = {};
  ENDING[WHITE] = ENDING[BLACK] = 0;
  shelter_penalty[WHITE] = 9;
  shelter_penalty[BLACK] = 0;
  EvaluateStormBonus(&t);
  EXPECT_EQ(t.A[BLACK], 0);
  EXPECT_EQ(t.A[WHITE], 0);
}

TEST_F(EvalEntry, MajorityBonusBeyondItsTableUsesTheLastEntry) {
  // White's d-pawns against four black queens: code 1, mB = entry 31 = 12
  SetPosition("qqqqk3/8/8/8/3P4/3P4/8/4K3 w - -");
  ASSERT_GT(PieceMaterial[BLACK], MAJORITY_BONUS_SIZE - 1);
  AllPawns = PieceBitBoards[PieceIndex(PAWN, WHITE)] | PieceBitBoards[PieceIndex(PAWN, BLACK)];
  int mg = 0, eg = 0;
  EvaluatePawns(&mg, &eg);
  ASSERT_EQ(LastPawnEntry.MajorityCode, 1);
  EvalTerms t = {};
  EvaluateMajorities(&t);
  EXPECT_EQ(t.r, -(12 >> 2));
  EvaluateNow();  // and the whole evaluation reads nothing out of range
}

TEST_F(EvalEntry, BackRankAndCorner) {
  struct Case {
    const char *fen;
    int r;  // Black's view
  } cases[] = {
      {"6k1/8/8/8/8/8/5PPP/6K1 w - -", 12},    // boxed in by f2 g2 h2
      {"6k1/8/8/8/8/7P/5PP1/6K1 w - -", 0},    // luft on h2
      {"6k1/8/8/8/8/8/8/6KR w - -", 30},       // rook h1 behind the king on g1
      {"6k1/8/8/8/8/8/7R/6K1 w - -", 30},      // rook h2
      {"6k1/8/8/8/8/8/8/R5K1 w - -", 0},
      {"8/8/8/8/8/8/8/RK5k w - -", 30},        // king b1, rook a1
      {"rk6/ppp5/8/8/8/8/8/6K1 w - -", -42},   // mirrored for Black, both terms
      {"5k1r/8/8/8/8/8/8/6K1 w - -", -30},
  };
  for (const Case &c : cases) {
    SetPosition(c.fen);
    EvalTerms t = {};
    EvaluateBackRanks(&t);
    EXPECT_EQ(t.r, c.r) << c.fen;
  }
}

}  // namespace
