// The block decoder on blocks written here symbol by symbol, with a decode
// table built in memory: a data code of 1024 ten-bit codes (each symbol's
// code is its number) unless a case says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/emd_test_support.h"

namespace {

using emdtest::Bits;

const int SENTINEL = 0xEE;

// Length code and extra bits of a match length: codes 0-14 are lengths 1-15;
// code c from 15 on starts at 2^(c-14) + 14 and has c - 14 extra bits.
void LengthCode(int length, int *code, int *extraBits, uint32_t *extra) {
  if (length <= 15) {
    *code = length - 1, *extraBits = 0, *extra = 0;
    return;
  }
  for (int c = 15; c <= 31; c++) {
    const int base = (1 << (c - 14)) + 14;
    if (c == 31 || length < (1 << (c - 13)) + 14) {
      *code = c, *extraBits = c - 14, *extra = uint32_t(length - base);
      return;
    }
  }
}

// A block's symbols, written with a code given by its lengths, and the bytes
// they stand for (following matches byte by byte).
struct BlockWriter {
  std::vector<uint8_t> lengths = std::vector<uint8_t>(1024, 10);
  std::vector<uint32_t> codes = emdtest::CanonicalCodes(lengths);
  std::vector<int> distances;
  Bits bits;
  int64_t bitCount = 0;
  std::vector<uint8_t> expected;
  explicit BlockWriter(const std::vector<int> &d) : distances(d) {}
  void Symbol(int s) {
    bits.Put(codes[size_t(s)], lengths[size_t(s)]);
    bitCount += lengths[size_t(s)];
  }
  void Literal(int byte) {
    Symbol(byte);
    expected.push_back(uint8_t(byte));
  }
  void Match(int slot, int length) {
    int code, extraBits;
    uint32_t extra;
    LengthCode(length, &code, &extraBits, &extra);
    Symbol(256 + slot * 32 + code);
    bits.Put(extra, extraBits);
    bitCount += extraBits;
    for (int i = 0; i < length; i++) expected.push_back(expected[expected.size() - size_t(distances[size_t(slot)])]);
  }
  void UseCode(const std::vector<uint8_t> &codeLengths) {
    lengths = codeLengths;
    codes = emdtest::CanonicalCodes(lengths);
  }
  // The compressed bytes of a block of this size: at least one, and never as
  // many as the size (that length marks a stored block).
  std::vector<uint8_t> Bytes(size_t size) const {
    std::vector<uint8_t> bytes = bits.bytes;
    if (bytes.empty() || bytes.size() == size) bytes.push_back(0);
    return bytes;
  }
};

// A file of blocks stored one after another from offset 0, with the decode
// table the header reader would have built for it.
struct CraftedFile {
  DecodeTable *table = nullptr;
  DecodeBlock *block = nullptr;
  FILE *file = nullptr;
  CraftedFile(const std::vector<std::vector<uint8_t>> &blocks, int lastSize, const std::vector<int> &distances,
              const std::vector<uint8_t> &lengths = std::vector<uint8_t>(1024, 10)) {
    const size_t n = blocks.size();
    table = static_cast<DecodeTable *>(calloc(1, sizeof(DecodeTable) + 4 * (n + 1)));
    table->blockOffsets = reinterpret_cast<int32_t *>(table + 1);
    EXPECT_EQ(BuildHuffmanTable(table->dataCode, lengths.data(), 1024, 13), 0);
    for (int i = 0; i < 24; i++) table->distances[i] = -distances[size_t(i)];
    table->blockSizeExponent = 13;
    table->blockSize = 8192;
    table->lastBlockSize = lastSize;
    table->blockCount = int32_t(n);
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k < n; k++) {
      table->blockOffsets[k] = int32_t(bytes.size());
      bytes.insert(bytes.end(), blocks[k].begin(), blocks[k].end());
    }
    table->blockOffsets[n] = int32_t(bytes.size());
    file = emdtest::MemoryFile(bytes);
    EXPECT_EQ(NewDecodeBlock(&block, 8192), 0);
  }
  ~CraftedFile() {
    free(table);
    free(block);
    if (file) fclose(file);
  }
  // Reads block k into a buffer of exactly size + room bytes, filled with
  // SENTINEL, and decodes count bytes of it (the whole block for 0).
  TbError Decode(int k, std::vector<uint8_t> &buffer, int count = 0) {
    const int size = k == table->blockCount - 1 ? table->lastBlockSize : table->blockSize;
    buffer.assign(size_t(size) + TB_DECODE_ROOM, SENTINEL);
    TbError error = InitDecodeBlock(block, buffer.data());
    if (!error) error = ReadCompressedBlock(block, table, file, k);
    if (!error) error = DecompressBlock(block, table, count ? count : size);
    return error;
  }
};

std::vector<int> Distances(int first = 1) {
  std::vector<int> d;
  for (int i = 0; i < 24; i++) d.push_back(first + i);
  return d;
}

std::vector<uint8_t> Head(const std::vector<uint8_t> &v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + n); }

TEST(EmdDecoder, LiteralAsLastByteStopsAtTheEnd) {
  BlockWriter w(Distances());
  for (int b : {'a', 'b', 'c'}) w.Literal(b);
  const int64_t used = w.bitCount;
  for (int i = 0; i < 5; i++) w.Symbol('x');  // beyond the block: never decoded
  CraftedFile f({w.Bytes(3)}, 3, Distances());
  std::vector<uint8_t> out;
  ASSERT_EQ(f.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(out[3], SENTINEL);
  EXPECT_EQ(BitsTaken(&f.block->bits), used);
  EXPECT_EQ(f.block->decodePosition, out.data() + 3);
}

TEST(EmdDecoder, ShortMatchAtTheLastByteCopiesFourBytes) {
  for (int length = 1; length <= 4; length++) {
    BlockWriter w(Distances());
    for (int b : {'a', 'b', 'c', 'd'}) w.Literal(b);
    w.Match(3, length);  // distance 4
    CraftedFile f({w.Bytes(4 + length)}, 4 + length, Distances());
    std::vector<uint8_t> out;
    ASSERT_EQ(f.Decode(0, out), 0) << length;
    // Four bytes are written whatever the length; the position moves by it.
    EXPECT_EQ(Head(out, 8), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'})) << length;
    EXPECT_EQ(out[8], SENTINEL) << length;
    EXPECT_EQ(f.block->decodePosition, out.data() + 4 + length);
  }
}

TEST(EmdDecoder, DistanceShorterThanLengthRepeats) {
  BlockWriter w(Distances());
  w.Literal('z');
  w.Match(0, 20);  // distance 1
  w.Literal('y');
  w.Literal('x');
  w.Match(1, 17);  // distance 2
  CraftedFile f({w.Bytes(w.expected.size())}, int(w.expected.size()), Distances());
  std::vector<uint8_t> out;
  ASSERT_EQ(f.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 21), std::vector<uint8_t>(21, 'z'));
  EXPECT_EQ(Head(out, w.expected.size()), w.expected);
  EXPECT_EQ(BitsTaken(&f.block->bits), w.bitCount);
}

TEST(EmdDecoder, LongMatchStopsAtTheEndAndGoesOnLater) {
  // Distance 1 copies byte by byte, distance 16 in blocks of 16.
  for (int distance : {1, 16}) {
    std::vector<int> d = Distances();
    d[5] = distance;
    BlockWriter w(d);
    for (int i = 0; i < distance; i++) w.Literal(i + 1);
    w.Match(5, 64 - distance);
    CraftedFile f({w.Bytes(64)}, 64, d);
    std::vector<uint8_t> out;
    ASSERT_EQ(f.Decode(0, out, 20), 0);
    EXPECT_EQ(f.block->decodePosition, out.data() + 20);
    EXPECT_EQ(f.block->matchBytesLeft, 44);
    EXPECT_EQ(Head(out, 20), Head(w.expected, 20));
    if (distance == 1) {
      EXPECT_EQ(out[20], SENTINEL);
    }
    // Asking again for less does nothing; then the whole block.
    ASSERT_EQ(DecompressBlock(f.block, f.table, 10), 0);
    EXPECT_EQ(f.block->decodePosition, out.data() + 20);
    ASSERT_EQ(DecompressBlock(f.block, f.table, 64), 0);
    EXPECT_EQ(Head(out, 64), w.expected);
    EXPECT_EQ(f.block->matchBytesLeft, 0);
  }
}

TEST(EmdDecoder, EveryLengthCode) {
  // Lengths of every code up to the longest that fits a block.
  for (int length : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,   14,   15,   16,   17,  18,
                     19, 21, 22, 29, 30, 31, 46, 47, 78, 79, 142, 143, 270, 271, 526, 527, 1038, 1039,
                     2062, 2063, 4110, 4111, 8190}) {
    BlockWriter w(Distances());
    w.Literal(7);
    w.Match(0, length);
    w.Literal(9);
    CraftedFile f({w.Bytes(w.expected.size())}, int(w.expected.size()), Distances());
    std::vector<uint8_t> out;
    ASSERT_EQ(f.Decode(0, out), 0) << length;
    EXPECT_EQ(Head(out, w.expected.size()), w.expected) << length;
    EXPECT_EQ(BitsTaken(&f.block->bits), w.bitCount) << length;
  }
  // The longest codes describe more than any block holds: the copy stops at
  // the block's end, after the code's extra bits (17 for code 31).
  for (int length : {16398, 65550, 131085, 131086, 262157}) {
    BlockWriter w(Distances());
    w.Literal(3);
    w.Match(0, 100);  // for the expected bytes only
    BlockWriter real(Distances());
    real.Literal(3);
    real.Match(0, length);
    CraftedFile f({real.Bytes(101)}, 101, Distances());
    std::vector<uint8_t> out;
    ASSERT_EQ(f.Decode(0, out), 0) << length;
    EXPECT_EQ(Head(out, 101), w.expected) << length;
    EXPECT_EQ(BitsTaken(&f.block->bits), real.bitCount) << length;
    EXPECT_EQ(f.block->matchBytesLeft, length - 100) << length;
  }
}

TEST(EmdDecoder, EveryDistanceSlot) {
  const std::vector<int> d = {1,  2,  3,  4,  5,   6,   7,   8,   9,    10,   15,   16,
                              17, 31, 32, 33, 63, 64, 65, 100, 255, 256, 1000, 8191};
  // Literals 0-15 get five bits, matches ten or eleven, so that a whole
  // block of literals fits its compressed size.
  std::vector<uint8_t> lengths(1024, 0);
  for (int s = 0; s < 16; s++) lengths[size_t(s)] = 5;
  for (int s = 256; s < 1024; s++) lengths[size_t(s)] = s < 512 ? 10 : 11;
  BlockWriter w(d);
  w.UseCode(lengths);
  std::mt19937 random(3);
  for (int i = 0; i < 8000; i++) w.Literal(int(random() & 15));
  for (int slot = 0; slot < 23; slot++) {
    w.Match(slot, 7);
    w.Literal(slot & 15);
  }
  while (w.expected.size() < 8191) w.Literal(11);
  w.Match(23, 1);  // from the block's first byte
  ASSERT_EQ(w.expected.size(), 8192u);
  CraftedFile f({w.Bytes(8192)}, 8192, d, w.lengths);
  std::vector<uint8_t> out;
  ASSERT_EQ(f.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 8192), w.expected);
  EXPECT_EQ(out[8191], out[0]);
}

TEST(EmdDecoder, StoredBlockIsCopied) {
  std::vector<uint8_t> raw(8192);
  for (size_t i = 0; i < raw.size(); i++) raw[i] = uint8_t(i * 31 + 7);
  std::vector<uint8_t> shortRaw(Head(raw, 77));
  CraftedFile f({raw, shortRaw}, 77, Distances());
  std::vector<uint8_t> out;
  ASSERT_EQ(f.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 8192), raw);
  EXPECT_EQ(f.block->decodePosition, out.data() + 8192);
  ASSERT_EQ(f.Decode(1, out), 0);
  EXPECT_EQ(Head(out, 77), shortRaw);
  EXPECT_EQ(out[77], SENTINEL);
}

TEST(EmdDecoder, CodesOfOneSymbolOrNone) {
  std::vector<uint8_t> one(1024, 0), none(1024, 0);
  one['A'] = 1;
  // One byte of input stands for a whole block of the one symbol.
  CraftedFile f({{0x5A}, {0x00}}, 100, Distances(), one);
  std::vector<uint8_t> out;
  ASSERT_EQ(f.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 8192), std::vector<uint8_t>(8192, 'A'));
  EXPECT_EQ(BitsTaken(&f.block->bits), 0);
  ASSERT_EQ(f.Decode(1, out), 0);
  EXPECT_EQ(Head(out, 100), std::vector<uint8_t>(100, 'A'));
  CraftedFile g({{0xFF}}, 8192, Distances(), none);
  ASSERT_EQ(g.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 8192), std::vector<uint8_t>(8192, 0));
}

TEST(EmdDecoder, WrongObjectsAndArguments) {
  BlockWriter full(Distances()), last(Distances());
  full.Literal(1);
  full.Match(0, 8191);
  last.Literal(1);
  last.Literal(2);
  CraftedFile f({full.Bytes(8192), last.Bytes(2)}, 2, Distances());
  std::vector<uint8_t> out(8192 + TB_DECODE_ROOM);
  DecodeBlock *null = nullptr;
  EXPECT_EQ(InitDecodeBlock(null, out.data()), 0x32807);
  EXPECT_EQ(NewDecodeBlock(nullptr, 8192), 0x33907);
  EXPECT_EQ(ReadCompressedBlock(null, f.table, f.file, 0), 0x34D07);
  EXPECT_EQ(DecompressBlock(null, f.table, 1), 0x37407);
  // Before a block is read nothing can be decoded.
  ASSERT_EQ(InitDecodeBlock(f.block, out.data()), 0);
  EXPECT_EQ(DecompressBlock(f.block, f.table, 1), 0x37707);
  // Block numbers outside the file.
  for (int k : {2, 3, -1, int(0x80000000u)}) EXPECT_EQ(ReadCompressedBlock(f.block, f.table, f.file, k), 0x35007) << k;
  // Counts outside the block.
  ASSERT_EQ(ReadCompressedBlock(f.block, f.table, f.file, 0), 0);
  for (int count : {0, -1, 8193}) EXPECT_EQ(DecompressBlock(f.block, f.table, count), 0x37707) << count;
  ASSERT_EQ(DecompressBlock(f.block, f.table, 8192), 0);
  ASSERT_EQ(ReadCompressedBlock(f.block, f.table, f.file, 1), 0);
  EXPECT_EQ(DecompressBlock(f.block, f.table, 3), 0x37707);
  EXPECT_EQ(DecompressBlock(f.block, f.table, 2), 0);
  // A block without its magic.
  f.block->magic = 0;
  EXPECT_EQ(ReadCompressedBlock(f.block, f.table, f.file, 0), 0x34D07);
  EXPECT_EQ(DecompressBlock(f.block, f.table, 1), 0x37407);
  // A new block has no output until one is given.
  DecodeBlock *fresh = nullptr;
  ASSERT_EQ(NewDecodeBlock(&fresh, 8192), 0);
  EXPECT_EQ(ReadCompressedBlock(fresh, f.table, f.file, 0), 0x34D07);
  free(fresh);
}

TEST(EmdDecoder, ShortFileIsAReadError) {
  BlockWriter w(Distances());
  for (int i = 0; i < 50; i++) w.Literal(i);
  CraftedFile f({w.Bytes(50)}, 50, Distances());
  f.table->blockOffsets[1] += 10;  // ten bytes more than the file holds
  std::vector<uint8_t> out;
  EXPECT_EQ(f.Decode(0, out), 0x35B02);
}

TEST(EmdDecoder, BrokenBlocksStayInTheirBuffers) {
  std::vector<int> d = Distances();
  d[7] = 0;
  struct Case {
    const char *what;
    std::vector<std::pair<int, int>> symbols;  // literal (-1, byte) or match (slot, length)
    int size;
  } cases[] = {
      {"match first", {{0, 5}}, 100},
      {"match reaching before the block", {{-1, 1}, {-1, 2}, {3, 3}}, 100},
      {"long match reaching before the block", {{-1, 1}, {20, 300}}, 400},
      {"distance 0", {{-1, 1}, {7, 2}}, 100},
  };
  for (const Case &c : cases) {
    BlockWriter w(Distances());
    for (auto s : c.symbols) {
      int code, extraBits;
      uint32_t extra;
      if (s.first < 0) {
        w.Symbol(s.second);
        continue;
      }
      LengthCode(s.second, &code, &extraBits, &extra);
      w.Symbol(256 + s.first * 32 + code);
      w.bits.Put(extra, extraBits);
    }
    CraftedFile f({w.Bytes(size_t(c.size))}, c.size, d);
    std::vector<uint8_t> out;
    EXPECT_EQ(f.Decode(0, out), TbError(0x37A06)) << c.what;
    // A broken block stays broken until the next read.
    EXPECT_EQ(DecompressBlock(f.block, f.table, c.size), TbError(0x37A06)) << c.what;
  }
  // Two bytes of input cannot hold 100 ten-bit symbols: the reader sees zero
  // bits past them and the block is refused once it runs 4 bytes beyond.
  BlockWriter w(Distances());
  w.Literal(0xFF);
  CraftedFile f({w.Bytes(100)}, 100, Distances());
  std::vector<uint8_t> out;
  EXPECT_EQ(f.Decode(0, out), TbError(0x37C06));
  EXPECT_EQ(out[0], 0xFF);
  // A stream ending within the 4 bytes is read with zero bits there.
  CraftedFile g({w.Bytes(4)}, 4, Distances());
  EXPECT_EQ(g.Decode(0, out), 0);
  EXPECT_EQ(Head(out, 4), (std::vector<uint8_t>{0xFF, 0, 0, 0}));
}

}  // namespace
