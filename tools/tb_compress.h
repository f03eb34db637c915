// The compressed table file writer of tb-compress: bit streams, canonical
// Huffman codes, the stored form of code lengths and the match parse.
#ifndef QUILLRAND_TB_COMPRESS_H
#define QUILLRAND_TB_COMPRESS_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes bit fields most significant bit first, as the reader takes them.
struct BitWriter {
  std::vector<uint8_t> bytes;
  uint32_t pending = 0;  // bits not yet a whole byte, in the low end
  int pendingBits = 0;
  void Put(uint32_t value, int bits);  // bits 0 to 24
  void Flush();                        // pads with zero bits to a whole byte
};

// A canonical code over a symbol alphabet. A code of one symbol takes no bits
// (its length is 1 all the same); a code of no symbols has all lengths 0.
struct CanonicalCode {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> codes;
  bool silent = false;  // decoding takes no bits
  void Write(BitWriter &out, int symbol) const;
};

// A complete code for the given symbol counts, no code longer than maxLength.
// When onlyZeroAsNone is set and symbol 0 is the only one used, the code has
// no lengths at all (the reader then decodes symbol 0 without bits).
CanonicalCode BuildCode(const std::vector<uint64_t> &counts, int maxLength, bool onlyZeroAsNone);

// Code lengths in the form the reader's ReadCodeLengths takes.
void WriteCodeLengths(BitWriter &out, const std::vector<uint8_t> &lengths);

// One symbol of the data code with the extra bits that follow it.
struct DataSymbol {
  uint16_t symbol;
  uint8_t extraBits;
  uint32_t extra;
};

const int MATCH_SLOTS = 24;
const int DATA_SYMBOLS = 1024;

// The distances worth a slot, found by looking for repeats in (a sample of)
// the blocks; slots nothing fills get small distances.
std::vector<int> ChooseDistances(const uint8_t *data, size_t size, int blockSize);

// Symbols for one block: longest matches at the slots' distances, else
// literals (only literals when matches is false).
void ParseBlock(const uint8_t *block, int size, const std::vector<int> &distances, bool matches,
                std::vector<DataSymbol> &out);

#endif
