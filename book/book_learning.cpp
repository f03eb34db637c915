// Book learning: once per game the result is credited to every book move the
// side to move made. Each credit rewrites the two statistics bytes of one
// entry in place.
#include "book/book.h"

int BookLearningDone = 1;

namespace {

const int RESULT_WIN = 1;
const int RESULT_DRAW = 2;

int TwoThirds(int points) { return 2 * points / 3; }

void WritePoints(int64_t position, int pointsFor, int pointsAgainst) {
  const uint8_t bytes[2] = {uint8_t(pointsFor), uint8_t(pointsAgainst)};
  WriteBinary(BookFile, position, bytes, 2);
}

} // namespace

void UpdateBookMoveStats(int result, Move move) {
  // Version-0 entries are three bytes and carry no statistics.
  if (!BookLoaded || BookOldFormat) return;
  // 1.-2.
  uint32_t listOffset;
  if (!FindBookPosition(&listOffset)) return;
  uint8_t entries[BOOK_MAX_ENTRIES * BOOK_ENTRY_SIZE];
  const int n = ReadBookMoveList(listOffset, BOOK_ENTRY_SIZE, entries);
  if (n < 0) return;
  // 3. The first entry of the move that is not excluded.
  int match = -1;
  for (int i = 0; i < n && match < 0; i++) {
    const uint8_t *e = entries + BOOK_ENTRY_SIZE * i;
    if ((e[2] | e[3] << 8) != BOOK_EXCLUDED && e[0] == MoveFrom(move) && e[1] == MoveTo(move))
      match = i;
  }
  if (match < 0) return;
  // 4. Two points a game: the winner's side, or one to each for a draw.
  const uint8_t *m = entries + BOOK_ENTRY_SIZE * match;
  int pointsFor = m[2], pointsAgainst = m[3];
  if (result == RESULT_DRAW) {
    pointsFor += 1;
    pointsAgainst += 1;
  } else if (result == RESULT_WIN) {
    pointsFor += 2;
  } else {
    pointsAgainst += 2;
  }
  const int64_t listStart = int64_t(listOffset) + 1;
  // 5. Past the limit every counted entry of the position goes to two thirds.
  if (pointsFor > BOOK_POINTS_LIMIT || pointsAgainst > BOOK_POINTS_LIMIT) {
    for (int i = 0; i < n; i++) {
      const uint8_t *e = entries + BOOK_ENTRY_SIZE * i;
      const int stats = e[2] | e[3] << 8;
      if (i == match || stats == 0 || stats == BOOK_EXCLUDED) continue;
      WritePoints(listStart + BOOK_ENTRY_SIZE * i + 2, TwoThirds(e[2]), TwoThirds(e[3]));
    }
    pointsFor = TwoThirds(pointsFor);
    pointsAgainst = TwoThirds(pointsAgainst);
  }
  // 6.
  WritePoints(listStart + BOOK_ENTRY_SIZE * match + 2, pointsFor, pointsAgainst);
}

void LearnBookGame(int result) {
  // 1.
  const int length = GameLength;
  // 2. Back two plies at a time, crediting the moves of the side to move.
  while (GameLength > 0) {
    unmake_move();
    if (GameLength == 0) break;
    unmake_move();
    UpdateBookMoveStats(result, GameHistory[GameLength].move);
  }
  // 3. The game again, to where it was.
  while (GameLength < length) make_move(GameHistory[GameLength].move, 1);
  // 4.
  BookLearningDone = 1;
}
