// Stand-ins for the reader of compressed table files until it lands: every
// header is refused and no block decodes, so compressed files stop
// registration with a "*** " line while plain files work.
#include "tablebases/tablebases.h"

DecodeBlock *SharedDecodeBlock = nullptr;

namespace {
const TbError NOT_AVAILABLE = TB_ERR_BROKEN;
} // namespace

TbError ReadCompressedHeader(DecodeTable **table, FILE *) {
  if (table != nullptr) *table = nullptr;
  return NOT_AVAILABLE;
}

TbError NewDecodeBlock(DecodeBlock **block, int) {
  if (block != nullptr) *block = nullptr;
  return NOT_AVAILABLE;
}

TbError InitDecodeBlock(DecodeBlock *, uint8_t *) { return NOT_AVAILABLE; }

TbError ReadCompressedBlock(DecodeBlock *, const DecodeTable *, FILE *, unsigned) { return NOT_AVAILABLE; }

TbError DecompressBlock(DecodeBlock *, const DecodeTable *, int) { return NOT_AVAILABLE; }
