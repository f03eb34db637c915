// RemovePiece: taking a man off leaves exactly the globals that placing the
// others alone gives, and putting it back restores the position bit for bit.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "tests/position_snapshot.h"

namespace {

struct RemoveCase {
  const char *name;
  const char *fen;
};

const RemoveCase RemoveCases[] = {
    {"InitialPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"Middlegame", "r1bqk2r/pp2nppp/2n1p3/3pP3/1b1P4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 1"},
    // Outside the material table: three white knights, nine black pawns.
    {"ThreeKnights", "4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1"},
    {"NinePawns", "4k3/pppppppp/p7/8/8/8/8/4K3 b - - 0 1"},
    {"Promoted", "QQQ1k3/8/8/8/8/8/8/4K2q w - - 0 1"},
};

// The man on s, its colour and kind, for putting it back.
struct Man {
  int colour, code;
};

Man ManOn(int s) { return {int(Occupied[BLACK] >> s & 1), Board[s]}; }

class BoardRemovePiece : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(BoardRemovePiece, IsTheExactReverseOfPutPiece) {
  for (int s = 0; s < 64; s++) {
    LoadFen(GetParam().fen);
    if (Board[s] == EMPTY) continue;
    const PositionSnapshot full = PositionSnapshot::Take();
    const Man man = ManOn(s);

    // The position without the man, built from nothing.
    RemovePiece(s);
    const PositionSnapshot removed = PositionSnapshot::Take();
    RebuildPosition();
    EXPECT_EQ(PositionSnapshot::Take().Difference(removed), "") << "square " << s;
    EXPECT_EQ(Board[s], EMPTY);

    // The man put back: every global as before.
    PutPiece(s, man.colour, man.code);
    EXPECT_EQ(PositionSnapshot::Take().Difference(full), "") << "square " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BoardRemovePiece, ::testing::ValuesIn(RemoveCases),
                         [](const ::testing::TestParamInfo<RemoveCase> &p) { return std::string(p.param.name); });

TEST(BoardRemovePieceEdges, MaterialIndexComesBackIntoTheTable) {
  LoadFen("4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1");
  ASSERT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
  RemovePiece(B1);
  EXPECT_EQ(MaterialIndex, 2 * 729);
  RemovePiece(A1);
  RemovePiece(C1);
  EXPECT_EQ(MaterialIndex, 0);
  EXPECT_EQ(Material[WHITE], 0);
  EXPECT_EQ(MenCount, 2);
}

TEST(BoardRemovePieceEdges, PawnLeavesBothKeysAndAKingOnlyThePositionKey) {
  LoadFen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  const uint64_t key = PositionKey, pawnKey = PawnKey;
  RemovePiece(E4);
  EXPECT_EQ(PositionKey, key ^ PieceKeys[WHITE][PAWN][E4]);
  EXPECT_EQ(PawnKey, pawnKey ^ PieceKeys[WHITE][PAWN][E4]);
  EXPECT_EQ(PawnKey, 0u);
  RemovePiece(E8);
  EXPECT_EQ(PieceBitBoards[2 * KING + BLACK], 0u);
  EXPECT_EQ(Occupied[BLACK], 0u);
  EXPECT_EQ(PawnKey, 0u);
  EXPECT_EQ(PositionKey, PieceKeys[WHITE][KING][E1]);
}

TEST(BoardRemovePieceEdges, EmptySquareChangesNothing) {
  NewGame();
  const PositionSnapshot before = PositionSnapshot::Take();
  RemovePiece(E4);
  EXPECT_EQ(PositionSnapshot::Take().Difference(before), "");
}

} // namespace
