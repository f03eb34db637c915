// The block decoder of compressed table files: one block of symbols of the
// file's data code, literals and matches at 24 fixed distances, back to its
// table bytes.
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

#include "tablebases/tablebases.h"

DecodeBlock *SharedDecodeBlock = nullptr;

static const TbError ERR_INIT_NO_BLOCK = 0x32807;
static const TbError ERR_NEW_NO_OUT = 0x33907;
static const TbError ERR_NEW_MEMORY = 0x33C05;
static const TbError ERR_READ_BAD_OBJECT = 0x34D07;
static const TbError ERR_READ_BLOCK_NUMBER = 0x35007;
static const TbError ERR_READ_BLOCK_TOO_LARGE = 0x35207;  // the file's blocks exceed TB_BLOCK_SIZE
static const TbError ERR_READ_SEEK = 0x35902;
static const TbError ERR_READ_SHORT = 0x35B02;
static const TbError ERR_DECODE_BAD_OBJECT = 0x37407;
static const TbError ERR_DECODE_COUNT = 0x37707;
static const TbError ERR_MATCH_BEFORE_BLOCK = 0x37A06;
static const TbError ERR_STREAM_PAST_INPUT = 0x37C06;

static const int LITERALS = 256;
// Match symbols: distance slot in the bits above LENGTH_CODE_BITS.
static const int LENGTH_CODE_BITS = 5;
static const int LENGTH_CODE_MASK = 31;
// Length codes below this copy a fixed 4 bytes; below SHORT_LENGTH_CODES a
// code is its length less one, from there on extra bits follow.
static const int FIXED_COPY_CODES = 4;
static const int FIXED_COPY_BYTES = 4;
static const int SHORT_LENGTH_CODES = 15;
static const int LONGEST_LENGTH_CODE = 31;
// Code c from SHORT_LENGTH_CODES on: 2^(c - LENGTH_BASE) + LENGTH_BASE plus
// c - LENGTH_BASE extra bits.
static const int LENGTH_BASE = 14;
static const int MAX_EXTRA_BITS_AT_ONCE = 16;
// Matches up to this length are copied whole even past the requested end.
static const int WHOLE_COPY_LENGTH = 16;
static const int CHUNK = 16;
// A stream may run this far past its compressed bytes without being broken.
static const int STREAM_SLACK_BYTES = 4;

TbError InitDecodeBlock(DecodeBlock *block, uint8_t *output) {
  if (!block) return ERR_INIT_NO_BLOCK;
  block->output = output;
  block->input = block->inputArea;
  block->magic = DECODE_BLOCK_MAGIC;
  // Nothing is decoded into a new output before a block has been read.
  block->size = 0;
  block->decodePosition = output;
  block->matchSource = nullptr;
  block->matchBytesLeft = 0;
  block->broken = 0;
  StartBitReader(&block->bits, block->inputArea, 0);
  return 0;
}

TbError NewDecodeBlock(DecodeBlock **out, int blockSize) {
  (void)blockSize;  // the input area always holds TB_BLOCK_SIZE bytes
  if (!out) return ERR_NEW_NO_OUT;
  *out = nullptr;
  DecodeBlock *block = static_cast<DecodeBlock *>(calloc(1, sizeof(DecodeBlock)));
  if (!block) return ERR_NEW_MEMORY;
  TbDecodeBytes += int(sizeof(DecodeBlock));
  InitDecodeBlock(block, nullptr);
  *out = block;
  return 0;
}

TbError ReadCompressedBlock(DecodeBlock *block, const DecodeTable *table, FILE *file, int k) {
  // 1. The object and the block number.
  if (!block || block->magic != DECODE_BLOCK_MAGIC || !block->output || !table || !file)
    return ERR_READ_BAD_OBJECT;
  block->size = 0;  // no decode until this read succeeds
  if (unsigned(k) >= unsigned(table->blockCount)) return ERR_READ_BLOCK_NUMBER;
  // 2.-3. Its size and where it lies.
  const int32_t size = k == table->blockCount - 1 ? table->lastBlockSize : table->blockSize;
  const int32_t length = table->blockOffsets[k + 1] - table->blockOffsets[k];
  if (size > TB_BLOCK_SIZE || length > TB_BLOCK_SIZE || size < 1 || length < 1)
    return ERR_READ_BLOCK_TOO_LARGE;
  if (fseeko(file, off_t(table->blockOffsets[k]), SEEK_SET) != 0) return ERR_READ_SEEK;
  if (fread(block->input, 1, size_t(length), file) != size_t(length)) return ERR_READ_SHORT;
  // 4.-5. A block as long as its data is stored as it is.
  block->size = size;
  block->matchBytesLeft = 0;
  block->matchSource = nullptr;
  block->broken = 0;
  StartBitReader(&block->bits, block->input, length);
  if (length == size) {
    memcpy(block->output, block->input, size_t(size));
    block->decodePosition = block->output + size;
  } else {
    block->decodePosition = block->output;
  }
  return 0;
}

// Copies a match in ascending order, so a distance shorter than the length
// repeats the last distance bytes; 16 at once where they cannot overlap.
static void CopyMatch(uint8_t *to, const uint8_t *from, int length) {
  if (to - from >= CHUNK) {
    for (int i = 0; i < length; i += CHUNK) memcpy(to + i, from + i, CHUNK);
  } else {
    for (int i = 0; i < length; i++) to[i] = from[i];
  }
}

void DecodeBlockStream(const DecodeTable *table, DecodeBlock *block, uint8_t *end) {
  // 1.
  uint8_t *position = block->decodePosition;
  if (position >= end || block->broken) return;
  uint8_t *const start = block->output;
  TbBitReader bits = block->bits;
  const uint8_t *source = block->matchSource;
  int left = block->matchBytesLeft;
  block->matchBytesLeft = 0;
  // 2. A new block starts its bit reader; a cut match is finished first.
  if (position == start) {
    StartBitReader(&bits, block->input, bits.length);
    left = 0;
  }
  while (position < end) {
    int length;
    if (left) {
      length = left;
      left = 0;
    } else {
      // 3. The next symbol.
      const int symbol = DecodeHuffmanSymbol(table->dataCode, DATA_CODE_FIRST_LEVEL, &bits);
      // 4. A literal.
      if (symbol < LITERALS) {
        *position++ = uint8_t(symbol);
        continue;
      }
      // 5. A match from the distance of its slot.
      const int v = symbol - LITERALS;
      const int code = v & LENGTH_CODE_MASK;
      const int distance = -table->distances[v >> LENGTH_CODE_BITS];
      if (distance < 1 || distance > position - start) {
        block->broken = ERR_MATCH_BEFORE_BLOCK;
        break;
      }
      source = position - distance;
      if (code < FIXED_COPY_CODES) {
        for (int i = 0; i < FIXED_COPY_BYTES; i++) position[i] = source[i];
        position += code + 1;
        continue;
      }
      if (code < SHORT_LENGTH_CODES) {
        length = code + 1;
      } else {
        const int extraBits = code - LENGTH_BASE;
        int extra;
        if (code == LONGEST_LENGTH_CODE) {
          extra = int(TakeBits(&bits, MAX_EXTRA_BITS_AT_ONCE)) << 1;
          extra |= int(TakeBits(&bits, 1));
        } else {
          extra = int(TakeBits(&bits, extraBits));
        }
        length = (1 << extraBits) + LENGTH_BASE + extra;
      }
    }
    // Long matches stop at the end; the rest waits for a later call.
    if (length > WHOLE_COPY_LENGTH && length > end - position) {
      const int now = int(end - position);
      CopyMatch(position, source, now);
      position += now;
      source += now;
      left = length - now;
      break;
    }
    CopyMatch(position, source, length);
    position += length;
  }
  // 7. Keep the state for a later call.
  if (BitsTaken(&bits) > (int64_t(bits.length) + STREAM_SLACK_BYTES) * 8 && !block->broken)
    block->broken = ERR_STREAM_PAST_INPUT;
  block->decodePosition = position;
  block->matchSource = source;
  block->matchBytesLeft = left;
  block->bits = bits;
}

TbError DecompressBlock(DecodeBlock *block, const DecodeTable *table, int count) {
  if (!block || block->magic != DECODE_BLOCK_MAGIC || !table) return ERR_DECODE_BAD_OBJECT;
  if (count < 1 || count > block->size) return ERR_DECODE_COUNT;
  DecodeBlockStream(table, block, block->output + count);
  return block->broken;
}
