// The pawnless six-man index functions with two pieces on each side: the
// numbers the existing table files use for the worked positions, every row's
// entry counts against its index range, and sampled legal positions.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_index_cases.h"

namespace {

using namespace tbtest;

class TbIndexSixPairsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

const Probe NONE = {nullptr, "", "", 0};

const IndexCase CASES[] = {
    {"kbnknn W: no normalisation", IS, {IndexKbnknnW, "Kc2 Be4 Nf3 / Kh8 Na7 Nb8", "", 0}, NONE, 1724641686},
    {"kqrkbn B: quadrant flip and transposition", IS, {IndexKqrkbnB, "Kb3 Qe8 Rd1 / Kc6 Be3 Nc7", "", 0}, NONE,
     4229724719},
    {"kbnknn W: the largest index of a legal position", IS, {IndexKbnknnW, "Kd4 Bg8 Nf8 / Kh8 Nd8 Ne8", "", 0},
     NONE, 2744597399},
    // Kings b1 and d2 a knight's move apart: the knights' numbers are not
    // reduced for the own king on b1, so c1 and d1 are numbers 1 and 2.
    {"knnknn W: own king on a square the knights may not take", AHEAD_BY,
     {IndexKnnknnW, "Kb1 Na1 Nc1 / Kd2 Ng7 Nh7", "", 0}, {IndexKnnknnW, "Kb1 Na1 Nd1 / Kd2 Ng7 Nh7", "", 0}, 1770},
    {"krnkrn W: both kings on the diagonal, the mirror image differs", DIFFERENT,
     {IndexKrnkrnW, "Ka1 Rb1 Nc1 / Kc3 Rh5 Nh6", "", 0}, {IndexKrnkrnW, "Ka1 Ra2 Na3 / Kc3 Re8 Nf8", "", 0}, 0},
    {"krnkrn W: the other king above the diagonal, transposed", SAME,
     {IndexKrnkrnW, "Kb2 Rc1 Ne1 / Kd6 Rh5 Nh6", "", 0}, {IndexKrnkrnW, "Kb2 Ra3 Na5 / Kf4 Re8 Nf8", "", 0}, 0},
    {"kbnkbn B: the White member of the colour-swapped position", SAME,
     {IndexKbnkbnB, "Kc2 Be4 Nf3 / Kg7 Ba5 Nb8", "", 0}, {IndexKbnkbnW, "Kg2 Ba4 Nb1 / Kc7 Be5 Nf6", "", 0}, 0},
    {"kqqkqq B: the White member of the colour-swapped position", SAME,
     {IndexKqqkqqB, "Kb1 Qd4 Qh3 / Kf6 Qa8 Qc7", "", 0}, {IndexKqqkqqW, "Kf3 Qa1 Qc2 / Kb8 Qd5 Qh6", "", 0}, 0},
};

TEST_F(TbIndexSixPairsTest, WorkedPositionsGiveTheirIndices) { CheckCases(CASES, std::size(CASES)); }

// Counts the catalogue states outright.
TEST_F(TbIndexSixPairsTest, TheLargestUnsplitTableHoldsItsCount) {
  EXPECT_EQ(tb_desc[180].entries[0], 5489194800u);
  EXPECT_EQ(tb_desc[180].entries[1], 5489194800u);
  EXPECT_EQ(RangeOf(180, 0).total, 5489194800u + 3540);
  uint64_t largest = 0;
  for (int row = 146; row <= 200; row++) largest = std::max({largest, RangeOf(row, 0).total, RangeOf(row, 1).total});
  EXPECT_EQ(largest, 5644742400u);
}

// How far each side's entry count lies below its index range: one block of
// the rest's radix where the mover's pieces are bishop and knight or queen
// and rook (both of them on one square in the last king pair).
const MemberCase MEMBERS[] = {
    {146, {0, 0}, {0, 0}},  // knnknn
    {147, {0, 0}, {1770, 0}},  // kbnknn
    {148, {0, 0}, {0, 0}},  // kbbknn
    {149, {0, 0}, {0, 1770}},  // kbbkbn
    {150, {0, 0}, {0, 0}},  // kbbkbb
    {151, {0, 0}, {0, 0}},  // krnknn
    {152, {0, 0}, {0, 0}},  // krnkbb
    {153, {0, 0}, {0, 0}},  // krbknn
    {154, {0, 0}, {0, 0}},  // krbkbb
    {155, {0, 0}, {0, 0}},  // krrknn
    {156, {0, 0}, {0, 1770}},  // krrkbn
    {157, {0, 0}, {0, 0}},  // krrkbb
    {158, {0, 0}, {0, 0}},  // krrkrn
    {159, {0, 0}, {0, 0}},  // krrkrb
    {160, {0, 0}, {0, 0}},  // krrkrr
    {161, {0, 0}, {0, 0}},  // kqnknn
    {162, {0, 0}, {0, 0}},  // kqnkbb
    {163, {0, 0}, {0, 0}},  // kqnkrr
    {164, {0, 0}, {0, 0}},  // kqbknn
    {165, {0, 0}, {0, 0}},  // kqbkbb
    {166, {0, 0}, {0, 0}},  // kqbkrr
    {167, {0, 0}, {1770, 0}},  // kqrknn
    {168, {0, 0}, {1770, 0}},  // kqrkbb
    {169, {0, 0}, {1770, 0}},  // kqrkrr
    {170, {0, 0}, {0, 0}},  // kqqknn
    {171, {0, 0}, {0, 1770}},  // kqqkbn
    {172, {0, 0}, {0, 0}},  // kqqkbb
    {173, {0, 0}, {0, 0}},  // kqqkrn
    {174, {0, 0}, {0, 0}},  // kqqkrb
    {175, {0, 0}, {0, 0}},  // kqqkrr
    {176, {0, 0}, {0, 0}},  // kqqkqn
    {177, {0, 0}, {0, 0}},  // kqqkqb
    {178, {0, 0}, {0, 1770}},  // kqqkqr
    {179, {0, 0}, {0, 0}},  // kqqkqq
    {180, {0, 0}, {3540, 3540}},  // kbnkbn
    {181, {0, 0}, {0, 0}},  // krnkrn
    {182, {0, 0}, {0, 0}},  // krbkrb
    {183, {0, 0}, {0, 0}},  // kqnkqn
    {184, {0, 0}, {0, 0}},  // kqbkqb
    {185, {0, 0}, {3540, 3540}},  // kqrkqr
    {186, {0, 0}, {0, 3540}},  // krnkbn
    {187, {0, 0}, {0, 3540}},  // krbkbn
    {188, {0, 0}, {0, 0}},  // krbkrn
    {189, {0, 0}, {0, 3540}},  // kqnkbn
    {190, {0, 0}, {0, 0}},  // kqnkrn
    {191, {0, 0}, {0, 0}},  // kqnkrb
    {192, {0, 0}, {0, 3540}},  // kqbkbn
    {193, {0, 0}, {0, 0}},  // kqbkrn
    {194, {0, 0}, {0, 0}},  // kqbkrb
    {195, {0, 0}, {0, 0}},  // kqbkqn
    {196, {0, 0}, {3540, 3540}},  // kqrkbn
    {197, {0, 0}, {3540, 0}},  // kqrkrn
    {198, {0, 0}, {3540, 0}},  // kqrkrb
    {199, {0, 0}, {3540, 0}},  // kqrkqn
    {200, {0, 0}, {3540, 0}},  // kqrkqb
};

TEST_F(TbIndexSixPairsTest, EveryRowsCountIsItsRangeLessItsShortfall) {
  CheckMembers(MEMBERS, std::size(MEMBERS), 146, 200);
}

TEST_F(TbIndexSixPairsTest, SampledPositionsKeepTheirIndices) { SampleAndCheck(146, 200); }

} // namespace
