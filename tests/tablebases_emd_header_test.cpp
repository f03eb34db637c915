// The compressed file header: every check on a file corrupted for it, the
// layout of the streams, and the sizes a header describes. Files are put
// together here from the format's description, not by tb-compress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/emd_test_support.h"

namespace {

using emdtest::Bits;
using emdtest::FileLayout;

std::vector<uint8_t> Pattern(size_t n, int seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; i++) v[i] = uint8_t(i * 13 + size_t(seed) * 7 + (i >> 5));
  return v;
}

// Two stored blocks: a full one (length field 0) and one of 100 bytes.
FileLayout TwoStoredBlocks() {
  FileLayout layout;
  layout.lengthFields = {0, 100, 100};
  layout.blocks = Pattern(8192, 1);
  const std::vector<uint8_t> tail = Pattern(100, 2);
  layout.blocks.insert(layout.blocks.end(), tail.begin(), tail.end());
  return layout;
}

// Stream B for a code of eight 3-bit symbols (first..first+7), all else 0:
// nested lengths of width 1 giving length symbol 3, repeat symbol 32 and
// repeat count symbol 41 one bit each; then the runs.
std::vector<uint8_t> EightSymbolCode(bool literalsFirst, int *bitCount = nullptr) {
  Bits b;
  b.PutString("0" "0" "00001");
  // Nested: 1 at 3, 32 and 64 + 41; zeros between as runs of at most 16.
  auto zeros = [&b](int count) {
    while (count > 0) {
      const int run = count > 16 ? 16 : count;
      b.PutString("0");
      b.Put(uint32_t(run - 1), 4);
      count -= run;
    }
  };
  zeros(3);
  b.PutString("1");
  zeros(28);
  b.PutString("1");
  zeros(64 + 41 - 33);
  b.PutString("1");
  zeros(128 - 106);
  // Length symbol 3 has code "0", symbol 32 code "1"; the repeat code has one
  // symbol (41: 2^9 + 33 + y), which takes no bits.
  auto repeatZeros = [&b]() { b.PutString("1"), b.Put(1016 - 33 - 512, 9); };
  if (!literalsFirst) repeatZeros();
  b.PutString("00000000");
  if (literalsFirst) repeatZeros();
  if (bitCount) *bitCount = int(b.bytes.size()) * 8 - (8 - b.used) % 8;
  return b.bytes;
}

TbError ReadHeader(const std::vector<uint8_t> &file, DecodeTable **table = nullptr) {
  DecodeTable *own = nullptr;
  const TbError error = emdtest::ReadHeaderOf(file, table ? table : &own);
  free(own);
  return error;
}

TEST(EmdHeader, EveryCheckOnAFileCorruptedForIt) {
  typedef std::function<void(std::vector<uint8_t> &)> Corruption;
  using emdtest::FixChecksum;
  using emdtest::Set32;
  struct Case {
    const char *what;
    Corruption corrupt;
    TbError error;
  } cases[] = {
      {"empty file", [](std::vector<uint8_t> &f) { f.clear(); }, 0x2A902},
      {"79 bytes", [](std::vector<uint8_t> &f) { f.resize(79); }, 0x2A902},
      {"banner byte 60", [](std::vector<uint8_t> &f) { f[60] = 1; }, 0x2AC02},
      {"banner byte 61", [](std::vector<uint8_t> &f) { f[61] = 0x80; }, 0x2AC02},
      {"banner byte 62", [](std::vector<uint8_t> &f) { f[62] = 0xFF; }, 0x2AC02},
      {"banner byte 63", [](std::vector<uint8_t> &f) { f[63] = 0x20; }, 0x2AC02},
      {"block size exponent 17", [](std::vector<uint8_t> &f) { f[70] = 17; }, 0x2B506},
      {"block size exponent 255", [](std::vector<uint8_t> &f) { f[70] = 255; }, 0x2B506},
      {"header length 83", [](std::vector<uint8_t> &f) { Set32(f, 64, 83); }, 0x2B506},
      {"header length 0", [](std::vector<uint8_t> &f) { Set32(f, 64, 0); }, 0x2B506},
      {"header length with its top bit", [](std::vector<uint8_t> &f) { f[64] |= 0x80; }, 0x2B506},
      {"23 distances", [](std::vector<uint8_t> &f) { f[71] = 23; }, 0x2B806},
      {"no distances", [](std::vector<uint8_t> &f) { f[71] = 0; }, 0x2B806},
      {"format tag", [](std::vector<uint8_t> &f) { f[79] ^= 1; }, 0x2BB06},
      {"cut after byte 80", [](std::vector<uint8_t> &f) { f.resize(90); }, 0x2C302},
      {"header longer than the file", [](std::vector<uint8_t> &f) { Set32(f, 64, uint32_t(f.size() + 1)); },
       0x2C302},
      {"byte 68", [](std::vector<uint8_t> &f) { f[68] ^= 4; }, 0x2CA06},
      {"byte 69", [](std::vector<uint8_t> &f) { f[69] ^= 1; }, 0x2CA06},
      {"a check value", [](std::vector<uint8_t> &f) { f[85] ^= 0x10; }, 0x2CA06},
      {"a stream bit", [](std::vector<uint8_t> &f) { f[100] ^= 0x40; }, 0x2CA06},
      {"the checksum", [](std::vector<uint8_t> &f) { f[emdtest::Get32(f, 64) - 1] ^= 1; }, 0x2CA06},
      {"banner byte 0", [](std::vector<uint8_t> &f) { f[0] = 'X'; }, 0x2CA06},
      {"block count", [](std::vector<uint8_t> &f) { f[75] ^= 1; }, 0x2CA06},
      // Field values that pass the checksum but describe no file.
      {"block count with its top bit",
       [](std::vector<uint8_t> &f) {
         f[72] |= 0x80;
         FixChecksum(f);
       },
       TB_ERR_BROKEN},
      {"block count past the header",
       [](std::vector<uint8_t> &f) {
         Set32(f, 72, 1000);
         FixChecksum(f);
       },
       TB_ERR_BROKEN},
  };
  const std::vector<uint8_t> good = emdtest::BuildFile(TwoStoredBlocks());
  ASSERT_EQ(ReadHeader(good), 0);
  for (const Case &c : cases) {
    std::vector<uint8_t> file = good;
    c.corrupt(file);
    DecodeTable *table = reinterpret_cast<DecodeTable *>(&file);  // must be cleared
    const TbError error = ReadHeader(file, &table);
    if (c.error == TB_ERR_BROKEN) {
      EXPECT_EQ(TbErrorKind(error), TB_ERR_BROKEN) << c.what << ": " << std::hex << error;
    } else {
      EXPECT_EQ(error, c.error) << c.what << ": " << std::hex << error;
    }
    EXPECT_EQ(table, nullptr) << c.what;
  }
  EXPECT_EQ(ReadCompressedHeader(nullptr, nullptr), 0x2A207);
}

TEST(EmdHeader, OnlyTheKnownBannerBytesAreChecked) {
  std::vector<uint8_t> file = emdtest::BuildFile(TwoStoredBlocks());
  for (int i = 0; i < 60; i++) file[size_t(i)] = uint8_t('A' + i % 26);
  emdtest::FixChecksum(file);
  std::vector<uint8_t> out;
  ASSERT_EQ(emdtest::DecodeFile(file, out), 0);
  EXPECT_EQ(out, TwoStoredBlocks().blocks);
}

TEST(EmdHeader, TableFromAGoodHeader) {
  const std::vector<uint8_t> file = emdtest::BuildFile(TwoStoredBlocks());
  FILE *f = emdtest::MemoryFile(file);
  DecodeTable *table = nullptr;
  ASSERT_EQ(ReadCompressedHeader(&table, f), 0);
  const long H = long(emdtest::Get32(file, 64));
  EXPECT_EQ(ftell(f), H);  // exactly the header, no seek
  fclose(f);
  EXPECT_EQ(table->blockSizeExponent, 13);
  EXPECT_EQ(table->blockSize, 8192);
  EXPECT_EQ(table->blockCount, 2);
  EXPECT_EQ(table->lastBlockSize, 100);
  EXPECT_EQ(table->blockOffsets[0], H);
  EXPECT_EQ(table->blockOffsets[1], H + 8192);
  EXPECT_EQ(table->blockOffsets[2], H + 8192 + 100);
  for (int d = 0; d < 24; d++) EXPECT_EQ(table->distances[d], -1);
  free(table);
  std::vector<uint8_t> out;
  ASSERT_EQ(emdtest::DecodeFile(file, out), 0);
  EXPECT_EQ(out, TwoStoredBlocks().blocks);
}

TEST(EmdHeader, OneBlockLayout) {
  // N = 1, e = 13: check values in bytes 80-87, 26 fields of 13 bits in bytes
  // 88-130, stream B from byte 131.
  int bits = 0;
  FileLayout layout;
  layout.distances.clear();
  for (int d = 0; d < 24; d++) layout.distances.push_back(uint32_t(8191 - 300 * d));
  layout.streamB = EightSymbolCode(true, &bits);
  // Literals 0-7 have the 3-bit codes 000 to 111: 120 bytes of i % 8.
  Bits block;
  std::vector<uint8_t> expected;
  for (int i = 0; i < 120; i++) block.Put(uint32_t(i % 8), 3), expected.push_back(uint8_t(i % 8));
  layout.lengthFields = {uint32_t(block.bytes.size()), 120};
  layout.blocks = block.bytes;
  const std::vector<uint8_t> file = emdtest::BuildFile(layout);
  EXPECT_EQ(emdtest::Get32(file, 64), 131 + layout.streamB.size() + 4);
  DecodeTable *table = nullptr;
  ASSERT_EQ(ReadHeader(file, &table), 0);
  for (int d = 0; d < 24; d++) EXPECT_EQ(table->distances[d], -(8191 - 300 * d));
  EXPECT_EQ(table->blockOffsets[1] - table->blockOffsets[0], 45);
  free(table);
  std::vector<uint8_t> out;
  ASSERT_EQ(emdtest::DecodeFile(file, out), 0);
  EXPECT_EQ(out, expected);
}

TEST(EmdHeader, SizesOfZeroMeanAWholeBlock) {
  // A last-block size of 0 is a full block; a compressed length of 0 is 8192
  // bytes, stored for a full block, compressed for a shorter last block (with
  // no code, every symbol is a zero byte).
  FileLayout full;
  full.lengthFields = {0, 0};
  full.blocks = Pattern(8192, 5);
  std::vector<uint8_t> out;
  ASSERT_EQ(emdtest::DecodeFile(emdtest::BuildFile(full), out), 0);
  EXPECT_EQ(out, full.blocks);
  FileLayout shorter = full;
  shorter.lengthFields = {0, 300};
  ASSERT_EQ(emdtest::DecodeFile(emdtest::BuildFile(shorter), out), 0);
  EXPECT_EQ(out, std::vector<uint8_t>(300, 0));
}

TEST(EmdHeader, BlocksLargerThanTheDecoderHolds) {
  // e = 16 passes the header (the registration refuses the block size); the
  // decoder cannot take its blocks.
  FileLayout layout;
  layout.e = 16;
  layout.lengthFields = {0, 0};
  layout.blocks = Pattern(65536, 3);
  const std::vector<uint8_t> file = emdtest::BuildFile(layout);
  DecodeTable *table = nullptr;
  ASSERT_EQ(ReadHeader(file, &table), 0);
  EXPECT_EQ(table->blockSize, 65536);
  EXPECT_EQ(table->lastBlockSize, 65536);
  free(table);
  std::vector<uint8_t> out;
  EXPECT_EQ(TbErrorKind(emdtest::DecodeFile(file, out)), TB_ERR_ARG);
  // 32768 blocks of 65536 bytes end past the 2^31 bytes a file can have.
  layout.lengthFields.assign(32769, 0);
  layout.blocks.clear();
  EXPECT_EQ(TbErrorKind(ReadHeader(emdtest::BuildFile(layout))), TB_ERR_BROKEN);
}

TEST(EmdHeader, StreamBMustEndBeforeTheChecksum) {
  FileLayout layout;
  layout.lengthFields = {100, 100};
  layout.blocks = Pattern(100, 4);
  layout.streamB = EightSymbolCode(false);
  ASSERT_EQ(layout.streamB.back(), 0);  // the last byte holds only zero bits
  ASSERT_EQ(ReadHeader(emdtest::BuildFile(layout)), 0);
  // Without that byte the stream reads the same, from beyond its end.
  layout.streamB.pop_back();
  EXPECT_EQ(TbErrorKind(ReadHeader(emdtest::BuildFile(layout))), TB_ERR_BROKEN);
}

TEST(EmdHeader, BadCodeLengthsAndBadCodes) {
  FileLayout layout;
  layout.lengthFields = {100, 100};
  layout.blocks = Pattern(100, 4);
  // Lengths: symbol 0 (and 1) with length 2, then runs of 11 zeros. Nested
  // lengths: 1 for length symbols 2 ("0") and 32 ("1", repeat a zero), and
  // for repeat symbol 9 (11 copies), the repeat code's only symbol.
  auto lengths = [](int twos) {
    Bits b;
    b.PutString("0" "0" "00001");
    b.PutString("0" "0001" "1");                               // 0-1, 2
    b.PutString("0" "1111" "0" "1100" "1");                    // 3-31, 32
    b.PutString("0" "1111" "0" "1111" "0" "0111" "1");         // 33-72, 73
    b.PutString("0" "1111" "0" "1111" "0" "1111" "0" "0101");  // 74-127
    for (int i = 0; i < twos; i++) b.PutString("0");
    for (int i = 0; i < 93; i++) b.PutString("1");
    return b.bytes;
  };
  // One code of length 2 alone is no code.
  layout.streamB = lengths(1);
  EXPECT_EQ(ReadHeader(emdtest::BuildFile(layout)), 0x30A06);
  // With two, the last run goes past the 1024 lengths.
  layout.streamB = lengths(2);
  EXPECT_EQ(ReadHeader(emdtest::BuildFile(layout)), 0x30306);
}

}  // namespace
