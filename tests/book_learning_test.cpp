// Book learning on disk: which entries a result credits, with how many
// points, the rescale at 254, one credit per game, the game left as it was,
// and books that are only read keeping their bytes. Expected files are
// written by the make-book tool with the statistics the credit must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/book_test_support.h"
#include "tests/frontend_command_fixture.h"
#include "tests/position_snapshot.h"

namespace {

const std::vector<const char *> GAME = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"};

// FEN of the position before each move of GAME.
std::vector<std::string> GameFens() {
  std::vector<std::string> fens;
  NewGame();
  for (const char *move : GAME) {
    BuildFen(0);
    fens.push_back(FenText);
    PlayMoves({move});
  }
  NewGame();
  return fens;
}

// A book with every move of GAME (points given per ply) plus a second,
// unplayed move in each position.
std::vector<std::string> GameBook(const std::vector<std::pair<int, int>> &points) {
  const std::vector<std::string> fens = GameFens();
  const char *others[] = {"d2d4", "c7c5", "b1c3", "g8f6", "f1c4"};
  std::vector<std::string> lines;
  for (size_t i = 0; i < GAME.size(); i++) {
    lines.push_back(BookLine(fens[i], others[i], 4, 4));
    lines.push_back(BookLine(fens[i], GAME[i], points[i].first, points[i].second));
  }
  return lines;
}

class BookLearningTest : public BookStateTest {
 protected:
  // Plays the first plies of GAME with the book of these statistics open,
  // credits the result and compares the file with the expected book.
  void Credit(int plies, int result, const std::vector<std::pair<int, int>> &before,
              const std::vector<std::pair<int, int>> &after, const char *name) {
    const std::string path = dir_.File("learn.obk"), expected = dir_.File("expected.obk");
    ASSERT_TRUE(MakeBook(path, 1, GameBook(before)));
    ASSERT_TRUE(MakeBook(expected, 1, GameBook(after)));
    ASSERT_TRUE(OpenBookQuietly(path));
    NewGame();
    ASSERT_TRUE(PlayMoves(std::vector<const char *>(GAME.begin(), GAME.begin() + plies)));
    const PositionSnapshot position = PositionSnapshot::Take();
    std::vector<Move> record;
    for (int i = 0; i < GameLength; i++) record.push_back(GameHistory[i].move);
    BookLearningDone = 0;
    LearnBookGame(result);
    EXPECT_EQ(BookLearningDone, 1) << name;
    // The game is where it was, with its record.
    EXPECT_EQ(PositionSnapshot::Take().Difference(position), "") << name;
    for (int i = 0; i < GameLength; i++) EXPECT_EQ(GameHistory[i].move, record[size_t(i)]) << name;
    // Another reader sees the credit at once.
    EXPECT_EQ(FileBytes(path), FileBytes(expected)) << name;
    CloseBook();
  }
};

const std::vector<std::pair<int, int>> FRESH = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};

TEST_F(BookLearningTest, AResultCreditsTheMovesOfTheSideToMove) {
  // White to move after four plies: e2e4 and g1f3 are White's.
  Credit(4, 1, FRESH, {{2, 0}, {0, 0}, {2, 0}, {0, 0}, {0, 0}}, "win");
  Credit(4, 0, {{3, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0}}, {{3, 3}, {0, 0}, {1, 3}, {0, 0}, {0, 0}},
         "loss");
  Credit(4, 2, FRESH, {{1, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0}}, "draw");
  // Black to move: only Black's moves, though White's came from the book too.
  Credit(3, 1, FRESH, {{0, 0}, {2, 0}, {0, 0}, {0, 0}, {0, 0}}, "black wins");
  Credit(5, 0, FRESH, {{0, 0}, {0, 2}, {0, 0}, {0, 2}, {0, 0}}, "black loses");
  // One ply: nothing; two plies: White's first move.
  Credit(1, 1, FRESH, FRESH, "one ply");
  Credit(2, 1, FRESH, {{2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, "two plies");
  Credit(0, 1, FRESH, FRESH, "no move");
}

// Past 254 the whole position goes to two thirds: the counted entries from
// their old values, the credited one from its new values; unplayed and
// excluded entries stay.
TEST_F(BookLearningTest, ACreditPast254RescalesThePosition) {
  const std::vector<std::string> fens = GameFens();
  struct {
    const char *name;
    int result;
    int creditedFor, creditedAgainst, expectedFor, expectedAgainst;
  } cases[] = {
      {"win at 253", 1, 253, 40, 170, 26},
      {"draw at 254", 2, 254, 9, 170, 6},
      {"loss at 253 against", 0, 3, 253, 2, 170},
      {"win at 252 stays", 1, 252, 1, 254, 1},
  };
  for (const auto &c : cases) {
    const bool rescaled = c.expectedFor < c.creditedFor || c.expectedAgainst < c.creditedAgainst;
    const std::string path = dir_.File("scale.obk"), expected = dir_.File("scale-expected.obk");
    auto lines = [&](int pointsFor, int pointsAgainst, bool after) {
      const bool scale = after && rescaled;
      return std::vector<std::string>{
          BookLine(fens[0], "d2d4", scale ? 6 : 9, scale ? 4 : 7),
          BookLine(fens[0], "c2c4", 0, 0),
          BookLine(fens[0], "g2g3", 255, 255),
          BookLine(fens[0], "e2e4", pointsFor, pointsAgainst),
          BookLine(fens[0], "b2b3", scale ? 1 : 2, scale ? 0 : 1),
      };
    };
    ASSERT_TRUE(MakeBook(path, 1, lines(c.creditedFor, c.creditedAgainst, false)));
    ASSERT_TRUE(MakeBook(expected, 1, lines(c.expectedFor, c.expectedAgainst, true)));
    ASSERT_TRUE(OpenBookQuietly(path));
    NewGame();
    ASSERT_TRUE(PlayMoves({"e2e4", "e7e5"}));
    BookLearningDone = 0;
    LearnBookGame(c.result);
    EXPECT_EQ(FileBytes(path), FileBytes(expected)) << c.name;
    CloseBook();
  }
}

// The first entry of the move that is not excluded is credited.
TEST_F(BookLearningTest, TheFirstEntryThatIsNotExcludedIsCredited) {
  const std::vector<std::string> fens = GameFens();
  const std::string path = dir_.File("twice.obk"), expected = dir_.File("twice-expected.obk");
  ASSERT_TRUE(MakeBook(path, 1,
                       {BookLine(fens[0], "e2e4", 255, 255), BookLine(fens[0], "e2e4", 1, 1),
                        BookLine(fens[0], "e2e4", 0, 0)}));
  ASSERT_TRUE(MakeBook(expected, 1,
                       {BookLine(fens[0], "e2e4", 255, 255), BookLine(fens[0], "e2e4", 3, 1),
                        BookLine(fens[0], "e2e4", 0, 0)}));
  ASSERT_TRUE(OpenBookQuietly(path));
  ASSERT_TRUE(PlayMoves({"e2e4", "e7e5"}));
  LearnBookGame(1);
  EXPECT_EQ(FileBytes(path), FileBytes(expected));
}

// Version-0 entries have no statistics: crediting one would overwrite the
// next entry, so nothing is written even when learning is switched on again.
TEST_F(BookLearningTest, AVersionZeroBookIsNeverWritten) {
  const std::vector<std::string> fens = GameFens();
  const std::string path = dir_.File("v0.obk");
  ASSERT_TRUE(MakeBook(path, 0, {BookLine(fens[0], "e2e4", 3, 0), BookLine(fens[0], "d2d4", 3, 0)}));
  const std::vector<uint8_t> before = FileBytes(path);
  ASSERT_TRUE(OpenBookQuietly(path));
  UseBookLearning = 1;
  ASSERT_TRUE(PlayMoves({"e2e4", "e7e5"}));
  LearnBookGame(1);
  EXPECT_EQ(FileBytes(path), before);
}

// ---- through the commands: one credit per game, read-only use ----

class BookLearningCommandTest : public CommandTest {
 protected:
  void TearDown() override {
    CloseBook();
    BookLearningDone = 1;
    CommandTest::TearDown();
  }
  TestDirectory dir_;
};

TEST_F(BookLearningCommandTest, AFinishedGameIsCreditedOnce) {
  // Fool's mate: White, to move and mated, lost with f2f3 and g2g4.
  std::vector<std::string> lines, expectedLines;
  const char *moves[] = {"f2f3", "e7e5", "g2g4", "d8h4"};
  NewGame();
  for (int i = 0; i < 4; i++) {
    BuildFen(0);
    lines.push_back(BookLine(FenText, moves[i], 0, 0));
    expectedLines.push_back(BookLine(FenText, moves[i], 0, i % 2 == 0 ? 2 : 0));
    PlayMoves({moves[i]});
  }
  NewGame();
  const std::string path = dir_.File("mate.obk"), expected = dir_.File("mate-expected.obk");
  ASSERT_TRUE(MakeBook(path, 1, lines));
  ASSERT_TRUE(MakeBook(expected, 1, expectedLines));
  Run("uci");
  Run("setoption name OpeningsBook value " + path);
  Run("ucinewgame");
  EXPECT_EQ(BookLearningDone, 0);
  Run("position startpos moves f2f3 e7e5 g2g4 d8h4");
  EXPECT_EQ(Run("go wtime 1000 btime 1000"), "bestmove 0000\n");
  EXPECT_EQ(FileBytes(path), FileBytes(expected));
  // The same game again: no second credit.
  Run("position startpos moves f2f3 e7e5 g2g4 d8h4");
  Run("go wtime 1000 btime 1000");
  EXPECT_EQ(FileBytes(path), FileBytes(expected));
  EXPECT_EQ(GameLength, 4);
}

TEST_F(BookLearningCommandTest, ABookThatIsOnlyReadKeepsItsBytes) {
  const std::string path = dir_.File("read.obk");
  ASSERT_TRUE(MakeBook(path, 1,
                       {BookLine(START_FEN, "e2e4", 3, 1), BookLine(START_FEN, "d2d4", 0, 0),
                        BookLine("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", "e7e5", 9, 1)}));
  const std::vector<uint8_t> before = FileBytes(path);
  Run("uci");
  Run("setoption name OpeningsBook value " + path);
  for (int i = 0; i < 3; i++) {
    Run("position startpos");
    Run("bkm");
    Run("go wtime 60000 btime 60000");
    Run("position startpos moves e2e4");
    Run("go wtime 60000 btime 60000");
  }
  CloseBook();
  EXPECT_EQ(FileBytes(path), before);
}

}  // namespace
