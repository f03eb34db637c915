// Endgame tablebases: what the search asks of them.
#ifndef QUILLRAND_TABLEBASES_H
#define QUILLRAND_TABLEBASES_H

#include <cstdio>

#include "board/board.h"

// Largest number of men the registered tables cover; 0 when none were found,
// tablebases are off or the block cache could not be allocated. The search
// probes only while it is not 0 and at least MenCount.
extern int TbMaxMen;

// Probe scores: a draw is 0; a stored distance v becomes 2v - TB_WIN_BASE
// when v > 0 and 2v + TB_LOSS_BASE when v < 0, beyond +-TB_MATE_BOUND.
const int TB_WIN_BASE = 32834;
const int TB_LOSS_BASE = 32832;
const int TB_MATE_BOUND = 32400;

// 1 with *score (side to move's view) when a table holds the current
// position, else 0. side is the colour that made the last move. Never changes
// the position; a missing or unreadable table answers 0.
int ProbeTablebase(int side, int *score);

// added by fe-commands: registration and the block cache as start-up, the UCI
// options and the exit call them. No table reader exists yet: nothing is ever
// registered, and the cache holds no memory.
extern int TbDecodeBytes;                // bytes of decode tables, for the reports
int InitTablebases(const char *list);    // largest men count registered, 0 for none
void AllocTbCache();
void ResizeTbCache(unsigned megabytes);  // EGTBHashSize := megabytes MB, then AllocTbCache
void FreeTbCache();

// ---- section: compressed table files ----
// A table file may be stored compressed (".emd"): a big-endian header, then
// the file's blocks, each TB_BLOCK_SIZE bytes of table data once decoded. The
// format is made by an outside compressor, so every constant here is fixed.

const int TB_BLOCK_SIZE = 8192;
const int TB_MATCH_DISTANCES = 24;
const uint32_t EMD_FORMAT_TAG = 0x004001F5;
const int EMD_MAX_BLOCK_EXPONENT = 16;
const int EMD_MIN_HEADER_BYTES = 84;
const int EMD_CHECK_VALUE_BYTES = 8;  // per block, after the fixed header; not read

// The first 64 bytes are a fixed banner of which only the trailing zero bytes
// are known. Bytes from EMD_BANNER_CHECKED_FROM on are compared with
// EmdBanner; fill in EmdBanner and lower the bound once the banner is known.
const int EMD_BANNER_BYTES = 64;
const int EMD_BANNER_CHECKED_FROM = 60;
extern const uint8_t EmdBanner[EMD_BANNER_BYTES];

// The data code: 256 literals and 768 matches (distance slot << 5 | length
// code), decoded through a 13-bit first level and a tree of longer codes.
const int DATA_CODE_SYMBOLS = 1024;
const int DATA_CODE_FIRST_LEVEL = 13;
const int DATA_CODE_TABLE_ENTRIES = (1 << DATA_CODE_FIRST_LEVEL) + 2 * DATA_CODE_SYMBOLS;
// The two codes that carry the data code's lengths.
const int LENGTH_CODE_SYMBOLS = 64;
const int LENGTH_CODE_FIRST_LEVEL = 8;
const int LENGTH_CODE_TABLE_ENTRIES = (1 << LENGTH_CODE_FIRST_LEVEL) + 2 * LENGTH_CODE_SYMBOLS;

// Bytes a decode may write past the end it was asked for: an output buffer
// holds the block's size plus at least this much.
const int TB_DECODE_ROOM = 15;
// Room behind a block's input area that the bit reader may prefetch into.
const int TB_INPUT_ROOM = 4;
const uint32_t DECODE_BLOCK_MAGIC = 0x79A3F29D;

// 0 for success, else (check number << 8) | kind. Callers act on the kind.
typedef int TbError;
const int TB_ERR_READ = 2;    // the file did not yield the bytes, or a seek failed
const int TB_ERR_MEMORY = 5;  // an allocation failed
const int TB_ERR_BROKEN = 6;  // not a valid compressed table
const int TB_ERR_ARG = 7;     // wrong argument or object
inline int TbErrorKind(TbError error) { return error & 0xFF; }

// The fixed first 80 bytes of a compressed file.
struct EmdHeader {
  uint8_t banner[EMD_BANNER_BYTES];
  uint8_t headerLength[4];    // H, signed: everything up to and with the checksum
  uint8_t notRead[2];
  uint8_t blockSizeExponent;  // e: blocks of 2^e bytes
  uint8_t distanceCount;      // always TB_MATCH_DISTANCES
  uint8_t blockCount[4];      // N
  uint8_t formatTag[4];       // EMD_FORMAT_TAG
};
static_assert(sizeof(EmdHeader) == 80, "the fixed header is 80 bytes");

// What the blocks of one compressed file need: one malloc block, released
// with free() by the registration that owns it.
struct DecodeTable {
  int16_t dataCode[DATA_CODE_TABLE_ENTRIES];  // Huffman decode table
  int32_t distances[TB_MATCH_DISTANCES];      // negated: offsets back to a match's source
  int32_t blockSizeExponent;
  int32_t blockSize;
  int32_t lastBlockSize;
  int32_t blockCount;
  int32_t *blockOffsets;  // blockCount + 1 file offsets, in the same allocation
};

// Reads a stream most significant bit first. The window's top bits are the
// next bits; count is the number of valid bits less 16; bytes past length read
// as zero, so a broken stream never reads outside its buffer.
struct TbBitReader {
  uint32_t window;
  int32_t count;
  int32_t position;  // offset of the next byte to load
  int32_t length;
  const uint8_t *data;
};

inline uint32_t LoadStreamByte(const TbBitReader *reader, int32_t offset) {
  return offset < reader->length ? reader->data[offset] : 0u;
}

inline void StartBitReader(TbBitReader *reader, const uint8_t *data, int32_t length) {
  reader->data = data;
  reader->length = length;
  reader->window = 0;
  for (int i = 0; i < 4; i++) reader->window = reader->window << 8 | LoadStreamByte(reader, i);
  reader->count = 16;
  reader->position = 4;
}

// The next bits (at most 16) without taking them.
inline uint32_t PeekBits(const TbBitReader *reader, int bits) {
  return bits == 0 ? 0u : reader->window >> (32 - bits);
}

inline uint32_t TakeBits(TbBitReader *reader, int bits) {
  const uint32_t value = PeekBits(reader, bits);
  reader->window <<= bits;
  reader->count -= bits;
  if (reader->count <= 0) {
    const int32_t p = reader->position;
    const uint32_t next = p + 2 <= reader->length
                              ? uint32_t(reader->data[p]) << 8 | reader->data[p + 1]
                              : LoadStreamByte(reader, p) << 8;
    reader->window |= next << -reader->count;
    reader->count += 16;
    reader->position += 2;
  }
  return value;
}

// Bits taken since the start.
inline int64_t BitsTaken(const TbBitReader *reader) {
  return int64_t(reader->position) * 8 - (reader->count + 16);
}

// One symbol of a code built by BuildHuffmanTable with a first level of k bits.
inline int DecodeHuffmanSymbol(const int16_t *table, int k, TbBitReader *reader) {
  int entry = table[PeekBits(reader, k)];
  if (entry >= 0) {
    TakeBits(reader, entry & 31);
    return entry >> 5;
  }
  TakeBits(reader, k);
  while (entry < 0) entry = table[-entry + int(TakeBits(reader, 1))];
  return entry;
}

// The work object of the block decoder. One malloc block; the caller of
// NewDecodeBlock releases it with free().
struct DecodeBlock {
  uint8_t *output;              // size + TB_DECODE_ROOM bytes
  int32_t size;                 // decoded size of the block last read, 0 before a read
  uint8_t *input;               // the input area below
  uint8_t *decodePosition;      // next output byte to produce
  const uint8_t *matchSource;   // next source byte of a match cut at the requested end
  int32_t matchBytesLeft;       // bytes of that match still to copy
  TbBitReader bits;             // over the block's compressed bytes
  uint32_t magic;               // DECODE_BLOCK_MAGIC while valid
  TbError broken;               // what a decode found wrong, 0 if nothing
  uint8_t inputArea[TB_BLOCK_SIZE + TB_INPUT_ROOM];
};

// The one decode block of the block cache, made by registration when any
// compressed file was registered.
extern DecodeBlock *SharedDecodeBlock;

void InitCrcTable();
uint32_t ComputeCrc32(const uint8_t *data, int length);
TbError BuildHuffmanTable(int16_t *table, const uint8_t *lengths, int n, int k);
TbError ReadCodeLengths(TbBitReader *reader, uint8_t *lengths, int n);
TbError ReadCompressedHeader(DecodeTable **out, FILE *file);
TbError InitDecodeBlock(DecodeBlock *block, uint8_t *output);
TbError NewDecodeBlock(DecodeBlock **out, int blockSize);
TbError ReadCompressedBlock(DecodeBlock *block, const DecodeTable *table, FILE *file, int k);
TbError DecompressBlock(DecodeBlock *block, const DecodeTable *table, int count);
void DecodeBlockStream(const DecodeTable *table, DecodeBlock *block, uint8_t *end);

#endif
