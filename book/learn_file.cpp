// The position-learning file: a hash table on disk from two position keys to
// a depth, an evaluation and a move. 65536 bucket heads follow the header
// text; records are appended and chained per bucket, never moved.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "book/book.h"

const char LEARN_HEADER_TEXT[] = "Quillrand learning file";

int LearnFile = -1;

namespace {

// Record offsets are 32-bit fields, handed to the search as ints.
const int64_t LAST_RECORD_OFFSET = int64_t(INT32_MAX) - LEARN_RECORD_SIZE;

// A new file: the header text and empty bucket heads. O_EXCL keeps a file
// that appeared meanwhile from being truncated.
int CreateLearnFile(const char *path) {
  const int file = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (file < 0) return 0;
  static uint8_t header[LEARN_HEADER_SIZE];
  memset(header, 0, sizeof header);
  memcpy(header, LEARN_HEADER_TEXT, LEARN_HEADER_TEXT_SIZE);
  const int written = WriteBinary(file, 0, header, LEARN_HEADER_SIZE);
  return close(file) == 0 && written;
}

// The link that follows one just read: 0 ends the chain; a link that does
// not point forward, past the header and inside the file ends it too (-1).
int64_t CheckedLink(uint32_t link, int64_t previous, int64_t length) {
  if (link == 0) return 0;
  if (int64_t(link) <= previous || int64_t(link) < LEARN_HEADER_SIZE ||
      int64_t(link) > LAST_RECORD_OFFSET || int64_t(link) + LEARN_RECORD_SIZE > length)
    return -1;
  return link;
}

uint32_t ReadLink(int64_t position) {
  uint8_t bytes[4];
  ReadBinary(LearnFile, position, bytes, 4);
  return LoadLE32(bytes);
}

// The position of the last link of the bucket's chain: the head itself for
// an empty bucket, else the next field of its last sound record. Records are
// judged against the given file length, so the link found always lies
// before it.
int64_t FindChainTail(int nhash1, int64_t length) {
  int64_t linkPosition = LearnBucketOffset(nhash1);
  int64_t previous = 0;
  for (;;) {
    const int64_t record = CheckedLink(ReadLink(linkPosition), previous, length);
    if (record <= 0) return linkPosition;
    previous = record;
    linkPosition = record + LEARN_NEXT_FIELD;
  }
}

int WriteLink(int64_t position, int64_t record) {
  uint8_t bytes[4];
  StoreLE32(bytes, uint32_t(record));
  return WriteBinary(LearnFile, position, bytes, 4);
}

// The first whole-record position at or past the end of the file: a record
// cut short there stays out of the way of the next one.
int64_t NextRecordOffset(int64_t length) {
  const int64_t records = (length - LEARN_HEADER_SIZE + LEARN_RECORD_SIZE - 1) / LEARN_RECORD_SIZE;
  return LEARN_HEADER_SIZE + LEARN_RECORD_SIZE * records;
}

void PackRecord(uint8_t *bytes, int nhash1, int nhash2, int depth, int evaluation, Move move) {
  StoreLE32(bytes, uint32_t(depth));
  StoreLE32(bytes + 4, uint32_t(evaluation));
  StoreLE32(bytes + 8, uint32_t(move));
  StoreLE32(bytes + 12, uint32_t(nhash1));
  StoreLE32(bytes + 16, uint32_t(nhash2));
}

} // namespace

int64_t LearnBucketOffset(int nhash1) {
  return LEARN_HEADER_TEXT_SIZE + 4 * int64_t(uint32_t(nhash1) & (LEARN_BUCKETS - 1));
}

void OpenLearnFile(const char *path) {
  CloseLearnFile();
  // 1. A missing file is created; one that exists but cannot be read is
  // left as it is.
  const int probe = OpenBinaryFile(path, 0);
  if (probe >= 0) {
    CloseBinaryFile(probe);
  } else if (errno != ENOENT || !CreateLearnFile(path)) {
    printf("Error opening \"%s\"!\n", path);
    fflush(stdout);
    return;
  }
  // 2. Open for update.
  const int file = OpenBinaryFile(path, 1);
  if (file < 0) {
    printf("Error opening \"%s\"!\n", path);
    fflush(stdout);
    return;
  }
  // A file shorter than its header would be written inside it.
  if (BinaryFileLength(file) < LEARN_HEADER_SIZE) {
    printf("Invalid learning file \"%s\"\n", path);
    fflush(stdout);
    CloseBinaryFile(file);
    return;
  }
  LearnFile = file;
}

void CloseLearnFile() {
  CloseBinaryFile(LearnFile);
  LearnFile = -1;
}

void FindLearnRecord(int nhash1, int nhash2, int *depth, int *evaluation, int *move,
                     int *offset) {
  *offset = 0;
  if (LearnFile < 0) return;
  const int64_t length = BinaryFileLength(LearnFile);
  // 1. The bucket head.
  uint32_t link = ReadLink(LearnBucketOffset(nhash1));
  int64_t previous = 0;
  // 2. Along the chain until both keys match.
  for (;;) {
    const int64_t record = CheckedLink(link, previous, length);
    if (record <= 0) return;
    uint8_t bytes[LEARN_RECORD_SIZE];
    ReadBinary(LearnFile, record, bytes, LEARN_RECORD_SIZE);
    *depth = int32_t(LoadLE32(bytes));
    *evaluation = int32_t(LoadLE32(bytes + 4));
    *move = int32_t(LoadLE32(bytes + 8));
    if (int32_t(LoadLE32(bytes + 12)) == nhash1 && int32_t(LoadLE32(bytes + 16)) == nhash2) {
      *offset = int(record);
      return;
    }
    previous = record;
    link = LoadLE32(bytes + LEARN_NEXT_FIELD);
  }
}

int AppendLearnRecord(int nhash1, int nhash2, int depth, int evaluation, Move move) {
  if (LearnFile < 0) return 0;
  // 1. At the end of the file, on a whole-record position.
  const int64_t length = BinaryFileLength(LearnFile);
  if (length < LEARN_HEADER_SIZE) return 0;
  const int64_t newOffset = NextRecordOffset(length);
  if (newOffset > LAST_RECORD_OFFSET) return 0;
  // 2. The last link of the chain, found in the file as it is now: a record
  // cut short at its end ends the chain, and its bytes are never taken for
  // a link once the new record has lengthened the file.
  const int64_t tail = FindChainTail(nhash1, length);
  // 3. The record first and the link to it after, so that an interrupted
  // append leaves at most an unreachable record, never a link to nothing.
  uint8_t bytes[LEARN_RECORD_SIZE];
  PackRecord(bytes, nhash1, nhash2, depth, evaluation, move);
  StoreLE32(bytes + LEARN_NEXT_FIELD, 0);
  if (!WriteBinary(LearnFile, newOffset, bytes, LEARN_RECORD_SIZE)) return 0;
  return WriteLink(tail, newOffset);
}

int RewriteLearnRecord(int nhash1, int nhash2, int depth, int evaluation, Move move,
                       int offset) {
  if (LearnFile < 0 || offset < LEARN_HEADER_SIZE) return 0;
  uint8_t bytes[LEARN_NEXT_FIELD];
  PackRecord(bytes, nhash1, nhash2, depth, evaluation, move);
  return WriteBinary(LearnFile, offset, bytes, LEARN_NEXT_FIELD);
}
