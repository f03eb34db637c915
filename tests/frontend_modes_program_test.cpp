// The edit and analyze modes and the developer commands through the built
// program, its standard input a file as a pipe from an interface would give
// it, in a working directory of its own.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "tests/scratch_directory.h"

namespace {

class FrontendModesProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Enter()); }
  void TearDown() override { dir_.Leave(); }

  // The program's output after its start-up report, and its exit status.
  static std::string RunProgram(const std::string &input, int *status) {
    ScratchDirectory::Write("input.txt", input);
    const int raw = std::system("'" QR_BINARY_DIR "/quillrand64' < input.txt > output.txt");
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string out = ScratchDirectory::Read("output.txt");
    const std::string reportEnd = "No EGTB files found\n";
    const size_t cut = out.find(reportEnd);
    return cut == std::string::npos ? out : out.substr(cut + reportEnd.size());
  }

  ScratchDirectory dir_;
};

TEST_F(FrontendModesProgram, EditSetsUpAPositionAndTheMainLoopGoesOn) {
  int status = -1;
  EXPECT_EQ(RunProgram("xboard\nedit\n#\nKe1\nRh1\nRa2\nc\nKe8\nRa8\n.\nmvd\nbrd\nquit\n", &status),
            "castling flags = 9\n"
            "*R . . .*K . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " R . . . . . . .\n"
            " . . . . K . . R\n");
  EXPECT_EQ(status, 0);
}

TEST_F(FrontendModesProgram, AnalyzeFollowsTheTranscriptUntilExit) {
  int status = -1;
  const std::string out =
      RunProgram("xboard\nnopost\nanalyze\ne2e4\n?\n.\nc7c5\n?\ng1f3\nundo\nexit\nbrd\nquit\n", &status);
  EXPECT_EQ(out,
            "stat01: 0 0 0 0 0\n"
            "# move maked...\n"
            "*R*N*B*Q*K*B*N*R\n"
            "*P*P .*P*P*P*P*P\n"
            " . . . . . . . .\n"
            " . .*P . . . . .\n"
            " . . . . P . . .\n"
            " . . . . . . . .\n"
            " P P P P . P P P\n"
            " R N B Q K B N R\n");
  EXPECT_EQ(status, 0);
}

TEST_F(FrontendModesProgram, EpdListingAndItsMissingFile) {
  ScratchDirectory::Write("one.epd", "4k3/8/8/8/8/8/8/3QK3 w - -\n");
  int status = -1;
  const std::string out = RunProgram("epdevl missing.epd\nepdevl one.epd\nquit\n", &status);
  EXPECT_EQ(out.substr(0, 34), "Error opening file missing.epd...\n");
  EXPECT_GT(std::stoi(out.substr(34)), 800);  // a queen up
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ScratchDirectory::Read("out.epd"), "");
}

TEST_F(FrontendModesProgram, PgnRunMissingFileAndOverlongMove) {
  int status = -1;
  EXPECT_EQ(RunProgram("pgneval\nquit\n", &status), "Error opening file c:\\work\\source.pgn...\n");
  EXPECT_EQ(status, 0);

  // A token of 15 characters ends the program at once with status 2.
  ScratchDirectory::Write("c:\\work\\source.pgn",
                          "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3xe5xd4xc3xb2 Nc6 1-0\n");
  EXPECT_EQ(RunProgram("pgneval\nmvd\nquit\n", &status),
            "Error parsing move (move too long): Nf3xe5xd4xc3xb2...\n");
  EXPECT_EQ(status, 2);

  // A game the run can read writes its lines next to it.
  ScratchDirectory::Write("c:\\work\\source.pgn",
                          "[Result \"0-1\"]\n[PlyCount \"12\"]\n\n1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 "
                          "Qc7 5. bxc8=Q+ Qxc8 6. Nf3 Nbd7 0-1\n");
  EXPECT_EQ(RunProgram("pgneval\nquit\n", &status), "");
  EXPECT_EQ(status, 0);
  const std::string csv = ScratchDirectory::Read("c:\\work\\my_eval.csv");
  EXPECT_EQ(csv.substr(0, 2), "2;") << csv;
  EXPECT_NE(csv.find(";rnq1kb1r/p3pppp/5n2/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - ;"), std::string::npos) << csv;
}

} // namespace
