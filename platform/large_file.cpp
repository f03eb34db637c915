// 64-bit file offsets in every program: the 32-bit one reads table files of
// more than 2 GB too. The setting must come before any system header.
#define _FILE_OFFSET_BITS 64

#include <cstdio>
#include <sys/types.h>

#include "platform/platform.h"

static_assert(sizeof(off_t) == 8, "64-bit file offsets");

FILE *OpenLargeFile(const char *path) { return fopen(path, "rb"); }

int SeekLargeFile(FILE *file, uint64_t offset) {
  if (offset > uint64_t(INT64_MAX)) return 0;
  return fseeko(file, off_t(offset), SEEK_SET) == 0;
}

int LargeFileLength(FILE *file, uint64_t *length) {
  if (fseeko(file, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(file);
  if (end < 0) return 0;
  *length = uint64_t(end);
  return 1;
}
