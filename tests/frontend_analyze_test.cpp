// xboard analyze mode: a transcript as an interface sends it, with lines that
// arrive during a search and lines read between searches, and the position
// it leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend_command_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Thinking lines start with their depth; the rest is the mode's own output.
std::vector<std::string> WithoutThinking(const std::vector<std::string> &lines) {
  std::vector<std::string> kept;
  for (const std::string &l : lines)
    if (l.empty() || l[0] < '0' || l[0] > '9') kept.push_back(l);
  return kept;
}

class FrontendAnalyze : public CommandTest {
 protected:
  void TearDown() override {
    Analyzing = 0;
    CommandTest::TearDown();
  }
};

TEST_F(FrontendAnalyze, TranscriptSteersTheAnalysisAndLeavesItsPosition) {
  // Every line waits from the start: a search reads one at its first poll,
  // and a line that ends it without a request is read by the loop itself.
  Send("e2e4\n"   // during search 1: made
       "?\n"      // ends search 2; the loop reads the next line
       ".\n"      // between searches: the idle status line
       "e7e5\n"   // during search 3: made
       "?\n"      // ends search 4
       "g1f3\n"   // between searches: made, with its message
       "undo\n"   // during search 5: takes g1f3 back
       "a1a5\n"   // during search 6: not legal, ends it
       "a1a6\n"   // between searches: not legal
       ".\n"      // during search 7: the real status; the search goes on
       "brd\n"    // ends search 7 and is read by the loop, which ignores it
       "?\n"      // ends search 8
       "undo\n"   // between searches: takes e7e5 back
       "new\n"    // during search 9: the initial position
       "d2d4\n"   // during search 10: made
       "?\n"      // ends search 11
       "new\n"    // between searches
       "c2c4\n"   // during search 12: made
       "exit\n"   // during search 13: the mode ends
       "mvd\n");  // left for the main loop
  PostMode = 1;
  const std::vector<std::string> lines = WithoutThinking(Lines(Run("analyze")));

  ASSERT_EQ(lines.size(), 5u) << Run("brd");
  EXPECT_EQ(lines[0], "stat01: 0 0 0 0 0");
  EXPECT_EQ(lines[1], "# move maked...");
  EXPECT_EQ(lines[2], "Illegal move: a1a5");
  EXPECT_EQ(lines[3], "Illegal move: a1a6");
  // After 1. e4 e5: 29 root moves, the first of them being searched.
  int elapsed, nodes, depth, left, total;
  char move[8] = {0};
  ASSERT_EQ(sscanf(lines[4].c_str(), "stat01: %d %d %d %d %d %7s", &elapsed, &nodes, &depth, &left,
                   &total, move), 6) << lines[4];
  EXPECT_GE(elapsed, 0);
  EXPECT_GT(nodes, 0);
  EXPECT_GE(depth, 2);
  EXPECT_EQ(total, 30);
  EXPECT_GE(left, 1);
  EXPECT_LE(left, 29);

  // The game is 1. c4 alone; the mode is over and the next line waits.
  ASSERT_EQ(GameLength, 1);
  char text[8];
  EXPECT_STREQ(MoveToText(text, GameHistory[0].move), "c2c4");
  EXPECT_EQ(SideToMove, BLACK);
  EXPECT_EQ(Analyzing, 0);
  EXPECT_STREQ(InputBuffer, "mvd\n");
}

TEST_F(FrontendAnalyze, PositionWithoutMovesWaitsForALine) {
  // Checkmate: every search ends at once with the result, and the loop
  // waits for lines of its own; "exit" between searches ends the mode.
  Run("loadfen 7k/6Q1/6K1/8/8/8/8/8 b - -");
  Send(".\nundo\nexit\n");
  EXPECT_EQ(Run("analyze"),
            "1-0 {White mates}\nstat01: 0 0 0 0 0\n1-0 {White mates}\n1-0 {White mates}\n");
  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(MenCount, 3);
}

TEST_F(FrontendAnalyze, LinesBetweenSearchesAreMatchedAsTheLoopDefines) {
  // Between searches only the lower-case words count: EXIT is no exit, and
  // a move with a promotion letter is read with it.
  Run("loadfen 7k/4P3/8/8/8/8/8/K7 w - -");
  // The position after e8=Q+ is a mate-free ending; "?" ends each search.
  Send("?\nEXIT\n?\ne7e8q\n?\nnew\n?\nexit\n");
  const std::vector<std::string> lines = WithoutThinking(Lines(Run("analyze")));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "# move maked...");
  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(MenCount, 32);
}

} // namespace
