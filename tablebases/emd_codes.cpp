// Canonical Huffman codes of compressed table files: the decode tables and the
// stored form of a code's lengths.
#include <cstring>

#include "tablebases/tablebases.h"

static const int MAX_CODE_LENGTH = 31;

static const TbError ERR_LENGTH_TOO_LONG = 0x14C06;
static const TbError ERR_SINGLE_LENGTH_NOT_ONE = 0x15906;
static const TbError ERR_CODE_OVERFULL = 0x16906;
static const TbError ERR_CODE_INCOMPLETE = 0x16D06;
static const TbError ERR_WIDTH_TOO_WIDE = 0x1B406;
static const TbError ERR_ZERO_RUN_PAST_END = 0x1C106;
static const TbError ERR_REPEAT_PAST_END = 0x1EF06;

// Entries not yet filled while the table is built; a complete code fills all.
static const int16_t UNFILLED = -1;

// Short-form lengths of the two codes that carry a long list of lengths.
static const int NESTED_LENGTHS = 2 * LENGTH_CODE_SYMBOLS;
static const int SHORT_FORM_MAX = 128;
// Widest short-form value the bit reader can take at once.
static const int MAX_SHORT_WIDTH = 16;
static const int ZERO_RUN_BITS = 4;
static const int WIDTH_BITS = 5;
// Code-length symbols from here on repeat a length; repeat symbols from here
// on carry extra bits, and those above the last describe no length table.
static const int FIRST_REPEAT_SYMBOL = 32;
static const int FIRST_LONG_REPEAT = 32;
static const int LAST_LONG_REPEAT = 48;

TbError BuildHuffmanTable(int16_t *table, const uint8_t *lengths, int n, int k) {
  const int firstLevel = 1 << k;
  const int entries = firstLevel + 2 * n;
  // 1. Symbols per length.
  int perLength[MAX_CODE_LENGTH + 1] = {};
  int used = 0, single = 0;
  for (int s = 0; s < n; s++) {
    if (lengths[s] > MAX_CODE_LENGTH) return ERR_LENGTH_TOO_LONG;
    perLength[lengths[s]]++;
    if (lengths[s]) used++, single = s;
  }
  // 2. No code: every lookup is symbol 0 and takes no bits.
  if (used == 0) {
    for (int i = 0; i < firstLevel; i++) table[i] = 0;
    return 0;
  }
  // 3. One symbol, decoded without taking bits.
  if (used == 1) {
    if (lengths[single] != 1) return ERR_SINGLE_LENGTH_NOT_ONE;
    for (int i = 0; i < firstLevel; i++) table[i] = int16_t(single << 5);
    return 0;
  }
  // 4. The lengths must fill the code space exactly.
  int64_t count = 0;
  for (int length = MAX_CODE_LENGTH; length >= 1; length--) {
    count += perLength[length];
    if (count & 1) return ERR_CODE_OVERFULL;
    count >>= 1;
  }
  if (count != 1) return ERR_CODE_INCOMPLETE;
  // 5. Canonical codes: shorter first, ascending symbols within one length.
  uint32_t nextCode[MAX_CODE_LENGTH + 2] = {};
  perLength[0] = 0;
  for (int length = 1; length <= MAX_CODE_LENGTH; length++)
    nextCode[length] = (nextCode[length - 1] + uint32_t(perLength[length - 1])) << 1;
  // 6. Short codes fill 2^(k - L) first-level entries; longer ones hang a
  // tree of entry pairs below the entry of their first k bits.
  for (int i = 0; i < entries; i++) table[i] = UNFILLED;
  int nextPair = firstLevel;
  for (int s = 0; s < n; s++) {
    const int length = lengths[s];
    if (length == 0) continue;
    const uint32_t code = nextCode[length]++;
    if (length <= k) {
      const uint32_t first = code << (k - length);
      for (uint32_t i = 0; i < (1u << (k - length)); i++) table[first + i] = int16_t(s << 5 | length);
      continue;
    }
    int slot = int(code >> (length - k));
    for (int bit = length - k - 1; bit >= 0; bit--) {
      if (table[slot] == UNFILLED) {
        if (nextPair + 1 >= entries) return ERR_CODE_OVERFULL;  // cannot happen for a complete code
        table[slot] = int16_t(-nextPair);
        nextPair += 2;
      }
      slot = -table[slot] + int((code >> bit) & 1);
    }
    table[slot] = int16_t(s);
  }
  return 0;
}

// Short form: a width, then values of that width, each zero followed by a
// count of further zeros.
static TbError ReadShortLengths(TbBitReader *reader, uint8_t *lengths, int n) {
  const int width = int(TakeBits(reader, WIDTH_BITS));
  if (width > MAX_SHORT_WIDTH) return ERR_WIDTH_TOO_WIDE;
  int stored = 0;
  while (stored < n) {
    const uint8_t length = uint8_t(TakeBits(reader, width));
    lengths[stored++] = length;
    if (length != 0) continue;
    const int zeros = int(TakeBits(reader, ZERO_RUN_BITS));
    if (zeros > n - stored) return ERR_ZERO_RUN_PAST_END;
    memset(lengths + stored, 0, size_t(zeros));
    stored += zeros;
  }
  return 0;
}

TbError ReadCodeLengths(TbBitReader *reader, uint8_t *lengths, int n) {
  // 1. A set first bit: no symbol has a code.
  if (TakeBits(reader, 1)) {
    memset(lengths, 0, size_t(n));
    return 0;
  }
  // 2. Short lists are stored as they are.
  if (n <= SHORT_FORM_MAX) return ReadShortLengths(reader, lengths, n);
  // 3. Long lists: a code for the lengths and a code for repeat counts.
  uint8_t nested[NESTED_LENGTHS];
  TbError error = ReadCodeLengths(reader, nested, NESTED_LENGTHS);
  if (error) return error;
  int16_t lengthCode[LENGTH_CODE_TABLE_ENTRIES], repeatCode[LENGTH_CODE_TABLE_ENTRIES];
  error = BuildHuffmanTable(lengthCode, nested, LENGTH_CODE_SYMBOLS, LENGTH_CODE_FIRST_LEVEL);
  if (error) return error;
  error = BuildHuffmanTable(repeatCode, nested + LENGTH_CODE_SYMBOLS, LENGTH_CODE_SYMBOLS,
                            LENGTH_CODE_FIRST_LEVEL);
  if (error) return error;
  int stored = 0;
  while (stored < n) {
    const int symbol = DecodeHuffmanSymbol(lengthCode, LENGTH_CODE_FIRST_LEVEL, reader);
    if (symbol < FIRST_REPEAT_SYMBOL) {
      lengths[stored++] = uint8_t(symbol);
      continue;
    }
    const int t = DecodeHuffmanSymbol(repeatCode, LENGTH_CODE_FIRST_LEVEL, reader);
    if (t > LAST_LONG_REPEAT) return ERR_REPEAT_PAST_END;
    int repeat = t + 2;
    if (t >= FIRST_LONG_REPEAT) {
      const int x = t - FIRST_LONG_REPEAT;
      repeat = (1 << x) + 33 + int(TakeBits(reader, x));
    }
    if (repeat > n - stored) return ERR_REPEAT_PAST_END;
    memset(lengths + stored, symbol - FIRST_REPEAT_SYMBOL, size_t(repeat));
    stored += repeat;
  }
  return 0;
}
