// The header of a compressed table file: checked, then turned into the
// DecodeTable that the block decoder works from.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tablebases/tablebases.h"

const uint8_t EmdBanner[EMD_BANNER_BYTES] = {};

static const TbError ERR_NO_OUT = 0x2A207;
static const TbError ERR_SHORT_FIXED_PART = 0x2A902;
static const TbError ERR_BANNER = 0x2AC02;
static const TbError ERR_SIZES = 0x2B506;
static const TbError ERR_DISTANCE_COUNT = 0x2B806;
static const TbError ERR_FORMAT_TAG = 0x2BB06;
static const TbError ERR_HEADER_MEMORY = 0x2BE05;
static const TbError ERR_SHORT_HEADER = 0x2C302;
static const TbError ERR_CHECKSUM = 0x2CA06;
static const TbError ERR_BLOCK_COUNT = 0x2CC06;        // top bit set: no file has that many
static const TbError ERR_STREAM_A_PAST_END = 0x2CE06;  // check values or stream A reach the checksum
static const TbError ERR_TABLE_MEMORY = 0x2D205;
static const TbError ERR_CODE_LENGTHS = 0x30306;
static const TbError ERR_STREAM_B_PAST_END = 0x30506;
static const TbError ERR_DATA_CODE = 0x30A06;
static const TbError ERR_OFFSETS_TOO_LARGE = 0x31006;  // blocks end beyond 2^31 bytes

static const int FIXED_BYTES = int(sizeof(EmdHeader));
static const int CHECKSUM_BYTES = 4;

static uint32_t BigEndian32(const uint8_t *bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Releases what the reader allocated and passes the error on.
static TbError Fail(TbError error, uint8_t *header, DecodeTable *table, int tableBytes) {
  free(header);
  if (table) {
    free(table);
    TbDecodeBytes -= tableBytes;
  }
  return error;
}

TbError ReadCompressedHeader(DecodeTable **out, FILE *file) {
  // 1.-2.
  if (!out) return ERR_NO_OUT;
  InitCrcTable();
  *out = nullptr;
  // 3. The fixed part.
  EmdHeader fixed;
  if (!file || fread(&fixed, 1, FIXED_BYTES, file) != size_t(FIXED_BYTES)) return ERR_SHORT_FIXED_PART;
  // 4. The known bytes of the banner.
  for (int i = EMD_BANNER_CHECKED_FROM; i < EMD_BANNER_BYTES; i++)
    if (fixed.banner[i] != EmdBanner[i]) return ERR_BANNER;
  // 5.-7. The fields.
  const int e = fixed.blockSizeExponent;
  const int32_t H = int32_t(BigEndian32(fixed.headerLength));
  if (e > EMD_MAX_BLOCK_EXPONENT || H < EMD_MIN_HEADER_BYTES) return ERR_SIZES;
  if (fixed.distanceCount != TB_MATCH_DISTANCES) return ERR_DISTANCE_COUNT;
  const uint32_t N = BigEndian32(fixed.blockCount);
  if (BigEndian32(fixed.formatTag) != EMD_FORMAT_TAG) return ERR_FORMAT_TAG;
  // 8.-9. The whole header in one allocation.
  uint8_t *header = static_cast<uint8_t *>(malloc(size_t(H)));
  if (!header) return ERR_HEADER_MEMORY;
  memcpy(header, &fixed, FIXED_BYTES);
  if (fread(header + FIXED_BYTES, 1, size_t(H - FIXED_BYTES), file) != size_t(H - FIXED_BYTES))
    return Fail(ERR_SHORT_HEADER, header, nullptr, 0);
  // 10. Checksum over everything before it.
  const int covered = H - CHECKSUM_BYTES;
  if (ComputeCrc32(header, covered) != BigEndian32(header + covered))
    return Fail(ERR_CHECKSUM, header, nullptr, 0);
  // The check values and stream A must lie before the checksum.
  if (N & 0x80000000u) return Fail(ERR_BLOCK_COUNT, header, nullptr, 0);
  const int64_t streamA = FIXED_BYTES + int64_t(EMD_CHECK_VALUE_BYTES) * N;
  const int64_t streamABits = int64_t(e) * (int64_t(N) + 1 + TB_MATCH_DISTANCES);
  const int64_t streamB = streamA + (streamABits + 7) / 8;
  if (streamB > covered) return Fail(ERR_STREAM_A_PAST_END, header, nullptr, 0);
  // 11. The table, with N + 1 offsets behind it.
  const int tableBytes = int(sizeof(DecodeTable) + sizeof(int32_t) * (size_t(N) + 1));
  DecodeTable *table = static_cast<DecodeTable *>(malloc(size_t(tableBytes)));
  if (!table) return Fail(ERR_TABLE_MEMORY, header, nullptr, 0);
  TbDecodeBytes += tableBytes;
  table->blockOffsets = reinterpret_cast<int32_t *>(table + 1);
  // 12. Stream A: the compressed lengths and the last block's size (0 stands
  // for 2^e), kept in the offsets until step 15, then the distances.
  table->blockSizeExponent = e;
  table->blockSize = 1 << e;
  table->blockCount = int32_t(N);
  TbBitReader reader;
  StartBitReader(&reader, header + streamA, int32_t(covered - streamA));
  for (uint32_t k = 0; k <= N; k++) {
    const int32_t field = int32_t(TakeBits(&reader, e));
    table->blockOffsets[k] = field ? field : table->blockSize;
  }
  for (int d = 0; d < TB_MATCH_DISTANCES; d++) table->distances[d] = -int32_t(TakeBits(&reader, e));
  // 13.-14. Stream B: the lengths of the data code, then its decode table.
  uint8_t lengths[DATA_CODE_SYMBOLS];
  StartBitReader(&reader, header + streamB, int32_t(covered - streamB));
  if (ReadCodeLengths(&reader, lengths, DATA_CODE_SYMBOLS))
    return Fail(ERR_CODE_LENGTHS, header, table, tableBytes);
  if (BitsTaken(&reader) > int64_t(covered - streamB) * 8)
    return Fail(ERR_STREAM_B_PAST_END, header, table, tableBytes);
  if (BuildHuffmanTable(table->dataCode, lengths, DATA_CODE_SYMBOLS, DATA_CODE_FIRST_LEVEL))
    return Fail(ERR_DATA_CODE, header, table, tableBytes);
  // 15. Block k starts where block k - 1 ends; the first right after the header.
  table->lastBlockSize = table->blockOffsets[N];
  int64_t offset = H;
  for (uint32_t k = 0; k < N; k++) {
    const int32_t length = table->blockOffsets[k];
    table->blockOffsets[k] = int32_t(offset);
    offset += length;
    if (offset > INT32_MAX) return Fail(ERR_OFFSETS_TOO_LARGE, header, table, tableBytes);
  }
  table->blockOffsets[N] = int32_t(offset);
  // 16.
  free(header);
  *out = table;
  return 0;
}
