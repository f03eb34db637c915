// Mates found by the whole search: the exact mate score (MATE - ply) and a
// first move that really mates in that many moves, both checked against a
// brute-force solver that knows nothing of the search.
#include <gtest/gtest.h>

#include "tests/mate_solver.h"
#include "tests/search_test_support.h"
#include "tests/shipped_weights.h"

namespace {

struct MateCase {
  const char *name;
  const char *fen;
  int moves;   // mate in this many moves; negative: the side to move is mated in as many
  const char *only; // the one mating move when the position has only one, else nullptr
};

const MateCase MateCases[] = {
    {"CastlingQueenSide", "8/8/8/8/2p1p1B1/2pkp3/8/R3K3 w Q - 0 1", 1, "e1c1"},
    {"EnPassantDiscovery", "8/8/p7/k2pP2R/pp6/4B3/8/7K w - d6 0 1", 1, "e5d6"},
    {"KnightPromotion", "5brn/4Ppkp/6pp/8/8/8/8/K7 w - - 0 1", 1, "e7e8n"},
    {"CaptureOnF7", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1,
     "h5f7"},
    {"QuietKingStepInTwo", "8/8/5R2/8/8/8/4K3/7k w - - 0 1", 2, nullptr},
    {"QuietKingStepInTwoCorner", "k7/8/8/2K5/8/8/8/5R2 w - - 0 1", 2, nullptr},
    {"RookInThree", "8/8/8/8/3R2K1/8/8/5k2 w - - 0 1", 3, nullptr},
    {"RookInThreeCorner", "8/8/8/8/3KR3/8/k7/8 w - - 0 1", 3, nullptr},
    {"RookInFour", "8/8/8/8/8/8/1R1K4/5k2 w - - 0 1", 4, nullptr},
    {"RookInFourCorner", "8/8/8/8/2RK4/8/8/k7 w - - 0 1", 4, nullptr},
    {"RookInFive", "8/8/8/8/8/8/3K3R/5k2 w - - 0 1", 5, nullptr},
    {"RookInFiveFarKing", "8/1k6/2R5/8/K7/8/8/8 w - - 0 1", 5, nullptr},
    {"MatedInOne", "7k/8/6K1/8/8/p7/8/1R6 b - - 0 1", -1, nullptr},
    {"MatedInTwo", "8/5K1k/8/8/8/8/2R5/8 b - - 0 1", -2, nullptr},
    {"MatedInThree", "8/8/8/8/2K5/8/k1R5/8 b - - 0 1", -3, nullptr},
};

// Whole searches run with the weights the program ships, as a user's do.
class SearchMates : public ::testing::TestWithParam<MateCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(weights_.Loaded()); }
  ShippedWeights weights_;
  PipedStdin input_;
};

TEST_P(SearchMates, ExactScoreAndAMatingMove) {
  const MateCase &c = GetParam();
  ResetSearch();
  LoadFen(c.fen);
  const int plies = c.moves > 0 ? 2 * c.moves - 1 : -2 * c.moves;
  const int depth = plies + 4;

  CaptureOutput([&] { ASSERT_EQ(RunCompute(depth), 0); });
  const Move best = MoveList[0].move;
  ASSERT_TRUE(IsLegalMove(best)) << TextOfMove(best);

  MateSolver solver;
  if (c.moves > 0) {
    EXPECT_EQ(RootScores[0], MATE - plies);
    EXPECT_TRUE(solver.MatesInExactly(c.moves));
    EXPECT_TRUE(solver.MoveMatesWithin(best, c.moves)) << TextOfMove(best);
    if (c.only != nullptr) {
      EXPECT_EQ(TextOfMove(best), c.only);
    }
  } else {
    EXPECT_EQ(RootScores[0], plies - MATE);
    const int n = -c.moves;
    EXPECT_TRUE(solver.IsLostWithin(n));
    EXPECT_FALSE(solver.IsLostWithin(n - 1));
    // The defence the search chose holds out as long as any.
    make_move(best, 1);
    EXPECT_FALSE(solver.MatesWithin(n - 1)) << TextOfMove(best);
    unmake_move();
  }
}

std::string MateCaseName(const ::testing::TestParamInfo<MateCase> &param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SearchMates, ::testing::ValuesIn(MateCases), MateCaseName);

} // namespace
