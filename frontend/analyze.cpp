// xboard analyze mode: the engine searches the position without limits and
// starts again whenever the interface changes it, until "exit". During a
// search the search-time handler reads the input; between searches the loop
// reads one line itself.
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "search/search.h"

int Analyzing = 0;

namespace {

// 1 when the line starts with the word, letters compared as they are.
int StartsWith(const char *line, const char *word) { return strncmp(line, word, strlen(word)) == 0; }

// 4.1 A move made during the search, already matched against the saved list.
void MakePendingMove() {
  char text[8];
  if (GameHasRoom() && IsLegalMove(PendingMove)) {
    make_move(PendingMove, 1);
  } else {
    printf("Illegal move: %s\n", MoveToText(text, PendingMove));
    fflush(stdout);
  }
}

// 4.5 One line read between searches; 1 when it ends the mode.
int RunLineBetweenSearches() {
  CommandLine[0] = 0;
  if (ReadInputLine(CommandLine, int(sizeof CommandLine)) < 0) return 1;
  if (CommandLine[0] == '.') {
    printf("stat01: 0 0 0 0 0\n");
    fflush(stdout);
  } else if (StartsWith(CommandLine, "exit")) {
    return 1;
  } else if (StartsWith(CommandLine, "new")) {
    NewGame();
  } else if (StartsWith(CommandLine, "undo")) {
    if (GameLength > 0) unmake_move();
  } else if (IsMoveText(CommandLine)) {
    Move m = ParseMoveText(CommandLine);
    if (GameHasRoom() && IsLegalMove(m)) {
      // xboard takes a line that starts with "move " for a move of the
      // engine's own; it skips lines that start with "#".
      printf("# move maked...\n");
      fflush(stdout);
      make_move(m, 1);
    } else {
      printf("Illegal move: %s\n", CommandLine);
      fflush(stdout);
    }
  }
  return 0;
}

// One search of the position as it now stands; 1 when the mode ends.
int AnalyzeOnce() {
  // 1. No limits, no requests, the clock of this search.
  AbortSearch = 0;
  NormalTime = UNLIMITED_TIME;
  MaxTime = UNLIMITED_TIME;
  PollInterval = POLL_LONG;
  NewGameRequested = 0;
  ExitRequested = 0;
  UndoRequested = 0;
  PendingMove = 0;
  SearchStartTime = ClockCentiseconds();

  // 2. The legal moves a move from the input is looked up in.
  GenerateLegalMoves(SAVED_MOVES_START);
  SavedMovesEnd = MoveListTop;
  MoveListTop = 0;

  // 3. Without time checks and without the book.
  compute(ANALYSIS_ITERATIONS, 0);

  // 4. What arrived during the search, in this order.
  if (PendingMove != 0) {
    MakePendingMove();
    return 0;
  }
  if (NewGameRequested) {
    NewGame();
    return 0;
  }
  if (ExitRequested) return 1;
  if (UndoRequested && GameLength > 0) {
    unmake_move();
    return 0;
  }
  return RunLineBetweenSearches();
}

} // namespace

void AnalyzeLoop() {
  Analyzing = 1;
  while (!AnalyzeOnce()) {
  }
  Analyzing = 0;
}
