// The five-man index functions with three white men against the bare king:
// the numbers the existing table files use for the worked positions, every
// row's entry counts against its index range, and sampled legal positions.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_index_cases.h"

namespace {

using namespace tbtest;

class TbIndexFiveTriplesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

const Probe NONE = {nullptr, "", "", 0};

const IndexCase CASES[] = {
    {"kpppk W: king a1, pawns a2 b2 c2 against h8", IS, {IndexKpppkW, "Ka1 Pa2 Pb2 Pc2 / Kh8", "", 0}, NONE, 885861},
    {"kpppk W: the mirror image", IS, {IndexKpppkW, "Kh1 Pf2 Pg2 Ph2 / Ka8", "", 0}, NONE, 885861},
    {"kbbnk B: bishops b1 c1, knight d1", IS, {IndexKbbnkB, "Kh8 Bb1 Bc1 Nd1 / Ka1", "", 0}, NONE, 3630722},
    {"kbbnk B: bishops c1 f1, knight b1", IS, {IndexKbbnkB, "Kh8 Bc1 Bf1 Nb1 / Ka1", "", 0}, NONE, 3630906},
    {"kbnnk B: bishop b1, knights c1 d1", IS, {IndexKbnnkB, "Kh8 Bb1 Nc1 Nd1 / Ka1", "", 0}, NONE, 3630720},
    {"krppk B: the pawns seen from the turned frame", IS, {IndexKrppkB, "Kh8 Ra8 Pb2 Pc2 / Ka1", "", 0}, NONE,
     99943553},
    {"krppk B: the same with the colours reversed", IS, {IndexKrppkB, "Kh1 Ra1 Pb7 Pc7 / Ka8", "", 1}, NONE,
     99943553},
    {"kqqqk W: the last index of the range", IS, {IndexKqqqkW, "Kd4 Qd8 Qe8 Qf8 / Kh8", "", 0}, NONE, 12489056},
    {"kpppk W ignores the en-passant square", IS, {IndexKpppkW, "Ka1 Pa2 Pb2 Pc2 / Kh8", "d6", 0}, NONE, 885861},
    {"krppk B ignores the en-passant square", IS, {IndexKrppkB, "Kh8 Ra8 Pb2 Pc2 / Ka1", "b3", 0}, NONE,
     99943553},
};

TEST_F(TbIndexFiveTriplesTest, WorkedPositionsGiveTheirIndices) { CheckCases(CASES, std::size(CASES)); }

// Entry counts of White and Black to move, and how far each lies below the
// index range.
const MemberCase MEMBERS[] = {
    {111, {26061704, 28388716}, {0, 0}},  // kpppk
    {112, {102898651, 114742320}, {0, 0}},  // knppk
    {113, {130135501, 153741960}, {0, 0}},  // knnpk
    {114, {13486227, 17472840}, {0, 0}},  // knnnk
    {115, {106602156, 114742320}, {0, 0}},  // kbppk
    {116, {274352939, 307483920}, {47, 0}},  // kbnpk
    {117, {43406294, 52418520}, {2, 0}},  // kbnnk
    {118, {139715040, 153741960}, {0, 0}},  // kbbpk
    {119, {44983618, 52418520}, {2, 0}},  // kbbnk
    {120, {15010230, 17472840}, {0, 0}},  // kbbbk
    {121, {105758666, 114742320}, {2, 0}},  // krppk
    {122, {272153675, 307483920}, {0, 0}},  // krnpk
    {123, {43056198, 52418520}, {1, 0}},  // krnnk
    {124, {281991360, 307483920}, {0, 0}},  // krbpk
    {125, {90787358, 104837040}, {2, 0}},  // krbnk
    {126, {46242089, 52418520}, {1, 0}},  // krbbk
    {127, {137491197, 153741960}, {5499, 0}},  // krrpk
    {128, {44265261, 52418520}, {0, 0}},  // krrnk
    {129, {45873720, 52418520}, {0, 0}},  // krrbk
    {130, {14644690, 17472840}, {9416, 0}},  // krrrk
    {131, {100347220, 114742320}, {2, 0}},  // kqppk
    {132, {258294639, 307483920}, {0, 0}},  // kqnpk
    {133, {40873646, 52418520}, {1, 0}},  // kqnnk
    {134, {267576632, 307483920}, {0, 0}},  // kqbpk
    {135, {86166717, 104837040}, {2, 0}},  // kqbnk
    {136, {43879679, 52418520}, {1, 0}},  // kqbbk
    {137, {265421907, 307483920}, {5781, 0}},  // kqrpk
    {138, {85470603, 104837040}, {60, 0}},  // kqrnk
    {139, {88557959, 104837040}, {61, 0}},  // kqrbk
    {140, {43157690, 52418520}, {20008, 0}},  // kqrrk
    {141, {123688859, 153741960}, {5405, 0}},  // kqqpk
    {142, {39840787, 52418520}, {0, 0}},  // kqqnk
    {143, {41270973, 52418520}, {0, 0}},  // kqqbk
    {144, {40916820, 52418520}, {19986, 0}},  // kqqrk
    {145, {12479974, 17472840}, {9083, 0}},  // kqqqk
};

TEST_F(TbIndexFiveTriplesTest, EveryRowsCountIsItsRangeLessItsShortfall) {
  CheckMembers(MEMBERS, std::size(MEMBERS), 111, 145);
}

TEST_F(TbIndexFiveTriplesTest, SampledPositionsKeepTheirIndices) { SampleAndCheck(111, 145); }

} // namespace
