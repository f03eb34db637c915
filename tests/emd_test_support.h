// Helpers of the compressed-table tests, written apart from the reader and
// from tb-compress: a bit writer, canonical codes from lengths, the header
// checksum done bit by bit, header assembly, and files in the build folder.
#ifndef QUILLRAND_TESTS_EMD_TEST_SUPPORT_H
#define QUILLRAND_TESTS_EMD_TEST_SUPPORT_H

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tablebases/tablebases.h"

namespace emdtest {

// Most significant bit first.
struct Bits {
  std::vector<uint8_t> bytes;
  int used = 0;  // bits in the last byte
  void Put(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; i--) {
      if (used == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= uint8_t(0x80 >> used);
      used = (used + 1) & 7;
    }
  }
  void PutString(const char *bits) {
    for (; *bits; bits++) Put(*bits == '1', 1);
  }
};

// Canonical code values, shorter codes first, ascending symbols per length.
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t> &lengths) {
  std::vector<uint32_t> codes(lengths.size(), 0);
  uint32_t code = 0;
  for (int length = 1; length < 32; length++) {
    for (size_t s = 0; s < lengths.size(); s++)
      if (lengths[s] == length) codes[s] = code++;
    code <<= 1;
  }
  return codes;
}

// CRC-32 register update on each byte XOR 0xFF, started from 0, not inverted.
inline uint32_t BitwiseChecksum(const uint8_t *data, size_t length) {
  uint32_t value = 0;
  for (size_t i = 0; i < length; i++) {
    value ^= uint8_t(data[i] ^ 0xFF);
    for (int bit = 0; bit < 8; bit++) value = (value >> 1) ^ (value & 1 ? 0xEDB88320u : 0);
  }
  return value;
}

inline uint32_t Get32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
inline void Set32(std::vector<uint8_t> &b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) b[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// Header fields at their byte offsets.
const size_t H_AT = 64, E_AT = 70, DISTANCES_AT = 71, N_AT = 72, TAG_AT = 76, CHECKS_AT = 80;

// Rewrites the checksum after a change to the header.
inline void FixChecksum(std::vector<uint8_t> &file) {
  const size_t H = Get32(file, H_AT);
  Set32(file, H - 4, BitwiseChecksum(file.data(), H - 4));
}

// A whole file: header with the given stream A fields and stream B, then the
// blocks' bytes. lengthFields holds N compressed lengths and the last block's
// size, as stored (0 for 2^e).
struct FileLayout {
  int e = 13;
  std::vector<uint32_t> lengthFields;
  std::vector<uint32_t> distances = std::vector<uint32_t>(24, 1);
  std::vector<uint8_t> streamB = {0x80};  // no symbol has a code
  std::vector<uint8_t> blocks;
};

inline std::vector<uint8_t> BuildFile(const FileLayout &layout) {
  const uint32_t N = uint32_t(layout.lengthFields.size() - 1);
  std::vector<uint8_t> file(CHECKS_AT + 8 * size_t(N), 0);
  Bits a;
  for (uint32_t f : layout.lengthFields) a.Put(f, layout.e);
  for (uint32_t d : layout.distances) a.Put(d, layout.e);
  file.insert(file.end(), a.bytes.begin(), a.bytes.end());
  file.insert(file.end(), layout.streamB.begin(), layout.streamB.end());
  file.resize(file.size() + 4);
  Set32(file, H_AT, uint32_t(file.size()));
  file[E_AT] = uint8_t(layout.e);
  file[DISTANCES_AT] = 24;
  Set32(file, N_AT, N);
  Set32(file, TAG_AT, 0x004001F5);
  FixChecksum(file);
  file.insert(file.end(), layout.blocks.begin(), layout.blocks.end());
  return file;
}

// Files live in the build folder.
inline std::string TestPath(const std::string &name) {
  const std::string folder = std::string(QR_BINARY_DIR) + "/tablebases-emd-test";
  mkdir(folder.c_str(), 0755);
  return folder + "/" + name;
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::vector<uint8_t> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
  fclose(f);
  return bytes;
}

// A stream over bytes in memory, as the reader gets a file.
inline FILE *MemoryFile(const std::vector<uint8_t> &bytes) {
  FILE *f = tmpfile();
  if (f) {
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
  }
  return f;
}

inline TbError ReadHeaderOf(const std::vector<uint8_t> &bytes, DecodeTable **table) {
  FILE *f = MemoryFile(bytes);
  const TbError error = ReadCompressedHeader(table, f);
  fclose(f);
  return error;
}

// Compresses data with tb-compress; returns the tool's report ("" on failure).
inline std::string Compress(const std::string &name, const std::vector<uint8_t> &data) {
  const std::string in = TestPath(name), out = in + ".emd", report = in + ".txt";
  WriteBytes(in, data);
  const std::string command = std::string(QR_BINARY_DIR) + "/tools/tb-compress " + in + " " + out + " > " + report;
  if (std::system(command.c_str()) != 0) return "";
  const std::vector<uint8_t> text = ReadBytes(report);
  return std::string(text.begin(), text.end());
}

// Every block of a compressed file through the reader, each into an output
// buffer of exactly its size plus the decoder's room (so the sanitizer sees
// any write past it). Returns the first error, or 0 with the data in out.
inline TbError DecodeFile(const std::vector<uint8_t> &bytes, std::vector<uint8_t> &out) {
  out.clear();
  FILE *f = MemoryFile(bytes);
  DecodeTable *table = nullptr;
  DecodeBlock *block = nullptr;
  TbError error = ReadCompressedHeader(&table, f);
  if (!error) error = NewDecodeBlock(&block, TB_BLOCK_SIZE);
  for (int k = 0; !error && k < table->blockCount; k++) {
    const int size = k == table->blockCount - 1 ? table->lastBlockSize : table->blockSize;
    std::vector<uint8_t> buffer(size_t(size) + TB_DECODE_ROOM);
    error = InitDecodeBlock(block, buffer.data());
    if (!error) error = ReadCompressedBlock(block, table, f, k);
    if (!error) error = DecompressBlock(block, table, block->size);
    if (!error) out.insert(out.end(), buffer.begin(), buffer.begin() + size);
  }
  free(block);
  free(table);
  fclose(f);
  return error;
}

}  // namespace emdtest

#endif
