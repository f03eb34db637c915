// Positional file access for the book and the learning file. Offsets are
// 64-bit in every program, the 32-bit one included.
#define _FILE_OFFSET_BITS 64

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"

static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

int OpenBinaryFile(const char *path, int forUpdate) {
  return open(path, forUpdate ? O_RDWR : O_RDONLY);
}

void CloseBinaryFile(int file) {
  if (file >= 0) close(file);
}

void ReadBinary(int file, int64_t offset, void *buffer, int size) {
  uint8_t *out = static_cast<uint8_t *>(buffer);
  int done = 0;
  // A file that ends early reads as if padded with 0xFF bytes.
  while (done < size && file >= 0 && offset >= 0) {
    const ssize_t n = pread(file, out + done, size_t(size - done), off_t(offset + done));
    if (n > 0) {
      done += int(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (done < size) memset(out + done, 0xFF, size_t(size - done));
}

int WriteBinary(int file, int64_t offset, const void *buffer, int size) {
  const uint8_t *in = static_cast<const uint8_t *>(buffer);
  int done = 0;
  if (file < 0 || offset < 0) return 0;
  while (done < size) {
    const ssize_t n = pwrite(file, in + done, size_t(size - done), off_t(offset + done));
    if (n > 0) {
      done += int(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return 0;
    }
  }
  return 1;
}

int64_t BinaryFileLength(int file) {
  struct stat status;
  if (file < 0 || fstat(file, &status) != 0) return -1;
  return int64_t(status.st_size);
}
