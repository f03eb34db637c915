// The block cache: slot counts, least-recently-used replacement, entry
// values of byte and 16-bit tables, large and short files, files that vanish,
// and what a failed allocation leaves behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "tablebases/tablebases.h"
#include "tests/tb_positions.h"
#include "tests/tb_test_support.h"

namespace {

using tbtest::RowOf;
using tbtest::ScratchDir;

const int SLOT_BYTES = int(sizeof(TbCacheSlot)) + TB_SLOT_BUFFER;
const bool WIDE_POINTERS = sizeof(void *) == 8;

// The kqk entry of a won position, White to move.
uint64_t KqkEntry() {
  TbPieceList white, black;
  tbtest::MakeLists(tbtest::Parse("Ka1 Qb2 / Kf5"), &white, &black);
  return IndexKqkW(&white, &black, TB_NO_EP, 0);
}

// The length registration expects of kppkp with White to move.
uint64_t KppkpBytes() { return tb_desc[RowOf("kppkp")].entries[0]; }

class TbCacheTest : public ::testing::Test {
 protected:
  void TearDown() override { tbtest::ForgetTablebases(); }

  // Registers the scratch directory with a cache of the given size.
  void Register(int cacheBytes) {
    TbMaxMen = InitTablebases(dir_.path().c_str());
    EGTBHashSize = cacheBytes;
    AllocTbCache();
  }

  static std::vector<int> CachedBlocks() {
    std::vector<int> blocks;
    for (TbCacheSlot *s = TbCache.lruHead; s != nullptr; s = s->lruNext) blocks.push_back(s->block);
    return blocks;
  }

  ScratchDir dir_;
};

TEST_F(TbCacheTest, SlotCountsFollowTheSize) {
  EXPECT_EQ(SLOT_BYTES, WIDE_POINTERS ? 8280 : 8260);
  const struct {
    int bytes, slots64, slots32;
  } cases[] = {{1048576, 126, 126}, {134217728, 16209, 16249}, {8280, 1, 1}, {8279, 0, 1}, {8259, 0, 0}, {0, 0, 0}};
  for (const auto &c : cases) {
    EGTBHashSize = c.bytes;
    AllocTbCache();
    EXPECT_EQ(TbCache.slots, WIDE_POINTERS ? c.slots64 : c.slots32) << c.bytes;
  }
  ResizeTbCache(8);
  EXPECT_EQ(EGTBHashSize, 8 * 1048576);
  EXPECT_EQ(TbCache.slots, 8 * 1048576 / SLOT_BYTES);
}

// A byte table (kppkp, sparse) with one marked byte in each of its first blocks.
TEST_F(TbCacheTest, LeastRecentlyUsedBlocksLeaveFirst) {
  ScratchDir::MakeFile(dir_ / "kppkp.nbw", KppkpBytes(), {{0, "\x05"}, {8192, "\x06"}, {16384, "\x07"}});
  Register(2 * SLOT_BYTES);
  const int row = RowOf("kppkp");
  ASSERT_EQ(TbCache.slots, 2);
  EXPECT_EQ(ReadTbValue(row, 0, 0), 32645);        // X
  EXPECT_EQ(ReadTbValue(row, 0, 8192), 32646);     // Y
  EXPECT_EQ(ReadTbValue(row, 0, 0), 32645);        // X again
  EXPECT_EQ(CachedBlocks(), (std::vector<int>{0, 1}));
  EXPECT_EQ(ReadTbValue(row, 0, 2 * 8192), 32647);  // Z evicts Y
  EXPECT_EQ(CachedBlocks(), (std::vector<int>{2, 0}));
  // Hits come from memory: with the file closed and gone, X and Z still read.
  CloseTablebaseFiles();
  ASSERT_EQ(unlink((dir_ / "kppkp.nbw").c_str()), 0);
  EXPECT_EQ(ReadTbValue(row, 0, 1), 0);
  EXPECT_EQ(ReadTbValue(row, 0, 2 * 8192), 32647);
  // A resize starts empty.
  ResizeTbCache(8);
  EXPECT_EQ(CachedBlocks(), std::vector<int>{});
  EXPECT_EQ(TbCache.slots, 8 * 1048576 / SLOT_BYTES);
}

TEST_F(TbCacheTest, EntryBytesAndWordsMapToTableValues) {
  const struct {
    int8_t byte;
    int value;
  } bytes[] = {{0, 0},          {1, 32641},        {126, 32766}, {127, TB_NO_VALUE}, {-128, 32640},
               {-1, -32641},    {-126, -32766},    {-127, -32640}};
  std::string data;
  for (const auto &b : bytes) data += char(b.byte);
  ScratchDir::MakeFile(dir_ / "kppkp.nbw", KppkpBytes(), {{100, data}});
  // A 16-bit table: 0x34 0xFF is -204; its file ends inside the block.
  ScratchDir::MakeFile(dir_ / "krnknn.nbw", 40, {{10, "\x34\xFF"}, {12, "\xFF\x7F"}, {14, std::string("\x00\x80", 2)}});
  Register(4 * SLOT_BYTES);
  for (size_t i = 0; i < sizeof bytes / sizeof bytes[0]; i++)
    EXPECT_EQ(ReadTbValue(RowOf("kppkp"), 0, 100 + i), bytes[i].value) << int(bytes[i].byte);
  const int wide = RowOf("krnknn");
  EXPECT_EQ(ReadTbValue(wide, 0, 5), -204);
  EXPECT_EQ(ReadTbValue(wide, 0, 6), TB_NO_VALUE);
  EXPECT_EQ(ReadTbValue(wide, 0, 7), -32768);
  EXPECT_EQ(ReadTbValue(wide, 0, 0), 0);
  // Entries past the end of the file have no value.
  EXPECT_EQ(ReadTbValue(wide, 0, 20), TB_NO_VALUE);
  EXPECT_EQ(ReadTbValue(wide, 0, 4095), TB_NO_VALUE);
}

// A short read fills nothing from the block the slot held before.
TEST_F(TbCacheTest, AShortReadLeavesNoStaleBytes) {
  ScratchDir::MakeFile(dir_ / "kppkp.nbw", KppkpBytes(), {{0, std::string(8192, '\x05')}});
  ScratchDir::MakeFile(dir_ / "kppkn.nbw", tb_desc[RowOf("kppkn")].entries[0], {{0, std::string(100, '\x03')}});
  Register(SLOT_BYTES);
  // The file is cut after registration: its first block reads short.
  ASSERT_EQ(truncate((dir_ / "kppkn.nbw").c_str(), 100), 0);
  EXPECT_EQ(ReadTbValue(RowOf("kppkp"), 0, 500), 32645);
  EXPECT_EQ(ReadTbValue(RowOf("kppkn"), 0, 99), 32643);
  EXPECT_EQ(ReadTbValue(RowOf("kppkn"), 0, 500), TB_NO_VALUE);
}

// The seven fixed kppkp entries with Black to move, whatever the file holds.
TEST_F(TbCacheTest, FixedKppkpEntries) {
  ScratchDir::MakeFile(dir_ / "kppkp.nbb", tb_desc[RowOf("kppkp")].entries[1]);
  Register(4 * SLOT_BYTES);
  const int row = RowOf("kppkp");
  for (uint64_t index : TbValueFixes) EXPECT_EQ(ReadTbValue(row, 1, index), -32639) << index;
  EXPECT_EQ(ReadTbValue(row, 1, 59592488), 0);  // the file's own byte
  EXPECT_EQ(ReadTbValue(row, 0, 59592489), TB_NO_VALUE);  // not registered
}

// Blocks beyond 4 GiB of one unsplit file, and of the extents of a split one.
TEST_F(TbCacheTest, LargeFilesAreReadAtTheirOffsets) {
  const uint64_t last = 5489194800ull - 1;
  const uint64_t high = (uint64_t(1) << 32) + 8192 * 3 + 17;
  ScratchDir::MakeFile(dir_ / "kbnkbn.nbw", last + 1, {{last, "\x64"}, {high, "\x65"}});
  // krbknp, 16-bit, extent 2 holds entries 2^31 ... 2^31 + 2^30 - 1.
  ScratchDir::MakeFile(dir_ / "krbknp.0.nbw", 0);
  ScratchDir::MakeFile(dir_ / "krbknp.1.nbw", 0);
  ScratchDir::MakeFile(dir_ / "krbknp.2.nbw", 1 << 20, {{2 * 1000, "\x10\x27"}});
  Register(4 * SLOT_BYTES);
  EXPECT_EQ(TbMaxMen, 6);
  EXPECT_EQ(ReadTbValue(RowOf("kbnkbn"), 0, last), 32740);
  EXPECT_EQ(ReadTbValue(RowOf("kbnkbn"), 1, last), 32740);  // symmetric: one file
  EXPECT_EQ(ReadTbValue(RowOf("kbnkbn"), 0, high), 32741);
  EXPECT_EQ(ReadTbValue(RowOf("kbnkbn"), 0, high - 1), 0);
  EXPECT_EQ(ReadTbValue(RowOf("krbknp"), 0, (uint64_t(1) << 31) + 1000), 10000);
  // Extent 3 was never registered.
  EXPECT_EQ(ReadTbValue(RowOf("krbknp"), 0, (uint64_t(3) << 30) + 1000), TB_NO_VALUE);
}

// A file removed after registration: the read fails, and the table side is
// forgotten.
TEST_F(TbCacheTest, AFileRemovedAfterRegistration) {
  dir_.CopyGenerated("kqk.nbw");
  Register(4 * SLOT_BYTES);
  const int row = RowOf("kqk");
  ASSERT_TRUE(TablebaseRegistered(row, 0));
  ASSERT_EQ(unlink((dir_ / "kqk.nbw").c_str()), 0);
  EXPECT_EQ(ReadTbValue(row, 0, KqkEntry()), TB_NO_VALUE);
  EXPECT_FALSE(TablebaseRegistered(row, 0));
  EXPECT_EQ(ReadTbValue(row, 0, KqkEntry()), TB_NO_VALUE);
  EXPECT_EQ(TbCache.freeList != nullptr, true);
}

// Without slots nothing is read and no file opened.
TEST_F(TbCacheTest, ACacheWithoutSlotsAnswersNothing) {
  dir_.CopyGenerated("kqk.nbw");
  Register(SLOT_BYTES - 1);
  EXPECT_EQ(TbCache.slots, 0);
  EXPECT_EQ(ReadTbValue(RowOf("kqk"), 0, KqkEntry()), TB_NO_VALUE);
  EXPECT_EQ(tb_desc[RowOf("kqk")].file[0][0], nullptr);
  EXPECT_TRUE(TablebaseRegistered(RowOf("kqk"), 0));
}

int OpenDescriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (readdir(d) != nullptr) n++;
  closedir(d);
  return n;
}

// A cache that could not be allocated stops probing and closes the table
// files; a later resize that succeeds turns probing back on.
void FailThenResize(const std::string &dir) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  TbMaxMen = InitTablebases(dir.c_str());
  EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
  AllocTbCache();
  if (TbMaxMen != 3 || ReadTbValue(RowOf("kqk"), 0, KqkEntry()) == TB_NO_VALUE) exit(2);
  const int open = OpenDescriptors();
  // Address space for little more than what is in use now.
  long pages = 0;
  FILE *statm = fopen("/proc/self/statm", "r");
  if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1) exit(3);
  fclose(statm);
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (64u << 20);
  const rlimit space = {limit, limit};
  if (setrlimit(RLIMIT_AS, &space) != 0) exit(4);
  ResizeTbCache(1024);
  if (TbMaxMen != 0 || TbCache.slots != 0 || OpenDescriptors() != open - 1) exit(5);
  ResizeTbCache(1);
  if (TbMaxMen != 3 || ReadTbValue(RowOf("kqk"), 0, KqkEntry()) == TB_NO_VALUE) exit(6);
  fflush(stdout);
  exit(0);
}

TEST_F(TbCacheTest, AFailedAllocationAndAResize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  dir_.CopyGenerated("kqk.nbw");
  EXPECT_EXIT(FailThenResize(dir_.path()), ::testing::ExitedWithCode(0),
              "An error occured while memory allocation!");
}

// Registration closes the files of the earlier one also when the cache has no
// slots left.
TEST_F(TbCacheTest, RegistrationClosesFilesWithoutSlots) {
  dir_.CopyGenerated("kqk.nbw");
  Register(4 * SLOT_BYTES);
  const int before = OpenDescriptors();
  ASSERT_NE(ReadTbValue(RowOf("kqk"), 0, KqkEntry()), TB_NO_VALUE);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  TbCache.slots = 0;  // as after a cache lost without closing its files
  InitTablebases(dir_.path().c_str());
  EXPECT_EQ(OpenDescriptors(), before);
  EGTBHashSize = 4 * SLOT_BYTES;
  AllocTbCache();
  EXPECT_NE(ReadTbValue(RowOf("kqk"), 0, KqkEntry()), TB_NO_VALUE);
}

} // namespace
