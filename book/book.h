// Opening book and learning: the book file, the book move, book learning from
// game results, the position-learning file and "learn.log".
#ifndef QUILLRAND_BOOK_H
#define QUILLRAND_BOOK_H

#include <cstdint>

#include "board/board.h"

// ---- section: book file ----

// Header text at the start of every book (no terminator).
extern const char BOOK_HEADER_TEXT[];
const int BOOK_HEADER_TEXT_SIZE = 24;
const int BOOK_VERSION_OFFSET = 24;
const int BOOK_COUNT_OFFSET = 32;
// Index records are 12 bytes; record k lies in slot k + BOOK_FIRST_SLOT.
const int BOOK_INDEX_RECORD_SIZE = 12;
const int BOOK_FIRST_SLOT = 3;
// Move-list entries: version 1 from, to, points-for, points-against;
// version 0 from, to, weight.
const int BOOK_ENTRY_SIZE = 4;
const int BOOK_ENTRY_SIZE_V0 = 3;
const int BOOK_MAX_ENTRIES = 255;
// Statistics word of a move that is never chosen nor credited; in a version-0
// book the weight byte of such a move.
const int BOOK_EXCLUDED = 0xFFFF;
const int BOOK_EXCLUDED_V0 = 255;
// key1 of a position with Black to move carries this as well.
const uint32_t BOOK_SIDE_KEY = 0x07D3ADEB;
// Key tables indexed colour x 512 + piece code x 64 + square.
const int BOOK_KEY_TABLE_SIZE = 1024;
struct BookKeyTables {
  uint32_t key1[BOOK_KEY_TABLE_SIZE];
  uint32_t key2[BOOK_KEY_TABLE_SIZE];
};
extern const BookKeyTables BookKeys;

extern int BookFile;       // descriptor of the open book, -1 when none
// 1 while a book of a known version is open.
extern int BookLoaded;
extern int BookOldFormat;  // the open book is of version 0
extern int64_t BookIndexEnd; // one past the last index slot (record count + 3)

// Closes the open book, then opens and checks the named one; prints the outcome.
void OpenBook(const char *path);
void CloseBook();
// Book keys of the placement, without the side-to-move part.
void ComputeBookKeys(uint32_t *key1, uint32_t *key2);
// Three-way comparison of (a1, a2) with (b1, b2) as signed numbers.
int CompareBookKeys(int a1, int a2, int b1, int b2);
// 1 when the position with its side to move has an index record; its move
// list starts at *listOffset.
int FindBookPosition(uint32_t *listOffset);
// Reads the move list at offset into entries (n entries of entrySize bytes)
// and returns n; -1, with nothing read, when the list does not lie wholly
// behind the index and inside the file.
int ReadBookMoveList(uint32_t offset, int entrySize, uint8_t *entries);
// The "bkm" listing of the current position.
void ListBookMoves();
void ListBookMovesV0();
// The "bkm" command: the learning keys, then the book moves or "No book loaded...".
void PrintBookMoves();

// ---- section: book move ----

// A book move of the current position (no promotion field), 0 when none.
Move ChooseBookMove();
Move ChooseBookMoveV0();

// ---- section: book learning ----

// 1 when book learning has been applied in the current game.
extern int BookLearningDone;
// Credits the game to the book moves of the side to move: 1 won, 0 lost, 2 drawn.
void LearnBookGame(int result);
// Credits one move of the current position.
void UpdateBookMoveStats(int result, Move move);
// Neither statistics byte goes past this; a credit that would rescales the list.
const int BOOK_POINTS_LIMIT = 254;

// ---- section: position-learning file ----

extern const char LEARN_HEADER_TEXT[];
const int LEARN_HEADER_TEXT_SIZE = 23;
const int LEARN_BUCKETS = 65536;
// Header text and the bucket heads; records follow.
const int LEARN_HEADER_SIZE = LEARN_HEADER_TEXT_SIZE + 4 * LEARN_BUCKETS;
const int LEARN_RECORD_SIZE = 24;
const int LEARN_NEXT_FIELD = 20;

extern int LearnFile;  // descriptor of the open learning file, -1 when none

// Opens the file for update, creating it when it does not exist.
void OpenLearnFile(const char *path);
void CloseLearnFile();
// The learning record of the position keys; *offset 0 when there is none.
void FindLearnRecord(int nhash1, int nhash2, int *depth, int *evaluation, int *move,
                     int *offset);
// Both answer 1 when the record was stored, 0 when nothing was: no file, the
// file at the offset limit, or a write that failed.
int AppendLearnRecord(int nhash1, int nhash2, int depth, int evaluation, Move move);
int RewriteLearnRecord(int nhash1, int nhash2, int depth, int evaluation, Move move,
                       int offset);
int64_t LearnBucketOffset(int nhash1);

// ---- section: position learning ----

extern const char LEARN_LOG_FILE_NAME[];
const int LEARN_TEXT_SIZE = 128;
const int LEARN_QUEUE_SIZE = 3;

struct PendingLearnRecord {
  int nhash1, nhash2;
  int depth;
  int oldEvaluation;  // the engine's score at the search in that position
  int newEvaluation;  // its score at the search after
  int move;
  char text[LEARN_TEXT_SIZE];  // FEN of the position and the move
};

extern PendingLearnRecord PendingLearn[LEARN_QUEUE_SIZE];
extern int PendingLearnCount;
extern int LearnLogCount;  // "learn.log" lines written in this run

// Position learning after each engine move (the move is on the board).
void UpdateLearning();
void QueueLearnRecord(int nhash1, int nhash2, Move move, int oldEvaluation, int newEvaluation,
                      int depth);
void FlushLearnQueue();
void StoreLearnRecord(int index);
void LogLearning(const char *tag, int depth, int oldEvaluation, int newEvaluation,
                 const char *fen);

// ---- section: file access ----
// Positional reads and writes on descriptors with 64-bit offsets; each write
// reaches the file at once, so another program reads it straight after.

// Descriptor of the file opened for reading (forUpdate 0) or for reading and
// writing (1), -1 on failure.
int OpenBinaryFile(const char *path, int forUpdate);
void CloseBinaryFile(int file);
// Reads size bytes at offset; bytes past the end of the file read 0xFF.
void ReadBinary(int file, int64_t offset, void *buffer, int size);
// 1 when all size bytes were written at offset.
int WriteBinary(int file, int64_t offset, const void *buffer, int size);
// Length of the file in bytes, -1 when unknown.
int64_t BinaryFileLength(int file);
inline uint32_t LoadLE32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreLE32(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

#endif
