// The book move: the weighted, uniform and discover rules with a known random
// draw, VarietyOfPlay at its bounds, version-0 books, moves the position does
// not allow, and the book move as the answer to a search request.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/book_test_support.h"
#include "tests/frontend_command_fixture.h"
#include "tests/search_test_support.h"

namespace {

class BookChoiceTest : public BookStateTest {
 protected:
  // Opens a book of the start position with these entries (move, for, against).
  void Book(const std::vector<std::tuple<const char *, int, int>> &entries, int version = 1) {
    std::vector<std::string> lines;
    for (const auto &e : entries)
      lines.push_back(BookLine(START_FEN, std::get<0>(e), std::get<1>(e), std::get<2>(e)));
    const std::string path = dir_.File("choice.obk");
    ASSERT_TRUE(MakeBook(path, version, lines));
    ASSERT_TRUE(OpenBookQuietly(path));
    NewGame();
  }

  // The move chosen after seeding the generator, and the draw it would make.
  static std::string ChooseWithSeed(uint32_t seed, int *draw) {
    RuntimeSeed(seed);
    *draw = RuntimeRand();
    RuntimeSeed(seed);
    const Move m = ChooseBookMove();
    return m == 0 ? "none" : TextOfMove(m);
  }

  // Over many seeds, the choice is candidates[draw mod their number].
  static void ExpectChoices(const std::vector<std::string> &candidates, const char *name) {
    for (uint32_t seed = 1; seed <= 40; seed++) {
      int draw = 0;
      const std::string chosen = ChooseWithSeed(seed * 7919u, &draw);
      EXPECT_EQ(chosen, candidates[size_t(draw) % candidates.size()]) << name << " seed " << seed;
    }
  }
};

// Scores: e2e4 13/7 = 650, d2d4 3/2 = 600, g1f3 no games = 500, c2c4 14/11 = 560.
const std::vector<std::tuple<const char *, int, int>> WEIGHTED = {
    {"e2e4", 13, 7}, {"d2d4", 3, 2}, {"g1f3", 0, 0}, {"c2c4", 14, 11}};

TEST_F(BookChoiceTest, WeightsKeepTheEntriesNearTheBest) {
  Book(WEIGHTED);
  VarietyOfPlay = 10;  // threshold 585
  ExpectChoices({"e2e4", "d2d4"}, "variety 10");
  VarietyOfPlay = 0;
  ExpectChoices({"e2e4"}, "variety 0");
  VarietyOfPlay = 25;  // threshold 487
  ExpectChoices({"e2e4", "d2d4", "g1f3", "c2c4"}, "variety 25");
}

TEST_F(BookChoiceTest, VarietyHundredKeepsEveryEntryThatIsNotExcluded) {
  Book({{"a2a3", 255, 255}, {"e2e4", 2, 0}, {"h2h3", 0, 2}, {"d2d4", 0, 0}});
  VarietyOfPlay = 100;
  ExpectChoices({"e2e4", "h2h3", "d2d4"}, "variety 100");
  VarietyOfPlay = 0;
  ExpectChoices({"e2e4"}, "variety 0");
}

TEST_F(BookChoiceTest, WithoutWeightsEveryEntryIsEquallyLikely) {
  Book({{"a2a3", 255, 255}, {"e2e4", 20, 0}, {"h2h3", 0, 20}, {"d2d4", 0, 0}});
  UseBookWeights = 0;
  ExpectChoices({"e2e4", "h2h3", "d2d4"}, "uniform");
}

TEST_F(BookChoiceTest, DiscoverModeTriesTheLeastPlayedMoveWithoutADraw) {
  struct {
    const char *name;
    std::vector<std::tuple<const char *, int, int>> entries;
    int weights;
    const char *expected;
  } cases[] = {
      {"unplayed first", {{"e2e4", 40, 0}, {"d2d4", 0, 0}, {"c2c4", 0, 0}}, 1, "d2d4"},
      {"fewest games", {{"e2e4", 4, 4}, {"d2d4", 2, 0}, {"c2c4", 0, 4}}, 0, "d2d4"},
      {"equal games, better score", {{"e2e4", 1, 1}, {"d2d4", 0, 2}, {"c2c4", 2, 0}}, 1, "c2c4"},
      {"equal in all, earlier", {{"a2a3", 255, 255}, {"e2e4", 2, 0}, {"d2d4", 2, 0}}, 1, "e2e4"},
  };
  BookLearningMode = 1;
  for (const auto &c : cases) {
    Book(c.entries);
    UseBookWeights = c.weights;
    RuntimeSeed(99);
    const Move m = ChooseBookMove();
    EXPECT_EQ(TextOfMove(m), c.expected) << c.name;
    // No draw was made: the generator is where the seed left it.
    const int next = RuntimeRand();
    RuntimeSeed(99);
    EXPECT_EQ(next, RuntimeRand()) << c.name;
  }
}

TEST_F(BookChoiceTest, ExcludedAndUnscoredEntries) {
  // Only excluded entries: no move, under every rule.
  for (int mode = 0; mode < 3; mode++) {
    Book({{"e2e4", 255, 255}, {"d2d4", 255, 255}});
    BookLearningMode = mode == 2;
    UseBookWeights = mode == 0;
    EXPECT_EQ(ChooseBookMove(), 0) << mode;
    // The single entry left scores 0 and is still chosen.
    Book({{"e2e4", 255, 255}, {"d2d4", 0, 6}});
    BookLearningMode = mode == 2;
    UseBookWeights = mode == 0;
    EXPECT_EQ(TextOfMove(ChooseBookMove()), "d2d4") << mode;
  }
  // A position that is not in the book.
  ASSERT_TRUE(PlayMoves({"a2a3"}));
  EXPECT_EQ(ChooseBookMove(), 0);
}

TEST_F(BookChoiceTest, AVersionZeroBookIgnoresWeightsAndStatistics) {
  Book({{"e2e4", 255, 0}, {"d2d4", 1, 0}, {"c2c4", 200, 0}, {"g1f3", 0, 0}}, 0);
  UseBookWeights = 1;  // set again after the open cleared it
  BookLearningMode = 1;
  ExpectChoices({"d2d4", "c2c4", "g1f3"}, "version 0");
}

// A move the position does not allow (the keys ignore castling rights, or
// the book is damaged) is no book move; the draw is still made once.
TEST_F(BookChoiceTest, AMoveThePositionDoesNotAllowIsNoBookMove) {
  const char *noRights = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1";
  ASSERT_TRUE(MakeBook(dir_.File("castle.obk"), 1,
                       {BookLine("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -", "e1g1", 0, 0),
                        BookLine(START_FEN, "e2e5", 0, 0)}));
  ASSERT_TRUE(OpenBookQuietly(dir_.File("castle.obk")));
  LoadFen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  EXPECT_EQ(TextOfMove(ChooseBookMove()), "e1g1");
  for (const char *fen : {noRights, START_FEN}) {
    LoadFen(fen);
    RuntimeSeed(5);
    EXPECT_EQ(ChooseBookMove(), 0) << fen;
    const int next = RuntimeRand();
    RuntimeSeed(5);
    RuntimeRand();
    EXPECT_EQ(next, RuntimeRand()) << fen;
  }
}

TEST_F(BookChoiceTest, APawnMoveToTheLastRankIsPlayedAsAQueen) {
  const char *fen = "8/4P3/8/8/8/2k5/8/K7 w - - 0 1";
  ASSERT_TRUE(MakeBook(dir_.File("promotion.obk"), 1, {BookLine(fen, "e7e8", 0, 0)}));
  ASSERT_TRUE(OpenBookQuietly(dir_.File("promotion.obk")));
  LoadFen(fen);
  const Move m = ChooseBookMove();
  EXPECT_EQ(TextOfMove(m), "e7e8");
  ResetSearch(5);
  OwnBook = 1;
  PipedStdin input;
  compute(TIMED_SEARCH, 1);
  EXPECT_EQ(BookMovePlayed, 1);
  EXPECT_EQ(TextOfMove(MoveList[0].move), "e7e8q");
}

// ---- the book move answers a search request ----

class BookAnswerTest : public CommandTest {
 protected:
  void TearDown() override {
    CloseBook();
    CommandTest::TearDown();
  }
  TestDirectory dir_;
};

TEST_F(BookAnswerTest, UciGoAnswersFromTheBookWithoutSearching) {
  const std::string path = dir_.File("uci.obk");
  ASSERT_TRUE(MakeBook(path, 1,
                       {BookLine(START_FEN, "e2e4", 0, 0),
                        BookLine("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", "c7c5", 0, 0)}));
  Run("uci");
  Run("setoption name OpeningsBook value " + path);
  ASSERT_EQ(BookLoaded, 1);
  Run("position startpos");
  EXPECT_EQ(Run("go wtime 60000 btime 60000"), "bestmove e2e4\n");
  EXPECT_EQ(Nodes, 0);
  Run("position startpos moves e2e4");
  EXPECT_EQ(Run("go wtime 60000 btime 60000"), "bestmove c7c5\n");
  EXPECT_EQ(Nodes, 0);
  // With OwnBook off the engine searches.
  Run("setoption name OwnBook value false");
  Run("position startpos");
  const std::string searched = Run("go depth 2");
  EXPECT_NE(searched.find("info depth"), std::string::npos) << searched;
  EXPECT_GT(Nodes, 0);
}

}  // namespace
