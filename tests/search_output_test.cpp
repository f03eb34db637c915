// Search output lines: the UCI info, status and multipv lines, the xboard
// thinking line, the principal-variation walk through the transposition
// table, and the console board diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/position_snapshot.h"
#include "tests/search_test_support.h"

namespace {

// The tests drive the engine's output routines against hand-set search globals and compare the
// captured text with whole or partial expected lines. The fixture resets search and game state
// before and after each test, then fixes depth, selective depth, node count and root score so
// every printed field is predictable. Variation tests store table moves by making each move in
// turn and then unmaking all of them, so printing starts from the initial position with the
// entries in place. Position snapshots confirm that walking the variation leaves the board as it
// was, and a helper pins the elapsed time at 150 centiseconds for lines that print a time.
class SearchOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearch();
    NewGame();
    RootGameLength = GameLength;
    PollInterval = POLL_MEDIUM;
    // Lines print depth 10 for this value, one above it.
    Iteration = 9;
    SelDepth = 14;
    // With 1500 ms elapsed, 600000 nodes gives the expected nps of 400000.
    Nodes = 600000;
    TbHits = 0;
    HashUsed = 0;
    RootMoveIndex = 0;
    RootScores[0] = 25;
    LastInfoNodes = 0;
    PostMode = 1;
  }
  void TearDown() override {
    ResetSearch();
    NewGame();
    // MultiPvBlock raises this to 4, and the value outlives the test unless it is restored here.
    MultiPV = 1;
    LastInfoNodes = 0;
  }

  // Stores move as the table move of the current position and makes it.
  static void StoreAndMake(const char *text) {
    Move m = MoveFromText(text);
    ASSERT_NE(m, 0) << text;
    // The entry is stored before the move is made, so it belongs to the position in which the move
    // is played.
    StoreHash(ONE_PLY, m, 0, BOUND_EXACT, 0, 0);
    make_move(m, 1);
  }

  // The line printed by f with the search started 150 centiseconds ago;
  // repeated until the clock did not tick while printing.
  static std::string PrintedAt150(const std::function<void()> &f) {
    std::string text;
    // If the clock ticks during a capture, the time field could read 151 instead of 150, so the
    // capture is retried; after 50 attempts the last text is returned as it is.
    for (int attempt = 0; attempt < 50; attempt++) {
      const int64_t now = ClockCentiseconds();
      SearchStartTime = now - 150;
      text = CaptureOutput(f);
      if (ClockCentiseconds() == now) break;
    }
    return text;
  }

  // A principal variation e2e4 e7e5 g1f3 in the table, e2e4 as root move 0.
  static void StoreMainLine() {
    StoreAndMake("e2e4");
    StoreAndMake("e7e5");
    StoreAndMake("g1f3");
    // Unmaking restores the start position but leaves the three table entries in place for the
    // walk to follow.
    for (int i = 0; i < 3; i++) unmake_move();
    MoveList[0].move = MoveFromText("e2e4");
    MoveListTop = 20;
  }
};

TEST_F(SearchOutput, InfoLineOfTheExample) {
  StoreMainLine();
  // hashfull 120 per mille of the table.
  HashUsed = int(int64_t(TranspositionEntries) * 120 / 1000) + 1;
  const std::string line = PrintedAt150([] { PrintInfo(1, BOUND_EXACT, 1); });
  EXPECT_EQ(line,
            "info depth 10 seldepth 14 score cp 25 nodes 600000 time 1500 hashfull 120 nps 400000 "
            "tbhits 0 pv e2e4 e7e5 g1f3\n");
  // A forced info line restarts the status countdown at 100000 / POLL_MEDIUM.
  EXPECT_EQ(StatusCountdown, 100000 / POLL_MEDIUM);
  EXPECT_EQ(GameLength, 0);
}

TEST_F(SearchOutput, ThinkingLineOfTheExample) {
  StoreMainLine();
  const std::string line = PrintedAt150([] { PrintThinking(1); });
  EXPECT_EQ(line, "10 25 150 600000 e2e4 e7e5 g1f3\n");
}

TEST_F(SearchOutput, ScoreTexts) {
  struct {
    int score;
    const char *uci, *xboard;
  } cases[] = {
      {32699, "mate 1 ", "32766"},      {32695, "mate 3 ", "32762"},
      {-32698, "mate -1 ", "-32765"},   {31000, "cp 31000 ", "31000"},
      {31001, "mate 850 ", "31068"},    {-31001, "mate -850 ", "-31068"},
      {0, "cp 0 ", "0"},                {-25, "cp -25 ", "-25"},
  };
  // With no root move the variation is empty, so only the score fields differ from case to case.
  MoveList[0].move = 0;
  for (const auto &c : cases) {
    RootScores[0] = c.score;
    std::string info = CaptureOutput([] { PrintInfo(1, BOUND_EXACT, 1); });
    EXPECT_NE(info.find(std::string(" score ") + c.uci + "nodes "), std::string::npos) << info;
    std::string thinking = CaptureOutput([] { PrintThinking(1); });
    // The search starts at index 3, just past "10 ", so it finds the space after the score and the
    // prefix holds depth and score only.
    EXPECT_EQ(thinking.substr(0, thinking.find(' ', 3)), std::string("10 ") + c.xboard) << thinking;
  }
}

TEST_F(SearchOutput, BoundsAndTheCurrentMoveVariant) {
  MoveList[0].move = MoveFromText("e2e4");
  MoveList[1].move = MoveFromText("d2d4");
  // currmovenumber is one-based, so index 1 prints as currmove d2d4 currmovenumber 2.
  RootMoveIndex = 1;
  std::string upper = CaptureOutput([] { PrintInfo(1, BOUND_UPPER, 0); });
  EXPECT_NE(upper.find("score cp 25 upperbound nodes"), std::string::npos) << upper;
  std::string lower = CaptureOutput([] { PrintInfo(1, BOUND_LOWER, 0); });
  EXPECT_NE(lower.find("score cp 25 lowerbound nodes"), std::string::npos) << lower;
  EXPECT_NE(lower.find(" tbhits 0 currmove d2d4 currmovenumber 2\n"), std::string::npos) << lower;
  // A bound line carries no pv field.
  EXPECT_EQ(lower.find(" pv"), std::string::npos);
}

TEST_F(SearchOutput, UnforcedInfoLinesNeedNewWork) {
  MoveList[0].move = 0;
  Nodes = 0;
  // At zero nodes an unforced line is still printed.
  EXPECT_NE(CaptureOutput([] { PrintInfo(0, BOUND_EXACT, 1); }), "");
  Nodes = 20000;
  StatusCountdown = 7;
  // At 20000 nodes nothing prints, and the countdown is left untouched.
  EXPECT_EQ(CaptureOutput([] { PrintInfo(0, BOUND_EXACT, 1); }), "");
  EXPECT_EQ(StatusCountdown, 7);
  Nodes = 30000;
  EXPECT_EQ(CaptureOutput([] { PrintInfo(0, BOUND_EXACT, 1); }), "");
  Nodes = 30001;
  // The unforced line returns once the count passes 30000, one node above the quiet case.
  EXPECT_NE(CaptureOutput([] { PrintInfo(0, BOUND_EXACT, 1); }), "");
  // A new search starts below the last line's count.
  Nodes = 100;
  // A count below the last printed one means a fresh search, so the line prints at once.
  EXPECT_NE(CaptureOutput([] { PrintInfo(0, BOUND_EXACT, 1); }), "");
}

TEST_F(SearchOutput, StatusLine) {
  HashUsed = 0;
  Nodes = 0;
  std::string at0 = CaptureOutput([] { PrintUciStatus(); });
  EXPECT_EQ(at0.substr(0, 9), "info nps ");
  EXPECT_NE(at0.find(" nodes 0 tbhits 0 hashfull 0\n"), std::string::npos) << at0;
  Nodes = 150000;
  StatusCountdown = 0;
  // With the countdown at zero and 150000 nodes nothing prints, yet the countdown is reloaded.
  EXPECT_EQ(CaptureOutput([] { PrintUciStatus(); }), "");
  EXPECT_EQ(StatusCountdown, 100000 / POLL_MEDIUM);
  Nodes = 200001;
  TbHits = 3;
  std::string late = CaptureOutput([] { PrintUciStatus(); });
  EXPECT_NE(late.find(" nodes 200001 tbhits 3 hashfull 0\n"), std::string::npos) << late;
}

TEST_F(SearchOutput, MultiPvBlock) {
  MultiPV = 4;
  MoveListTop = 3;
  MoveList[0].move = MoveFromText("e2e4");
  MoveList[1].move = MoveFromText("d2d4");
  MoveList[2].move = MoveFromText("g1f3");
  RootScores[0] = 40;
  // MATE - 5 prints as mate 3.
  RootScores[1] = MATE - 5;
  RootScores[2] = -12;
  RootMoveIndex = 2;
  std::string block = CaptureOutput([] { PrintMultiPvInfo(1, BOUND_LOWER); });
  // One line per root move (three, fewer than MultiPV), the bound on line 2.
  std::vector<std::string> lines;
  // The text is split on newlines; any text after the last newline is dropped.
  for (size_t at = 0, end; (end = block.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(block.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << block;
  EXPECT_EQ(lines[0].substr(0, 50), "info multipv 1 depth 10 seldepth 14 score cp 40 no");
  EXPECT_NE(lines[1].find("score mate 3 lowerbound nodes"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("score cp -12 nodes"), std::string::npos) << lines[2];
  for (const std::string &l : lines)
    EXPECT_NE(l.find(" currmove g1f3 currmovenumber 3 pv "), std::string::npos) << l;
  // Each line's variation ends with that line's own root move.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 5), " d2d4");
  // Quiet while 0 < Nodes <= 50000.
  Nodes = 50000;
  EXPECT_EQ(CaptureOutput([] { PrintMultiPvInfo(0, BOUND_EXACT); }), "");
  // Two legal root moves give two lines.
  MoveListTop = 2;
  Nodes = 50001;
  block = CaptureOutput([] { PrintMultiPvInfo(0, BOUND_EXACT); });
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 2);
}

TEST_F(SearchOutput, ThinkingNeedsPostAndWork) {
  MoveList[0].move = 0;
  PostMode = 0;
  // With posting off, even a forced call prints nothing.
  EXPECT_EQ(CaptureOutput([] { PrintThinking(1); }), "");
  PostMode = 1;
  Nodes = 100000;
  EXPECT_EQ(CaptureOutput([] { PrintThinking(0); }), "");
  Nodes = 100001;
  // An unforced thinking line needs more than 100000 nodes, or a count of zero.
  EXPECT_NE(CaptureOutput([] { PrintThinking(0); }), "");
  Nodes = 0;
  EXPECT_NE(CaptureOutput([] { PrintThinking(0); }), "");
}

TEST_F(SearchOutput, VariationWalkStopsAtTwentyMovesOnACycle) {
  // Knights going back and forth: the stored moves repeat for ever.
  StoreAndMake("g1f3");
  StoreAndMake("g8f6");
  StoreAndMake("f3g1");
  StoreAndMake("f6g8");
  for (int i = 0; i < 4; i++) unmake_move();
  MoveList[0].move = MoveFromText("g1f3");
  const PositionSnapshot before = PositionSnapshot::Take();
  std::string pv = CaptureOutput([] { PrintPV(0); });
  // One space precedes every printed move, so the space count equals the number of moves the walk
  // printed.
  EXPECT_EQ(std::count(pv.begin(), pv.end(), ' '), PV_WALK_LIMIT) << pv;
  EXPECT_EQ(pv.substr(0, 20), " g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(before.Difference(PositionSnapshot::Take()), "");
}

TEST_F(SearchOutput, VariationWalkNeverMakesAMoveThatDoesNotFit) {
  // A table entry whose move belongs to another position (a key collision):
  // the walk ends before it.
  Move e2e4 = MoveFromText("e2e4");
  make_move(e2e4, 1);
  // The entry is stored with black to move, but the move is a white queen move, so the walk must
  // reject it.
  StoreHash(ONE_PLY, MakeMove(D1, H5, QUEEN, EMPTY, EMPTY), 0, BOUND_EXACT, 0, 0);
  unmake_move();
  MoveList[0].move = e2e4;
  PonderMove = 0;
  const PositionSnapshot before = PositionSnapshot::Take();
  EXPECT_EQ(CaptureOutput([] { PrintPV(0); }), " e2e4");
  // Only the root move is printed, so no second move exists to become the ponder move.
  EXPECT_EQ(PonderMove, 0);
  EXPECT_EQ(before.Difference(PositionSnapshot::Take()), "");
}

TEST_F(SearchOutput, VariationWalkSetsThePonderMove) {
  StoreMainLine();
  PonderMove = 0;
  EXPECT_EQ(CaptureOutput([] { PrintPV(0); }), " e2e4 e7e5 g1f3");
  make_move(MoveFromText("e2e4"), 1);
  // The ponder move is the variation's second move, the reply to the root move.
  EXPECT_EQ(PonderMove, MoveFromText("e7e5"));
  unmake_move();
}

TEST_F(SearchOutput, NoTableMeansNoWalkAndNoFillRate) {
  StoreMainLine();
  const int entries = TranspositionEntries;
  // With no table, hashfull reads 0 whatever HashUsed holds, and the variation shrinks to the root
  // move; the size is restored right after printing.
  TranspositionEntries = 0;
  HashUsed = 5;
  std::string line = CaptureOutput([] { PrintInfo(1, BOUND_EXACT, 1); });
  TranspositionEntries = entries;
  EXPECT_NE(line.find(" hashfull 0 "), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 9), " pv e2e4\n");
}

TEST_F(SearchOutput, BoardDiagram) {
  // Rank 8 is printed first, and each black piece carries a leading asterisk instead of a space.
  std::string board = CaptureOutput([] { PrintBoard(); });
  EXPECT_EQ(board,
            "*R*N*B*Q*K*B*N*R\n"
            "*P*P*P*P*P*P*P*P\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " P P P P P P P P\n"
            " R N B Q K B N R\n");
}

} // namespace
