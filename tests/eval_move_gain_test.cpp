// The move-gain estimate of captures and promotions, and the exchange test
// for a piece of either colour.
#include <gtest/gtest.h>

#include "board/board.h"
#include "eval/eval.h"

namespace {

enum { B2 = 9, D3 = 19, F3 = 21, B4 = 25, D4 = 27, D5 = 35, E5 = 36, C6 = 42, D6 = 43, E6 = 44, E7 = 52 };

class MoveGainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitMaterialTable(); }
  void TearDown() override { NewGame(); }
};

// The phase-blended piece-square change: victim and mover read in the mover's
// tables at their squares.
int PieceSquareGain(int phase, int side, int piece, int victim, int from, int to) {
  auto change = [&](const int16_t *t) {
    return t[PieceSquareIndex(victim, side, to)] + t[PieceSquareIndex(piece, side, to)] -
           t[PieceSquareIndex(piece, side, from)];
  };
  const int blended = phase * change(PieceSquareEndgame) + (256 - phase) * change(PieceSquareOpening);
  return blended >= 0 ? blended / 256 : -((-blended + 255) / 256); // rounded down
}

// Change of the table's correction (Black's view) when a man of colour leaves.
int TableChange(int side, int victim) {
  const int victimColour = ChangeSide(side);
  const int before = MaterialTable[MaterialIndex].score;
  const int after = MaterialTable[MaterialIndex - MaterialWeight[victim][victimColour]].score;
  return side == WHITE ? before - after : after - before;
}

TEST_F(MoveGainTest, WorkedExamples) {
  const struct {
    const char *fen;
    int from, to, piece, victim, promotion;
    int fixed; // value of the captured man and the bonuses
    const char *what;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", G1, F3, KNIGHT, EMPTY, EMPTY, 0,
       "quiet knight move"},
      {"rnbqkbnr/ppp1pppp/8/3p4/8/8/PPP1PPPP/RNBQKBNR w KQkq - 0 1", D1, D5, QUEEN, PAWN, EMPTY, 100 + 100,
       "queen takes a pawn"},
      {"rnbqkb1r/pppppppp/8/3n4/8/8/PPP1PPPP/RNBQKBNR w KQkq - 0 1", D1, D5, QUEEN, KNIGHT, EMPTY, 300 + 160,
       "queen takes a knight"},
      {"r2qk2r/8/8/8/8/8/8/3RK3 w - - 0 1", D1, D8, ROOK, QUEEN, EMPTY, 900 + 25, "rook takes the last queen"},
      {"3qk3/8/8/8/8/8/8/3RK3 w - - 0 1", D1, D8, ROOK, QUEEN, EMPTY, 900 + 25 + 25,
       "rook takes the last queen, little left"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", E5, D6, PAWN, EMPTY, EMPTY, 100 + 25 + 200,
       "en passant: a passed pawn on d6, the victim's test counts the capturer"},
      {"4k3/8/8/8/8/3p4/1N6/4K3 w - - 0 1", B2, D3, KNIGHT, PAWN, EMPTY, 100 + 25 + 200,
       "knight takes a passed black pawn on d3"},
      {"4k3/p7/8/4P3/8/8/8/4K3 w - - 0 1", E5, E6, PAWN, EMPTY, EMPTY, 25 + 200, "pawn becomes passed on e6"},
      {"4k3/p2p4/8/4P3/8/8/8/4K3 w - - 0 1", E5, E6, PAWN, EMPTY, EMPTY, 25, "pawn on e6 meets d7"},
      {"rnb1kbnr/pppppppp/8/8/8/8/1P2PPPP/RNBQKBNR b KQkq - 0 1", B8, C6, KNIGHT, EMPTY, EMPTY, 0,
       "quiet black knight move"},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", E7, E8, PAWN, EMPTY, QUEEN, 25 + 900 + 160, "queen promotion"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    LoadFen(c.fen);
    ASSERT_NE(MaterialIndex, MATERIAL_TABLE_SIZE);
    const int side = SideToMove;
    int victim = c.victim;
    if (c.piece == PAWN && victim == EMPTY && FileOf(c.from) != FileOf(c.to)) victim = PAWN;
    const int mover = c.promotion != EMPTY ? c.promotion : c.piece;
    const int expected = c.fixed + (victim != EMPTY ? TableChange(side, victim) : 0) +
                         PieceSquareGain(MaterialTable[MaterialIndex].current_phase, side, mover, victim,
                                         c.from, c.to);
    EXPECT_EQ(FastMoveEval(MakeMove(c.from, c.to, c.piece, c.victim, c.promotion)), expected);
    EXPECT_EQ(current_phase, MaterialTable[MaterialIndex].current_phase);
    EXPECT_EQ(ENDING[WHITE], MaterialTable[MaterialIndex].flags[WHITE] & ENDING_FLAG);
    EXPECT_EQ(ENDING[BLACK], MaterialTable[MaterialIndex].flags[BLACK] & ENDING_FLAG);
  }
}

TEST_F(MoveGainTest, MaterialOutsideTheTable) {
  // A third white knight: the rook's capture is worth 500 + 120 + the ending
  // bonus, and the phases come from the piece counts.
  LoadFen("3rk3/8/8/8/8/8/8/NNNRK3 w - - 0 1");
  ASSERT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
  const int phase = (17 * 256 + 12) / 24;
  EXPECT_EQ(FastMoveEval(MakeMove(D1, D8, ROOK, ROOK, EMPTY)),
            500 + 120 + MaterialAdvantageBonus + 25 + PieceSquareGain(phase, WHITE, ROOK, ROOK, D1, D8));
  EXPECT_EQ(current_phase, phase);
  EXPECT_EQ(ENDING[WHITE], 1);
  EXPECT_EQ(ENDING[BLACK], 1); // White has no queen and 14 units
}

TEST_F(MoveGainTest, PieceMoveIsSafeTakesTheColourFromTheBoard) {
  // White to move; the black knight on c6 may go to b4 but not to d4, which a
  // white pawn attacks.
  LoadFen("4k3/8/2n5/8/8/4P3/8/4K3 w - - 0 1");
  EXPECT_EQ(PieceMoveIsSafe(B4, C6), 1);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(PieceMoveIsSafe(D4, C6), 0);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(PieceMoveIsSafe(D5, A2), 1);           // an empty from-square
  EXPECT_EQ(SideToMove, WHITE);
}

} // namespace
