// Five- and six-man tables: sparse files of the lengths registration checks
// (split rows in extents of 2^31 bytes, 16-bit rows at two bytes an entry)
// register through the UCI option and start-up, which report the largest
// men count; and one legal position of every row and side to move, probed
// through the engine, reaches each of the 880 index functions: a table of
// zeros answers a draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "frontend_command_fixture.h"
#include "tablebases/tablebases.h"
#include "tests/tb_positions.h"
#include "tests/tb_test_support.h"

namespace {

using tbtest::Man;
using tbtest::ScratchDir;

const int FIRST_FIVE_MAN_ROW = 36;
const int FIRST_SIX_MAN_ROW = 146;
const int LAST_ROW = TB_ROWS - 1;

// The files of one row, both sides to move (one side for symmetric rows).
void MakeRowFiles(const std::string &dir, int row) {
  const TbDesc &d = tb_desc[row];
  for (int side = 0; side < ((d.flags & TB_SYMMETRIC) ? 1 : 2); side++) {
    const std::string ext = side ? ".nbb" : ".nbw";
    const uint64_t bytes = d.entries[side] * ((d.flags & TB_16BIT) ? 2 : 1);
    if (!(d.flags & TB_SPLIT)) {
      ScratchDir::MakeFile(dir + "/" + d.name + ext, bytes);
      continue;
    }
    const int extents = TablebaseExtents(row, side);
    for (int e = 0; e < extents; e++) {
      const char id = char(e < 10 ? '0' + e : 'a' + e - 10);
      const uint64_t length = e + 1 < extents ? TB_EXTENT_BYTES : bytes - uint64_t(extents - 1) * TB_EXTENT_BYTES;
      ScratchDir::MakeFile(dir + "/" + d.name + "." + id + ext, length);
    }
  }
}

// False when the file system stores a large file made by truncation whole.
bool KeepsFilesSparse(const std::string &dir) {
  const std::string probe = dir + "/sparse";
  ScratchDir::MakeFile(probe, uint64_t(1) << 32);
  struct stat st;
  const bool sparse = stat(probe.c_str(), &st) == 0 && uint64_t(st.st_blocks) * 512 < (uint64_t(1) << 20);
  unlink(probe.c_str());
  return sparse;
}

std::string FenOf(const std::vector<Man> &men, int mover) {
  char board[64] = {};
  for (const Man &m : men) board[m.square] = m.colour ? m.piece : char(m.piece - 32);
  std::string fen;
  for (int r = 7; r >= 0; r--) {
    int empty = 0;
    for (int f = 0; f < 8; f++) {
      const char c = board[8 * r + f];
      if (c == 0) {
        empty++;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (r) fen += '/';
  }
  return fen + (mover ? " b" : " w") + " - - 0 1";
}

// A legal position of the row with the table's white side as White whose
// index lies below the entry count (nearly every one does).
std::vector<Man> PositionOf(int row, int side, uint64_t *state) {
  std::vector<Man> men = tbtest::MenOfName(tb_desc[row].name);
  for (;;) {
    for (size_t i = 0; i < men.size(); i++) {
      *state = *state * 6364136223846793005ull + 1442695040888963407ull;
      const int s = int(*state >> 58);
      men[i].square = men[i].piece == 'p' && (s < 8 || s > 55) ? -1 : s;
    }
    bool placed = true;
    for (const Man &m : men) placed &= m.square >= 0;
    if (placed && tbtest::LegalFor(men, side) &&
        tbtest::Index(tb_desc[row].fn[side], men) < tb_desc[row].entries[side])
      return men;
  }
}

class TbRowsTest : public CommandTest {
 protected:
  void TearDown() override {
    tbtest::ForgetTablebases();
    NewGame();
    CommandTest::TearDown();
  }

  std::string Status() { return Run("egtbstat"); }

  ScratchDir dir_;
};

TEST_F(TbRowsTest, EveryIndexFunctionIsReachedThroughTheProbe) {
  if (!KeepsFilesSparse(dir_.path())) GTEST_SKIP() << "the scratch folder does not keep files sparse";
  Run("uci");
  // 1. Five-man rows: "5 piece".
  for (int row = FIRST_FIVE_MAN_ROW; row < FIRST_SIX_MAN_ROW; row++) MakeRowFiles(dir_.path(), row);
  EXPECT_EQ(Run("setoption name NalimovPath value " + dir_.path()), "");
  EXPECT_EQ(TbMaxMen, 5);
  EXPECT_EQ(Status(), "UseEGTB = TRUE\ntb_path = " + dir_.path() + "\n" + tbtest::FoundReport("5 piece EGTB files found"));
  // 2. And the six-man rows, split ones in all their extents: "6 piece".
  for (int row = FIRST_SIX_MAN_ROW; row <= LAST_ROW; row++) MakeRowFiles(dir_.path(), row);
  Run("setoption name NalimovPath value " + dir_.path());
  EXPECT_EQ(TbMaxMen, 6);
  EXPECT_EQ(Status(), "UseEGTB = TRUE\ntb_path = " + dir_.path() + "\n" + tbtest::FoundReport("6 piece EGTB files found"));
  // 3. One position per row and side to move.
  uint64_t state = 12345;
  int probed = 0;
  for (int row = FIRST_FIVE_MAN_ROW; row <= LAST_ROW; row++)
    for (int side = 0; side < 2; side++) {
      const TbDesc &d = tb_desc[row];
      ASSERT_NE(d.fn[side], nullptr) << d.name;
      ASSERT_TRUE(TablebaseRegistered(row, side)) << d.name << side;
      const std::vector<Man> men = PositionOf(row, side, &state);
      const std::string fen = FenOf(men, side);
      LoadFen(fen.c_str());
      int counts[TB_COUNTS];
      for (int i = 0; i < TB_COUNTS; i++) counts[i] = 0;
      for (const Man &m : men)
        if (m.piece != 'k') counts[5 * m.colour + std::string("pnbrq").find(m.piece)]++;
      EXPECT_EQ(LookupMaterialTrie(counts), row) << d.name;
      int score = 777;
      EXPECT_EQ(ProbeTablebase(1 - SideToMove, &score), 1) << d.name << " " << fen;
      EXPECT_EQ(score, 0) << d.name << " " << fen;
      probed++;
    }
  EXPECT_EQ(probed, 2 * (LAST_ROW - FIRST_FIVE_MAN_ROW + 1));
}

// The program's start-up report, tables in "tablebases" of the working
// directory: a five-man table, then also a split 16-bit six-man one.
TEST(TbRowsProgramTest, StartUpReportsFiveAndSixMen) {
  ScratchDir dir;
  const std::string tables = dir.Sub("tablebases");
  if (!KeepsFilesSparse(tables)) GTEST_SKIP() << "the scratch folder does not keep files sparse";
  const struct {
    const char *table, *line;
  } cases[] = {{"kbbkn", "\n5 piece EGTB files found\n"}, {"krbknp", "\n6 piece EGTB files found\n"}};
  for (const auto &c : cases) {
    MakeRowFiles(tables, tbtest::RowOf(c.table));
    const std::string command = "cd '" + dir.path() + "' && echo quit | '" QR_BINARY_DIR "/quillrand64' > output.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::ifstream file(dir / "output.txt");
    std::stringstream out;
    out << file.rdbuf();
    EXPECT_NE(out.str().find(c.line), std::string::npos) << out.str();
  }
}

} // namespace
