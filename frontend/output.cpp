// Search output lines: UCI info and status lines, the multi-line block, the
// xboard thinking line, the principal-variation walk they share, and the
// console board diagram.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "frontend/frontend.h"
#include "search/search.h"

int64_t LastInfoNodes = 0;

namespace {

// Figures shared by every line, taken at the moment of printing.
struct LineFigures {
  int64_t elapsed;  // centiseconds since the search started
  int64_t nps;
  int64_t hashFull; // per mille of the transposition table
};

LineFigures TakeFigures() {
  LineFigures f;
  f.elapsed = ClockCentiseconds() - SearchStartTime;
  f.nps = f.elapsed <= 0 ? 0 : Nodes * 100 / f.elapsed;
  f.hashFull = TranspositionEntries <= 0
                   ? 0
                   : int64_t(HashUsed) * 1000 / int64_t(TranspositionEntries);
  return f;
}

// "mate %d ", "mate -%d " or "cp %d ".
void PrintUciScore(int score) {
  if (score > MATE_BOUND)
    printf("mate %d ", (MATE + 1 - score) >> 1);
  else if (score < -MATE_BOUND)
    printf("mate -%d ", (score + MATE + 1) >> 1);
  else
    printf("cp %d ", score);
}

void PrintBound(int boundType) {
  if (boundType == BOUND_UPPER)
    printf("upperbound ");
  else if (boundType == BOUND_LOWER)
    printf("lowerbound ");
}

void ResetStatusCountdown() {
  StatusCountdown = PollInterval > 0 ? STATUS_NODE_STEP / PollInterval : 0;
}

// Text of the root move being searched (none outside the root list).
const char *CurrentMoveText(char *buffer) {
  Move m = RootMoveIndex >= 0 && RootMoveIndex < ROOT_MOVES_SIZE ? MoveList[RootMoveIndex].move : 0;
  return MoveToText(buffer, m);
}

} // namespace

void PrintInfo(int forced, int boundType, int withPv) {
  // 1. Unforced lines only after enough new work, or at a new search.
  if (!forced && Nodes != 0 && uint32_t(Nodes - LastInfoNodes) <= uint32_t(INFO_NODE_STEP)) return;

  // 2.-3. The figures of the best line.
  LastInfoNodes = Nodes;
  LineFigures f = TakeFigures();
  printf("info depth %d seldepth %d score ", Iteration + 1, SelDepth);
  PrintUciScore(RootScores[0]);
  PrintBound(boundType);
  printf("nodes %" PRId64 " time %" PRId64 " hashfull %" PRId64 " nps %" PRId64 " tbhits %d",
         Nodes, f.elapsed * 10, f.hashFull, f.nps, TbHits);

  // 4. The variation, or the move being searched.
  if (withPv) {
    printf(" pv");
    PrintPV(0);
  } else {
    char text[8];
    printf(" currmove %s currmovenumber %d", CurrentMoveText(text), RootMoveIndex + 1);
  }

  // 5.
  printf("\n");
  ResetStatusCountdown();
  fflush(stdout);
}

void PrintPV(int line) {
  char text[8];
  int made = 0;

  // 1. The root move of the line.
  Move m = MoveList[line].move;
  printf(" %s", MoveToText(text, m));

  // 2. From the root the walk starts behind that move.
  if (GameLength == RootGameLength && m != 0) {
    make_move(m, 1);
    made++;
  }

  // 3. The stored moves, one position after the other. A stored move is made
  // only when it is legal here: a key collision must not corrupt the board.
  while (TranspositionEntries > 0 && made < PV_WALK_LIMIT && GameLength < MAX_GAME_PLIES) {
    HashEntry *e = FindHashEntry(HashKeyWithState(), SideToMove);
    if (e == nullptr) break;
    Move next = HashEntryMove(e);
    if (next == 0 || !IsLegalMove(next)) break;
    if (GameLength == RootGameLength + 1) PonderMove = next;
    make_move(next, 1);
    made++;
    printf(" %s", MoveToText(text, next));
  }

  // 4. Back to the board as it was.
  while (made-- > 0) unmake_move();
}

void PrintUciStatus() {
  if (Nodes == 0 || Nodes > STATUS_QUIET_NODES) {
    LineFigures f = TakeFigures();
    printf("info nps %" PRId64 " nodes %" PRId64 " tbhits %d hashfull %" PRId64 "\n", f.nps, Nodes,
           TbHits, f.hashFull);
    fflush(stdout);
  }
  ResetStatusCountdown();
}

void PrintMultiPvInfo(int line, int boundType) {
  // 1. Nothing for the first nodes of a search.
  if (Nodes != 0 && Nodes <= MULTIPV_QUIET_NODES) return;

  // 2. One line per reported root move.
  LineFigures f = TakeFigures();
  char text[8];
  CurrentMoveText(text);
  for (int i = 0; i < MoveListTop && i < MultiPV && i < ROOT_MOVES_SIZE; i++) {
    printf("info multipv %d depth %d seldepth %d score ", i + 1, Iteration + 1, SelDepth);
    PrintUciScore(RootScores[i]);
    if (i == line) PrintBound(boundType);
    printf("nodes %" PRId64 " time %" PRId64 " hashfull %" PRId64 " nps %" PRId64
           " tbhits %d currmove %s currmovenumber %d pv",
           Nodes, f.elapsed * 10, f.hashFull, f.nps, TbHits, text, RootMoveIndex + 1);
    PrintPV(i);
    printf("\n");
  }

  // 3.
  ResetStatusCountdown();
  fflush(stdout);
}

int ThinkingScore(int score) {
  if (score > MATE_BOUND) return score + 67;
  if (score < -MATE_BOUND) return score - 67;
  return score;
}

void PrintThinkingLine() {
  int64_t elapsed = ClockCentiseconds() - SearchStartTime;
  printf("%d %d %" PRId64 " %" PRId64, Iteration + 1, ThinkingScore(RootScores[0]), elapsed,
         Nodes);
  PrintPV(0);
  printf("\n");
  fflush(stdout);
}

void PrintThinking(int forced) {
  if (!PostMode) return;
  if (!forced && Nodes != 0 && Nodes <= THINKING_QUIET_NODES) return;
  PrintThinkingLine();
}

void PrintBoard() {
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) {
      int square = 8 * rank + file;
      char letter = Board[square] == EMPTY ? '.' : PieceLetters[Board[square]];
      printf((Occupied[BLACK] >> square & 1) ? "*%c" : " %c", letter);
    }
    printf("\n");
  }
  fflush(stdout);
}
