// The book move of the current position: the least played move (discover
// mode), a random one among the best scoring (book weights) or a uniformly
// random one; a version-0 book always chooses uniformly.
#include "book/book.h"
#include "frontend/frontend.h"

namespace {

// Score of a move without games: half a success.
const int UNPLAYED_SCORE = 500;
const int FULL_SCORE = 1000;
const int MOST_GAMES = 32700;

// The entries of one position in book order.
struct BookList {
  int count;
  int from[BOOK_MAX_ENTRIES + 1];
  int to[BOOK_MAX_ENTRIES + 1];
  int stats[BOOK_MAX_ENTRIES + 1];  // points-for | points-against << 8
  int usable[BOOK_MAX_ENTRIES + 1]; // neither excluded nor damaged
  int usableCount;
};

// Reads the list of the position; 0 when it is not in the book or its list is
// damaged. Entries with a square byte above 63 (a damaged book) are never used.
int ReadList(BookList *list, int entrySize) {
  uint32_t listOffset;
  if (!FindBookPosition(&listOffset)) return 0;
  uint8_t entries[BOOK_MAX_ENTRIES * BOOK_ENTRY_SIZE];
  list->count = ReadBookMoveList(listOffset, entrySize, entries);
  if (list->count < 0) return 0;
  list->usableCount = 0;
  for (int i = 0; i < list->count; i++) {
    const uint8_t *e = entries + entrySize * i;
    list->from[i] = e[0];
    list->to[i] = e[1];
    list->stats[i] = entrySize == BOOK_ENTRY_SIZE ? e[2] | e[3] << 8 : e[2];
    const int excluded = entrySize == BOOK_ENTRY_SIZE ? list->stats[i] == BOOK_EXCLUDED
                                                      : list->stats[i] == BOOK_EXCLUDED_V0;
    list->usable[i] = !excluded && e[0] < 64 && e[1] < 64;
    list->usableCount += list->usable[i];
  }
  return 1;
}

int EntryScore(int stats) {
  if (stats == 0) return UNPLAYED_SCORE;
  const int pointsFor = stats & 0xFF, pointsAgainst = stats >> 8;
  return pointsFor * FULL_SCORE / (pointsFor + pointsAgainst);
}

int EntryGames(int stats) { return (stats & 0xFF) + (stats >> 8); }

// The move of entry i, or 0 when it cannot be played here: book keys ignore
// castling rights and en passant, and files can be damaged.
Move EntryMove(const BookList &list, int i) {
  const int from = list.from[i], to = list.to[i];
  const Move m = from | to << 6 | Board[from] << 12 | Board[to] << 15;
  const int lastRank = SideToMove == WHITE ? 7 : 0;
  const Move played = MovePiece(m) == PAWN && RankOf(to) == lastRank ? m | QUEEN << 18 : m;
  return IsLegalMove(played) ? m : 0;
}

// The usable entry number k (from 0) in book order.
int NthUsable(const BookList &list, int k) {
  for (int i = 0; i < list.count; i++)
    if (list.usable[i] && k-- == 0) return i;
  return -1;
}

// 4. The least played entry; on equal games the better scoring, then the earlier.
int DiscoverChoice(const BookList &list) {
  int least = MOST_GAMES, bestScore = 0, choice = -1;
  for (int i = 0; i < list.count; i++) {
    if (!list.usable[i]) continue;
    const int games = EntryGames(list.stats[i]), score = EntryScore(list.stats[i]);
    if (games < least || (games == least && score > bestScore)) {
      least = games;
      bestScore = score;
      choice = i;
    }
  }
  return choice;
}

// 5. A random entry among those within VarietyOfPlay percent of the best.
int WeightedChoice(const BookList &list) {
  int best = 0;
  for (int i = 0; i < list.count; i++)
    if (list.usable[i] && EntryScore(list.stats[i]) > best) best = EntryScore(list.stats[i]);
  const int threshold = (100 - VarietyOfPlay) * best / 100;
  int candidates[BOOK_MAX_ENTRIES + 1], n = 0;
  for (int i = 0; i < list.count; i++)
    if (list.usable[i] && EntryScore(list.stats[i]) >= threshold) candidates[n++] = i;
  if (n == 0) return -1;
  return candidates[RuntimeRand() % n];
}

} // namespace

Move ChooseBookMove() {
  if (BookOldFormat) return ChooseBookMoveV0();
  // 1.-2.
  BookList list;
  if (!ReadList(&list, BOOK_ENTRY_SIZE)) return 0;
  // 3.
  if (list.usableCount == 0) return 0;
  int choice;
  if (BookLearningMode) {
    choice = DiscoverChoice(list);  // 4.
  } else if (UseBookWeights) {
    choice = WeightedChoice(list);  // 5.
  } else {
    choice = NthUsable(list, RuntimeRand() % list.usableCount);  // 6.
  }
  return choice < 0 ? 0 : EntryMove(list, choice);
}

Move ChooseBookMoveV0() {
  BookList list;
  if (!ReadList(&list, BOOK_ENTRY_SIZE_V0)) return 0;
  if (list.usableCount == 0) return 0;
  const int choice = NthUsable(list, RuntimeRand() % list.usableCount);
  return choice < 0 ? 0 : EntryMove(list, choice);
}
