// The pawnless six-man index functions with three white pieces against one
// black piece: the numbers the existing table files use for the worked
// positions, every row's entry counts against its index range, and sampled
// legal positions.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_index_cases.h"

namespace {

using namespace tbtest;

class TbIndexSixTriplesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

const Probe NONE = {nullptr, "", "", 0};

const IndexCase CASES[] = {
    {"knnnkn W: the first index", IS, {IndexKnnnknW, "Ka1 Nb1 Nd1 Ne1 / Kc1 Nf1", "", 0}, NONE, 0},
    {"knnnkn W: the black knight on the next free square", IS, {IndexKnnnknW, "Ka1 Nb1 Nd1 Ne1 / Kc1 Ng1", "", 0},
     NONE, 1},
    {"knnnkn W: the next white combination", IS, {IndexKnnnknW, "Ka1 Nb1 Nd1 Nf1 / Kc1 Ne1", "", 0}, NONE, 59},
    {"knnnkn B: the own king's square is open to the knight", IS,
     {IndexKnnnknB, "Kc1 Nb1 Nd1 Ne1 / Ka1 Nf1", "", 0}, NONE, 107970},
    {"kqrbkq W: the first of the last stored block", IS, {IndexKqrbkqW, "Kd4 Qf8 Re8 Bg8 / Kh8 Qa1", "", 0}, NONE,
     5224919522},
    {"kqrbkq W: the same turned by 180 degrees", IS, {IndexKqrbkqW, "Ke5 Qc1 Rd1 Bb1 / Ka1 Qh8", "", 0}, NONE,
     5224919522},
    {"krrrkn W: the other king above the diagonal, transposed", IS,
     {IndexKrrrknW, "Kb2 Rc3 Rd3 Re3 / Ka8 Nh1", "", 0}, NONE, 394567684},
    {"krrrkn W: the other king below the diagonal", IS, {IndexKrrrknW, "Kb2 Rc3 Rd3 Re3 / Kh2 Nh1", "", 0}, NONE,
     403654702},
    {"kbbnkn B: the single is placed before the pair", IS, {IndexKbbnknB, "Kh1 Bb1 Bc1 Na1 / Kf1 Nd1", "", 0},
     NONE, 556369719},
    {"kqrbkq W ignores the en-passant square and the colour flag", IS,
     {IndexKqrbkqW, "Kd4 Qf8 Re8 Bg8 / Kh8 Qa1", "e3", 1}, NONE, 5224919522},
};

TEST_F(TbIndexSixTriplesTest, WorkedPositionsGiveTheirIndices) { CheckCases(CASES, std::size(CASES)); }

// Entry counts of White and Black to move, and how far White's lies below
// its index range.
const MemberCase MEMBERS[] = {
    {266, {795687393, 945889180}, {0, 0}},  // knnnkn
    {267, {2560971346, 2837667540}, {118, 0}},  // kbnnkn
    {268, {2654033462, 2837667540}, {118, 0}},  // kbbnkn
    {269, {885603570, 945889180}, {0, 0}},  // kbbbkn
    {270, {2540315682, 2837667540}, {59, 0}},  // krnnkn
    {271, {2728283251, 2837667540}, {59, 0}},  // krbbkn
    {272, {2611650399, 2837667540}, {0, 0}},  // krrnkn
    {273, {2706549480, 2837667540}, {0, 0}},  // krrbkn
    {274, {864592254, 945889180}, {0, 0}},  // krrrkn
    {275, {2411545114, 2837667540}, {59, 0}},  // kqnnkn
    {276, {2588901061, 2837667540}, {59, 0}},  // kqbbkn
    {277, {2547484064, 2837667540}, {118, 0}},  // kqrrkn
    {278, {2350606433, 2837667540}, {0, 0}},  // kqqnkn
    {279, {2434987407, 2837667540}, {0, 0}},  // kqqbkn
    {280, {2415271436, 2837667540}, {118, 0}},  // kqqrkn
    {281, {736854363, 945889180}, {0, 0}},  // kqqqkn
    {282, {795687393, 980475570}, {0, 0}},  // knnnkb
    {283, {2560971346, 2941426710}, {118, 0}},  // kbnnkb
    {284, {2654033462, 2941426710}, {118, 0}},  // kbbnkb
    {285, {885603570, 980475570}, {0, 0}},  // kbbbkb
    {286, {2540315682, 2941426710}, {59, 0}},  // krnnkb
    {287, {2728283251, 2941426710}, {59, 0}},  // krbbkb
    {288, {2611650399, 2941426710}, {0, 0}},  // krrnkb
    {289, {2706549480, 2941426710}, {0, 0}},  // krrbkb
    {290, {864592254, 980475570}, {0, 0}},  // krrrkb
    {291, {2411545114, 2941426710}, {59, 0}},  // kqnnkb
    {292, {2588901061, 2941426710}, {59, 0}},  // kqbbkb
    {293, {2547484064, 2941426710}, {118, 0}},  // kqrrkb
    {294, {2350606433, 2941426710}, {0, 0}},  // kqqnkb
    {295, {2434987407, 2941426710}, {0, 0}},  // kqqbkb
    {296, {2415271436, 2941426710}, {118, 0}},  // kqqrkb
    {297, {736854363, 980475570}, {0, 0}},  // kqqqkb
    {298, {795687393, 973025640}, {0, 0}},  // knnnkr
    {299, {2560971346, 2919076920}, {118, 0}},  // kbnnkr
    {300, {2654033462, 2919076920}, {118, 0}},  // kbbnkr
    {301, {885603570, 973025640}, {0, 0}},  // kbbbkr
    {302, {2540315682, 2919076920}, {59, 0}},  // krnnkr
    {303, {2728283251, 2919076920}, {59, 0}},  // krbbkr
    {304, {2611650399, 2919076920}, {0, 0}},  // krrnkr
    {305, {2706549480, 2919076920}, {0, 0}},  // krrbkr
    {306, {864592254, 973025640}, {0, 0}},  // krrrkr
    {307, {2411545114, 2919076920}, {59, 0}},  // kqnnkr
    {308, {2588901061, 2919076920}, {59, 0}},  // kqbbkr
    {309, {2547484064, 2919076920}, {118, 0}},  // kqrrkr
    {310, {2350606433, 2919076920}, {0, 0}},  // kqqnkr
    {311, {2434987407, 2919076920}, {0, 0}},  // kqqbkr
    {312, {2415271436, 2919076920}, {118, 0}},  // kqqrkr
    {313, {736854363, 973025640}, {0, 0}},  // kqqqkr
    {314, {795687393, 922603650}, {0, 0}},  // knnnkq
    {315, {2560971346, 2767810950}, {118, 0}},  // kbnnkq
    {316, {2654033462, 2767810950}, {118, 0}},  // kbbnkq
    {317, {885603570, 922603650}, {0, 0}},  // kbbbkq
    {318, {2540315682, 2767810950}, {59, 0}},  // krnnkq
    {319, {2728283251, 2767810950}, {59, 0}},  // krbbkq
    {320, {2611650399, 2767810950}, {0, 0}},  // krrnkq
    {321, {2706549480, 2767810950}, {0, 0}},  // krrbkq
    {322, {864592254, 922603650}, {0, 0}},  // krrrkq
    {323, {2411545114, 2767810950}, {59, 0}},  // kqnnkq
    {324, {2588901061, 2767810950}, {59, 0}},  // kqbbkq
    {325, {2547484064, 2767810950}, {118, 0}},  // kqrrkq
    {326, {2350606433, 2767810950}, {0, 0}},  // kqqnkq
    {327, {2434987407, 2767810950}, {0, 0}},  // kqqbkq
    {328, {2415271436, 2767810950}, {118, 0}},  // kqqrkq
    {329, {736854363, 922603650}, {0, 0}},  // kqqqkq
    {330, {5356454122, 5675335080}, {118, 0}},  // krbnkn
    {331, {5083836303, 5675335080}, {118, 0}},  // kqbnkn
    {332, {5042765577, 5675335080}, {3540, 0}},  // kqrnkn
    {333, {5224919581, 5675335080}, {3599, 0}},  // kqrbkn
    {334, {5356454122, 5882853420}, {118, 0}},  // krbnkb
    {335, {5083836303, 5882853420}, {118, 0}},  // kqbnkb
    {336, {5042765577, 5882853420}, {3540, 0}},  // kqrnkb
    {337, {5224919581, 5882853420}, {3599, 0}},  // kqrbkb
    {338, {5356454122, 5838153840}, {118, 0}},  // krbnkr
    {339, {5083836303, 5838153840}, {118, 0}},  // kqbnkr
    {340, {5042765577, 5838153840}, {3540, 0}},  // kqrnkr
    {341, {5224919581, 5838153840}, {3599, 0}},  // kqrbkr
    {342, {5356454122, 5535621900}, {118, 0}},  // krbnkq
    {343, {5083836303, 5535621900}, {118, 0}},  // kqbnkq
    {344, {5042765577, 5535621900}, {3540, 0}},  // kqrnkq
    {345, {5224919581, 5535621900}, {3599, 0}},  // kqrbkq
};

TEST_F(TbIndexSixTriplesTest, EveryRowsCountIsItsRangeLessItsShortfall) {
  CheckMembers(MEMBERS, std::size(MEMBERS), 266, 345);
}

TEST_F(TbIndexSixTriplesTest, SampledPositionsKeepTheirIndices) { SampleAndCheck(266, 345); }

} // namespace
