// Writes a table file in the compressed form the engine reads (".emd"):
//   tb-compress IN OUT
// The header holds the block lengths, 24 match distances and the lengths of
// one Huffman code for the whole file; each block is that code's symbols or,
// when that is no shorter, the block's bytes as they are. The 64 banner
// bytes, whose text is not known, are zeros, and so are the per-block check
// values. The result is read back through the engine's reader before the
// tool reports success.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tablebases/tablebases.h"
#include "tools/tb_compress.h"

static const int BLOCK_EXPONENT = 13;
static const int BLOCK_SIZE = 1 << BLOCK_EXPONENT;
static const int MAX_DATA_CODE_LENGTH = 20;

struct Encoding {
  std::vector<int> distances;
  CanonicalCode code;
  std::vector<std::vector<uint8_t>> blocks;  // the bytes stored for each block
  int stored = 0;
  uint64_t total = 0;
  uint64_t slotUses[MATCH_SLOTS] = {};
};

static bool ReadFile(const char *name, std::vector<uint8_t> &data) {
  FILE *file = fopen(name, "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + got);
  const bool ok = !ferror(file);
  fclose(file);
  return ok;
}

static void PutBigEndian32(std::vector<uint8_t> &out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) out[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

static int BlockSize(size_t total, size_t block) {
  const size_t start = block * size_t(BLOCK_SIZE);
  return int(std::min(total - start, size_t(BLOCK_SIZE)));
}

// Parses every block for the counts of the file's code, then parses each
// again to encode it, keeping it as it is where the code does not pay.
static Encoding Encode(const std::vector<uint8_t> &data, const std::vector<int> &distances, bool matches) {
  Encoding result;
  result.distances = distances;
  const size_t blocks = (data.size() + BLOCK_SIZE - 1) / BLOCK_SIZE;
  std::vector<DataSymbol> symbols;
  std::vector<uint64_t> counts(DATA_SYMBOLS, 0);
  for (size_t b = 0; b < blocks; b++) {
    symbols.clear();
    ParseBlock(data.data() + b * BLOCK_SIZE, BlockSize(data.size(), b), distances, matches, symbols);
    for (const DataSymbol &s : symbols) counts[s.symbol]++;
  }
  result.code = BuildCode(counts, MAX_DATA_CODE_LENGTH, true);
  for (size_t b = 0; b < blocks; b++) {
    const int size = BlockSize(data.size(), b);
    symbols.clear();
    ParseBlock(data.data() + b * BLOCK_SIZE, size, distances, matches, symbols);
    BitWriter out;
    for (const DataSymbol &s : symbols) {
      result.code.Write(out, s.symbol);
      out.Put(s.extra, s.extraBits);
    }
    out.Flush();
    // A length equal to the block's size marks a stored block, and a block
    // has at least one byte.
    if (out.bytes.empty()) out.bytes.push_back(0);
    if (out.bytes.size() >= size_t(size)) {
      const uint8_t *raw = data.data() + b * BLOCK_SIZE;
      out.bytes.assign(raw, raw + size);
      result.stored++;
    } else {
      for (const DataSymbol &s : symbols)
        if (s.symbol >= 256) result.slotUses[(s.symbol - 256) >> 5]++;
    }
    result.total += out.bytes.size();
    result.blocks.push_back(out.bytes);
  }
  return result;
}

// Header: banner, fields, check values, stream A (block lengths, last block
// size, distances), stream B (code lengths), checksum.
static std::vector<uint8_t> BuildHeader(const Encoding &e, size_t dataSize) {
  const size_t blocks = e.blocks.size();
  BitWriter streamA;
  for (size_t b = 0; b < blocks; b++) streamA.Put(uint32_t(e.blocks[b].size()) & (BLOCK_SIZE - 1), BLOCK_EXPONENT);
  streamA.Put(uint32_t(BlockSize(dataSize, blocks - 1)) & (BLOCK_SIZE - 1), BLOCK_EXPONENT);
  for (int d : e.distances) streamA.Put(uint32_t(d), BLOCK_EXPONENT);
  streamA.Flush();
  BitWriter streamB;
  WriteCodeLengths(streamB, e.code.lengths);
  streamB.Flush();
  std::vector<uint8_t> header(sizeof(EmdHeader) + EMD_CHECK_VALUE_BYTES * blocks, 0);
  header.insert(header.end(), streamA.bytes.begin(), streamA.bytes.end());
  header.insert(header.end(), streamB.bytes.begin(), streamB.bytes.end());
  header.resize(header.size() + 4);
  const size_t H = header.size();
  PutBigEndian32(header, offsetof(EmdHeader, headerLength), uint32_t(H));
  header[offsetof(EmdHeader, blockSizeExponent)] = BLOCK_EXPONENT;
  header[offsetof(EmdHeader, distanceCount)] = TB_MATCH_DISTANCES;
  PutBigEndian32(header, offsetof(EmdHeader, blockCount), uint32_t(blocks));
  PutBigEndian32(header, offsetof(EmdHeader, formatTag), EMD_FORMAT_TAG);
  PutBigEndian32(header, H - 4, ComputeCrc32(header.data(), int(H - 4)));
  return header;
}

// Reads the file back through the engine's reader, block by block.
static bool ReadsBack(const char *name, const std::vector<uint8_t> &data) {
  FILE *file = fopen(name, "rb");
  if (!file) return false;
  DecodeTable *table = nullptr;
  DecodeBlock *block = nullptr;
  bool same = ReadCompressedHeader(&table, file) == 0 && NewDecodeBlock(&block, TB_BLOCK_SIZE) == 0 &&
              size_t(table->blockCount) == (data.size() + BLOCK_SIZE - 1) / BLOCK_SIZE;
  std::vector<uint8_t> output(TB_BLOCK_SIZE + TB_DECODE_ROOM);
  for (int k = 0; same && k < table->blockCount; k++) {
    const int size = BlockSize(data.size(), size_t(k));
    same = InitDecodeBlock(block, output.data()) == 0 && ReadCompressedBlock(block, table, file, k) == 0 &&
           block->size == size && DecompressBlock(block, table, size) == 0 &&
           memcmp(output.data(), data.data() + size_t(k) * BLOCK_SIZE, size_t(size)) == 0;
  }
  free(block);
  free(table);
  fclose(file);
  return same;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: tb-compress IN OUT\n");
    return 2;
  }
  std::vector<uint8_t> data;
  if (!ReadFile(argv[1], data)) {
    fprintf(stderr, "tb-compress: cannot read %s\n", argv[1]);
    return 1;
  }
  if (data.empty()) {
    fprintf(stderr, "tb-compress: %s is empty\n", argv[1]);
    return 1;
  }
  InitCrcTable();
  // Matches at the chosen distances, unless literals alone come out shorter
  // (a file of one repeated byte: a code of one symbol takes no bits).
  const std::vector<int> distances = ChooseDistances(data.data(), data.size(), BLOCK_SIZE);
  Encoding best = Encode(data, distances, true);
  Encoding literals = Encode(data, distances, false);
  if (literals.total < best.total) best = std::move(literals);
  const std::vector<uint8_t> header = BuildHeader(best, data.size());
  if (header.size() + best.total > uint64_t(INT32_MAX)) {
    fprintf(stderr, "tb-compress: %s would not fit the format's 2 GB\n", argv[2]);
    return 1;
  }
  FILE *out = fopen(argv[2], "wb");
  bool written = out && fwrite(header.data(), 1, header.size(), out) == header.size();
  for (const std::vector<uint8_t> &b : best.blocks)
    written = written && fwrite(b.data(), 1, b.size(), out) == b.size();
  if (out && fclose(out) != 0) written = false;
  if (!written) {
    fprintf(stderr, "tb-compress: cannot write %s\n", argv[2]);
    remove(argv[2]);
    return 1;
  }
  if (!ReadsBack(argv[2], data)) {
    fprintf(stderr, "tb-compress: %s does not read back as %s\n", argv[2], argv[1]);
    remove(argv[2]);
    return 1;
  }
  int longest = 0, symbols = 0;
  for (uint8_t l : best.code.lengths) longest = std::max(longest, int(l)), symbols += l != 0;
  printf("%s: %zu bytes in %zu blocks (%d stored) -> %zu bytes; data code %d symbols, longest %d bits\n",
         argv[2], data.size(), best.blocks.size(), best.stored, size_t(header.size() + best.total), symbols,
         longest);
  printf("slot uses:");
  for (uint64_t uses : best.slotUses) printf(" %llu", (unsigned long long)uses);
  printf("\n");
  return 0;
}
