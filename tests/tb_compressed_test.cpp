// Compressed table files through registration, the block cache and the
// probe: the tables of the tests compressed by tb-compress read exactly as
// the plain ones; the block-size, length and header checks end the program
// with their "*** " lines; a block corrupted after registration answers that
// there is no value, without reading or writing outside its buffers (the
// sanitizer run checks the latter).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "frontend/frontend.h"
#include "tablebases/tablebases.h"
#include "tests/emd_test_support.h"
#include "tests/tb_positions.h"
#include "tests/tb_test_support.h"

namespace {

using tbtest::RowOf;
using tbtest::ScratchDir;
using Bytes = std::vector<uint8_t>;

class TbCompressedTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tbtest::ForgetTablebases();
    NewGame();
  }

  void Register(const std::string &list) {
    TbMaxMen = InitTablebases(list.c_str());
    EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
    AllocTbCache();
  }

  static std::vector<int> Values(int row, int side, int step) {
    std::vector<int> values;
    for (uint64_t i = 0; i < tb_desc[row].entries[side]; i += uint64_t(step)) values.push_back(ReadTbValue(row, side, i));
    return values;
  }

  static Bytes Compressed(const std::string &name) { return emdtest::ReadBytes(tbtest::CompressedTables() + "/" + name); }

  ScratchDir dir_;
};

// Registration ends the program; the death test reads standard error.
void RegisterAndExit(const std::string &list) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  InitTablebases(list.c_str());
  fflush(stdout);
  exit(0);
}

TEST_F(TbCompressedTest, EveryNameFormRegistersItsDecodeTable) {
  const int before = TbCompressedFiles;
  const std::string dir = tbtest::CompressedTables();
  EXPECT_EQ(InitTablebases(dir.c_str()), 4);
  EXPECT_EQ(TbCompressedFiles, before + 8);
  const struct {
    const char *table, *names[2];
  } cases[] = {{"kqk", {"kqk.nbw.emd", "kqk.nbb.emd"}},
               {"krk", {"krk_nbw.emd", "krk_nbb.emd"}},
               {"kpk", {"kpk_nbw_emd", "kpk_nbb_emd"}},
               {"kqkr", {"kqkrnbw.emd", "kqkrnbb.emd"}}};
  for (const auto &c : cases)
    for (int side = 0; side < 2; side++) {
      const TbDesc &d = tb_desc[RowOf(c.table)];
      ASSERT_NE(d.fileName[side][0], nullptr) << c.names[side];
      EXPECT_EQ(std::string(d.fileName[side][0]), dir + "/" + c.names[side]);
      ASSERT_NE(d.decode[side][0], nullptr) << c.names[side];
      EXPECT_EQ(d.decode[side][0]->blockSize, TB_BLOCK_SIZE);
      EXPECT_EQ(d.file[side][0], nullptr);  // closed after the header was read
    }
  ASSERT_NE(SharedDecodeBlock, nullptr);
  EXPECT_GT(TbDecodeBytes, int(sizeof(DecodeBlock)));
  // Plain files next: no decode table is left, but once compressed files
  // were seen the shared decode block is made again.
  EXPECT_EQ(InitTablebases(tbtest::GeneratedTables().c_str()), 4);
  EXPECT_EQ(tb_desc[RowOf("kqkr")].decode[0][0], nullptr);
  EXPECT_NE(SharedDecodeBlock, nullptr);
  EXPECT_EQ(TbDecodeBytes, int(sizeof(DecodeBlock)));
}

// Every entry of the small tables and a regular sample of kqkr read the same
// from the compressed files as from the plain ones.
TEST_F(TbCompressedTest, CompressedTablesReadAsThePlainOnes) {
  const struct {
    const char *table;
    int step;
  } cases[] = {{"kqk", 1}, {"krk", 1}, {"kpk", 1}, {"kqkr", 29}};
  std::vector<int> plain[4][2];
  Register(tbtest::GeneratedTables());
  for (int i = 0; i < 4; i++)
    for (int side = 0; side < 2; side++) plain[i][side] = Values(RowOf(cases[i].table), side, cases[i].step);
  Register(tbtest::CompressedTables());
  for (int i = 0; i < 4; i++)
    for (int side = 0; side < 2; side++) {
      EXPECT_EQ(Values(RowOf(cases[i].table), side, cases[i].step), plain[i][side]) << cases[i].table << side;
      EXPECT_TRUE(TablebaseRegistered(RowOf(cases[i].table), side));
    }
}

// Entries past the short last block read as no value, whatever block the
// cache slot held before.
TEST_F(TbCompressedTest, TheShortLastBlockLeavesNoStaleBytes) {
  const int row = RowOf("kqk");
  const uint64_t entries = tb_desc[row].entries[0];
  emdtest::WriteBytes(dir_ / "kqk.nbw.emd", Compressed("kqk.nbw.emd"));
  TbMaxMen = InitTablebases(dir_.path().c_str());
  EGTBHashSize = int(sizeof(TbCacheSlot)) + TB_SLOT_BUFFER;
  AllocTbCache();
  ASSERT_EQ(TbCache.slots, 1);
  const uint64_t last = entries / TB_BLOCK_SIZE * TB_BLOCK_SIZE;
  ASSERT_LT(entries - last + 10, uint64_t(2000));
  const int earlier = ReadTbValue(row, 0, 2000);
  ASSERT_NE(earlier, TB_NO_VALUE);
  EXPECT_NE(ReadTbValue(row, 0, entries - 1), TB_NO_VALUE);
  EXPECT_EQ(ReadTbValue(row, 0, last + 2000), TB_NO_VALUE);
  EXPECT_EQ(ReadTbValue(row, 0, last + TB_BLOCK_SIZE - 1), TB_NO_VALUE);
  EXPECT_EQ(ReadTbValue(row, 0, 2000), earlier);
}

TEST_F(TbCompressedTest, BlockSizeAndLengthAreChecked) {
  // A file of blocks of 4096 bytes, which the engine does not read.
  emdtest::FileLayout layout;
  layout.e = 12;
  layout.lengthFields = {0, 0};
  layout.blocks.assign(4096, 0);
  emdtest::WriteBytes(dir_ / "kqk.nbw.emd", emdtest::BuildFile(layout));
  EXPECT_EXIT(RegisterAndExit(dir_.path()), ::testing::ExitedWithCode(1),
              "\\*\\*\\* " + dir_ / "kqk.nbw.emd" + ": Unsupported block size 4096\n");
  ASSERT_EQ(unlink((dir_ / "kqk.nbw.emd").c_str()), 0);
  // kqk's file under krk's name: its length in entries does not fit.
  emdtest::WriteBytes(dir_ / "krk_nbw.emd", Compressed("kqk.nbw.emd"));
  EXPECT_EXIT(RegisterAndExit(dir_.path()), ::testing::ExitedWithCode(1),
              "\\*\\*\\* " + dir_ / "krk_nbw.emd" + " corrupted 27030 27030 25629\n");
  ASSERT_EQ(unlink((dir_ / "krk_nbw.emd").c_str()), 0);
  // A 16-bit table counts two bytes an entry: 3 blocks and 1000 bytes are
  // 2 x 4096 + 500 entries.
  Bytes wide(2 * 8192 + 1000);
  for (size_t i = 0; i < wide.size(); i++) wide[i] = uint8_t(i * 7 + (i >> 9));
  ASSERT_NE(emdtest::Compress("wide", wide), "");
  emdtest::WriteBytes(dir_ / "krnknn.nbw.emd", emdtest::ReadBytes(emdtest::TestPath("wide") + ".emd"));
  const uint64_t entries = tb_desc[RowOf("krnknn")].entries[0];
  EXPECT_EXIT(RegisterAndExit(dir_.path()), ::testing::ExitedWithCode(1),
              "\\*\\*\\* " + dir_ / "krnknn.nbw.emd" + " corrupted " + std::to_string(entries) + " " +
                  std::to_string(entries) + " 8692\n");
}

// Each check of the header reader, on a file corrupted for it, through
// registration: the line names the file and the kind of failure.
TEST_F(TbCompressedTest, EveryHeaderCheckEndsTheProgram) {
  using emdtest::Set32;
  const Bytes good = Compressed("kqk.nbw.emd");
  const uint32_t H = emdtest::Get32(good, emdtest::H_AT);
  const struct {
    const char *name;
    std::function<void(Bytes &)> corrupt;
    const char *kind;
  } cases[] = {
      {"fixed part cut short", [](Bytes &f) { f.resize(50); }, "read error"},
      {"a known banner byte", [](Bytes &f) { f[63] = 1; }, "read error"},
      {"header length too small", [](Bytes &f) { Set32(f, emdtest::H_AT, 83); }, "file broken"},
      {"block size exponent", [](Bytes &f) { f[emdtest::E_AT] = 17; }, "file broken"},
      {"distance count", [](Bytes &f) { f[emdtest::DISTANCES_AT] = 23; }, "file broken"},
      {"format tag", [](Bytes &f) { f[emdtest::TAG_AT + 3] ^= 1; }, "file broken"},
      {"header beyond the file", [H](Bytes &f) { f.resize(H - 10); }, "read error"},
      {"checksum", [H](Bytes &f) { f[H - 1] ^= 0x10; }, "file broken"},
      {"block count with the top bit",
       [](Bytes &f) {
         f[emdtest::N_AT] |= 0x80;
         emdtest::FixChecksum(f);
       },
       "file broken"},
      {"stream A past the checksum",
       [](Bytes &f) {
         Set32(f, emdtest::N_AT, 4000);
         emdtest::FixChecksum(f);
       },
       "file broken"},
  };
  for (const auto &c : cases) {
    Bytes file = good;
    c.corrupt(file);
    emdtest::WriteBytes(dir_ / "kqk.nbw.emd", file);
    EXPECT_EXIT(RegisterAndExit(dir_.path()), ::testing::ExitedWithCode(1),
                "\\*\\*\\* Unable to read " + dir_ / "kqk.nbw.emd" + " - " + c.kind + "\n")
        << c.name;
  }
}

// A header too large for the memory left: "out of memory".
void RegisterWithLittleMemory(const std::string &list) {
  long pages = 0;
  FILE *statm = fopen("/proc/self/statm", "r");
  if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1) exit(3);
  fclose(statm);
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (64u << 20);
  const rlimit space = {limit, limit};
  if (setrlimit(RLIMIT_AS, &space) != 0) exit(4);
  RegisterAndExit(list);
}

TEST_F(TbCompressedTest, AHeaderTooLargeForMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  Bytes file = Compressed("kqk.nbw.emd");
  emdtest::Set32(file, emdtest::H_AT, 0x7FFFFF00);
  emdtest::WriteBytes(dir_ / "kqk.nbw.emd", file);
  EXPECT_EXIT(RegisterWithLittleMemory(dir_.path()), ::testing::ExitedWithCode(1),
              "\\*\\*\\* Unable to read " + dir_ / "kqk.nbw.emd" + " - out of memory\n");
}

// Block k of a compressed file through the reader alone: does it decode?
bool BlockDecodes(const Bytes &file, int k) {
  FILE *f = emdtest::MemoryFile(file);
  DecodeTable *table = nullptr;
  DecodeBlock *block = nullptr;
  std::vector<uint8_t> buffer(TB_SLOT_BUFFER);
  TbError error = ReadCompressedHeader(&table, f);
  if (!error) error = NewDecodeBlock(&block, TB_BLOCK_SIZE);
  if (!error) error = InitDecodeBlock(block, buffer.data());
  if (!error) error = ReadCompressedBlock(block, table, f, k);
  if (!error) error = DecompressBlock(block, table, block->size);
  free(block);
  free(table);
  fclose(f);
  return error == 0;
}

// The file offsets of block k and of the block after it.
std::pair<size_t, size_t> BlockSpan(const Bytes &file, int k) {
  DecodeTable *table = nullptr;
  EXPECT_EQ(emdtest::ReadHeaderOf(file, &table), 0);
  if (table == nullptr) return {0, 0};
  const std::pair<size_t, size_t> span(size_t(table->blockOffsets[k]), size_t(table->blockOffsets[k + 1]));
  free(table);
  return span;
}

// The block's bytes replaced by random ones that the reader refuses.
Bytes CorruptBlock(const Bytes &good, int k, uint32_t seed, bool mustFail) {
  const auto span = BlockSpan(good, k);
  for (uint32_t s = seed; s < seed + 500; s++) {
    Bytes file = good;
    std::mt19937 random(s);
    for (size_t i = span.first; i < span.second; i++) file[i] = uint8_t(random());
    if (!mustFail || !BlockDecodes(file, k)) return file;
  }
  ADD_FAILURE() << "no corruption of block " << k << " is refused";
  return good;
}

// kqkr, White to move: the file changes after registration, before the
// block is first read. The probe answers nothing and the table side is
// forgotten; other blocks of the file are never read again either.
TEST_F(TbCompressedTest, ABlockCorruptedAfterRegistrationHasNoValue) {
  const int row = RowOf("kqkr");
  const std::string fen = "7k/6r1/8/8/8/8/8/2KQ4 w - - 0 1";
  TbPieceList white, black;
  tbtest::MakeLists(tbtest::Parse("Kc1 Qd1 / Kh8 Rg7"), &white, &black);
  const uint64_t index = IndexKqkrW(&white, &black, TB_NO_EP, 0);
  const int k = int(index >> 13);
  const Bytes good = Compressed("kqkrnbw.emd");
  // The plain table's value first, to know the position has one.
  Register(tbtest::GeneratedTables());
  LoadFen(fen.c_str());
  int expected = 0;
  ASSERT_EQ(ProbeTablebase(BLACK, &expected), 1);
  // A refused block, and a file cut inside the block.
  Bytes cut = good;
  cut.resize(BlockSpan(good, k).first + 10);
  for (const Bytes &file : {CorruptBlock(good, k, 1, true), cut}) {
    emdtest::WriteBytes(dir_ / "kqkrnbw.emd", good);
    Register(dir_.path());
    ASSERT_TRUE(TablebaseRegistered(row, 0));
    emdtest::WriteBytes(dir_ / "kqkrnbw.emd", file);
    LoadFen(fen.c_str());
    int score = 777;
    EXPECT_EQ(ProbeTablebase(BLACK, &score), 0);
    EXPECT_EQ(score, 777);
    EXPECT_FALSE(TablebaseRegistered(row, 0));
    // The good file back: the table side stays forgotten until the next
    // registration, which reads it again.
    emdtest::WriteBytes(dir_ / "kqkrnbw.emd", good);
    EXPECT_EQ(ProbeTablebase(BLACK, &score), 0);
    Register(dir_.path());
    EXPECT_EQ(ProbeTablebase(BLACK, &score), 1);
    EXPECT_EQ(score, expected);
  }
}

// Random blocks overwritten with random bytes: each read answers a value or
// none, and nothing outside the cache's buffers is touched.
TEST_F(TbCompressedTest, RandomlyCorruptedBlocksStayInTheirBuffers) {
  const int row = RowOf("kqkr");
  const Bytes good = Compressed("kqkrnbb.emd");
  std::mt19937 random(7);
  int refused = 0, decoded = 0;
  for (int round = 0; round < 40; round++) {
    const int k = int(random() % 202);
    emdtest::WriteBytes(dir_ / "kqkrnbb.emd", good);
    Register(dir_.path());
    emdtest::WriteBytes(dir_ / "kqkrnbb.emd", CorruptBlock(good, k, random(), false));
    const uint64_t first = uint64_t(k) * TB_BLOCK_SIZE;
    int noValue = 0;
    for (uint64_t i = first; i < first + TB_BLOCK_SIZE && i < tb_desc[row].entries[1]; i += 97)
      noValue += ReadTbValue(row, 1, i) == TB_NO_VALUE;
    (noValue ? refused : decoded)++;
  }
  EXPECT_GT(refused, 0);
}

// The program itself, with a broken file in its default folder: the line on
// standard output and exit status 1, before any command is read.
TEST_F(TbCompressedTest, TheProgramStopsAtABrokenFile) {
  const Bytes good = Compressed("kqk.nbw.emd");
  const uint32_t H = emdtest::Get32(good, emdtest::H_AT);
  const struct {
    size_t at, cut;
    const char *line;
  } cases[] = {{H - 2, 0, "*** Unable to read tablebases/kqk.nbw.emd - file broken\n"},
               {0, 70, "*** Unable to read tablebases/kqk.nbw.emd - read error\n"}};
  for (const auto &c : cases) {
    ScratchDir dir;
    const std::string tables = dir.Sub("tablebases");
    Bytes file = good;
    if (c.cut) file.resize(c.cut);
    else file[c.at] ^= 0x01;
    emdtest::WriteBytes(tables + "/kqk.nbw.emd", file);
    const std::string command = "cd '" + dir.path() + "' && echo quit | '" QR_BINARY_DIR "/quillrand64' > output.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const Bytes out = emdtest::ReadBytes(dir / "output.txt");
    const std::string text(out.begin(), out.end());
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(text.find("EGTB files found"), std::string::npos) << text;
  }
}

} // namespace
