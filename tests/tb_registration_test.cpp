// Registration: which files of which tables are found in a directory list,
// the checks of their lengths, and the set-up failures that end the program.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/child_process.h"
#include "tests/tb_test_support.h"

namespace {

using tbtest::RowOf;
using tbtest::ScratchDir;

const uint64_t KQKR_WHITE = 1563735;
const uint64_t KBNKBN = 5489194800ull;

class TbRegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override { tbtest::ForgetTablebases(); }

  static std::string Name(int row, int side, int extent = 0) {
    const char *name = tb_desc[row].fileName[side][extent];
    return name == nullptr ? "" : name;
  }

  ScratchDir dir_;
};

TEST_F(TbRegistrationTest, TablesAreFoundInListOrder) {
  const std::string a = dir_.Sub("a"), b = dir_.Sub("b");
  const int kqkr = RowOf("kqkr");
  ScratchDir::MakeFile(a + "/kqkr.nbw", KQKR_WHITE);
  ScratchDir::MakeFile(b + "/kqkr.nbw", KQKR_WHITE);
  ScratchDir::MakeFile(b + "/kqkr.nbb", tb_desc[kqkr].entries[1]);
  ScratchDir::MakeFile(b + "/krk.nbw", tb_desc[RowOf("krk")].entries[0]);
  EXPECT_EQ(InitTablebases((a + ";" + b).c_str()), 4);
  EXPECT_EQ(Name(kqkr, 0), a + "/kqkr.nbw");
  EXPECT_EQ(Name(kqkr, 1), b + "/kqkr.nbb");
  EXPECT_EQ(Name(RowOf("krk"), 0), b + "/krk.nbw");
  EXPECT_FALSE(TablebaseRegistered(RowOf("krk"), 1));
  EXPECT_FALSE(TablebaseRegistered(RowOf("kqk"), 0));
  // Commas separate as well; a final "/" changes no name; a blank belongs to
  // the directory's name.
  EXPECT_EQ(InitTablebases((b + "/," + a + "/").c_str()), 4);
  EXPECT_EQ(Name(kqkr, 0), b + "/kqkr.nbw");
  EXPECT_EQ(InitTablebases(("x; " + a).c_str()), 0);
  EXPECT_FALSE(TablebaseRegistered(kqkr, 0));
  // A second registration with the same list finds the same files.
  EXPECT_EQ(InitTablebases((a + ";" + b).c_str()), 4);
  EXPECT_EQ(InitTablebases((a + ";" + b).c_str()), 4);
  EXPECT_EQ(Name(kqkr, 0), a + "/kqkr.nbw");
  EXPECT_EQ(TbRegisteredMen, 4);
}

// An empty list, an empty entry or a list ending in a separator stand for the
// working directory: file names without a directory part.
TEST_F(TbRegistrationTest, EmptyEntriesAreTheWorkingDirectory) {
  ScratchDir::MakeFile(dir_ / "kqk.nbb", tb_desc[RowOf("kqk")].entries[1]);
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  for (const char *list : {"", "nowhere;", ";nowhere", "nowhere,,nowhere"}) {
    EXPECT_EQ(InitTablebases(list), 3) << list;
    EXPECT_EQ(Name(RowOf("kqk"), 1), "kqk.nbb") << list;
  }
  EXPECT_EQ(InitTablebases(nullptr), 0);
  EXPECT_FALSE(TablebaseRegistered(RowOf("kqk"), 1));
  ASSERT_EQ(chdir(saved), 0);
}

TEST_F(TbRegistrationTest, TheLargestTableFoundGivesTheMen) {
  const uint64_t KPPKP_W = tb_desc[RowOf("kppkp")].entries[0];
  const uint64_t KQQQKQ_B = tb_desc[RowOf("kqqqkq")].entries[1];
  const struct {
    const char *file;
    uint64_t length;
    int men;
  } cases[] = {{"kpk.nbb", 84012, 3},      {"knkn.nbw", 1603202, 4}, {"kppkp.nbw", KPPKP_W, 5},
               {"kqqqkq.nbb", KQQQKQ_B, 6},     {"kbnkbn.nbw", KBNKBN, 6}, {"knkn.nbb", 1603202, 0},
               {"kbnkbnnbw.emd", 100, 0},  {"kk.nbw", 10, 0}};
  for (const auto &c : cases) {
    ScratchDir d;
    ScratchDir::MakeFile(d / c.file, c.length);
    EXPECT_EQ(InitTablebases(d.path().c_str()), c.men) << c.file;
  }
}

// kpkp has files for both sides to move; a symmetric table only one, which
// answers for both.
TEST_F(TbRegistrationTest, SidesOfSymmetricAndOtherTables) {
  const int kpkp = RowOf("kpkp"), knkn = RowOf("knkn");
  ScratchDir::MakeFile(dir_ / "kpkp.nbb", tb_desc[kpkp].entries[1]);
  ScratchDir::MakeFile(dir_ / "knkn.nbw", tb_desc[knkn].entries[0]);
  EXPECT_EQ(InitTablebases(dir_.path().c_str()), 4);
  EXPECT_FALSE(TablebaseRegistered(kpkp, 0));
  EXPECT_TRUE(TablebaseRegistered(kpkp, 1));
  EXPECT_TRUE(TablebaseRegistered(knkn, 0));
  EXPECT_TRUE(TablebaseRegistered(knkn, 1));
  EXPECT_EQ(Name(knkn, 1), "");
}

// A split table may lie in several directories; without its first extent it
// is not registered at all.
TEST_F(TbRegistrationTest, SplitExtentsAcrossDirectories) {
  const int row = RowOf("krbknp");
  ASSERT_EQ(TablebaseExtents(row, 0), 17);
  ASSERT_EQ(TablebaseExtents(row, 1), 16);
  const std::string a = dir_.Sub("a"), b = dir_.Sub("b");
  const char names[] = "0123456789abcdefg";
  for (int e = 0; e < 17; e++) {
    ScratchDir::MakeFile((e < 3 ? a : b) + "/krbknp." + names[e] + ".nbw", 0);
    if (e > 0) ScratchDir::MakeFile(b + "/krbknp." + names[e] + ".nbb", 0);
  }
  EXPECT_EQ(InitTablebases((a + ";" + b).c_str()), 6);
  for (int e = 0; e < 17; e++) EXPECT_EQ(Name(row, 0, e), (e < 3 ? a : b) + "/krbknp." + names[e] + ".nbw");
  EXPECT_FALSE(TablebaseRegistered(row, 1));
  // Split extents are not looked for under the short compressed names.
  ScratchDir::MakeFile(b + "/krbknp.0_nbb.emd", 0);
  ScratchDir::MakeFile(b + "/krbknp.0nbb.emd", 0);
  EXPECT_EQ(InitTablebases((a + ";" + b).c_str()), 6);
  EXPECT_FALSE(TablebaseRegistered(row, 1));
  // Extents found up to the first missing one.
  ASSERT_EQ(unlink((b + "/krbknp.5.nbw").c_str()), 0);
  EXPECT_EQ(InitTablebases((a + ";" + b).c_str()), 6);
  EXPECT_EQ(Name(row, 0, 4), b + "/krbknp.4.nbw");
  EXPECT_EQ(Name(row, 0, 5), "");
  EXPECT_EQ(Name(row, 0, 6), "");
}

// Directories and names too long for their buffers are passed over.
TEST_F(TbRegistrationTest, OverlongDirectoriesAreSkipped) {
  ScratchDir::MakeFile(dir_ / "kqk.nbw", tb_desc[RowOf("kqk")].entries[0]);
  const std::string longEntry(TB_PATH_BUFFER + 10, 'x');
  EXPECT_EQ(InitTablebases((longEntry + ";" + dir_.path()).c_str()), 3);
  // Room for the directory, not for the file name behind it.
  const std::string almost = std::string(TB_PATH_BUFFER - 5, '/');
  EXPECT_EQ(InitTablebases(almost.c_str()), 0);
}

// A file of the wrong length, or an unreadable compressed header, ends the
// program at registration with a "*** " line.
void RegisterAndExit(const std::string &list) {
  dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads standard error
  InitTablebases(list.c_str());
  fflush(stdout);
  exit(0);
}

TEST_F(TbRegistrationTest, AWrongLengthEndsTheProgram) {
  ScratchDir::MakeFile(dir_ / "kqkr.nbw", KQKR_WHITE + 1);
  EXPECT_EXIT(RegisterAndExit(dir_.path()), ::testing::ExitedWithCode(1),
              "\\*\\*\\* " + dir_.path() + "/kqkr.nbw corrupted 1563735 1563735 1563736\n");
}

TEST_F(TbRegistrationTest, CompressedNamesAreTriedInOrder) {
  const char *forms[] = {"kqkr.nbw.emd", "kqkr_nbw.emd", "kqkr_nbw_emd", "kqkrnbw.emd"};
  for (const char *form : forms) {
    ScratchDir d;
    ScratchDir::MakeFile(d / form, 10, {{0, "not a table"}});
    EXPECT_EXIT(RegisterAndExit(d.path()), ::testing::ExitedWithCode(1),
                "\\*\\*\\* Unable to read " + d.path() + "/" + form + " - ")
        << form;
  }
  // The plain file comes first: the compressed one is not even opened.
  ScratchDir::MakeFile(dir_ / "kqkr.nbw", KQKR_WHITE);
  ScratchDir::MakeFile(dir_ / "kqkr.nbw.emd", 10);
  EXPECT_EQ(InitTablebases(dir_.path().c_str()), 4);
  EXPECT_EQ(Name(RowOf("kqkr"), 0), dir_ / "kqkr.nbw");
}

// Only regular files are tables: a directory, a named pipe or a link to
// either under any name a table's file may have is passed over as if absent,
// and the next name, or the next directory, is looked at. Registration runs
// in a child: opening a pipe for reading would wait for ever.
TEST_F(TbRegistrationTest, NonFilesUnderTableNamesAreSkipped) {
  enum Kind { GENERATED, COMPRESSED, EMPTY_FILE, DIRECTORY, FIFO, LINK };
  struct Entry {
    const char *path;  // under the scratch directory: "a/..." or "b/..."
    Kind kind;
    const char *target;  // of a link
  };
  const struct {
    const char *what;
    std::vector<Entry> entries;
    const char *table;
    int side, extent;
    const char *found;  // registered file, "" for none
    int men;
  } cases[] = {
      {"directory, plain name", {{"a/kqk.nbw", DIRECTORY, ""}}, "kqk", 0, 0, "", 0},
      {"directory, 16-bit table", {{"a/krnknn.nbw", DIRECTORY, ""}}, "krnknn", 0, 0, "", 0},
      {"directory, compressed name", {{"a/kqk.nbw.emd", DIRECTORY, ""}}, "kqk", 0, 0, "", 0},
      {"pipe, plain name", {{"a/kqk.nbb", FIFO, ""}}, "kqk", 1, 0, "", 0},
      {"pipe, last compressed name", {{"a/kqkr_nbw_emd", FIFO, ""}}, "kqkr", 0, 0, "", 0},
      {"link to a directory", {{"a/x", DIRECTORY, ""}, {"a/kqk.nbw", LINK, "x"}}, "kqk", 0, 0, "", 0},
      {"link to a pipe", {{"a/x", FIFO, ""}, {"a/kqk.nbw", LINK, "x"}}, "kqk", 0, 0, "", 0},
      {"every earlier form taken by non-files",
       {{"a/kqkr.nbw", DIRECTORY, ""},
        {"a/kqkr.nbw.emd", FIFO, ""},
        {"a/kqkr_nbw.emd", DIRECTORY, ""},
        {"a/kqkr_nbw_emd", FIFO, ""},
        {"a/kqkrnbw.emd", COMPRESSED, ""}},
       "kqkr", 0, 0, "a/kqkrnbw.emd", 4},
      {"the next directory", {{"a/kqk.nbw", FIFO, ""}, {"b/kqk.nbw", GENERATED, ""}}, "kqk", 0, 0, "b/kqk.nbw", 3},
      {"a link to a table file",
       {{"b/kqk.nbw", GENERATED, ""}, {"a/kqk.nbw", LINK, "../b/kqk.nbw"}}, "kqk", 0, 0, "a/kqk.nbw", 3},
      {"split extent 0",
       {{"a/krbknp.0.nbw", DIRECTORY, ""}, {"a/krbknp.0.nbw.emd", FIFO, ""}, {"b/krbknp.0.nbw", EMPTY_FILE, ""}},
       "krbknp", 0, 0, "b/krbknp.0.nbw", 6},
      {"split extent 1",
       {{"a/krbknp.0.nbb", EMPTY_FILE, ""}, {"a/krbknp.1.nbb", FIFO, ""}, {"b/krbknp.1.nbb", EMPTY_FILE, ""}},
       "krbknp", 1, 1, "b/krbknp.1.nbb", 6},
  };
  for (const auto &c : cases) {
    ScratchDir d;
    d.Sub("a");
    d.Sub("b");
    for (const Entry &e : c.entries) {
      const std::string path = d / e.path, name = path.substr(path.rfind('/') + 1);
      const std::string in = path.substr(0, path.rfind('/'));
      switch (e.kind) {
        case GENERATED: d.CopyGenerated(name, in); break;
        case COMPRESSED: d.CopyCompressed(name, in); break;
        case EMPTY_FILE: ScratchDir::MakeFile(path, 0); break;
        case DIRECTORY: ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; break;
        case FIFO: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; break;
        case LINK: ASSERT_EQ(symlink(e.target, path.c_str()), 0) << path; break;
      }
    }
    const int row = RowOf(c.table);
    int status = -1;
    const std::string out = RunInChild(
        [&] {
          const int men = InitTablebases((d / "a;" + d.path() + "/b").c_str());
          const std::string name = Name(row, c.side, c.extent);
          printf("%d %s", men, name.empty() ? "" : name.substr(d.path().size() + 1).c_str());
        },
        &status);
    EXPECT_TRUE(EndedNormally(status)) << c.what << " (status " << status << "): " << out;
    EXPECT_EQ(out, std::to_string(c.men) + " " + c.found) << c.what;
  }
}

} // namespace
