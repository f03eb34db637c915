// think: one request for a move. A call may run several passes: the engine's
// own search, a short search for a move to predict, a search on the
// opponent's time after that move (xboard pondering), and the engine's search
// again after the opponent played something else.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

int AbortSearch = 0;
Move PonderMove = 0;
Move LastBestMove = 0;
int PonderingNow = 0;
Move PredictedMove = 0;
int HintSearch = 0;
int SavedMovesEnd = 0;
Move PendingMove = 0;
int PonderMiss = 0;
int NewGameRequested = 0;

namespace {

enum PassOutcome {
  PASS_AGAIN,  // start a new pass at step 2
  PASS_END,    // step 15
  PASS_RETURN, // leave at once
};

// 3. The budget of this move and the search.
int StartSearch() {
  SetTimeBudget();
  return compute(SearchIsTimed() ? TIMED_SEARCH : DepthLimit, 1);
}

// A UCI search under "go infinite" or "go ponder" that ended by itself
// answers only after "stop" or "ponderhit": a GUI reads an early bestmove
// as the end of a search it still believes running.
void WaitForUciRelease() {
  if (!UciMode) return;
  AbortSearch = 0;
  while (!AbortSearch && !NewGameRequested &&
         (UciPonder || (OwnTime == INFINITE_TIME && !StopReceived))) {
    // Block for the next line; the search is over, so nothing is lost.
    if (strchr(InputBuffer, '\n') == nullptr && ReadInput() == 0) break;
    CheckInput();
  }
}

// No legal move: a UCI GUI still gets its bestmove line.
void AnswerWithoutMove() {
  if (!UciMode) return;
  WaitForUciRelease();
  UciPonder = 0;
  LastBestMove = 0;
  printf("bestmove 0000\n");
  fflush(stdout);
}

// 1 when m is among the legal moves saved for the input.
int IsSavedMove(Move m) {
  for (int i = SAVED_MOVES_START; i < SavedMovesEnd && i < MOVE_LIST_SIZE; i++)
    if (MoveList[i].move == m) return 1;
  return 0;
}

// 14. A pondering pass that ended without a hit: the predicted move goes, and
// the opponent's real move, when it came, is made.
PassOutcome EndPonderPass() {
  PonderingNow = 0;
  // The predicted move was never played; it leaves the board also when the
  // search stopped for another reason than a miss.
  unmake_move();
  if (!PonderMiss || PendingMove == 0) return PASS_END;
  make_move(PendingMove, 1);
  return ForceMode ? PASS_END : PASS_AGAIN;
}

// 10. The engine's last ten searches, newest at the end.
void RecordSearch() {
  int previousScore = SearchHistoryScores[SEARCH_HISTORY_SIZE - 1];
  for (int i = 0; i < SEARCH_HISTORY_SIZE - 1; i++) {
    SearchHistoryKeys[i] = SearchHistoryKeys[i + 1];
    SearchHistoryScores[i] = SearchHistoryScores[i + 1];
    SearchHistoryBook[i] = SearchHistoryBook[i + 1];
  }
  SearchHistoryKeys[SEARCH_HISTORY_SIZE - 1] = PositionKey;
  // A single root move was not searched: its score says nothing new.
  SearchHistoryScores[SEARCH_HISTORY_SIZE - 1] = MoveListTop == 1 ? previousScore : RootScores[0];
  SearchHistoryBook[SEARCH_HISTORY_SIZE - 1] = BookMovePlayed;
}

// 11. The result line.
void AnnounceMove(Move m) {
  char text[8];
  if (UciMode) {
    LastBestMove = m;
    printf("bestmove %s", MoveToText(text, m));
    if (PonderMove != 0 && IsLegalMove(PonderMove)) printf(" ponder %s", MoveToText(text, PonderMove));
    printf("\n");
  } else {
    if (ResignationDue()) printf("resign\n");
    printf("move %s\n", MoveToText(text, m));
  }
}

// 13.4. Announce the predicted move and search the position after it. A
// move after which the engine has no reply ends the game: nothing to ponder.
PassOutcome PonderOn(Move p) {
  char text[8];
  printf("Hint: %s\n", MoveToString(text, p));
  fflush(stdout);
  make_move(p, 1);
  GenerateLegalMoves(0);
  int replies = MoveListTop;
  MoveListTop = 0;
  if (replies == 0) {
    unmake_move();
    PonderingNow = 0;
    return PASS_END;
  }
  return PASS_AGAIN;
}

// 13. Thinking on the opponent's time (xboard).
PassOutcome StartPondering() {
  // 1. The opponent's legal replies, for matching the move that will come.
  GenerateLegalMoves(SAVED_MOVES_START);
  SavedMovesEnd = MoveListTop;
  MoveListTop = 0;

  // 2. The predicted reply from the table; a move stored under a colliding
  // key is not a move of this position.
  Move p = GetHashMove();
  if (p != 0 && !IsSavedMove(p)) p = 0;
  PredictedMove = p;
  PonderingNow = 1;
  PonderMiss = 0;
  if (p != 0) return PonderOn(p);

  // 3. A short search for one, silent whatever PostMode says.
  int post = PostMode;
  PostMode = 0;
  HintSearch = 1;
  int r = compute(TIMED_SEARCH, 1);
  PostMode = post;
  if (r != 0 || NewGameRequested) return PASS_END;
  if (HintSearch == 0 && PonderMiss == 0) {
    // Stopped after its hint time: its best move is the prediction.
    p = MoveList[0].move;
    PredictedMove = p;
    if (p == 0) return PASS_END;
    return PonderOn(p);
  }
  HintSearch = 0;
  if (!PonderMiss || PendingMove == 0) return PASS_END;
  // The opponent moved during the short search.
  make_move(PendingMove, 1);
  PonderingNow = 0;
  return ForceMode ? PASS_RETURN : PASS_AGAIN;
}

// Steps 2-14 of one pass.
PassOutcome RunPass() {
  // 2.
  DrawScore = 0;
  SearchStartTime = ClockCentiseconds();
  AbortSearch = 0;
  PendingMove = 0;
  NewGameRequested = 0;
  StopReceived = 0;

  // 3.
  if (StartSearch() != 0) {
    // No legal move. A pondering pass takes its predicted move back first.
    if (PonderingNow) {
      PonderingNow = 0;
      unmake_move();
      return PASS_END;
    }
    AnswerWithoutMove();
    return PASS_RETURN;
  }

  // 4.
  if (PonderingNow) return EndPonderPass();
  WaitForUciRelease();

  // 5.
  LastScore = RootScores[0];
  LastScoreSide = EngineSide;

  // 6. The final thinking or info line.
  if (!BookMovePlayed) {
    if (UciMode)
      PrintInfo(1, BOUND_EXACT, 1);
    else
      PrintThinkingLine();
  }
  fflush(stdout);

  // 7.
  if (NewGameRequested) return PASS_END;

  // 8. A clear result is credited to the book.
  if (UseBookLearning && BookLoaded && !BookMovePlayed && !BookLearningDone &&
      (RootScores[0] > BookLearningBound || RootScores[0] < -BookLearningBound)) {
    LearnBookGame(RootScores[0] >= 0 ? 1 : 0);
  }

  // 9. A ponder search still waiting: the front end plays the move on "ponderhit".
  Move m = MoveList[0].move;
  if (m == 0) {
    AnswerWithoutMove();
    return PASS_RETURN;
  }
  if (UciPonder) {
    LastBestMove = m;
  } else {
    // 10.-11.
    make_move(m, 1);
    RecordSearch();
    AnnounceMove(m);
  }

  // 12.
  if (UseLearning) UpdateLearning();
  fflush(stdout);

  // 13.
  if (!PonderEnabled) return PASS_END;
  return StartPondering();
}

} // namespace

void think() {
  // 1.
  PonderMove = 0;
  HintSearch = 0;
  for (;;) {
    PassOutcome outcome = RunPass();
    if (outcome == PASS_AGAIN) continue;
    if (outcome == PASS_END) {
      // 15.
      PonderingNow = 0;
      if (NewGameRequested) NewGame();
    }
    return;
  }
}
