// Registration: finds the files of every catalogue table in a list of
// directories, checks them and records their names for the block cache.
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "tablebases/tablebases.h"

int TbDecodeBytes = 0;
int TbCompressedFiles = 0;
int TbRegisteredMen = 0;

namespace {

const int FIRST_SIX_MAN_ROW = 146;
const int FIRST_FIVE_MAN_ROW = 36;
const int FIRST_FOUR_MAN_ROW = 6;
const int LAST_FIVE_MAN_ROW = 145;
const char *const EXTENSIONS[2] = {"nbw", "nbb"};

[[noreturn]] void SetUpFailure() {
  fflush(stdout);
  exit(1);
}

// The extent's character in a split table's file names: 0-9, then a, b, ...
char ExtentCharacter(int extent) { return char(extent < 10 ? '0' + extent : 'a' + extent - 10); }

// One of the names a file of the extent may have in the directory, in the
// order they are tried; false when the row has no such form or the name does
// not fit.
bool CandidateName(char *out, const char *directory, int row, int side, int extent, int form) {
  const TbDesc &d = tb_desc[row];
  const bool split = (d.flags & TB_SPLIT) != 0;
  // 1. Directory and separator; an empty directory is the working directory.
  const size_t length = strlen(directory);
  const char *separator = length == 0 || directory[length - 1] == '/' ? "" : "/";
  // 2. Table name and, for split tables, the extent.
  char base[32];
  if (split)
    snprintf(base, sizeof base, "%s.%c", d.name, ExtentCharacter(extent));
  else
    snprintf(base, sizeof base, "%s", d.name);
  // 3. The forms in the order they are tried.
  const char *ext = EXTENSIONS[side];
  int written;
  switch (form) {
    case 0: written = snprintf(out, TB_PATH_BUFFER, "%s%s%s.%s", directory, separator, base, ext); break;
    case 1: written = snprintf(out, TB_PATH_BUFFER, "%s%s%s.%s.emd", directory, separator, base, ext); break;
    case 2:
      if (split) return false;
      written = snprintf(out, TB_PATH_BUFFER, "%s%s%s_%s.emd", directory, separator, base, ext);
      break;
    case 3:
      if (split) return false;
      written = snprintf(out, TB_PATH_BUFFER, "%s%s%s_%s_emd", directory, separator, base, ext);
      break;
    case 4:
      if (split || row > LAST_FIVE_MAN_ROW) return false;
      written = snprintf(out, TB_PATH_BUFFER, "%s%s%s%s.emd", directory, separator, base, ext);
      break;
    default: return false;
  }
  return written > 0 && written < TB_PATH_BUFFER;
}
const int NAME_FORMS = 5;

// Length in entries of a compressed extent, after its header checks.
uint64_t CompressedLength(int row, const DecodeTable *table, const char *path) {
  if (table->blockSize != TB_BLOCK_SIZE) {
    printf("*** %s: Unsupported block size %d\n", path, table->blockSize);
    SetUpFailure();
  }
  const bool wide = (tb_desc[row].flags & TB_16BIT) != 0;
  const uint64_t blocks = uint64_t(uint32_t(table->blockCount));
  const uint64_t full = blocks == 0 ? 0 : blocks - 1;
  return wide ? full * (TB_BLOCK_SIZE / 2) + uint64_t(table->lastBlockSize) / 2
              : full * TB_BLOCK_SIZE + uint64_t(table->lastBlockSize);
}

void ReportHeaderError(const char *path, TbError error) {
  printf("*** Unable to read %s - ", path);
  switch (TbErrorKind(error)) {
    case TB_ERR_READ: printf("read error\n"); break;
    case TB_ERR_MEMORY: printf("out of memory\n"); break;
    case TB_ERR_BROKEN: printf("file broken\n"); break;
    default: printf("error %d\n", error); break;
  }
  SetUpFailure();
}

// Releases every run-time field of the catalogue.
void ReleaseRegistrations() {
  for (int r = 1; r < TB_ROWS; r++)
    for (int s = 0; s < 2; s++) {
      free(tb_desc[r].buckets[s]);
      tb_desc[r].buckets[s] = nullptr;
      for (int e = 0; e < TB_MAX_EXTENTS; e++) {
        free(tb_desc[r].fileName[s][e]);
        tb_desc[r].fileName[s][e] = nullptr;
        free(tb_desc[r].decode[s][e]);
        tb_desc[r].decode[s][e] = nullptr;
      }
    }
}

} // namespace

int TablebaseExtents(int row, int side) {
  const TbDesc &d = tb_desc[row];
  if (!(d.flags & TB_SPLIT)) return 1;
  const uint64_t bytes = d.entries[side] * ((d.flags & TB_16BIT) ? 2 : 1);
  const uint64_t extents = (bytes >> 31) + 1;
  return extents > uint64_t(TB_MAX_EXTENTS) ? TB_MAX_EXTENTS : int(extents);
}

void *TbAlloc(size_t size) {
  void *memory = calloc(1, size);
  if (memory == nullptr) {
    printf("*** Cannot allocate %d bytes of memory\n", int(size));
    SetUpFailure();
  }
  return memory;
}

void CloseTablebaseFiles() {
  // Every open handle, also when the cache that opened it is gone.
  for (int r = 1; r < TB_ROWS; r++)
    for (int s = 0; s < 2; s++)
      for (int e = 0; e < TB_MAX_EXTENTS; e++) {
        if (tb_desc[r].file[s][e] == nullptr) continue;
        fclose(tb_desc[r].file[s][e]);
        tb_desc[r].file[s][e] = nullptr;
      }
}

int TablebaseRegistered(int row, int side) {
  if (row <= 0 || row >= TB_ROWS) return 0;
  if (tb_desc[row].flags & TB_SYMMETRIC) side = 0;
  const int extents = TablebaseExtents(row, side);
  for (int e = 0; e < extents; e++)
    if (tb_desc[row].fileName[side][e] != nullptr) return 1;
  return 0;
}

void CheckTablebaseLength(int row, int side, uint64_t length, const char *path) {
  const TbDesc &d = tb_desc[row];
  const uint64_t entries = d.entries[side];
  if (entries == 0) return;
  uint64_t full = entries, last = entries;
  if (d.flags & TB_SPLIT) {
    full = (d.flags & TB_16BIT) ? TB_EXTENT_BYTES / 2 : TB_EXTENT_BYTES;
    last = entries % full;
  }
  if (length == full || length == last) return;
  printf("*** %s corrupted %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", path, full, last, length);
  SetUpFailure();
}

int RegisterTablebaseFile(const char *directory, int row, int side) {
  TbDesc &d = tb_desc[row];
  const int extents = TablebaseExtents(row, side);
  char path[TB_PATH_BUFFER];
  for (int e = 0; e < extents; e++) {
    // 1. Found in an earlier directory.
    if (d.fileName[side][e] != nullptr) continue;
    // 2. The first name that opens as a regular file; a directory or a pipe
    //    of that name is skipped unopened, and the next form is tried.
    FILE *file = nullptr;
    int form = 0;
    for (; form < NAME_FORMS; form++)
      if (CandidateName(path, directory, row, side, e, form) && (file = OpenLargeFile(path)) != nullptr) break;
    if (file == nullptr) break;
    // 3. Plain files (the first form): the length, where it is checked.
    DecodeTable *table = nullptr;
    if (form == 0) {
      if (!(d.flags & TB_16BIT) && d.entries[side] < TB_EXTENT_BYTES) {
        uint64_t length = 0;
        if (!LargeFileLength(file, &length)) {
          printf("*** Seek in %s failed\n", path);
          SetUpFailure();
        }
        CheckTablebaseLength(row, side, length, path);
      }
    } else {
      // 4. Compressed files: the header, the block size and the length.
      TbCompressedFiles += 1;
      const TbError error = ReadCompressedHeader(&table, file);
      if (error != 0) ReportHeaderError(path, error);
      CheckTablebaseLength(row, side, CompressedLength(row, table, path), path);
    }
    fclose(file);
    // 5. The material, the name and the bucket array.
    RegisterTablebaseMaterial(d);
    const size_t length = strlen(path) + 1;
    char *copy = static_cast<char *>(TbAlloc(length));
    memcpy(copy, path, length);
    free(d.fileName[side][e]);
    d.fileName[side][e] = copy;
    if (d.buckets[side] == nullptr)
      d.buckets[side] = static_cast<TbCacheSlot **>(TbAlloc(sizeof(TbCacheSlot *) * TB_CACHE_BUCKETS));
    free(d.decode[side][e]);
    d.decode[side][e] = table;
  }
  return TablebaseRegistered(row, side);
}

int InitTablebases(const char *list) {
  // 1.-2. No file stays open; cached blocks refer to the old registration.
  TbDecodeBytes = 0;
  CloseTablebaseFiles();
  ResetBlockCache();
  // 3. Tables built only the first time.
  InitIndexTables();
  InitMaterialTrie();
  // 4.-5. Names, decode tables, bucket arrays and the decode block released.
  ReleaseRegistrations();
  free(SharedDecodeBlock);
  SharedDecodeBlock = nullptr;
  // 6.
  TbRegisteredMen = 0;
  if (list == nullptr) return 0;
  // 7. Every directory in list order; a directory too long for its buffer is
  //    skipped.
  int highest = 0;
  for (const char *entry = list;;) {
    const size_t length = strcspn(entry, ",;");
    if (length < size_t(TB_PATH_BUFFER)) {
      char directory[TB_PATH_BUFFER];
      memcpy(directory, entry, length);
      directory[length] = 0;
      for (int r = 1; r < TB_ROWS; r++) {
        if (RegisterTablebaseFile(directory, r, 0)) highest = r;
        if (!(tb_desc[r].flags & TB_SYMMETRIC) && RegisterTablebaseFile(directory, r, 1)) highest = r;
      }
    }
    if (entry[length] == 0) break;
    entry += length + 1;
  }
  // 8. One decode block serves every compressed file.
  if (TbCompressedFiles != 0) {
    const TbError error = NewDecodeBlock(&SharedDecodeBlock, TB_BLOCK_SIZE);
    if (error != 0) {
      printf("*** Cannot allocate decode block: error code %d\n", error);
      SetUpFailure();
    }
  }
  // 9.
  TbRegisteredMen = highest >= FIRST_SIX_MAN_ROW    ? 6
                    : highest >= FIRST_FIVE_MAN_ROW ? 5
                    : highest >= FIRST_FOUR_MAN_ROW ? 4
                    : highest >= 1                  ? 3
                                                    : 0;
  return TbRegisteredMen;
}
