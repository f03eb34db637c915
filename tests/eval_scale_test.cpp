// Endgame scale rules: the worked examples as a table, with the built-in
// factors (128 each), and each exact case again on the colour-mirrored board.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "eval/eval.h"

namespace {

// The ranks are written in reverse order with every piece letter's case swapped, and the side to
// move flips. The castling, en passant and counter fields after the side letter are copied
// unchanged.
std::string MirrorFen(const std::string &fen) {
  const size_t space = fen.find(' ');
  std::string placement = fen.substr(0, space), rest = fen.substr(space + 1);
  std::string ranks[8], out;
  int n = 0;
  for (char c : placement) {
    // Each '/' starts the next rank, so ranks[0] holds rank 8 and ranks[7] rank 1; digits pass
    // through the case swap unchanged.
    if (c == '/') n++;
    else ranks[n] += std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
  }
  // Writing ranks[7] first puts rank 1 on top: "8/8/8/8/8/8/4P3/k3K3 w - - 0 1" becomes
  // "K3k3/4p3/8/8/8/8/8/8 b - - 0 1".
  for (int i = 7; i >= 0; i--) out += ranks[i] + (i ? "/" : "");
  return out + (rest[0] == 'w' ? " b" : " w") + rest.substr(1);
}

class EvalScale_ : public ::testing::Test {
 protected:
  // The scale rules on the position with the pawn facts of EvaluatePawns.
  static int Scale(const std::string &fen, int s, int materialScore) {
    LoadFen(fen.c_str());
    // AllPawns is rebuilt from both pawn bitboards before EvaluatePawns so the pawn facts describe
    // this position.
    AllPawns = PieceBitBoards[2 * PAWN + WHITE] | PieceBitBoards[2 * PAWN + BLACK];
    int mg = 0, eg = 0;
    EvaluatePawns(&mg, &eg);
    // Every input the rules read is reset, so one case's flags or scale cannot leak into the next.
    CannotWin[WHITE] = CannotWin[BLACK] = 0;
    MaterialScore = materialScore;
    EvalScale = EVAL_SCALE_START;
    // OtherSideEval acts as a probe that follows EvalScale in the table: 6300 and 1000 both halve
    // to 3150 and 500.
    OtherSideEval = 1000;
    EvalSymmetric = 1;
    return ApplyEndgameScaleRules(s);
  }
};

struct ScaleCase {
  const char *what, *fen;
  int s, materialScore;
  int expected, evalScale, otherSideEval;
  bool mirror;  // exact divisions only: the mirrored board gives the negated result
};

// Scaling truncates toward zero: the blockade halves -3 to -1 and -1 to 0. The rook-pawn case goes
// from -400 to -25, a sixteenth, while EvalScale falls to 787 (an eighth of 6300, rounded down)
// and the probe to 125.
TEST_F(EvalScale_, WorkedExamples) {
  const ScaleCase cases[] = {
      {"one pawn, king aside: score only rounds down", "k4b2/8/8/8/7P/8/8/2B3K1 w - - 0 1", -3, 0, -2, 6300, 1000, false},
      {"one pawn, king aside: -1 stays", "k4b2/8/8/8/7P/8/8/2B3K1 w - - 0 1", -1, 0, -1, 6300, 1000, false},
      {"blockade: full scaling truncates", "8/4k3/2n5/4P3/4P3/8/8/2N1K3 w - - 0 1", -3, 0, -1, 3150, 500, false},
      {"blockade: -1 becomes 0", "8/4k3/2n5/4P3/4P3/8/8/2N1K3 w - - 0 1", -1, 0, 0, 3150, 500, false},
      {"king and pawn against king: no one-pawn factor", "8/8/8/8/8/8/4P3/k3K3 w - - 0 1", -200, 0, -200, 6300, 1000, true},
      {"queen and knight against queen", "3qk3/8/8/8/8/8/8/3QK1N1 w - - 0 1", -400, 0, -200, 3150, 500, true},
      {"queen and knight against queen, with a pawn", "3qk3/8/8/8/8/8/P7/3QK1N1 w - - 0 1", -400, 0, -400, 6300, 1000, true},
      // one-pawn rule (score only), blockade, then the rook-pawn factors 128
      // and 128 of the rook ending: a sixteenth remains
      {"rook pawn, defender in front, own king away", "k7/8/8/P7/8/8/8/r3RK2 w - - 0 1", -400, 0, -25, 787, 125, false},
      // no pawns: the blockade holds vacuously for the side not ahead in pieces
      {"pawnless, queen and rook each", "r2qk3/8/8/8/8/8/8/R2QK3 w - - 0 1", 300, 0, 75, 1575, 250, true},
      {"twelve units each skip the opposite bishops", "3qkb2/4p3/8/8/8/8/4P3/K2Q1B2 w - - 0 1", 100, 0, 100, 6300, 1000, true},
      {"opposite bishops with blockade", "4kb2/4p3/8/8/8/8/4P3/4KB2 w - - 0 1", 100, 0, 25, 1575, 250, true},
      {"two pawns against one, all blocked, rooks", "r7/8/6k1/7p/8/6PP/8/4R1K1 w - - 0 1", -101, 0, -12, 1575, 250, false},
      {"bishop against knight, no pawns", "4k1n1/8/8/8/8/8/8/2B1K3 w - - 0 1", -80, 0, -10, 787, 125, true},
      {"rook and bishop against rook, king cut off", "k2r4/1R6/8/8/8/8/8/4K2B w - - 0 1", -200, 0, -100, 3150, 500, true},
      {"opposite bishops and rooks, three pawns apart", "r3kb2/ppp5/8/8/8/8/8/R3KB2 w - - 0 1", 500, 300, 250, 3150, 500, true},
      {"one pawn that runs, minors each", "5bnk/8/P7/8/8/8/8/1NB4K w - - 0 1", -300, 0, -150, 6300, 1000, true},
  };
  for (const ScaleCase &c : cases) {
    EXPECT_EQ(Scale(c.fen, c.s, c.materialScore), c.expected) << c.what;
    EXPECT_EQ(EvalScale, c.evalScale) << c.what;
    EXPECT_EQ(OtherSideEval, c.otherSideEval) << c.what;
    if (!c.mirror) continue;
    EXPECT_EQ(Scale(MirrorFen(c.fen), -c.s, -c.materialScore), -c.expected) << c.what << " (mirrored)";
    EXPECT_EQ(EvalScale, c.evalScale) << c.what << " (mirrored)";
  }
}

// Random endings: the colour-mirrored board with the negated score scales
// alike. Scores are multiples of 65536 so that no rule's rounding shows.
TEST_F(EvalScale_, ColourMirrorOfRandomEndings) {
  const int kinds[] = {PAWN, PAWN, PAWN, PAWN, KNIGHT, BISHOP, BISHOP, ROOK, QUEEN};
  uint32_t seed = 77;
  // This is a linear congruential generator with the fixed seed 77. The state's bits above 16 are
  // reduced mod n, so every run replays the same positions.
  auto next = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  int compared = 0, scaled = 0;
  for (int trial = 0; trial < 20000; trial++) {
    int squares[10], colours[10], pieces[10], count = 0;
    uint64_t used = 0;
    auto place = [&](int colour, int kind) {
      // Pawns land on squares 8 to 55, ranks 2 to 7; any other man may land anywhere.
      const int s = kind == PAWN ? 8 + next(48) : next(64);
      // A man drawn onto an occupied square is dropped, so a trial may hold fewer men than were
      // drawn.
      if (used >> s & 1) return;
      used |= uint64_t(1) << s;
      squares[count] = s, colours[count] = colour, pieces[count++] = kind;
    };
    place(WHITE, KING);
    place(BLACK, KING);
    // The trial is skipped if the black king was dropped or the kings stand next to each other.
    if (count != 2 || (KingAttacks[squares[0]] >> squares[1] & 1)) continue;
    for (int i = 0, n = 1 + next(6); i < n; i++) place(next(2), kinds[next(9)]);
    // The score lies in ±(1..100) times 65536, and the material score in -10..10 times 65536.
    const int side = next(2), s = (next(2) ? 1 : -1) * (1 + next(100)) * 65536;
    const int material = (next(21) - 10) * 65536;
    int results[2];
    for (int mirrored = 0; mirrored < 2; mirrored++) {
      ClearBoard();
      // ^ 56 flips the rank and ^ mirrored swaps the colour, putting each man on its
      // colour-mirrored square.
      for (int i = 0; i < count; i++) PutPiece(squares[i] ^ (mirrored ? 56 : 0), colours[i] ^ mirrored, pieces[i]);
      SideToMove = side ^ mirrored;
      CastlingFlags = 0;
      GameLength = 0;
      AllPawns = PieceBitBoards[2 * PAWN + WHITE] | PieceBitBoards[2 * PAWN + BLACK];
      int mg = 0, eg = 0;
      EvaluatePawns(&mg, &eg);
      CannotWin[WHITE] = CannotWin[BLACK] = 0;
      MaterialScore = mirrored ? -material : material;
      EvalScale = EVAL_SCALE_START;
      OtherSideEval = 0;
      EvalSymmetric = 1;
      results[mirrored] = ApplyEndgameScaleRules(mirrored ? -s : s);
    }
    compared++;
    // This counts trials where a rule changed the score; requiring more than 3000 keeps the mirror
    // check from passing on untouched scores alone.
    scaled += results[0] != s;
    ASSERT_EQ(results[1], -results[0]) << "trial " << trial;
  }
  EXPECT_GT(compared, 15000);
  EXPECT_GT(scaled, 3000);
}

// Black has king and knight against the lone white king, with CannotWin set for Black only.
// AllPawns is set directly because EvaluatePawns is not run.
TEST_F(EvalScale_, CannotWinClampClearsTheOtherSideScore) {
  LoadFen("8/8/8/4k3/8/8/8/4K1n1 b - - 0 1");
  AllPawns = 0;
  MaterialScore = 300;
  EvalScale = EVAL_SCALE_START;
  OtherSideEval = 900;
  CannotWin[WHITE] = 0;
  CannotWin[BLACK] = 1;
  EXPECT_EQ(ApplyEndgameScaleRules(50), 0);
  EXPECT_EQ(OtherSideEval, 0);
  // The clamp does not touch a score for the other side.
  OtherSideEval = 900;
  EXPECT_NE(ApplyEndgameScaleRules(-50), 0);
}

// A zero score comes back as zero, with EvalScale, OtherSideEval and EvalSymmetric as Scale set
// them. This holds even on the board whose -400 the table halves to -200.
TEST_F(EvalScale_, ZeroIsLeftAlone) {
  EXPECT_EQ(Scale("3qk3/8/8/8/8/8/8/3QK1N1 w - - 0 1", 0, 0), 0);
  EXPECT_EQ(EvalScale, EVAL_SCALE_START);
  EXPECT_EQ(OtherSideEval, 1000);
  EXPECT_EQ(EvalSymmetric, 1);
}

// The one-pawn and three-pawn boards clear EvalSymmetric. The pawnless board, whose score the
// table shows halved, keeps it at 1.
TEST_F(EvalScale_, PawnCountRulesClearTheSymmetryFlag) {
  Scale("k4b2/8/8/8/7P/8/8/2B3K1 w - - 0 1", -100, 0);  // one pawn
  EXPECT_EQ(EvalSymmetric, 0);
  Scale("r7/8/6k1/7p/8/6PP/8/4R1K1 w - - 0 1", -100, 0);  // three pawns
  EXPECT_EQ(EvalSymmetric, 0);
  Scale("3qk3/8/8/8/8/8/8/3QK1N1 w - - 0 1", -100, 0);  // no pawns
  EXPECT_EQ(EvalSymmetric, 1);
}

}  // namespace
