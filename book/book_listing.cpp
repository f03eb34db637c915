// The "bkm" command: the learning keys of the position and its book moves
// with their statistics.
#include <cstdio>

#include "book/book.h"

namespace {

// File letter and rank digit of a square byte, as the book stores it.
void PrintSquare(int square) { printf("%c%c", 'a' + (square & 7), '1' + (square >> 3)); }

// The position's entries and the count line; -1 after the not-found line when
// the position has no moves in the book, or only a damaged list.
int ListHeader(int entrySize, uint8_t *entries) {
  uint32_t listOffset;
  const int n =
      FindBookPosition(&listOffset) ? ReadBookMoveList(listOffset, entrySize, entries) : -1;
  if (n < 0) {
    printf("No moves from current pos in book\n");
  } else {
    printf("%d moves from current pos in book:\n", n);
  }
  fflush(stdout);
  return n;
}

} // namespace

void ListBookMoves() {
  if (BookOldFormat) {
    ListBookMovesV0();
    return;
  }
  // 1.-2.
  uint8_t entries[BOOK_MAX_ENTRIES * BOOK_ENTRY_SIZE];
  const int n = ListHeader(BOOK_ENTRY_SIZE, entries);
  // 3. One line per entry.
  for (int i = 0; i < n; i++) {
    const uint8_t *e = entries + BOOK_ENTRY_SIZE * i;
    PrintSquare(e[0]);
    PrintSquare(e[1]);
    printf(" ");
    const int pointsFor = e[2], pointsAgainst = e[3];
    const int stats = pointsFor | pointsAgainst << 8;
    if (stats == 0)
      printf("?\n");
    else if (stats == BOOK_EXCLUDED)
      printf("-\n");
    else
      printf("%d%% (not less than %d game(s))\n", pointsFor * 100 / (pointsFor + pointsAgainst),
             (pointsFor + pointsAgainst) >> 1);
    fflush(stdout);
  }
}

void ListBookMovesV0() {
  uint8_t entries[BOOK_MAX_ENTRIES * BOOK_ENTRY_SIZE_V0];
  const int n = ListHeader(BOOK_ENTRY_SIZE_V0, entries);
  for (int i = 0; i < n; i++) {
    const uint8_t *e = entries + BOOK_ENTRY_SIZE_V0 * i;
    PrintSquare(e[0]);
    PrintSquare(e[1]);
    printf(" %d\n", e[2]);
    fflush(stdout);
  }
}

void PrintBookMoves() {
  printf("Current nhash1 = %d, nhash2 = %d\n", int32_t(uint32_t(PositionKey)),
         int32_t(uint32_t(PositionKey >> 16)));
  if (BookLoaded)
    ListBookMoves();
  else
    printf("No book loaded...\n");
  fflush(stdout);
}
