// Worked examples of the index functions: the numbers the existing table
// files use for these positions.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_positions.h"

namespace {

using tbtest::Index;
using tbtest::Parse;
using tbtest::SquareOf;

class TbIndexExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

struct ExampleCase {
  const char *name;
  TbIndexFn fn;
  const char *men;  // the table's white side, "/", its black side
  const char *ep;   // en-passant square, or "" for none
  int invert;
  uint64_t index;
};

const uint64_t EP_REGION = 81664ull * 47;  // kpkp: behind the normal indices
const uint64_t PAIR_A1_H8 = 59;            // KingPairPawn[a1][h8]

const ExampleCase EXAMPLES[] = {
    {"kpk, the pawn numbered against e8", IndexKpkW, "Ka1 Pe2 / Ke8", "", 0, 2569},
    {"kpk, the same with the colours reversed", IndexKpkW, "Ka8 Pe7 / Ke1", "", 1, 2569},
    {"kbk, transposed from a2", IndexKbkW, "Ka2 Bc1 / Kh5", "", 0, 5131},
    {"kbk, quadrant and diagonal", IndexKbkW, "Kg7 Ba1 / Kf3", "", 0, 12959},
    {"knk, Black to move, knight b1", IndexKnkB, "Kc3 Nb1 / Ka1", "", 0, 744},
    {"knk, Black to move, knight b2", IndexKnkB, "Kc3 Nb2 / Ka1", "", 0, 752},
    {"knk, Black to move, knight h8", IndexKnkB, "Kc3 Nh8 / Ka1", "", 0, 805},
    {"kpkp, capture towards the a-file", IndexKpkpW, "Ka1 Pe5 / Kh8 Pd5", "d6", 0, 3839037},
    {"kpkp, capture towards the h-file", IndexKpkpW, "Ka1 Pe5 / Kh8 Pf5", "f6", 0,
     EP_REGION + PAIR_A1_H8 * 14 + 11},
    {"kpkp, a-pawn captures towards h", IndexKpkpW, "Ka1 Pa5 / Kh8 Pb5", "b6", 0, EP_REGION + PAIR_A1_H8 * 14 + 7},
    {"kpkp, h-pawn captures towards a", IndexKpkpW, "Ka1 Ph5 / Kh8 Pg5", "g6", 0, EP_REGION + PAIR_A1_H8 * 14 + 6},
    {"krk, last king pair, rook a8", IndexKrkW, "Kd4 Ra8 / Kh8", "", 0, 27030},
    {"krk, last king pair, rook f8", IndexKrkW, "Kd4 Rf8 / Kh8", "", 0, 27035},
};

TEST_F(TbIndexExamplesTest, WorkedExamplesGiveTheirIndices) {
  for (const ExampleCase &c : EXAMPLES) {
    const int ep = c.ep[0] ? SquareOf(c.ep) : TB_NO_EP;
    EXPECT_EQ(Index(c.fn, Parse(c.men), ep, c.invert), c.index) << c.name;
  }
}

// The steps of the first kpk and kbk examples.
TEST_F(TbIndexExamplesTest, StepsOfTheExamples) {
  EXPECT_EQ(KingPairPawn[A1][E8], 56);
  EXPECT_EQ(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][56], 2565);
  EXPECT_EQ(SqueezeTable[SQUEEZE_PAWN][E8][E2], 4);
  EXPECT_EQ(SqueezeTable[SQUEEZE_PAWN][E8][A1], SQUEEZE_NONE);
  EXPECT_EQ(KingPairNoPawn[B1][E8], 87);
  EXPECT_EQ(SingleOffsets[VARIANT_PAWNLESS][SQUEEZE_BISHOP][87], 5116);
  EXPECT_EQ((TbSqueezeRank<SQUEEZE_BISHOP>(E8, B1, A3)), 15u);
  EXPECT_EQ(KingPairNoPawn[B2][F3], 219);
  EXPECT_EQ(SingleOffsets[VARIANT_PAWNLESS][SQUEEZE_BISHOP][219], 12902);
  EXPECT_EQ(SqueezeTable[SQUEEZE_BISHOP][F3][H8], 58);
  EXPECT_EQ(KingPairNoPawn[A1][C3], 12);
  EXPECT_EQ(KingPairPawn[A1][H8], int(PAIR_A1_H8));
  EXPECT_EQ(KingPairNoPawn[D4][H8], 461);
}

// Pairs of positions that are one position to the index functions.
struct SamePairCase {
  const char *name;
  TbIndexFn fn;
  const char *first, *second;
  int invert1, invert2;
};

const SamePairCase SAME[] = {
    {"kpk: king h2, pawn g5 as king a2, pawn b5", IndexKpkW, "Kh2 Pg5 / Kd7", "Ka2 Pb5 / Ke7", 0, 0},
    {"kpk, Black to move, mirrored", IndexKpkB, "Kg3 Pb4 / Kh7", "Kb3 Pg4 / Ka7", 0, 0},
    {"kbk: all eight images", IndexKbkW, "Kb1 Bc4 / Kf6", "Kg8 Bf5 / Kc3", 0, 0},
    {"kqkr reversed colours", IndexKqkrW, "Kc2 Qd5 / Kg7 Re8", "Kc7 Qd4 / Kg2 Re1", 0, 1},
    {"kpkp reversed colours", IndexKpkpB, "Kc2 Pd5 / Kg7 Pe7", "Kc7 Pd4 / Kg2 Pe2", 0, 1},
};

TEST_F(TbIndexExamplesTest, ImagesShareTheirIndex) {
  for (const SamePairCase &c : SAME)
    EXPECT_EQ(Index(c.fn, Parse(c.first), TB_NO_EP, c.invert1), Index(c.fn, Parse(c.second), TB_NO_EP, c.invert2))
        << c.name;
}

// In kpkp with Black to move the black pawn on d4 captures an e-pawn towards
// the h-file (code 10) and a c-pawn towards the a-file (code 2).
TEST_F(TbIndexExamplesTest, EnPassantCodesWithBlackToMove) {
  const uint64_t pair = uint64_t(KingPairPawn[A8][H1]);
  EXPECT_EQ(Index(IndexKpkpB, Parse("Kh1 Pe4 / Ka8 Pd4"), E3), EP_REGION + pair * 14 + 10);
  EXPECT_EQ(Index(IndexKpkpB, Parse("Kh1 Pc4 / Ka8 Pd4"), C3), EP_REGION + pair * 14 + 2);
}

// Like men of the first group give one index whichever is listed first.
TEST_F(TbIndexExamplesTest, LikeMenInEitherOrder) {
  const struct {
    TbIndexFn fn;
    int slot, colour;
    const char *men;
  } cases[] = {{IndexKppkW, TB_PAWN_SLOT, 0, "Kb1 Pc3 Pf5 / Kh6"},
               {IndexKppkB, TB_PAWN_SLOT, 0, "Kb1 Pc3 Pf5 / Kh6"},
               {IndexKqqkW, TB_QUEEN_SLOT, 0, "Kb1 Qc3 Qf5 / Kh8"},
               {IndexKnnkB, TB_KNIGHT_SLOT, 0, "Kb1 Nc3 Nf5 / Kh6"}};
  for (const auto &c : cases) {
    TbPieceList white, black;
    tbtest::MakeLists(Parse(c.men), &white, &black);
    const uint64_t ordered = c.fn(&white, &black, TB_NO_EP, 0);
    TbPieceList *side = c.colour == 0 ? &white : &black;
    std::swap(side->square[c.slot], side->square[c.slot + 1]);
    EXPECT_EQ(c.fn(&white, &black, TB_NO_EP, 0), ordered) << c.men;
  }
}

} // namespace
