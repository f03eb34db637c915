// The built program fed by a script: its input ends right behind the last
// command, while a search may still be running. Every search answers as it
// would with the input open, and the program then ends with status 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/scratch_directory.h"

namespace {

struct EndCase {
  const char *name;
  const char *input;
  // Lines the output must hold, each given by its start, separated by "|".
  const char *lines;
  // The least node count of the last UCI info line (0: not checked).
  long minNodes;
};

const EndCase EndCases[] = {
    // Searches with a limit of their own go on to it.
    {"UciDepth", "uci\nposition startpos\ngo depth 6\n", "info depth 6 |bestmove ", 0},
    {"UciNodes", "uci\nposition startpos\ngo nodes 30000\n", "bestmove ", 30000},
    {"UciMoveTime", "uci\nposition startpos\ngo movetime 300\n", "bestmove ", 0},
    {"UciClock", "uci\nposition startpos\ngo wtime 3000 btime 3000\n", "bestmove ", 0},
    {"XboardDepth", "xboard\nnew\npost\nsd 8\ngo\n", "8 |move ", 0},
    {"XboardClock", "xboard\nnew\nlevel 40 1 0\ntime 3000\notim 3000\ngo\n", "move ", 0},
    {"ConsoleDepth", "sd 5\ne2e4\n", "move ", 0},
    // Searches that would wait for a line are stopped, and answer.
    {"UciInfinite", "uci\nposition startpos\ngo infinite\n", "bestmove ", 0},
    {"UciPonder", "uci\nposition startpos moves e2e4\ngo ponder wtime 60000 btime 60000\n",
     "bestmove ", 0},
    {"UciInfiniteEndedByMate",
     "uci\nposition fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo infinite\n", "bestmove a1a8", 0},
    {"XboardWithoutLimit", "xboard\nnew\ngo\n", "move ", 0},
    {"ConsoleWithoutLimit", "e2e4\n", "move ", 0},
    {"XboardAnalysis", "xboard\npost\nanalyze\ne2e4\n", "", 0},
    {"XboardAnalysisOfAMate", "xboard\npost\nloadfen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\nanalyze\n", "", 0},
    // Modes that read input themselves end with it.
    {"EditCutShort", "xboard\nedit\n#\nKe1\nk", "Error", 0},
    {"HelpPause", "help\n", "", 0},
};

class FrontendEndOfInput : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Enter()); }
  void TearDown() override { dir_.Leave(); }
  ScratchDirectory dir_;
};

// 1 when a line of text starts with start.
bool HasLineStarting(const std::string &text, const std::string &start) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, start.size(), start) == 0) return true;
  return false;
}

long LastInfoNodes(const std::string &text) {
  std::istringstream in(text);
  std::string line;
  long nodes = -1;
  while (std::getline(in, line)) {
    size_t at = line.find(" nodes ");
    if (line.compare(0, 5, "info ") == 0 && at != std::string::npos) nodes = std::stol(line.substr(at + 7));
  }
  return nodes;
}

TEST_P(FrontendEndOfInput, SearchAnswersAndTheProgramEnds) {
  const EndCase &c = GetParam();
  ScratchDirectory::Write("input.txt", c.input);
  // A program that waits for ever is cut off, and the case fails.
  const int raw = std::system("timeout -k 5 120 '" QR_BINARY_DIR "/quillrand64' < input.txt > output.txt");
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::string out = ScratchDirectory::Read("output.txt");
  EXPECT_EQ(status, 0) << out;

  std::istringstream wanted(c.lines);
  std::string start;
  while (std::getline(wanted, start, '|'))
    EXPECT_TRUE(HasLineStarting(out, start)) << "no line starting \"" << start << "\" in\n" << out;
  if (c.minNodes > 0) {
    EXPECT_GE(LastInfoNodes(out), c.minNodes) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FrontendEndOfInput, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase> &p) { return std::string(p.param.name); });

} // namespace
