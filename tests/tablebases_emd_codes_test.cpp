// Checksum, Huffman decode tables and stored code lengths of compressed table
// files, against values worked out by hand and codes written here bit by bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/emd_test_support.h"

namespace {

using emdtest::Bits;
using emdtest::CanonicalCodes;

uint32_t Crc(const std::vector<uint8_t> &bytes) {
  InitCrcTable();
  return ComputeCrc32(bytes.data(), int(bytes.size()));
}

TEST(EmdChecksum, KnownValues) {
  EXPECT_EQ(Crc({}), 0u);
  EXPECT_EQ(Crc({0}), 0x2D02EF8Du);
  EXPECT_EQ(Crc({'a', 'b', 'c'}), 0xCADBBEC2u);
  // A single byte reads its table entry: entry 255 is 0, and entry 254 is
  // entry 1 of the usual CRC-32 table.
  EXPECT_EQ(Crc({255}), 0u);
  EXPECT_EQ(Crc({254}), 0x77073096u);
}

TEST(EmdChecksum, TableIsTheUsualOneReversed) {
  for (int i = 0; i < 256; i++) {
    uint32_t usual = uint32_t(255 - i);
    for (int round = 0; round < 8; round++) usual = (usual >> 1) ^ (usual & 1 ? 0xEDB88320u : 0);
    EXPECT_EQ(Crc({uint8_t(i)}), usual) << i;
  }
}

TEST(EmdChecksum, AgreesWithTheBitwiseForm) {
  std::mt19937 random(7);
  for (int length : {1, 2, 3, 80, 131, 4093}) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
    for (uint8_t &b : bytes) b = uint8_t(random());
    EXPECT_EQ(Crc(bytes), emdtest::BitwiseChecksum(bytes.data(), bytes.size())) << length;
  }
}

// Decodes `symbols` written with the canonical code of `lengths` and checks
// that every symbol and every bit comes back.
void ExpectDecodes(const std::vector<uint8_t> &lengths, int k, const std::vector<int> &symbols) {
  std::vector<int16_t> table((size_t(1) << k) + 2 * lengths.size());
  ASSERT_EQ(BuildHuffmanTable(table.data(), lengths.data(), int(lengths.size()), k), 0);
  const std::vector<uint32_t> codes = CanonicalCodes(lengths);
  Bits bits;
  int64_t total = 0;
  for (int s : symbols) {
    bits.Put(codes[size_t(s)], lengths[size_t(s)]);
    total += lengths[size_t(s)];
  }
  TbBitReader reader;
  StartBitReader(&reader, bits.bytes.data(), int32_t(bits.bytes.size()));
  for (size_t i = 0; i < symbols.size(); i++)
    ASSERT_EQ(DecodeHuffmanSymbol(table.data(), k, &reader), symbols[i]) << "symbol " << i;
  EXPECT_EQ(BitsTaken(&reader), total);
}

TEST(EmdHuffman, SmallCodeAtEveryFirstLevel) {
  // "0" for symbol 3, "10" for symbol 0, "11" for symbol 4.
  const std::vector<uint8_t> lengths = {2, 0, 0, 1, 2};
  for (int k : {1, 2, 8, 13}) ExpectDecodes(lengths, k, {3, 0, 4, 4, 3, 0, 3});
}

// A complete code of n symbols with lengths up to maxLength: leaves split
// at random, then dealt to the symbols in random order.
std::vector<uint8_t> RandomCompleteLengths(int n, int maxLength, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> leaves = {0};
  while (int(leaves.size()) < n) {
    const size_t pick = random() % leaves.size();
    if (leaves[pick] >= maxLength) continue;
    leaves[pick]++;
    leaves.push_back(leaves[pick]);
  }
  std::shuffle(leaves.begin(), leaves.end(), random);
  return leaves;
}

TEST(EmdHuffman, LongCodesWalkTheTree) {
  for (uint32_t seed = 1; seed <= 4; seed++) {
    const std::vector<uint8_t> lengths = RandomCompleteLengths(1024, 31, seed);
    int longest = 0;
    for (uint8_t l : lengths) longest = std::max(longest, int(l));
    EXPECT_GT(longest, 13);
    std::vector<int> symbols;
    for (int s = 0; s < 1024; s++) symbols.push_back(s);
    std::mt19937 random(seed);
    std::shuffle(symbols.begin(), symbols.end(), random);
    ExpectDecodes(lengths, 13, symbols);
  }
  // Codes of 64 symbols through the 8-bit first level of the length codes.
  ExpectDecodes(RandomCompleteLengths(64, 20, 9), 8, {0, 63, 17, 5, 40, 33, 1});
}

TEST(EmdHuffman, OneSymbolOrNoneTakesNoBits) {
  struct Case {
    std::vector<uint8_t> lengths;
    int symbol;
  } cases[] = {{{0, 0, 1, 0}, 2}, {{0, 0, 0, 0}, 0}, {{1}, 0}};
  for (const Case &c : cases) {
    std::vector<int16_t> table(256 + 2 * c.lengths.size());
    ASSERT_EQ(BuildHuffmanTable(table.data(), c.lengths.data(), int(c.lengths.size()), 8), 0);
    const uint8_t stream[] = {0xFF, 0x00, 0xA5};
    TbBitReader reader;
    StartBitReader(&reader, stream, 3);
    for (int i = 0; i < 5; i++) EXPECT_EQ(DecodeHuffmanSymbol(table.data(), 8, &reader), c.symbol);
    EXPECT_EQ(BitsTaken(&reader), 0);
  }
}

TEST(EmdHuffman, InvalidLengthsAreRefused) {
  struct Case {
    std::vector<uint8_t> lengths;
    TbError error;
  } cases[] = {
      {{1, 1, 1}, 0x16906},    // over-full
      {{1, 2}, 0x16906},       // a length-2 code left over
      {{1, 1, 1, 1}, 0x16D06}, // twice the code space
      {{2, 2, 2}, 0x16906},    // a length-2 code missing
      {{3, 2, 2, 2}, 0x16906},
      {{0, 2, 0}, 0x15906},    // a single code must have length 1
      {{32, 1}, 0x14C06},      // longer than 31
      {{1, 255}, 0x14C06},
  };
  for (const Case &c : cases) {
    std::vector<int16_t> table(256 + 2 * c.lengths.size());
    EXPECT_EQ(BuildHuffmanTable(table.data(), c.lengths.data(), int(c.lengths.size()), 8), c.error);
  }
}

// ---------------------------------------------------------------- code lengths

TbError ReadLengths(const std::vector<uint8_t> &stream, int n, std::vector<uint8_t> &lengths,
                    int64_t *bitsTaken = nullptr) {
  lengths.assign(size_t(n), 0xEE);
  TbBitReader reader;
  StartBitReader(&reader, stream.data(), int32_t(stream.size()));
  const TbError error = ReadCodeLengths(&reader, lengths.data(), n);
  if (bitsTaken) *bitsTaken = BitsTaken(&reader);
  return error;
}

TEST(EmdCodeLengths, ShortForm) {
  std::vector<uint8_t> lengths;
  int64_t taken = 0;
  // Flag 0, width 2, then 2, 0 with a run of 1, 1, 2.
  ASSERT_EQ(ReadLengths({0x0A, 0x05, 0x80}, 5, lengths, &taken), 0);
  EXPECT_EQ(lengths, (std::vector<uint8_t>{2, 0, 0, 1, 2}));
  EXPECT_EQ(taken, 18);
  // A zero followed by a run of 15 is 16 zeros.
  Bits b;
  b.PutString("0" "00001" "0" "1111" "1");
  ASSERT_EQ(ReadLengths(b.bytes, 17, lengths, &taken), 0);
  EXPECT_EQ(std::vector<uint8_t>(lengths.begin(), lengths.begin() + 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(lengths[16], 1);
  EXPECT_EQ(taken, 1 + 5 + 1 + 4 + 1);
}

TEST(EmdCodeLengths, FirstBitSetMeansNoCodes) {
  for (int n : {5, 64, 1024}) {
    std::vector<uint8_t> lengths;
    int64_t taken = 0;
    ASSERT_EQ(ReadLengths({0x80, 0xFF, 0xFF}, n, lengths, &taken), 0);
    EXPECT_EQ(lengths, std::vector<uint8_t>(size_t(n), 0));
    EXPECT_EQ(taken, 1);
  }
}

// Long form with a fixed code: every length symbol and every repeat symbol
// six bits long, so the symbol's six bits are its number.
struct LongForm {
  Bits bits;
  LongForm() {
    bits.PutString("0" "0");  // lengths follow; the nested list too
    bits.Put(3, 5);           // width 3
    for (int i = 0; i < 128; i++) bits.Put(6, 3);
  }
  void Length(int l) { bits.Put(uint32_t(l), 6); }
  // r copies of length l.
  void Repeat(int l, int r) {
    bits.Put(uint32_t(32 + l), 6);
    if (r <= 33) {
      bits.Put(uint32_t(r - 2), 6);
      return;
    }
    int x = 0;
    while ((2 << x) <= r - 33) x++;
    bits.Put(uint32_t(32 + x), 6);
    bits.Put(uint32_t(r - 33 - (1 << x)), x);
  }
};

TEST(EmdCodeLengths, LongFormRunsOfEveryRepeatSymbol) {
  // Runs of 2 to 33 (repeat symbols 0-31), then 34 .. 1000 (extra bits 0-9).
  std::vector<uint8_t> expected;
  LongForm stream;
  int value = 0;
  for (int r = 2; r <= 33; r++, value = (value + 7) % 32) {
    stream.Repeat(value, r);
    expected.insert(expected.end(), size_t(r), uint8_t(value));
    stream.Length(31 - value);
    expected.push_back(uint8_t(31 - value));
  }
  std::vector<uint8_t> lengths;
  ASSERT_EQ(ReadLengths(stream.bits.bytes, int(expected.size()), lengths), 0);
  EXPECT_EQ(lengths, expected);

  for (int r : {34, 35, 36, 37, 40, 41, 48, 49, 65, 100, 200, 545, 1000}) {
    // Lists of up to 128 lengths take the short form: start with 150 ones.
    LongForm one;
    one.Repeat(1, 150);
    one.Length(5);
    one.Repeat(0, r);
    one.Length(9);
    std::vector<uint8_t> want(150, 1);
    want.push_back(5);
    want.insert(want.end(), size_t(r), 0);
    want.push_back(9);
    int64_t taken = 0;
    ASSERT_EQ(ReadLengths(one.bits.bytes, r + 152, lengths, &taken), 0) << r;
    EXPECT_EQ(lengths, want) << r;
    EXPECT_EQ(taken, int64_t(one.bits.bytes.size()) * 8 - (8 - one.bits.used) % 8) << r;
  }
}

TEST(EmdCodeLengths, BrokenListsAreRefused) {
  std::vector<uint8_t> lengths;
  // A zero run past the end of a short list.
  Bits run;
  run.PutString("0" "00010" "10" "00" "0101");
  EXPECT_EQ(ReadLengths(run.bytes, 5, lengths), 0x1C106);
  // A width the reader cannot take in one step is broken data.
  Bits wide;
  wide.PutString("0" "10001");
  wide.Put(0, 30);
  EXPECT_EQ(ReadLengths(wide.bytes, 5, lengths) & 0xFF, TB_ERR_BROKEN);
  // A repeat past the end of a long list.
  LongForm past;
  past.Length(3);
  past.Repeat(3, 200);
  EXPECT_EQ(ReadLengths(past.bits.bytes, 200, lengths), 0x1EF06);
  // Repeat symbols above 48 describe no list.
  for (int t : {49, 63}) {
    LongForm huge;
    huge.bits.Put(32, 6);
    huge.bits.Put(uint32_t(t), 6);
    huge.bits.Put(0, 32);
    EXPECT_EQ(ReadLengths(huge.bits.bytes, 1024, lengths), 0x1EF06) << t;
  }
  // An invalid code among the nested lengths fails as the table builder says.
  Bits nested;
  nested.PutString("0" "0" "00001" "1" "1" "1");
  nested.PutString("0" "1111");
  for (int i = 0; i < 6; i++) nested.PutString("0" "1111");
  nested.PutString("0" "1100");
  EXPECT_EQ(ReadLengths(nested.bytes, 1024, lengths), 0x16906);
}

}  // namespace
