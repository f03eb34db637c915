// The opening-book file: opening and checking it, and finding a position in
// its sorted index. The book stays open for update while the engine runs;
// only the index end and the flags are kept in memory.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "frontend/frontend.h"

const char BOOK_HEADER_TEXT[] = "~Quillrand openings book";

int BookFile = -1;
int BookLoaded = 0;
int BookOldFormat = 0;
int64_t BookIndexEnd = 0;

namespace {

void PrintFlushed(const char *text) {
  printf("%s", text);
  fflush(stdout);
}

void CloseBookFile() {
  CloseBinaryFile(BookFile);
  BookFile = -1;
  BookLoaded = 0;
}

uint32_t ReadBookInt(int64_t offset) {
  uint8_t bytes[4];
  ReadBinary(BookFile, offset, bytes, 4);
  return LoadLE32(bytes);
}

} // namespace

void CloseBook() { CloseBookFile(); }

void OpenBook(const char *path) {
  // 1. One book at a time.
  if (BookLoaded || BookFile >= 0) CloseBookFile();
  // 2.-3. Readable, then open for update.
  const int probe = OpenBinaryFile(path, 0);
  if (probe >= 0) {
    CloseBinaryFile(probe);
    BookFile = OpenBinaryFile(path, 1);
  }
  if (BookFile < 0) {
    printf("Error opening \"%s\"!\n", path);
    fflush(stdout);
    return;
  }
  // 4. Header text.
  char header[BOOK_HEADER_TEXT_SIZE];
  ReadBinary(BookFile, 0, header, BOOK_HEADER_TEXT_SIZE);
  if (memcmp(header, BOOK_HEADER_TEXT, BOOK_HEADER_TEXT_SIZE) != 0) {
    PrintFlushed("Invalid book format\n");
    CloseBookFile();
    return;
  }
  // 5. Version.
  const uint32_t version = ReadBookInt(BOOK_VERSION_OFFSET);
  if (version == 0) {
    PrintFlushed("NG: Book learning not supported for book version 0\n");
    BookOldFormat = 1;
    UseBookLearning = 0;
    UseBookWeights = 0;
  } else if (version == 1) {
    BookOldFormat = 0;
  } else {
    printf("Book version %d not supported\n", int32_t(version));
    fflush(stdout);
    CloseBookFile();
    return;
  }
  // 6.-8. The index size; a count near 2^32 is kept exact in 64 bits.
  const uint32_t count = ReadBookInt(BOOK_COUNT_OFFSET);
  printf("%u nodes in openings book\n", count);
  fflush(stdout);
  BookIndexEnd = int64_t(count) + BOOK_FIRST_SLOT;
  BookLoaded = 1;
}

int FindBookPosition(uint32_t *listOffset) {
  if (!BookLoaded) return 0;
  // 1. The keys, with the side to move.
  uint32_t key1, key2;
  ComputeBookKeys(&key1, &key2);
  if (SideToMove == BLACK) key1 ^= BOOK_SIDE_KEY;
  // 2. An empty index holds nothing.
  int64_t hi = BookIndexEnd, lo = BOOK_FIRST_SLOT;
  // 3. Binary search over the slots; the keys compare as signed numbers.
  while (hi > lo) {
    const int64_t mid = (lo + hi) / 2;
    uint8_t record[BOOK_INDEX_RECORD_SIZE];
    ReadBinary(BookFile, BOOK_INDEX_RECORD_SIZE * mid, record, BOOK_INDEX_RECORD_SIZE);
    const int c = CompareBookKeys(int32_t(LoadLE32(record)), int32_t(LoadLE32(record + 4)),
                                  int32_t(key1), int32_t(key2));
    if (c == 0) {
      *listOffset = LoadLE32(record + 8);
      return 1;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0;
}

int ReadBookMoveList(uint32_t offset, int entrySize, uint8_t *entries) {
  // A list that overlaps the header or the index, or runs past the end of the
  // file, is damage: reading it would take other bytes for moves, and book
  // learning would write into them.
  if (int64_t(offset) < BOOK_INDEX_RECORD_SIZE * BookIndexEnd) return -1;
  uint8_t count;
  ReadBinary(BookFile, offset, &count, 1);
  if (int64_t(offset) + 1 + count * entrySize > BinaryFileLength(BookFile)) return -1;
  ReadBinary(BookFile, int64_t(offset) + 1, entries, count * entrySize);
  return count;
}
