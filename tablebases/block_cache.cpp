// The block cache: the most recently used blocks of all tables in one memory
// area, and the entry values read through it.
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "tablebases/tablebases.h"

TbBlockCache TbCache = {nullptr, 0, nullptr, nullptr, nullptr};

namespace {

const int SPLIT_BLOCK_SHIFT = 18;  // 2^18 blocks of 8192 bytes per extent
const unsigned SPLIT_BLOCK_MASK = (1u << SPLIT_BLOCK_SHIFT) - 1;
const int MEGABYTE = 1048576;
const unsigned MAX_CACHE_MEGABYTES = 2047;  // the byte count is an int
const int BYTE_WIN_BASE = 32640;

TbCacheSlot *SlotAt(int i) {
  return reinterpret_cast<TbCacheSlot *>(TbCache.memory + size_t(i) * sizeof(TbCacheSlot));
}

void LruUnlink(TbCacheSlot *slot) {
  if (slot->lruPrev != nullptr) slot->lruPrev->lruNext = slot->lruNext;
  else TbCache.lruHead = slot->lruNext;
  if (slot->lruNext != nullptr) slot->lruNext->lruPrev = slot->lruPrev;
  else TbCache.lruTail = slot->lruPrev;
  slot->lruNext = slot->lruPrev = nullptr;
}

void LruPushFront(TbCacheSlot *slot) {
  slot->lruPrev = nullptr;
  slot->lruNext = TbCache.lruHead;
  if (TbCache.lruHead != nullptr) TbCache.lruHead->lruPrev = slot;
  TbCache.lruHead = slot;
  if (TbCache.lruTail == nullptr) TbCache.lruTail = slot;
}

TbCacheSlot **ChainOf(const TbCacheSlot *slot) {
  return &tb_desc[slot->row].buckets[slot->side][unsigned(slot->block) % TB_CACHE_BUCKETS];
}

void ChainUnlink(TbCacheSlot *slot) {
  if (slot->bucketPrev != nullptr) slot->bucketPrev->bucketNext = slot->bucketNext;
  else *ChainOf(slot) = slot->bucketNext;
  if (slot->bucketNext != nullptr) slot->bucketNext->bucketPrev = slot->bucketPrev;
  slot->bucketNext = slot->bucketPrev = nullptr;
}

void ChainPushFront(TbCacheSlot *slot) {
  TbCacheSlot **chain = ChainOf(slot);
  slot->bucketPrev = nullptr;
  slot->bucketNext = *chain;
  if (*chain != nullptr) (*chain)->bucketPrev = slot;
  *chain = slot;
}

// Bytes a short read left unfilled read as "no value": 127 in byte tables,
// 0x7FFF (little-endian) in 16-bit ones.
void FillWithoutValue(uint8_t *buffer, size_t from, bool wide) {
  for (size_t i = from; i < size_t(TB_BLOCK_SIZE); i++)
    buffer[i] = wide ? uint8_t(i & 1 ? TB_NO_VALUE >> 8 : TB_NO_VALUE & 0xFF) : uint8_t(TB_NO_VALUE_BYTE);
}

// Reads block b of the extent into the buffer; false on failure.
bool FetchBlock(int row, int side, int extent, unsigned block, uint8_t *buffer) {
  TbDesc &d = tb_desc[row];
  FILE *&file = d.file[side][extent];
  // 1. The file, opened on first use; when the open fails, once more after
  //    closing every table file.
  if (file == nullptr) {
    const char *name = d.fileName[side][extent];
    if (name == nullptr) return false;
    file = OpenLargeFile(name);
    if (file == nullptr) {
      CloseTablebaseFiles();
      file = OpenLargeFile(name);
      if (file == nullptr) return false;
    }
  }
  // 2. Compressed extents decode into the buffer; a short last block leaves
  //    the rest without a value, as a short read does.
  const DecodeTable *table = d.decode[side][extent];
  if (table != nullptr) {
    if (SharedDecodeBlock == nullptr || InitDecodeBlock(SharedDecodeBlock, buffer) != 0 ||
        ReadCompressedBlock(SharedDecodeBlock, table, file, int(block)) != 0 ||
        DecompressBlock(SharedDecodeBlock, table, SharedDecodeBlock->size) != 0)
      return false;
    if (SharedDecodeBlock->size < TB_BLOCK_SIZE)
      FillWithoutValue(buffer, size_t(SharedDecodeBlock->size), (d.flags & TB_16BIT) != 0);
    return true;
  }
  // 3. Plain extents: a short read at the end of the file is no error.
  if (!SeekLargeFile(file, uint64_t(block) * TB_BLOCK_SIZE)) return false;
  const size_t got = fread(buffer, 1, TB_BLOCK_SIZE, file);
  if (got < size_t(TB_BLOCK_SIZE)) {
    if (ferror(file)) {
      clearerr(file);
      return false;
    }
    FillWithoutValue(buffer, got, (d.flags & TB_16BIT) != 0);
  }
  return true;
}

// The table value of a byte entry.
int ByteValue(int b) {
  if (b == 0) return 0;
  if (b == TB_NO_VALUE_BYTE) return TB_NO_VALUE;
  if (b == -128) return BYTE_WIN_BASE;
  if (b == -127) return -BYTE_WIN_BASE;
  return b > 0 ? BYTE_WIN_BASE + b : b - BYTE_WIN_BASE;
}

} // namespace

const uint64_t TbValueFixes[TB_VALUE_FIXES] = {56802428, 56811076, 56849992, 56858640,
                                               59592489, 67775659, 71071628};

void ResetBlockCache() {
  if (TbCache.slots == 0) return;
  CloseTablebaseFiles();
  const size_t headers = size_t(TbCache.slots) * sizeof(TbCacheSlot);
  for (int i = 0; i < TbCache.slots; i++) {
    TbCacheSlot *slot = SlotAt(i);
    slot->row = slot->side = slot->block = 0;
    slot->lruPrev = slot->bucketNext = slot->bucketPrev = nullptr;
    slot->lruNext = i + 1 < TbCache.slots ? SlotAt(i + 1) : nullptr;
    slot->buffer = TbCache.memory + headers + size_t(i) * TB_SLOT_BUFFER;
  }
  TbCache.freeList = SlotAt(0);
  TbCache.lruHead = TbCache.lruTail = nullptr;
  for (int r = 1; r < TB_ROWS; r++)
    for (int s = 0; s < 2; s++)
      if (tb_desc[r].buckets[s] != nullptr)
        for (int b = 0; b < TB_CACHE_BUCKETS; b++) tb_desc[r].buckets[s][b] = nullptr;
}

void InitBlockCache(uint8_t *memory, unsigned size) {
  CloseTablebaseFiles();
  TbCache.lruHead = TbCache.lruTail = nullptr;
  TbCache.freeList = nullptr;
  TbCache.memory = memory;
  TbCache.slots = memory == nullptr ? 0 : int(size / (sizeof(TbCacheSlot) + TB_SLOT_BUFFER));
  ResetBlockCache();
}

void AllocTbCache() {
  FreeTbCache();
  uint8_t *memory = nullptr;
  if (EGTBHashSize > 0) {
    memory = static_cast<uint8_t *>(malloc(size_t(EGTBHashSize)));
    if (memory == nullptr) {
      printf("An error occured while memory allocation!\n");
      InitBlockCache(nullptr, 0);
      TbMaxMen = 0;
      return;
    }
  }
  InitBlockCache(memory, unsigned(EGTBHashSize > 0 ? EGTBHashSize : 0));
  // A cache that failed before turns probing back on.
  TbMaxMen = TbRegisteredMen;
}

void FreeTbCache() {
  CloseTablebaseFiles();
  free(TbCache.memory);
  TbCache = {nullptr, 0, nullptr, nullptr, nullptr};
}

void ResizeTbCache(unsigned megabytes) {
  if (megabytes > MAX_CACHE_MEGABYTES) megabytes = MAX_CACHE_MEGABYTES;
  FreeTbCache();
  EGTBHashSize = int(megabytes * unsigned(MEGABYTE));
  AllocTbCache();
}

int GetCachedBlockByte(int row, int side, unsigned block, unsigned position) {
  TbCacheSlot **chain = &tb_desc[row].buckets[side][block % TB_CACHE_BUCKETS];
  // 1. Hit: to the front of the LRU list and of its chain.
  for (TbCacheSlot *slot = *chain; slot != nullptr; slot = slot->bucketNext) {
    if (unsigned(slot->block) != block) continue;
    if (TbCache.lruHead != slot) {
      LruUnlink(slot);
      LruPushFront(slot);
    }
    if (*chain != slot) {
      ChainUnlink(slot);
      ChainPushFront(slot);
    }
    return int8_t(slot->buffer[position]);
  }
  // 2. Miss: a free slot, else the least recently used one.
  TbCacheSlot *slot = TbCache.freeList;
  if (slot != nullptr) {
    TbCache.freeList = slot->lruNext;
    slot->lruNext = nullptr;
  } else {
    slot = TbCache.lruTail;
    LruUnlink(slot);
    ChainUnlink(slot);
  }
  // 3. The extent and the block within it.
  const bool split = (tb_desc[row].flags & TB_SPLIT) != 0;
  const unsigned extent = split ? block >> SPLIT_BLOCK_SHIFT : 0;
  const unsigned within = split ? block & SPLIT_BLOCK_MASK : block;
  slot->row = row;
  slot->side = side;
  slot->block = int32_t(block);
  // 4.-6. The block into the slot's buffer.
  if (extent < unsigned(TB_MAX_EXTENTS) && FetchBlock(row, side, int(extent), within, slot->buffer)) {
    // 7. Success.
    LruPushFront(slot);
    ChainPushFront(slot);
    return int8_t(slot->buffer[position]);
  }
  // 8. Failure: the extent is forgotten, the slot freed.
  if (extent < unsigned(TB_MAX_EXTENTS)) {
    free(tb_desc[row].fileName[side][extent]);
    tb_desc[row].fileName[side][extent] = nullptr;
  }
  slot->lruNext = TbCache.freeList;
  TbCache.freeList = slot;
  return TB_NO_VALUE;
}

int ReadTbValue(int row, int side, uint64_t index) {
  const TbDesc &d = tb_desc[row];
  // 1.-2. One side for symmetric tables; no cache or no registration.
  if (d.flags & TB_SYMMETRIC) side = 0;
  if (TbCache.slots == 0 || d.buckets[side] == nullptr) return TB_NO_VALUE;
  // 3. Two bytes, little-endian, signed.
  if (d.flags & TB_16BIT) {
    const unsigned block = unsigned(index >> 12), q = unsigned(index & 4095) * 2;
    const int low = GetCachedBlockByte(row, side, block, q);
    if (low == TB_NO_VALUE) return TB_NO_VALUE;
    const int high = GetCachedBlockByte(row, side, block, q + 1);
    if (high == TB_NO_VALUE) return TB_NO_VALUE;
    return high * 256 + (low & 255);
  }
  // 4. The fixed kppkp entries.
  if (row == TB_KPPKP_ROW && side == 1)
    for (uint64_t fix : TbValueFixes)
      if (index == fix) return TB_VALUE_FIX;
  // 5. One byte.
  const int b = GetCachedBlockByte(row, side, unsigned(index >> 13), unsigned(index & 8191));
  return b == TB_NO_VALUE ? TB_NO_VALUE : ByteValue(b);
}
