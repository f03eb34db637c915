// The five-man index functions with two white men against one black man:
// the numbers the existing table files use for the worked positions, every
// row's entry counts against its index range, and sampled legal positions.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_index_cases.h"

namespace {

using namespace tbtest;

class TbIndexFivePairsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

const Probe NONE = {nullptr, "", "", 0};
// kppkp, White to move: the normal indices, 1806671 king-pair combinations
// of the two pawns times the black pawn's 46 squares.
const uint64_t KPPKP_REGION = 1806671ull * 46;
const uint64_t PAIR_A1_H8 = 59;

const IndexCase CASES[] = {
    {"kppkp W: both pawns can capture, the lower one does", IS,
     {IndexKppkpW, "Ka1 Pd5 Pf5 / Kh8 Pe5", "e6", 0}, NONE, KPPKP_REGION + PAIR_A1_H8 * 616 + 10 + 14 * 27},
    {"krrkp W: the first index at the entry count", IS, {IndexKrrkpW, "Kd8 Ra1 Re8 / Kh8 Pa2", "", 0}, NONE,
     145901232},
    {"krrkp W: rooks c8 and h6, pawn h7", IS, {IndexKrrkpW, "Kd8 Rc8 Rh6 / Kh8 Ph7", "", 0}, NONE, 145900799},
    {"kppkn B: the white pawns over all 48 squares", AHEAD_BY, {IndexKppknB, "Kh1 Pa2 Pb2 / Ka8 Nc3", "", 0},
     {IndexKppknB, "Kh1 Pg7 Ph7 / Ka8 Nc3", "", 0}, 1127},
    {"kppkp B: the white pawns over the 47 squares the black pawn leaves", AHEAD_BY,
     {IndexKppkpB, "Kh1 Pa2 Pb2 / Ka8 Pe4", "", 0}, {IndexKppkpB, "Kh1 Pg7 Ph7 / Ka8 Pe4", "", 0}, 1080},
    {"kbpkn B: the bishop skips the kings, the knight and the pawn", AHEAD_BY,
     {IndexKbpknB, "Kc1 Bb1 Pa2 / Ka3 Nd4", "", 0}, {IndexKbpknB, "Kc1 Bh8 Pa2 / Ka3 Nd4", "", 0}, 58 * 48},
    {"knpkp W with en passant: the piece's number times 14", AHEAD_BY,
     {IndexKnpkpW, "Ka1 Nb1 Pe5 / Kh8 Pd5", "d6", 0}, {IndexKnpkpW, "Ka1 Nc1 Pe5 / Kh8 Pd5", "d6", 0}, 14},
};

TEST_F(TbIndexFivePairsTest, WorkedPositionsGiveTheirIndices) { CheckCases(CASES, std::size(CASES)); }

// Entry counts of White and Black to move, and how far each lies below the
// index range.
const MemberCase MEMBERS[] = {
    {36, {84219361, 89391280}, {1, 0}},  // kppkp
    {37, {108400260, 115899744}, {0, 0}},  // kppkn
    {38, {108400260, 120132000}, {0, 0}},  // kppkb
    {39, {108400260, 119209296}, {0, 2256}},  // kppkr
    {40, {108400260, 113036880}, {0, 2256}},  // kppkq
    {41, {219921779, 231758952}, {0, 0}},  // knpkp
    {42, {278914860, 295914240}, {0, 0}},  // knpkn
    {43, {278914860, 306720000}, {0, 0}},  // knpkb
    {44, {278914860, 304369920}, {0, 0}},  // knpkr
    {45, {278914860, 288610560}, {0, 0}},  // knpkq
    {46, {137991648, 149445120}, {0, 0}},  // knnkp
    {47, {44118240, 48096060}, {0, 0}},  // knnkn
    {48, {44118240, 49854690}, {0, 0}},  // knnkb
    {49, {44118240, 49475880}, {0, 0}},  // knnkr
    {50, {44118240, 46912050}, {0, 0}},  // knnkq
    {51, {227896016, 231758952}, {0, 0}},  // kbpkp
    {52, {289027680, 295914240}, {0, 0}},  // kbpkn
    {53, {289027680, 306720000}, {0, 0}},  // kbpkb
    {54, {289027680, 304369920}, {0, 0}},  // kbpkr
    {55, {289027680, 288610560}, {0, 0}},  // kbpkq
    {56, {290989584, 298890240}, {48, 0}},  // kbnkp
    {57, {93037200, 96192120}, {60, 0}},  // kbnkn
    {58, {93037200, 99709380}, {60, 0}},  // kbnkb
    {59, {93037200, 98951760}, {60, 0}},  // kbnkr
    {60, {93037200, 93824100}, {60, 0}},  // kbnkq
    {61, {148223520, 149445120}, {0, 0}},  // kbbkp
    {62, {47393100, 48096060}, {0, 0}},  // kbbkn
    {63, {47393100, 49854690}, {0, 0}},  // kbbkb
    {64, {47393100, 49475880}, {0, 0}},  // kbbkr
    {65, {47393100, 46912050}, {0, 0}},  // kbbkq
    {66, {226121876, 231758952}, {28, 0}},  // krpkp
    {67, {286777440, 295914240}, {0, 0}},  // krpkn
    {68, {286777440, 306720000}, {0, 0}},  // krpkb
    {69, {286777440, 304369920}, {0, 0}},  // krpkr
    {70, {286777440, 288610560}, {0, 0}},  // krpkq
    {71, {288692928, 298890240}, {0, 0}},  // krnkp
    {72, {92308740, 96192120}, {0, 0}},  // krnkn
    {73, {92308740, 99709380}, {0, 0}},  // krnkb
    {74, {92308740, 98951760}, {0, 0}},  // krnkr
    {75, {92308740, 93824100}, {0, 0}},  // krnkq
    {76, {299203200, 298890240}, {0, 0}},  // krbkp
    {77, {95673600, 96192120}, {0, 0}},  // krbkn
    {78, {95673600, 99709380}, {0, 0}},  // krbkb
    {79, {95673600, 98951760}, {0, 0}},  // krbkr
    {80, {95673600, 93824100}, {0, 0}},  // krbkq
    {81, {145901232, 149445120}, {5616, 0}},  // krrkp
    {82, {46658340, 48096060}, {0, 0}},  // krrkn
    {83, {46658340, 49854690}, {0, 0}},  // krrkb
    {84, {46658340, 49475880}, {0, 0}},  // krrkr
    {85, {46658340, 46912050}, {0, 0}},  // krrkq
    {86, {214481388, 231758952}, {28, 0}},  // kqpkp
    {87, {272015040, 295914240}, {0, 0}},  // kqpkn
    {88, {272015040, 306720000}, {0, 0}},  // kqpkb
    {89, {272015040, 304369920}, {0, 0}},  // kqpkr
    {90, {272015040, 288610560}, {0, 0}},  // kqpkq
    {91, {273904512, 298890240}, {0, 0}},  // kqnkp
    {92, {87576960, 96192120}, {0, 0}},  // kqnkn
    {93, {87576960, 99709380}, {0, 0}},  // kqnkb
    {94, {87576960, 98951760}, {0, 0}},  // kqnkr
    {95, {87576960, 93824100}, {0, 0}},  // kqnkq
    {96, {283818240, 298890240}, {0, 0}},  // kqbkp
    {97, {90750420, 96192120}, {0, 0}},  // kqbkn
    {98, {90750420, 99709380}, {0, 0}},  // kqbkb
    {99, {90750420, 98951760}, {0, 0}},  // kqbkr
    {100, {90750420, 93824100}, {0, 0}},  // kqbkq
    {101, {281568240, 298890240}, {5904, 0}},  // kqrkp
    {102, {90038460, 96192120}, {60, 0}},  // kqrkn
    {103, {90038460, 99709380}, {60, 0}},  // kqrkb
    {104, {90038460, 98951760}, {60, 0}},  // kqrkr
    {105, {90038460, 93824100}, {60, 0}},  // kqrkq
    {106, {131170128, 149445120}, {5520, 0}},  // kqqkp
    {107, {41944320, 48096060}, {0, 0}},  // kqqkn
    {108, {41944320, 49854690}, {0, 0}},  // kqqkb
    {109, {41944320, 49475880}, {0, 0}},  // kqqkr
    {110, {41944320, 46912050}, {0, 0}},  // kqqkq
};

TEST_F(TbIndexFivePairsTest, EveryRowsCountIsItsRangeLessItsShortfall) {
  CheckMembers(MEMBERS, std::size(MEMBERS), 36, 110);
}

TEST_F(TbIndexFivePairsTest, SampledPositionsKeepTheirIndices) { SampleAndCheck(36, 110); }

} // namespace
