// The built program with a book and a learning file in its working
// directory: what start-up opens and reports, a credit written by one run
// and read by the next, and learning files it must not use.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "tests/book_test_support.h"

namespace {

class BookProgramTest : public ::testing::Test {
 protected:
  // Runs the program in the scratch directory; its output.
  std::string Run(const std::string &input) {
    WriteBytes(dir_.File("input.txt"), std::vector<uint8_t>(input.begin(), input.end()));
    const std::string command = "cd '" + dir_.Path() + "' && '" QR_BINARY_DIR
                                "/quillrand64' < input.txt > output.txt 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << input;
    return FileText(dir_.File("output.txt"));
  }
  void Settings(const std::string &text) {
    WriteBytes(dir_.File("Quillrand.ini"), std::vector<uint8_t>(text.begin(), text.end()));
  }
  static bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
  }
  TestDirectory dir_;
};

TEST_F(BookProgramTest, StartUpOpensTheBookAndCreatesTheLearningFile) {
  ASSERT_TRUE(MakeBook(dir_.File("Book.obk"), 1, {BookLine(START_FEN, "e2e4", 0, 0)}));
  Settings("Learning = on\nUseLearningData = on\n");
  const std::string out = Run("uci\nposition startpos\ngo wtime 60000 btime 60000\nquit\n");
  EXPECT_TRUE(Contains(out, "Error loading values.txt\n1 nodes in openings book\nTransposition size"))
      << out;
  EXPECT_TRUE(Contains(out, "\nbestmove e2e4\n")) << out;
  EXPECT_EQ(FileBytes(dir_.File("Learn.lr1")).size(), 262167u);
  // A book named in the settings is opened instead; its name may hold blanks.
  ASSERT_TRUE(MakeBook(dir_.File("my book.obk"), 1,
                       {BookLine(START_FEN, "d2d4", 0, 0), BookLine(START_FEN, "c2c4", 255, 255)}));
  Settings("OpeningsBook = my book.obk\n");
  const std::string named = Run("bkm\nquit\n");
  EXPECT_TRUE(Contains(named, "Error loading values.txt\n1 nodes in openings book\nTransposition size"))
      << named;
  EXPECT_TRUE(Contains(named, "2 moves from current pos in book:\nd2d4 ?\nc2c4 -\n")) << named;
}

// A draw credited at "ucinewgame" by one run is listed by the next.
TEST_F(BookProgramTest, TheNextRunReadsWhatThisOneWrote) {
  ASSERT_TRUE(MakeBook(dir_.File("Book.obk"), 1, {BookLine(START_FEN, "e2e4", 0, 0)}));
  const std::vector<uint8_t> before = FileBytes(dir_.File("Book.obk"));
  Run("uci\nucinewgame\nposition startpos\ngo wtime 60000 btime 60000\n"
      "position startpos moves e2e4 e7e5 g1f3\nucinewgame\nquit\n");
  const std::vector<uint8_t> after = FileBytes(dir_.File("Book.obk"));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.end() - 2),
            std::vector<uint8_t>(before.begin(), before.end() - 2));
  EXPECT_EQ(after[after.size() - 2], 1);
  EXPECT_EQ(after[after.size() - 1], 1);
  const std::string out = Run("bkm\nquit\n");
  EXPECT_TRUE(Contains(out, "1 moves from current pos in book:\ne2e4 50% (not less than 1 game(s))\n"))
      << out;
}

TEST_F(BookProgramTest, ALearningFileShorterThanItsHeaderIsNotUsed) {
  Settings("UseLearningData = on\n");
  WriteBytes(dir_.File("Learn.lr1"), std::vector<uint8_t>(23, 'x'));
  const std::string out = Run("quit\n");
  EXPECT_TRUE(Contains(out, "Pondering = on\n\nInvalid learning file \"Learn.lr1\"\n")) << out;
  EXPECT_EQ(FileBytes(dir_.File("Learn.lr1")), std::vector<uint8_t>(23, 'x'));
}

}  // namespace
