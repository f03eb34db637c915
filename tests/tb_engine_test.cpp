// The tablebases through the engine's commands: "setoption name NalimovPath"
// with a folder of generated tables, then positions searched to depth 2
// report the exact distance to mate; "egtbstat"; and the start-up report of
// the program itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "frontend_command_fixture.h"
#include "tablebases/tablebases.h"
#include "tests/tb_test_support.h"

namespace {

class TbEngineTest : public CommandTest {
 protected:
  void TearDown() override {
    tbtest::ForgetTablebases();
    CommandTest::TearDown();
  }

  // The score of the last info line of "go depth 2".
  std::string ScoreOf(const std::string &fen) {
    Run("position fen " + fen);
    const std::string out = Run("go depth 2");
    static const std::regex SCORE("score (mate -?[0-9]+|cp -?[0-9]+)");
    std::string last;
    for (std::sregex_iterator i(out.begin(), out.end(), SCORE), end; i != end; ++i) last = (*i)[1];
    EXPECT_NE(out.find("bestmove"), std::string::npos) << out;
    return last;
  }

  // Mates at their true distances, from both sides and in both colour
  // orientations, with the tables of a folder.
  void CheckDistancesToMate(const std::string &tables) {
    Run("uci");
    EXPECT_EQ(Run("setoption name NalimovPath value " + tables), "");
    EXPECT_EQ(TbMaxMen, 4);
    EXPECT_EQ(TbCache.slots, 126);
    const struct {
      const char *fen, *score;
    } cases[] = {
        {"8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", "mate 10"},   // the longest KQK win
        {"8/8/8/8/8/2k5/1R6/K7 w - - 0 1", "mate 16"},   // the longest KRK win
        {"8/8/8/8/8/4k3/8/KQ6 b - - 0 1", "mate -9"},    // the lone king to move
        {"8/8/8/8/8/8/8/KRk5 b - - 0 1", "mate -15"},
        {"k7/1q6/8/8/5K2/8/8/8 b - - 0 1", "mate 10"},   // colours reversed
        {"k7/1r6/2K5/8/8/8/8/8 b - - 0 1", "mate 16"},
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "mate 1"},
        {"k7/8/1K6/8/8/8/8/3Q3r w - - 0 1", "mate 1"},     // kqkr
        {"8/8/3k4/8/8/8/3P4/3K4 w - - 0 1", "cp 0"},      // kpk: a draw at any depth
    };
    for (const auto &c : cases) {
      // Nothing from an earlier search: probe results stay in the hash table.
      ClearHash();
      EXPECT_EQ(ScoreOf(c.fen), c.score) << tables << ": " << c.fen;
      EXPECT_GT(TbHits, 0) << tables << ": " << c.fen;
    }
  }
};

TEST_F(TbEngineTest, UciSearchesReportTheDistanceToMate) { CheckDistancesToMate(tbtest::GeneratedTables()); }

// The same through compressed files: the cache decodes their blocks.
TEST_F(TbEngineTest, CompressedTablesGiveTheSameDistances) {
  CheckDistancesToMate(tbtest::CompressedTables());
  EXPECT_NE(SharedDecodeBlock, nullptr);
  EXPECT_NE(tb_desc[tbtest::RowOf("kqkr")].decode[1][0], nullptr);
  ASSERT_NE(TbDecodeBytes, 0);
  EXPECT_EQ(Run("egtbstat"), "UseEGTB = TRUE\ntb_path = " + tbtest::CompressedTables() + "\n" +
                                 tbtest::FoundReport("4 piece EGTB files found"));
}

TEST_F(TbEngineTest, CacheOptionAndStatus) {
  Run("uci");
  Run("setoption name NalimovPath value " + tbtest::GeneratedTables());
  EXPECT_EQ(Run("setoption name NalimovCache value 2"), "");
  EXPECT_EQ(EGTBHashSize, 2 * 1048576);
  EXPECT_EQ(TbMaxMen, 4);
  EXPECT_EQ(ScoreOf("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1"), "mate 10");
  EXPECT_EQ(Run("egtbstat"), "UseEGTB = TRUE\ntb_path = " + tbtest::GeneratedTables() + "\n" +
                                 tbtest::FoundReport("4 piece EGTB files found"));
  // A path without tables.
  Run("setoption name NalimovPath value /nonexistent");
  EXPECT_EQ(TbMaxMen, 0);
  EXPECT_EQ(EGTBHashSize, 2 * 1048576);
  EXPECT_EQ(Run("egtbstat"), "UseEGTB = TRUE\ntb_path = /nonexistent\n" + tbtest::FoundReport("No EGTB files found"));
  // With tablebases off the options change nothing.
  UseEGTB = 0;
  Run("setoption name NalimovPath value " + tbtest::GeneratedTables());
  EXPECT_EQ(TbMaxMen, 0);
  EXPECT_EQ(Run("egtbstat"), "UseEGTB = FALSE\ntb_path = /nonexistent\n" + tbtest::FoundReport("No EGTB files found"));
}

// The program itself: tables in "tablebases" of the working directory, the
// default path.
TEST(TbProgramTest, StartUpReportsTheTablesFound) {
  tbtest::ScratchDir dir;
  const std::string tables = dir.Sub("tablebases");
  dir.CopyGenerated("kqk.nbw", tables);
  dir.CopyGenerated("kqk.nbb", tables);
  {
    std::ofstream input(dir / "input.txt");
    input << "egtbstat\nuci\nposition fen 8/8/8/5k2/8/8/1Q6/K7 w - - 0 1\ngo depth 2\nquit\n";
  }
  const std::string command = "cd '" + dir.path() + "' && '" QR_BINARY_DIR "/quillrand64' < input.txt > output.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  std::ifstream file(dir / "output.txt");
  std::stringstream out;
  out << file.rdbuf();
  const std::string text = out.str();
  EXPECT_NE(text.find("EGTB path = \"tablebases\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Pondering = on\n\n3 piece EGTB files found\n"), std::string::npos) << text;
  EXPECT_NE(text.find("UseEGTB = TRUE\ntb_path = tablebases\n3 piece EGTB files found\n"), std::string::npos) << text;
  EXPECT_NE(text.find("option name NalimovPath type string default tablebases\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" score mate 10 "), std::string::npos) << text;
}

// Directories and named pipes under table names, in the default folder at
// start-up and in a folder the UCI option names: the program answers,
// reports only the real tables and probes them. Every run is bounded by
// timeout(1): opening a pipe for reading would hold the program for ever.
TEST(TbProgramTest, DirectoriesAndPipesNamedLikeTablesAreSkipped) {
  enum Kind { GENERATED, COMPRESSED, DIRECTORY, FIFO };
  const struct {
    const char *what;
    std::vector<std::pair<const char *, Kind>> entries;
    const char *found;
    const char *fen, *score;  // a position the tables score, and its score
  } cases[] = {
      {"directories beside a real table",
       {{"kqk.nbw", GENERATED}, {"kqk.nbb", GENERATED}, {"krk.nbw", DIRECTORY}, {"krnknn.nbw", DIRECTORY},
        {"kqkr.nbw.emd", DIRECTORY}},
       "3 piece EGTB files found", "8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", "mate 10"},
      {"pipes beside a real table",
       {{"kqk.nbw", GENERATED}, {"kqk.nbb", GENERATED}, {"krk.nbw", FIFO}, {"kqkr_nbb.emd", FIFO}},
       "3 piece EGTB files found", "8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", "mate 10"},
      {"under the names tried before the real one",
       {{"krk.nbw", DIRECTORY}, {"krk.nbw.emd", FIFO}, {"krk_nbw.emd", COMPRESSED},
        {"krk.nbb", FIFO}, {"krk.nbb.emd", DIRECTORY}, {"krk_nbb.emd", COMPRESSED}},
       "3 piece EGTB files found", "8/8/8/8/8/2k5/1R6/K7 w - - 0 1", "mate 16"},
      {"alone", {{"kqk.nbw", DIRECTORY}, {"kqk.nbb", FIFO}, {"kqk.nbw.emd", DIRECTORY}, {"krnknn.nbw", DIRECTORY}},
       "No EGTB files found", nullptr, nullptr},
  };
  for (const auto &c : cases)
    for (const bool atStartUp : {true, false}) {
      const std::string what = std::string(c.what) + (atStartUp ? ", at start-up" : ", through the option");
      tbtest::ScratchDir dir;
      const std::string folder = atStartUp ? "tablebases" : "other";
      const std::string tables = dir.Sub(folder);
      for (const auto &e : c.entries) {
        const std::string path = tables + "/" + e.first;
        switch (e.second) {
          case GENERATED: dir.CopyGenerated(e.first, tables); break;
          case COMPRESSED: dir.CopyCompressed(e.first, tables); break;
          case DIRECTORY: ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; break;
          case FIFO: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; break;
        }
      }
      std::string input = atStartUp ? "isready\nuci\n" : "uci\nsetoption name NalimovPath value other\nisready\n";
      input += "egtbstat\n";
      if (c.fen != nullptr) input += std::string("position fen ") + c.fen + "\ngo depth 2\n";
      input += "quit\n";
      std::ofstream(dir / "input.txt") << input;
      const std::string command = "cd '" + dir.path() + "' && timeout -k 5 60 '" QR_BINARY_DIR
                                  "/quillrand64' < input.txt > output.txt";
      const int raw = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(raw)) << what;
      EXPECT_EQ(WEXITSTATUS(raw), 0) << what;
      std::ifstream file(dir / "output.txt");
      std::stringstream out;
      out << file.rdbuf();
      const std::string text = out.str();
      const std::string atStart = atStartUp ? c.found : "No EGTB files found";
      EXPECT_NE(text.find("Pondering = on\n\n" + atStart + "\n"), std::string::npos) << what << "\n" << text;
      EXPECT_NE(text.find("readyok\n"), std::string::npos) << what << "\n" << text;
      EXPECT_NE(text.find("tb_path = " + folder + "\n" + c.found + "\n"), std::string::npos) << what << "\n" << text;
      if (c.fen != nullptr) {
        EXPECT_NE(text.find(std::string(" score ") + c.score + " "), std::string::npos) << what << "\n" << text;
      }
    }
}

} // namespace
