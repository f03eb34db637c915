// Search-time input: while a search runs the command interpreter does not, so
// the lines waiting on standard input are taken here, one at a time. The few
// commands that make sense during a search act through flags. Any other line
// ends a ponder or analysis search outside UCI and waits for the interpreter
// (or the analyze loop), which runs it after the search; otherwise it is
// dropped.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "search/search.h"

char PollLine[POLL_LINE_SIZE];
int UndoRequested = 0;
int ExitRequested = 0;
int StopReceived = 0;

namespace {

// Offset of the number in a "time" or "otim" line.
const int CLOCK_VALUE_OFFSET = 5;

// What the actions answer: the line is consumed and the next one read, the
// line is consumed and the call ends, or the line stays in InputBuffer for
// whoever reads after the search and the call ends.
const int LINE_NEXT = 0;
const int LINE_ENDS_CALL = 1;
const int LINE_LEFT = 2;

// Pondering ends without a hit.
void Miss() {
  if (PonderingNow) {
    PendingMove = 0;
    PonderMiss = 1;
  }
}

// The number of a "time" or "otim" line; a line too short to carry one
// leaves the value as it was.
void ReadClockValue(int *value) {
  if (strlen(PollLine) > size_t(CLOCK_VALUE_OFFSET)) *value = TextToInt(PollLine + CLOCK_VALUE_OFFSET);
}

// Each action answers LINE_ENDS_CALL (1) when the call ends with its line,
// LINE_NEXT (0) for the next line, LINE_LEFT to leave the line waiting.
int OnStop() {
  Miss();
  UciPonder = 0;
  AbortSearch = 1;
  StopReceived = 1;
  return 1;
}

int OnStatus() {
  char text[8];
  printf("stat01: %" PRId64 " %" PRId64 " %d %d %d %s\n", ClockCentiseconds() - SearchStartTime,
         Nodes, Iteration + 1, RootMoveCount - RootMoveIndex, RootMoveCount + 1,
         MoveToText(text, GameLength > RootGameLength ? GameHistory[RootGameLength].move : 0));
  fflush(stdout);
  return 1;
}

int OnIsReady() {
  printf("readyok\n");
  fflush(stdout);
  return 0;
}

int OnPonderHit() {
  UciPonder = 0;
  return 0;
}

// A ponder or analysis search that cannot act on a line ends without a move,
// and the line waits: a GUI sends "remove", "undo" or "level" while the
// engine ponders, and takes its answer for the board it now shows. A UCI GUI
// sends nothing of the kind during a search, so there the line is dropped.
int LeaveForInterpreter() {
  if (UciMode || !(PonderingNow || Analyzing)) return LINE_NEXT;
  Miss();
  AbortSearch = 1;
  return LINE_LEFT;
}

int OnUndo() {
  // Only the analyze loop reads UndoRequested; a ponder search leaves "undo"
  // to the interpreter.
  if (PonderingNow) return LeaveForInterpreter();
  UndoRequested = 1;
  AbortSearch = 1;
  return 1;
}

int OnExit() {
  ExitRequested = 1;
  AbortSearch = 1;
  return 1;
}

int OnNew() {
  Miss();
  AbortSearch = 1;
  NewGameRequested = 1;
  return 1;
}

int OnResult() {
  Miss();
  AbortSearch = 1;
  return 1;
}

int OnPost() {
  PostMode = 1;
  AbortSearch = 1;
  Miss();
  return 1;
}

int OnNoPost() {
  PostMode = 0;
  AbortSearch = 1;
  Miss();
  return 1;
}

int OnQuit() { ExitProgram(0); }

int OnForce() {
  Miss();
  ForceMode = 1;
  AbortSearch = 1;
  return 1;
}

int OnHard() {
  AbortSearch = 1;
  Miss();
  if (Pondering) PonderEnabled = 1;
  return 1;
}

int OnEasy() {
  PonderEnabled = 0;
  Miss();
  AbortSearch = 1;
  return 1;
}

int OnTime() {
  ReadClockValue(&OwnTime);
  if (PonderingNow) return 0;
  AbortSearch = 1;
  return 1;
}

int OnOpponentTime() {
  ReadClockValue(&OpponentTime);
  return 0;
}

// A move of the opponent: looked up among the legal moves saved before the
// search, because the board now shows the search's own line.
int OnMove() {
  // 1. The promotion letter, when there is one; else the line ends there.
  char promotion = PollLine[4];
  if (static_cast<unsigned char>(promotion) < 'a') {
    PollLine[4] = 0;
    promotion = 0;
  }
  PendingMove = MatchSavedMove(ParseMove(PollLine[0], PollLine[1], PollLine[2], PollLine[3], promotion));

  // 2.-5.
  if (PendingMove == 0) {
    printf("Illegal move: %s\n", PollLine);
    fflush(stdout);
    PonderMiss = 1;
    AbortSearch = 1;
  } else if (!PonderingNow) {
    AbortSearch = 1;
  } else if (PendingMove == PredictedMove) {
    PonderingNow = 0;
  } else {
    PonderMiss = 1;
    AbortSearch = 1;
  }
  return 1;
}

// The commands of a running search in the order they are tested: a first
// character (0 for none) or a keyword, either of which selects the row.
struct PollCommand {
  char first;
  const char *keyword;
  int (*action)();
};

static const PollCommand PollCommands[] = {
    {'?', "stop", OnStop},
    {'.', nullptr, OnStatus},
    {0, "isready", OnIsReady},
    {0, "ponderhit", OnPonderHit},
    {0, "undo", OnUndo},
    {0, "exit", OnExit},
    {0, "new", OnNew},
    {0, "result", OnResult},
    {0, "post", OnPost},
    {0, "nopost", OnNoPost},
    {'q', nullptr, OnQuit},
    {0, "force", OnForce},
    {0, "hard", OnHard},
    {0, "easy", OnEasy},
    {0, "time", OnTime},
    {0, "otim", OnOpponentTime},
};

// 1 when the search stops by itself: at a depth, a node count, a move time or
// a clock. Pondering, analysing and "go infinite" wait for a line instead.
int SearchHasLimit() {
  if (Analyzing || PonderingNow || UciPonder || OwnTime == INFINITE_TIME) return 0;
  return SearchIsTimed() || NodeLimit > 0 || DepthLimit < MAX_DEPTH_LIMIT;
}

// No line will ever come: a search that would wait for one is stopped as
// "stop" stops it, and answers; any other goes on to its limit.
void OnEndOfInput() {
  if (!SearchHasLimit()) OnStop();
}

// Acts on PollLine; what becomes of the line.
int HandlePollLine() {
  char c = PollLine[0];
  for (const PollCommand &command : PollCommands) {
    if ((command.first != 0 && c == command.first) ||
        (command.keyword != nullptr && MatchKeyword(command.keyword, PollLine))) {
      return command.action();
    }
  }
  if (IsMoveText(PollLine)) return OnMove();
  return LeaveForInterpreter();
}

} // namespace

void CheckInput() {
  for (;;) {
    // 1.-2. A complete line, read only when a read would not wait.
    PollLine[0] = 0;
    if (strchr(InputBuffer, '\n') == nullptr) {
      if (!InputAvailable()) return;
      if (ReadInput() == 0) {
        OnEndOfInput();
        return;
      }
      if (strchr(InputBuffer, '\n') == nullptr) return;
    }

    // 3. Copied as the main loop takes its lines.
    PeekInputLine(PollLine, POLL_LINE_SIZE);

    // 4. Acted on, in the order of the table; consumed unless left.
    const int outcome = HandlePollLine();
    if (outcome == LINE_LEFT) return;
    TakeInputLine(nullptr, 0);
    if (outcome == LINE_ENDS_CALL) return;
  }
}

Move MatchSavedMove(Move m) {
  const Move piecesMask = 0x3F000; // moving and captured piece are not compared
  for (int i = SAVED_MOVES_START; i < SavedMovesEnd && i < MOVE_LIST_SIZE; i++) {
    Move saved = MoveList[i].move;
    if (((saved ^ m) & ~piecesMask) == 0) return saved;
  }
  return 0;
}
