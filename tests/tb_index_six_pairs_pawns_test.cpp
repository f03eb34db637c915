// The six-man index functions with two men on each side and a pawn: the
// numbers the existing table files use for the worked positions, every row's
// entry counts against its index range, and sampled legal positions with
// and without en-passant captures.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_index_cases.h"

namespace {

using namespace tbtest;

class TbIndexSixPairsPawnsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

const Probe NONE = {nullptr, "", "", 0};

const IndexCase CASES[] = {
    {"kbpknp B: file mirror and turned frame", IS, {IndexKbpknpB, "Ke1 Bc4 Pb2 / Kg6 Nf5 Pd7", "", 0}, NONE,
     4027630366},
    {"kbpknp B: the colours reversed", SAME, {IndexKbpknpB, "Ke1 Bc4 Pb2 / Kg6 Nf5 Pd7", "", 0},
     {IndexKbpknpB, "Ke8 Bc5 Pb7 / Kg3 Nf4 Pd2", "", 1}, 0},
    {"kbpknp B: the mirror image", SAME, {IndexKbpknpB, "Ke1 Bc4 Pb2 / Kg6 Nf5 Pd7", "", 0},
     {IndexKbpknpB, "Kd1 Bf4 Pg2 / Kb6 Nc5 Pe7", "", 0}, 0},
    {"knpkpp W: en passant towards the a-file", IS, {IndexKnpkppW, "Kb1 Nc3 Pe5 / Kg8 Pd5 Ph6", "d6", 0}, NONE,
     5029170464},
    {"knpkpp W: the same placement without en passant", DIFFERENT,
     {IndexKnpkppW, "Kb1 Nc3 Pe5 / Kg8 Pd5 Ph6", "d6", 0}, {IndexKnpkppW, "Kb1 Nc3 Pe5 / Kg8 Pd5 Ph6", "", 0}, 0},
    {"kppkpp W: the higher pawn captures", IS, {IndexKppkppW, "Kc1 Pd5 Pg2 / Kf8 Pe5 Pa7", "e6", 0}, NONE,
     1874509179},
    {"kppkpp W: both pawns can capture, the lower one does", IS,
     {IndexKppkppW, "Kb1 Pd5 Pf5 / Kh8 Pa7 Pe5", "e6", 0}, NONE, 1873026145},
    {"knpkpp B: en passant, file mirror", IS, {IndexKnpkppB, "Kb1 Nc3 Pe4 / Kg8 Pd4 Ph7", "e3", 0}, NONE,
     4960830145},
    {"knpkpp B: both pawns can capture, the lower one in the mirror does", IS,
     {IndexKnpkppB, "Kb1 Nc3 Pe4 / Kg8 Pd4 Pf4", "e3", 0}, NONE, 4960829871},
    {"kppkpp B: the White member on the lists handed over, flag negated", SAME,
     {IndexKppkppB, "Kb1 Pd4 Pf3 / Kh8 Pe4 Pa7", "d3", 0}, {IndexKppkppW, "Kh8 Pe4 Pa7 / Kb1 Pd4 Pf3", "d3", 1}, 0},
    {"knpknp B: the same without en passant", SAME, {IndexKnpknpB, "Kb1 Nc3 Pd4 / Kh8 Ng6 Pe6", "", 0},
     {IndexKnpknpW, "Kh8 Ng6 Pe6 / Kb1 Nc3 Pd4", "", 1}, 0},
    {"knpknp B: and with it", SAME, {IndexKnpknpB, "Kb1 Nc3 Pd4 / Kh8 Ng6 Pe4", "d3", 0},
     {IndexKnpknpW, "Kh8 Ng6 Pe4 / Kb1 Nc3 Pd4", "d3", 1}, 0},
    // The black pawn's number skips the white pawn only, not the knight on e5
    // between d5 and f5: two numbers on, 59 rest values each.
    {"knpknp W: a rest pawn skips only the mover's pawns", AHEAD_BY,
     {IndexKnpknpW, "Kb1 Ne5 Pb2 / Kh8 Nh6 Pd5", "", 0}, {IndexKnpknpW, "Kb1 Ne5 Pb2 / Kh8 Nh6 Pf5", "", 0}, 2 * 59},
    {"kbnkpp W: the last stored entry", IS, {IndexKbnkppW, "Kd8 Bg8 Nf8 / Kh8 Pg7 Ph7", "", 0}, NONE,
     6838255224 - 1},
    {"kppkpp W: the one index at the entry count", IS, {IndexKppkppW, "Kd8 Pg5 Pg7 / Kh8 Ph5 Pf7", "h6", 0}, NONE,
     1917741812},
};

TEST_F(TbIndexSixPairsPawnsTest, WorkedPositionsGiveTheirIndices) { CheckCases(CASES, std::size(CASES)); }

// The largest table: krbknp, 17 and 16 extents of 16-bit entries.
TEST_F(TbIndexSixPairsPawnsTest, TheLargestTableHoldsItsCount) {
  EXPECT_EQ(tb_desc[228].entries[0], 17652988800u);
  EXPECT_EQ(tb_desc[228].entries[1], 16455976740u);
  uint64_t largest = 0;
  for (int row = 201; row <= 265; row++) largest = std::max({largest, RangeOf(row, 0).total, RangeOf(row, 1).total});
  EXPECT_EQ(largest - 1, 17652988799u);
}

// How far each side's entry count lies below its index range.
const MemberCase MEMBERS[] = {
    {201, {0, 0}, {1, 0}},  // kppkpp
    {202, {0, 0}, {0, 0}},  // knpkpp
    {203, {0, 0}, {0, 0}},  // knpknp
    {204, {0, 0}, {0, 0}},  // knnkpp
    {205, {0, 0}, {0, 0}},  // knnknp
    {206, {0, 0}, {0, 0}},  // kbpkpp
    {207, {0, 0}, {0, 0}},  // kbpknp
    {208, {0, 0}, {0, 0}},  // kbpknn
    {209, {0, 0}, {0, 0}},  // kbpkbp
    {210, {0, 0}, {1128, 0}},  // kbnkpp
    {211, {0, 0}, {2832, 0}},  // kbnknp
    {212, {0, 0}, {2832, 0}},  // kbnkbp
    {213, {0, 0}, {0, 0}},  // kbbkpp
    {214, {0, 0}, {0, 0}},  // kbbknp
    {215, {0, 0}, {0, 0}},  // kbbkbp
    {216, {0, 0}, {0, 0}},  // krpkpp
    {217, {0, 0}, {0, 0}},  // krpknp
    {218, {0, 0}, {0, 0}},  // krpknn
    {219, {0, 0}, {0, 0}},  // krpkbp
    {220, {0, 0}, {0, 2832}},  // krpkbn
    {221, {0, 0}, {0, 0}},  // krpkbb
    {222, {0, 0}, {0, 0}},  // krpkrp
    {223, {0, 0}, {0, 0}},  // krnkpp
    {224, {0, 0}, {0, 0}},  // krnknp
    {225, {0, 0}, {0, 0}},  // krnkbp
    {226, {0, 0}, {0, 54}},  // krnkrp
    {227, {0, 0}, {0, 0}},  // krbkpp
    {228, {0, 0}, {0, 0}},  // krbknp
    {229, {0, 0}, {0, 0}},  // krbkbp
    {230, {0, 0}, {0, 54}},  // krbkrp
    {231, {0, 0}, {131976, 0}},  // krrkpp
    {232, {0, 0}, {0, 0}},  // krrknp
    {233, {0, 0}, {0, 0}},  // krrkbp
    {234, {0, 0}, {0, 54}},  // krrkrp
    {235, {0, 0}, {0, 0}},  // kqpkpp
    {236, {0, 0}, {0, 0}},  // kqpknp
    {237, {0, 0}, {0, 0}},  // kqpknn
    {238, {0, 0}, {0, 0}},  // kqpkbp
    {239, {0, 0}, {0, 2832}},  // kqpkbn
    {240, {0, 0}, {0, 0}},  // kqpkbb
    {241, {0, 0}, {0, 0}},  // kqpkrp
    {242, {0, 0}, {0, 0}},  // kqpkrn
    {243, {0, 0}, {0, 0}},  // kqpkrb
    {244, {0, 0}, {0, 0}},  // kqpkrr
    {245, {0, 0}, {0, 0}},  // kqpkqp
    {246, {0, 0}, {0, 0}},  // kqnkpp
    {247, {0, 0}, {0, 0}},  // kqnknp
    {248, {0, 0}, {0, 0}},  // kqnkbp
    {249, {0, 0}, {0, 54}},  // kqnkrp
    {250, {0, 0}, {0, 54}},  // kqnkqp
    {251, {0, 0}, {0, 0}},  // kqbkpp
    {252, {0, 0}, {0, 0}},  // kqbknp
    {253, {0, 0}, {0, 0}},  // kqbkbp
    {254, {0, 0}, {0, 54}},  // kqbkrp
    {255, {0, 0}, {0, 54}},  // kqbkqp
    {256, {0, 0}, {138744, 0}},  // kqrkpp
    {257, {0, 0}, {2832, 0}},  // kqrknp
    {258, {0, 0}, {2832, 0}},  // kqrkbp
    {259, {0, 0}, {2832, 54}},  // kqrkrp
    {260, {0, 0}, {2832, 54}},  // kqrkqp
    {261, {0, 0}, {129720, 0}},  // kqqkpp
    {262, {0, 0}, {0, 0}},  // kqqknp
    {263, {0, 0}, {0, 0}},  // kqqkbp
    {264, {0, 0}, {0, 54}},  // kqqkrp
    {265, {0, 0}, {0, 54}},  // kqqkqp
};

TEST_F(TbIndexSixPairsPawnsTest, EveryRowsCountIsItsRangeLessItsShortfall) {
  CheckMembers(MEMBERS, std::size(MEMBERS), 201, 265);
}

TEST_F(TbIndexSixPairsPawnsTest, SampledPositionsKeepTheirIndices) { SampleAndCheck(201, 265); }

} // namespace
