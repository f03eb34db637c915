// Piece terms and king attack of the evaluation: the worked cases, each
// measured as the change of one sum when one weight, man or flag changes.
#include <gtest/gtest.h>

#include "tests/eval_main_helpers.h"

namespace {

class EvalPieces : public ::testing::Test {
 protected:
  void SetUp() override { PrepareEvaluation(); }
  void TearDown() override { NewGame(); }
};
class EvalKingAttack : public EvalPieces {};

// Runs the piece loops of Evaluate on a position, the way Evaluate prepares
// them: material flags, pawn facts, cleared outputs, check squares.
EvalTerms PieceTerms(const char *fen) {
  SetPosition(fen);
  SetMaterialInfo();
  AllPawns = PieceBitBoards[PieceIndex(PAWN, WHITE)] | PieceBitBoards[PieceIndex(PAWN, BLACK)];
  int mg = 0, eg = 0;
  EvaluatePawns(&mg, &eg);
  for (int c = WHITE; c <= BLACK; c++) {
    optimism[c] = 0;
    HotSquares[c] = AttackedSquares[c] = 0;
    Danger[c] = AttackerCount[c] = 0;
    shelter_penalty[c] = 0;
  }
  EvalTerms t = {};
  PrepareCheckSquares(&t);
  EvaluatePieceTerms(&t);
  return t;
}

uint64_t Squares(std::initializer_list<int> list) {
  uint64_t set = 0;
  for (int s : list) set |= uint64_t(1) << s;
  return set;
}

enum { A1 = 0, C1 = 2, E1 = 4, G1 = 6, H1 = 7, F2 = 13, G2 = 14, H2 = 15, E4 = 28, E5 = 36,
       F6 = 45, H6 = 47, G7 = 54, H8 = 63 };

// ---- rooks ----

struct RookCase {
  const char *fen;
  int r;  // Black's view
};

TEST_F(EvalPieces, RookFilesAndBoxes) {
  const RookCase cases[] = {
      // open a-file: only the open-file bonus, White low on material
      {"4k3/1p6/8/8/8/8/1P6/R3K3 w - -", -16},
      // half-open b-file; the rank crosses the open c-file, so no penalty
      {"4k3/1pp5/8/8/8/8/P7/1R2K3 w - -", -5},
      // half-open b-file and only files with pawns along the rank: 12 against
      {"4k3/1pp5/8/8/8/8/P1P5/1RK5 w - -", -5 + 12},
      // a1 with a man on b1 is boxed
      {"4k3/8/8/8/8/8/8/RK6 w - -", -16 + 20},
      // d1 between c1 and e1 is boxed; with c1 empty it is not
      {"8/8/8/8/8/8/8/2KRk3 b - -", -22 + 20},
      {"8/8/8/8/8/8/8/1K1Rk3 b - -", -22},
      // Black's rook on the open h-file
      {"4k2r/8/8/8/8/8/8/4K3 w - -", 16},
      // the file of an isolated black pawn open in front of it: 7 more
      {"4k3/1p6/8/8/8/8/P7/1R2K3 w - -", -5 - 7},
  };
  for (const RookCase &c : cases) {
    EXPECT_EQ(PieceTerms(c.fen).r, c.r) << c.fen;
  }
  // On a file without pawns the half-open bonus and the line penalty never count.
  const int half = RookHalfOpenFileBonus, line = RookNoOpenLinePenalty;
  RookHalfOpenFileBonus = 500;
  RookNoOpenLinePenalty = 700;
  EXPECT_EQ(PieceTerms("4k3/1p6/8/8/8/8/1P6/R3K3 w - -").r, -16);
  RookHalfOpenFileBonus = half;
  RookNoOpenLinePenalty = line;
}

TEST_F(EvalPieces, RookOnTheSeventh) {
  // The black king on its first rank, White with a passed pawn, the inner
  // squares of rank 7 empty: a7 instead of a6 gains 30 + 20.
  EXPECT_EQ(PieceTerms("4k3/R7/8/8/8/8/1P6/4K3 w - -").r - PieceTerms("4k3/8/R7/8/8/8/1P6/4K3 w - -").r,
            -(RookOnSeventhBonus + RookSeventhPasserBonus));
  // With a rook on h7 in its rank set each of the two gains 24 more.
  EXPECT_EQ(PieceTerms("4k3/R6R/8/8/8/8/1P6/4K3 w - -").r - PieceTerms("4k3/7R/R7/8/8/8/1P6/4K3 w - -").r,
            -(RookOnSeventhBonus + RookSeventhPasserBonus + 2 * RookSeventhDoubledBonus));
  // A black man on the inner squares takes the passer bonus away.
  EXPECT_EQ(PieceTerms("4k3/R2n4/8/8/8/8/1P6/4K3 w - -").r - PieceTerms("4k3/3n4/R7/8/8/8/1P6/4K3 w - -").r,
            -RookOnSeventhBonus);
}

// ---- minor pieces ----

// The change of r when one man is added to the position.
int ManTerm(const char *with, const char *without) { return PieceTerms(with).r - PieceTerms(without).r; }

TEST_F(EvalPieces, KnightShortOfSquares) {
  // Knight a1: b3 and c2 are both attacked by black pawns; q = 2, 120 * 53 / 64 = 99.
  EXPECT_EQ(ManTerm("7k/7r/8/8/p7/3p4/8/N6K w - -", "7k/7r/8/8/p7/3p4/8/7K w - -"), 99);
  // With no black pieces those squares are lost too: q = 0, 120 * 85 / 64 = 159.
  EXPECT_EQ(ManTerm("7k/8/8/8/p7/3p4/8/N6K w - -", "7k/8/8/8/p7/3p4/8/7K w - -"), 159);
}

TEST_F(EvalPieces, KnightOutpost) {
  // d5, defended by c4 alone, Black with a light-squared bishop: 10 + 20.
  EXPECT_EQ(ManTerm("q5kr/5b2/8/3N4/2P5/8/8/6K1 w - -", "q5kr/5b2/8/8/2P5/8/8/6K1 w - -"), -30);
  // two defenders: 10 + 30
  EXPECT_EQ(ManTerm("q5kr/5b2/8/3N4/2P1P3/8/8/6K1 w - -", "q5kr/5b2/8/8/2P1P3/8/8/6K1 w - -"), -40);
  // the bishop on the other colour cannot challenge it: 10 + 30
  EXPECT_EQ(ManTerm("q5kr/4b3/8/3N4/2P5/8/8/6K1 w - -", "q5kr/4b3/8/8/2P5/8/8/6K1 w - -"), -40);
  // a black pawn on the e-file ahead can chase it: nothing
  EXPECT_EQ(ManTerm("q5kr/4pb2/8/3N4/2P5/8/8/6K1 w - -", "q5kr/4pb2/8/8/2P5/8/8/6K1 w - -"), 0);
}

TEST_F(EvalPieces, TrappedBishop) {
  struct Case {
    const char *fen;
    int trapped;  // tests that cost White the penalty
  } cases[] = {
      {"4k3/7B/6p1/8/8/8/8/4K3 w - -", 1},
      // with a second bishop on a7 only the a7 test runs
      {"4k3/B6B/6p1/8/8/8/8/4K3 w - -", 0},
      {"4k3/B6B/1p4p1/8/8/8/8/4K3 w - -", 1},
      // Black's on h2 with a white pawn on g3
      {"4k3/8/8/8/8/6P1/7b/4K3 w - -", -1},
  };
  const int penalty = BishopTrappedPenalty;
  for (const Case &c : cases) {
    BishopTrappedPenalty = 0;
    const int without = PieceTerms(c.fen).r;
    BishopTrappedPenalty = penalty;
    EXPECT_EQ(PieceTerms(c.fen).r - without, c.trapped * penalty) << c.fen;
  }
}

TEST_F(EvalPieces, PinsAndSkewers) {
  // built-in pin weights are 1: a rook pinning a knight against its king
  const EvalTerms pinned = PieceTerms("4k3/8/8/4n3/8/8/8/K3R3 w - -");
  EXPECT_EQ(HotSquares[BLACK] & Squares({E5}), Squares({E5}));
  const int opening = PinBonusOpening[PIN_BY_ROOK][KNIGHT], endgame = PinBonusEndgame[PIN_BY_ROOK][KNIGHT];
  PinBonusOpening[PIN_BY_ROOK][KNIGHT] = PinBonusEndgame[PIN_BY_ROOK][KNIGHT] = 0;
  const EvalTerms free = PieceTerms("4k3/8/8/4n3/8/8/8/K3R3 w - -");
  PinBonusOpening[PIN_BY_ROOK][KNIGHT] = opening;
  PinBonusEndgame[PIN_BY_ROOK][KNIGHT] = endgame;
  EXPECT_EQ(pinned.mg - free.mg, -1);
  EXPECT_EQ(pinned.eg - free.eg, -1);
  // no pin with a second man between, nor for a bishop on a file
  PieceTerms("4k3/4p3/8/4n3/8/8/8/K3R3 w - -");
  EXPECT_EQ(HotSquares[BLACK] & Squares({E5}), 0u);
  PieceTerms("4k3/8/8/4n3/8/8/8/K3B3 w - -");
  EXPECT_EQ(HotSquares[BLACK] & Squares({E5}), 0u);
}

TEST_F(EvalPieces, AttackedSquaresAreThoseOfPawnsAndPieces) {
  PieceTerms("4k3/8/8/8/8/8/4P3/4K1N1 w - -");
  // pawn e2 (d3, f3) and knight g1 (e2, f3, h3); not the king
  EXPECT_EQ(AttackedSquares[WHITE], Squares({19, 21, 12, 23}));
}

// ---- king attack ----

// Counts one piece's attack on the enemy king with cleared totals.
void CountOne(const char *fen, int colour, int square, int code) {
  SetPosition(fen);
  const uint64_t attacks = code == QUEEN    ? QueenAttackSet(square)
                           : code == ROOK   ? RookAttackSet(square)
                           : code == BISHOP ? BishopAttackSet(square)
                                            : KnightAttacks[square];
  for (int c = WHITE; c <= BLACK; c++) {
    Danger[c] = AttackerCount[c] = 0;
    HotSquares[c] = 0;
  }
  EvalTerms t = {};
  PrepareCheckSquares(&t);
  CountPieceAttack(&t, colour, square, code, attacks);
}

TEST_F(EvalKingAttack, QueenOnTheZoneWithOneSafeEntry) {
  // Black queen f2 hits g1, g2, h2 of the king on h1; only g2 (guarded by f3) is safe:
  // n = 3 + 3, QueenAttackWeight[6] = 11, distance tropism 2.
  const int f2 = 13;
  CountOne("k7/8/8/8/8/5p2/5q2/7K w - -", BLACK, f2, QUEEN);
  EXPECT_EQ(Danger[BLACK], 11 + 2);
  EXPECT_EQ(AttackerCount[BLACK], 1);
  EXPECT_EQ(HotSquares[WHITE], Squares({G1, G2, H2}));
}

TEST_F(EvalKingAttack, RookWithASafeCheckOnly) {
  // Rook a7 reaches no zone square of g1 but checks safely from a1.
  CountOne("k7/r7/8/8/8/8/5PPP/6K1 w - -", BLACK, 48, ROOK);
  EXPECT_EQ(Danger[BLACK], 3);
  EXPECT_EQ(AttackerCount[BLACK], 1);
  // Rook e8: the check from e1 is safe, and file tropism 1 (two files away).
  CountOne("k3r3/8/8/8/8/8/5PPP/6K1 w - -", BLACK, 60, ROOK);
  EXPECT_EQ(Danger[BLACK], 3 + 1);
  // A white rook on b1 guards a1: no safe check, nothing but the tropism (0 on the a-file).
  CountOne("k7/r7/8/8/8/8/5PPP/1R4K1 w - -", BLACK, 48, ROOK);
  EXPECT_EQ(Danger[BLACK], 0);
  EXPECT_EQ(AttackerCount[BLACK], 0);
}

TEST_F(EvalKingAttack, OwnPawnOnTheZoneCountsForBishopsNotRooks) {
  const char *fen = "k5r1/8/8/8/4b3/8/6p1/6K1 w - -";
  CountOne(fen, BLACK, E4, BISHOP);
  EXPECT_EQ(Danger[BLACK], BishopAttackWeight[1]);
  EXPECT_EQ(HotSquares[WHITE], Squares({G2}));
  CountOne(fen, BLACK, 62, ROOK);
  EXPECT_EQ(Danger[BLACK], 0);
  EXPECT_EQ(AttackerCount[BLACK], 0);
}

TEST_F(EvalKingAttack, PawnStorm) {
  // White pawn g5 hits the black pawn h6 beside the black king g7.
  SetPosition("8/6k1/7p/6P1/8/8/8/QR4K1 w - -");
  SetMaterialInfo();
  ASSERT_EQ(ENDING[BLACK], 0);
  for (int c = WHITE; c <= BLACK; c++) {
    Danger[c] = 0;
    shelter_penalty[c] = 0;
    HotSquares[c] = 0;
  }
  EvalTerms t = {};
  EvaluatePawnStorms(&t);
  EXPECT_EQ(Danger[WHITE], 2);
  EXPECT_EQ(shelter_penalty[BLACK], 1);
  EXPECT_EQ(HotSquares[BLACK], Squares({F6, H6}));
}

TEST_F(EvalKingAttack, TotalsAndCurves) {
  SetPosition("6k1/8/8/8/8/8/8/QR4K1 w - -");
  SetMaterialInfo();
  for (int c = WHITE; c <= BLACK; c++) {
    HotSquares[c] = AttackedSquares[c] = 0;
    shelter_penalty[c] = 0;
  }
  // Danger beyond 127 is read as 127; counts beyond the tables use their last entry.
  Danger[WHITE] = 130;
  AttackerCount[WHITE] = 20;
  shelter_penalty[BLACK] = 70;
  Danger[BLACK] = AttackerCount[BLACK] = 0;
  EvalTerms t = {};
  EvaluateKingAttackTotals(&t);
  EXPECT_EQ(Danger[WHITE], 127);
  const int v = AttackCurve[127] * AttackerWeight[16] * ShelterFactor[63] >> 15;
  EXPECT_EQ(KingAttackValue[WHITE], v * 10347 >> 13);  // White has a queen
  EXPECT_EQ(t.A[WHITE], KingAttackValue[WHITE]);
  EXPECT_EQ(t.kingAttackShare[WHITE], KingAttackValue[WHITE] >> 3);
  EXPECT_EQ(optimism[WHITE], KingAttackValue[WHITE]);
}

TEST_F(EvalKingAttack, SideLowOnMaterialAttacksNothing) {
  // White has only a rook: ENDING[BLACK] is set and White's attack is skipped.
  SetPosition("6k1/5ppp/8/6R1/8/8/5PPP/6K1 w - -");
  KingAttackValue[WHITE] = 777;
  EvaluateNow();
  ASSERT_NE(ENDING[BLACK], 0);
  EXPECT_EQ(Danger[WHITE], 0);
  EXPECT_EQ(KingAttackValue[WHITE], 777);
}

TEST_F(EvalKingAttack, BuiltInTables) {
  EXPECT_EQ(AttackCurveSets[0][85], 380);
  EXPECT_EQ(AttackCurveSets[0][127], 380);
  EXPECT_EQ(AttackCurveSets[1][51], 964);
  EXPECT_EQ(AttackCurveSets[1][52], 964);
  EXPECT_EQ(AttackerWeightSets[1][16], 1504);
  EXPECT_EQ(ShelterFactorSets[0][24], 32);
  EXPECT_EQ(ShelterFactorSets[1][16], 28);
  EXPECT_EQ(QueenCheckTable[31], 118);
  for (int i = 0; i < ATTACK_WEIGHT_SIZE; i++) EXPECT_LT(QueenAttackWeight[i], 21);
}

}  // namespace
