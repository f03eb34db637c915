// Position learning: after each engine move, a sharp fall of the engine's
// score since its previous move queues the position of that previous move.
// The queue is written to the learning file when the game confirms the fall
// and dropped when it recovers; "learn.log" can record every write.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

const char LEARN_LOG_FILE_NAME[] = "learn.log";

PendingLearnRecord PendingLearn[LEARN_QUEUE_SIZE];
int PendingLearnCount = 0;
int LearnLogCount = 0;

static_assert(FEN_TEXT_SIZE == LEARN_TEXT_SIZE, "a queued record holds the whole position text");

namespace {

// A queued fall is confirmed below this score ...
const int CONFIRMED_LOSS = -400;
// ... and forgotten once three searches in a row score above this.
const int RECOVERED_SCORE = -10;
// The previous score must lie above this, the new one below the next, and
// the fall must be larger than the third.
const int LOWEST_PREVIOUS_SCORE = -180;
const int HIGHEST_NEW_SCORE = 520;
const int LEAST_FALL = 40;
// The search must have finished this many iterations.
const int LEAST_ITERATIONS = 6;
// Positions stored: enough pieces on both sides, early in the game.
const int LEAST_PIECE_UNITS = 13;
const int FIFTY_MOVE_LIMIT = 70;
const int LONGEST_GAME = 100;
const int NEWEST = SEARCH_HISTORY_SIZE - 1;

int NHash1() { return int32_t(uint32_t(PositionKey)); }
int NHash2() { return int32_t(uint32_t(PositionKey >> 16)); }

// 2. The last two searches were real searches with a sharp fall between
// them, and they lie on the game line now on the board.
int IsNewCandidate() {
  if (GameLength < 3) return 0;
  if (SearchHistoryBook[NEWEST - 1] != 0 || SearchHistoryBook[NEWEST] != 0) return 0;
  const int previous = SearchHistoryScores[NEWEST - 1], now = SearchHistoryScores[NEWEST];
  if (previous <= LOWEST_PREVIOUS_SCORE || now >= HIGHEST_NEW_SCORE) return 0;
  if (now - previous >= -LEAST_FALL) return 0;
  if (Iteration <= LEAST_ITERATIONS) return 0;
  return GameHistory[GameLength - 2].key == SearchHistoryKeys[NEWEST - 1] &&
         SearchHistoryKeys[NEWEST] == PositionKey;
}

// 4. In the position of the engine's previous move.
void ConsiderPosition(Move previousMove) {
  if (PieceMaterial[WHITE] <= LEAST_PIECE_UNITS || PieceMaterial[BLACK] <= LEAST_PIECE_UNITS) return;
  if (FiftyMoveCounter >= FIFTY_MOVE_LIMIT || GameLength >= LONGEST_GAME) return;
  if (PendingLearnCount >= LEARN_QUEUE_SIZE) return;
  const int depth = ONE_PLY * Iteration + ONE_PLY / 2;
  int storedDepth = 0, evaluation = 0, move = 0, offset = 0;
  FindLearnRecord(NHash1(), NHash2(), &storedDepth, &evaluation, &move, &offset);
  if (offset == 0 || storedDepth < depth)
    QueueLearnRecord(NHash1(), NHash2(), previousMove, SearchHistoryScores[NEWEST - 1],
                     SearchHistoryScores[NEWEST], depth);
}

} // namespace

void UpdateLearning() {
  // 1. The queue: written when the fall is confirmed, dropped on recovery.
  if (PendingLearnCount > 0 && RootScores[0] < CONFIRMED_LOSS) {
    FlushLearnQueue();
  } else if ((SearchHistoryScores[NEWEST - 2] > RECOVERED_SCORE &&
              SearchHistoryScores[NEWEST - 1] > RECOVERED_SCORE &&
              SearchHistoryScores[NEWEST] > RECOVERED_SCORE) ||
             BookMovePlayed) {
    PendingLearnCount = 0;
  }
  // 2. A new candidate.
  if (!IsNewCandidate()) return;
  // 3. Back to the position where the engine made its previous move.
  const Move moves[3] = {GameHistory[GameLength - 3].move, GameHistory[GameLength - 2].move,
                         GameHistory[GameLength - 1].move};
  for (int i = 0; i < 3; i++) unmake_move();
  // 4.
  ConsiderPosition(moves[0]);
  // 5. And forward again.
  for (int i = 0; i < 3; i++) make_move(moves[i], 1);
}

void QueueLearnRecord(int nhash1, int nhash2, Move move, int oldEvaluation, int newEvaluation,
                      int depth) {
  if (PendingLearnCount >= LEARN_QUEUE_SIZE) return;
  PendingLearnRecord &r = PendingLearn[PendingLearnCount];
  r.nhash1 = nhash1;
  r.nhash2 = nhash2;
  r.depth = depth;
  r.oldEvaluation = oldEvaluation;
  r.newEvaluation = newEvaluation;
  r.move = move;
  BuildFen(move);
  memcpy(r.text, FenText, LEARN_TEXT_SIZE);
  r.text[LEARN_TEXT_SIZE - 1] = 0;
  PendingLearnCount++;
}

void FlushLearnQueue() {
  for (int i = 0; i < PendingLearnCount; i++) StoreLearnRecord(i);
  PendingLearnCount = 0;
}

void StoreLearnRecord(int index) {
  // Without a learning file there is nothing to store, and nothing to log.
  if (LearnFile < 0) return;
  const PendingLearnRecord &r = PendingLearn[index];
  // 1.
  int depth = 0, evaluation = 0, move = 0, offset = 0;
  FindLearnRecord(r.nhash1, r.nhash2, &depth, &evaluation, &move, &offset);
  // 2.-3. Known: rewritten in place; new: appended. The log tells only of
  // records that reached the file.
  if (offset != 0) {
    if (RewriteLearnRecord(r.nhash1, r.nhash2, r.depth, r.newEvaluation, r.move, offset) &&
        LogLearningIntoFile)
      LogLearning("Refresh:", r.depth, r.oldEvaluation, r.newEvaluation, r.text);
  } else {
    if (AppendLearnRecord(r.nhash1, r.nhash2, r.depth, r.newEvaluation, r.move) &&
        LogLearningIntoFile)
      LogLearning("Add:", r.depth, r.oldEvaluation, r.newEvaluation, r.text);
  }
}

void LogLearning(const char *tag, int depth, int oldEvaluation, int newEvaluation,
                 const char *fen) {
  // 1. Appended to, or created; a log that cannot be written gets no line.
  FILE *log = fopen(LEARN_LOG_FILE_NAME, "a");
  if (log == nullptr) return;
  // 2.
  fprintf(log, "%d%c%s Depth = %d%cOldEvaluation = %d%cEvaluaton = %d%cFEN = %s\n", LearnLogCount,
          '\t', tag, depth, '\t', oldEvaluation, '\t', newEvaluation, '\t', fen);
  // 3.
  if (fclose(log) == 0) LearnLogCount += 1;
}
