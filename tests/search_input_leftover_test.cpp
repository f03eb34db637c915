// Lines a ponder or analysis search cannot act on: outside UCI they end that
// search and wait for the interpreter, which runs them as if they had come
// after it; no line is lost. The engine's own search and UCI drop them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/search_test_support.h"

namespace {

enum SearchKind { OWN_SEARCH, PONDERING, ANALYSIS, UCI_PONDER };

struct LeftoverCase {
  const char *name;
  SearchKind kind;
  std::string input;
  std::string left;  // InputBuffer afterwards
  int abort, miss, undo;
};

void PrintTo(const LeftoverCase &c, std::ostream *out) { *out << c.name; }

const std::string LONG_LINE = std::string(POLL_LINE_SIZE + 100, 'z') + "\n";

const LeftoverCase LeftoverCases[] = {
    {"RemoveWhilePondering", PONDERING, "remove\ntime 100\n", "remove\ntime 100\n", 1, 1, 0},
    {"LevelWhilePondering", PONDERING, "level 0 1 0\nbrd\n", "level 0 1 0\nbrd\n", 1, 1, 0},
    {"UndoWhilePondering", PONDERING, "undo\n", "undo\n", 1, 1, 0},
    // Search-time commands before it still act; the line waits.
    {"ClockThenMovesWhilePondering", PONDERING, "otim 10\nmoves\n", "moves\n", 1, 1, 0},
    {"EmptyLineWhilePondering", PONDERING, "\n", "\n", 1, 1, 0},
    {"OverlongLineWaitsWhole", PONDERING, LONG_LINE, LONG_LINE, 1, 1, 0},
    {"BrdDuringAnalysis", ANALYSIS, "brd\n", "brd\n", 1, 0, 0},
    {"UndoDuringAnalysisIsTheLoops", ANALYSIS, "undo\n", "", 1, 0, 1},
    {"OwnSearchDropsIt", OWN_SEARCH, "remove\nlevel 0 1 0\n", "", 0, 0, 0},
    {"UciDropsIt", UCI_PONDER, "position startpos\ngo depth 3\n", "", 0, 0, 0},
};

class SearchInputLeftover : public ::testing::TestWithParam<LeftoverCase> {
 protected:
  void SetUp() override {
    ResetSearch();
    NewGame();
    UndoRequested = 0;
  }
  void TearDown() override {
    ResetSearch();
    Analyzing = 0;
    UndoRequested = 0;
    NewGame();
  }
  PipedStdin input_;
};

TEST_P(SearchInputLeftover, EndsThePonderOrAnalysisSearchAndWaits) {
  const LeftoverCase &c = GetParam();
  PonderingNow = c.kind == PONDERING;
  Analyzing = c.kind == ANALYSIS;
  UciMode = UciPonder = c.kind == UCI_PONDER;
  PendingMove = 7;
  input_.Send(c.input);
  // Twice: a second poll before the search has unwound changes nothing.
  EXPECT_EQ(CaptureOutput([] { CheckInput(); }), "");
  CheckInput();
  EXPECT_EQ(std::string(InputBuffer), c.left);
  EXPECT_EQ(AbortSearch, c.abort);
  EXPECT_EQ(PonderMiss, c.miss);
  EXPECT_EQ(PendingMove, c.miss ? 0 : 7);
  EXPECT_EQ(UndoRequested, c.undo);
}

INSTANTIATE_TEST_SUITE_P(Table, SearchInputLeftover, ::testing::ValuesIn(LeftoverCases),
                         [](const ::testing::TestParamInfo<LeftoverCase> &p) { return std::string(p.param.name); });

// The whole dialogue of a GUI that takes a move back while the engine
// ponders, through the command interpreter as the main loop runs it.
class PonderTakeBack : public ::testing::Test {
 protected:
  static const int LINE_WAIT_MS = 5000;
  void SetUp() override {
    ResetSearch();
    NewGame();
    PonderEnabled = 1;
    Pondering = 1;
    OwnTime = OpponentTime = 100;  // short searches of the engine's own moves
    SearchCount = 2;
  }
  void TearDown() override {
    ResetSearch();
    PonderEnabled = 0;
    NewGame();
  }
  // Runs line as a command, then the next count lines of the input.
  static void Commands(const char *line, int count) {
    strcpy(CommandLine, line);
    ProcessCommand();
    for (int i = 0; i < count; i++) {
      // A line lost on the way fails the test instead of waiting forever.
      for (int waited = 0; !InputAvailable() && waited < LINE_WAIT_MS; waited++) usleep(1000);
      ASSERT_TRUE(InputAvailable()) << "line " << i + 1 << " of " << count << " never came";
      ASSERT_EQ(ReadInputLine(CommandLine, int(sizeof CommandLine)), 1);
      ProcessCommand();
    }
  }
  // The reply to the n-th "Hint:" line.
  static Conversation::Reply OnHints(std::vector<std::string> replies) {
    auto hints = std::make_shared<size_t>(0);
    return [hints, replies](const std::string &line, PipedStdin &input) {
      if (line.compare(0, 6, "Hint: ") != 0) return;
      input.Send(*hints < replies.size() ? replies[*hints] : "force\n");
      ++*hints;
    };
  }
  static std::vector<std::string> Moves(const std::vector<std::string> &lines) {
    std::vector<std::string> moves;
    for (const std::string &l : lines)
      if (l.compare(0, 5, "move ") == 0) moves.push_back(l.substr(5));
    return moves;
  }
  Conversation talk_;
};

TEST_F(PonderTakeBack, RemoveThenAnotherMoveIsAnsweredOnTheGuisBoard) {
  auto lines = talk_.Run([] { Commands("e2e4", 4); },
                         OnHints({"remove\ntime 100\notim 100\nd2d4\n", "force\n"}));
  const std::vector<std::string> moves = Moves(lines);
  ASSERT_EQ(moves.size(), 2u);
  // The game is 1. d4 and the engine's answer, legal after d4 alone.
  ASSERT_EQ(GameLength, 2);
  EXPECT_EQ(TextOfMove(GameHistory[0].move), "d2d4");
  EXPECT_EQ(TextOfMove(GameHistory[1].move), moves[1]);
  EXPECT_EQ(ForceMode, 1);
  NewGame();
  make_move(MoveFromText("d2d4"), 1);
  EXPECT_NE(MoveFromText(moves[1].c_str()), 0) << moves[1];
}

TEST_F(PonderTakeBack, UndoAndBrdRunAfterThePonderSearch) {
  auto lines = talk_.Run([] { Commands("e2e4", 2); }, OnHints({"brd\nundo\n"}));
  const std::vector<std::string> moves = Moves(lines);
  ASSERT_EQ(moves.size(), 1u);
  // "brd" shows the game without the predicted move: e2e4 and the answer.
  Move answer = GameHistory[1].move;
  EXPECT_EQ(TextOfMove(answer), moves[0]);
  std::vector<std::string> board(lines.end() - 8, lines.end());
  const int to = MoveTo(answer);
  EXPECT_EQ(board[7 - RankOf(to)][2 * FileOf(to)], '*');
  EXPECT_EQ(board[4], " . . . . P . . .");
  // "undo" took the answer back: e2e4 alone, Black to move, nothing played.
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(TextOfMove(GameHistory[0].move), "e2e4");
  EXPECT_EQ(SideToMove, BLACK);
  EXPECT_EQ(PonderingNow, 0);
}

} // namespace
