// The six-man index functions with three white men against one black man
// and a pawn: the numbers the existing table files use for the worked
// positions, every row's entry counts against its index range, and sampled
// legal positions with and without en-passant captures.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"
#include "tests/tb_index_cases.h"

namespace {

using namespace tbtest;

class TbIndexSixTriplesPawnsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

const Probe NONE = {nullptr, "", "", 0};

const IndexCase CASES[] = {
    {"kpppkp W: three pawns against a pawn", IS, {IndexKpppkpW, "Ka1 Pa2 Pb2 Pc2 / Kh8 Pa3", "", 0}, NONE,
     39863750},
    {"kpppkp W: without en passant", IS, {IndexKpppkpW, "Ka1 Pa2 Pb2 Pe5 / Kh8 Pd5", "", 0}, NONE, 40011190},
    {"kpppkp W: with it", IS, {IndexKpppkpW, "Ka1 Pa2 Pb2 Pe5 / Kh8 Pd5", "d6", 0}, NONE, 1173558079},
    {"kpppkp W: two capturers, the lower one takes", IS, {IndexKpppkpW, "Ka1 Pa2 Pc5 Pe5 / Kh8 Pd5", "d6", 0},
     NONE, 1173562635},
    {"kpppkp B: with en passant, the king pair not turned", IS,
     {IndexKpppkpB, "Kh1 Pa2 Pb2 Pe4 / Ka8 Pf4", "e3", 0}, NONE, 1345094040},
    {"kpppkp B: without it, turned", IS, {IndexKpppkpB, "Kh1 Pa2 Pb2 Pe4 / Ka8 Pf4", "", 0}, NONE, 44300520},
    {"knppkp W: en passant with a piece", IS, {IndexKnppkpW, "Kb1 Nc3 Pc5 Pg2 / Kh8 Pd5", "d6", 0}, NONE,
     4737428279},
    {"kbbpkp B: en passant with a like pair", IS, {IndexKbbpkpB, "Kg1 Ba3 Bh3 Pf4 / Kd8 Pg4", "f3", 0}, NONE,
     6834222089},
    {"krbpkp B: en passant after the file mirror", IS, {IndexKrbpkpB, "Kc1 Rg6 Bb7 Pe4 / Ke8 Pd4", "e3", 0}, NONE,
     13668421575},
    {"krbpkp B: the same without en passant", IS, {IndexKrbpkpB, "Kc1 Rg6 Bb7 Pe4 / Ke8 Pd4", "", 0}, NONE,
     1764401263},
    {"kpppkn B: no turn without a black pawn", IS, {IndexKpppknB, "Kh1 Pa2 Pb2 Pc2 / Ka8 Nf4", "", 0}, NONE,
     1555187136},
    {"knppkn B: file mirror", IS, {IndexKnppknB, "Kc1 Ng6 Pb2 Pe4 / Ke8 Nd4", "", 0}, NONE, 6639934953},
    {"kpppkn W", IS, {IndexKpppknW, "Ka1 Pa2 Pb2 Pc2 / Kh8 Na3", "", 0}, NONE, 52265811},
    {"kpppkn W: colours exchanged, the board turned", IS, {IndexKpppknW, "Ka8 Pa7 Pb7 Pc7 / Kh1 Na6", "", 1}, NONE,
     52265811},
    {"knnnkp W: the black pawn over all 48 squares", IS, {IndexKnnnkpW, "Ka1 Nb1 Nc1 Nd1 / Kh8 Pa2", "", 0}, NONE,
     81274656},
    {"kbnnkp W: the last stored entry", IS, {IndexKbnnkpW, "Kd8 Be8 Nf8 Ng8 / Kh8 Ph7", "", 0}, NONE, 8146120415},
};

TEST_F(TbIndexSixTriplesPawnsTest, WorkedPositionsGiveTheirIndices) { CheckCases(CASES, std::size(CASES)); }

// Entry counts of White and Black to move, and how far each lies below the
// index range.
const MemberCase MEMBERS[] = {
    {346, {1196695343, 1348100424}, {1, 0}},  // kpppkp
    {347, {4796630713, 5271860528}, {1, 0}},  // knppkp
    {348, {6156616111, 6835422612}, {0, 0}},  // knnpkp
    {349, {2531022144, 2939087360}, {0, 0}},  // knnnkp
    {350, {4969303175, 5271860528}, {1, 0}},  // kbppkp
    {351, {12979462304, 13670845224}, {14, 0}},  // kbnpkp
    {352, {8146120416, 8817262080}, {96, 0}},  // kbnnkp
    {353, {6609838740, 6835422612}, {0, 0}},  // kbbpkp
    {354, {8441899104, 8817262080}, {96, 0}},  // kbbnkp
    {355, {2816801280, 2939087360}, {0, 0}},  // kbbbkp
    {356, {4929998839, 5271860528}, {1233, 0}},  // krppkp
    {357, {12875424829, 13670845224}, {0, 0}},  // krnpkp
    {358, {8079921360, 8817262080}, {48, 0}},  // krnnkp
    {359, {13340861520, 13670845224}, {0, 0}},  // krbpkp
    {360, {17036639904, 17634524160}, {96, 0}},  // krbnkp
    {361, {8677177872, 8817262080}, {48, 0}},  // krbbkp
    {362, {6504899238, 6835422612}, {1638, 0}},  // krrpkp
    {363, {8306047872, 8817262080}, {0, 0}},  // krrnkp
    {364, {8607504960, 8817262080}, {0, 0}},  // krrbkp
    {365, {2749283520, 2939087360}, {161472, 0}},  // krrrkp
    {366, {4677701571, 5271860528}, {1233, 0}},  // kqppkp
    {367, {12219736849, 13670845224}, {0, 0}},  // kqnpkp
    {368, {7670559696, 8817262080}, {48, 0}},  // kqnnkp
    {369, {12658882024, 13670845224}, {0, 0}},  // kqbpkp
    {370, {16170070752, 17634524160}, {96, 0}},  // kqbnkp
    {371, {8234170512, 8817262080}, {48, 0}},  // kqbbkp
    {372, {12557225406, 13670845224}, {1722, 0}},  // kqrpkp
    {373, {16038464256, 17634524160}, {2880, 0}},  // kqrnkp
    {374, {16617170832, 17634524160}, {2928, 0}},  // kqrbkp
    {375, {8101097520, 8817262080}, {331536, 0}},  // kqrrkp
    {376, {5851888362, 6835422612}, {1610, 0}},  // kqqpkp
    {377, {7476276864, 8817262080}, {0, 0}},  // kqqnkp
    {378, {7744392000, 8817262080}, {0, 0}},  // kqqbkp
    {379, {7680886080, 8817262080}, {331392, 0}},  // kqqrkp
    {380, {2343300048, 2939087360}, {155952, 0}},  // kqqqkp
    {381, {1537640536, 1777129408}, {0, 0}},  // kpppkn
    {382, {6071020409, 6838084896}, {0, 0}},  // knppkn
    {383, {7677994559, 8729470080}, {0, 0}},  // knnpkn
    {384, {6289527204, 6838084896}, {0, 0}},  // kbppkn
    {385, {16186823401, 17458940160}, {2773, 0}},  // kbnpkn
    {386, {8243187360, 8729470080}, {0, 0}},  // kbbpkn
    {387, {6239761412, 6838084896}, {0, 0}},  // krppkn
    {388, {16057066825, 17458940160}, {0, 0}},  // krnpkn
    {389, {16637490240, 17458940160}, {0, 0}},  // krbpkn
    {390, {8112305064, 8729470080}, {0, 0}},  // krrpkn
    {391, {5920486098, 6838084896}, {0, 0}},  // kqppkn
    {392, {15239383701, 17458940160}, {0, 0}},  // kqnpkn
    {393, {15787021288, 17458940160}, {0, 0}},  // kqbpkn
    {394, {15660230819, 17458940160}, {2773, 0}},  // kqrpkn
    {395, {7297961576, 8729470080}, {0, 0}},  // kqqpkn
    {396, {1537640536, 1842024000}, {0, 0}},  // kpppkb
    {397, {6071020409, 7087788000}, {0, 0}},  // knppkb
    {398, {7677994559, 9048240000}, {0, 0}},  // knnpkb
    {399, {6289527204, 7087788000}, {0, 0}},  // kbppkb
    {400, {16186823401, 18096480000}, {2773, 0}},  // kbnpkb
    {401, {8243187360, 9048240000}, {0, 0}},  // kbbpkb
    {402, {6239761412, 7087788000}, {0, 0}},  // krppkb
    {403, {16057066825, 18096480000}, {0, 0}},  // krnpkb
    {404, {16637490240, 18096480000}, {0, 0}},  // krbpkb
    {405, {8112305064, 9048240000}, {0, 0}},  // krrpkb
    {406, {5920486098, 7087788000}, {0, 0}},  // kqppkb
    {407, {15239383701, 18096480000}, {0, 0}},  // kqnpkb
    {408, {15787021288, 18096480000}, {0, 0}},  // kqbpkb
    {409, {15660230819, 18096480000}, {2773, 0}},  // kqrpkb
    {410, {7297961576, 9048240000}, {0, 0}},  // kqqpkb
    {411, {1537640536, 1827875872}, {0, 34592}},  // kpppkr
    {412, {6071020409, 7033481568}, {0, 0}},  // knppkr
    {413, {7677994559, 8978912640}, {0, 0}},  // knnpkr
    {414, {6289527204, 7033481568}, {0, 0}},  // kbppkr
    {415, {16186823401, 17957825280}, {2773, 0}},  // kbnpkr
    {416, {8243187360, 8978912640}, {0, 0}},  // kbbpkr
    {417, {6239761412, 7033481568}, {0, 0}},  // krppkr
    {418, {16057066825, 17957825280}, {0, 0}},  // krnpkr
    {419, {16637490240, 17957825280}, {0, 0}},  // krbpkr
    {420, {8112305064, 8978912640}, {0, 0}},  // krrpkr
    {421, {5920486098, 7033481568}, {0, 0}},  // kqppkr
    {422, {15239383701, 17957825280}, {0, 0}},  // kqnpkr
    {423, {15787021288, 17957825280}, {0, 0}},  // kqbpkr
    {424, {15660230819, 17957825280}, {2773, 0}},  // kqrpkr
    {425, {7297961576, 8978912640}, {0, 0}},  // kqqpkr
    {426, {1537640536, 1733232160}, {0, 34592}},  // kpppkq
    {427, {6071020409, 6669309024}, {0, 0}},  // knppkq
    {428, {7677994559, 8514011520}, {0, 0}},  // knnpkq
    {429, {6289527204, 6669309024}, {0, 0}},  // kbppkq
    {430, {16186823401, 17028023040}, {2773, 0}},  // kbnpkq
    {431, {8243187360, 8514011520}, {0, 0}},  // kbbpkq
    {432, {6239761412, 6669309024}, {0, 0}},  // krppkq
    {433, {16057066825, 17028023040}, {0, 0}},  // krnpkq
    {434, {16637490240, 17028023040}, {0, 0}},  // krbpkq
    {435, {8112305064, 8514011520}, {0, 0}},  // krrpkq
    {436, {5920486098, 6669309024}, {0, 0}},  // kqppkq
    {437, {15239383701, 17028023040}, {0, 0}},  // kqnpkq
    {438, {15787021288, 17028023040}, {0, 0}},  // kqbpkq
    {439, {15660230819, 17028023040}, {2773, 0}},  // kqrpkq
    {440, {7297961576, 8514011520}, {0, 0}},  // kqqpkq
};

TEST_F(TbIndexSixTriplesPawnsTest, EveryRowsCountIsItsRangeLessItsShortfall) {
  CheckMembers(MEMBERS, std::size(MEMBERS), 346, 440);
}

TEST_F(TbIndexSixTriplesPawnsTest, SampledPositionsKeepTheirIndices) { SampleAndCheck(346, 440); }

} // namespace
