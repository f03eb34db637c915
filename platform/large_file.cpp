// 64-bit file offsets in every program: the 32-bit one reads table files of
// more than 2 GB too. The setting must come before any system header.
#define _FILE_OFFSET_BITS 64

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/platform.h"

static_assert(sizeof(off_t) == 8, "64-bit file offsets");

FILE *OpenLargeFile(const char *path) {
  // 1. Only a regular file, or a link to one: a directory opens but cannot be
  //    read, and opening a named pipe for reading waits for a writer.
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // 2. Something else may take the name meanwhile: opened without waiting,
  //    then checked again on what was opened.
  const int fd = open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE *file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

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
