// Commands that change the game: typed moves, taking moves back, set-ups,
// the time control, the end-of-game bookkeeping and self-play.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

int GameHasRoom() { return GameLength < MAX_GAME_PLIES; }

void CommandMove() {
  Move m = ParseMoveText(CommandLine);
  // A game at its longest takes no further move, as if it were illegal.
  if (!GameHasRoom() || !IsLegalMove(m)) {
    printf("Illegal move: %s\n", CommandLine);
    fflush(stdout);
    return;
  }
  make_move(m, 1);
  if (!ForceMode) {
    UciPonder = 0;
    SearchMovesCount = 0;
    think();
  }
}

void CommandReset() {
  // (a) A game that ended in a draw right after the engine's move credits the
  // book; the move is taken back for that and not made again.
  if (UseBookLearning && BookLoaded && !BookLearningDone && RootScores[0] == 0 &&
      SideToMove != EngineSide && GameLength > 0) {
    unmake_move();
    LearnBookGame(2);
  }
  // (b) The per-game state.
  ClearHistory();
  ClearKillers();
  LastScore = 0;
  LastScoreSide = 0;
  SearchCount = 0;
  BookLearningDone = 0;
}

void CommandLevel(int count) {
  if (count <= 1) return;
  const int MINUTE = 6000, SECOND = 100;
  MovesPerControl = TextToInt(Tokens[1]);
  if (count <= 4) {
    // Moves, minutes, increment; fields not given keep their values.
    if (count >= 3) BaseTime = ScaleTimeValue(TextToInt(Tokens[2]), MINUTE);
    if (count == 4) OwnIncrement = ScaleTimeValue(TextToInt(Tokens[3]), SECOND);
    return;
  }
  // Moves, minutes:seconds, increment; later tokens are ignored.
  int64_t base = int64_t(ScaleTimeValue(TextToInt(Tokens[2]), MINUTE)) +
                 ScaleTimeValue(TextToInt(Tokens[3]), SECOND);
  BaseTime = base > INT32_MAX ? INT32_MAX : base < INT32_MIN ? INT32_MIN : int(base);
  OwnIncrement = ScaleTimeValue(TextToInt(Tokens[4]), SECOND);
}

void CommandLoadFen() {
  // The text after "loadfen" and one blank; a shorter line gives the empty text.
  const size_t FEN_START = 8;
  LoadFen(strlen(CommandLine) >= FEN_START ? CommandLine + FEN_START : "");
}

void CommandRemove() {
  if (GameLength > 0) unmake_move();
  if (GameLength > 0) unmake_move();
}

void CommandXboard() {
  NodeLimit = 0;
  DepthLimit = MAX_DEPTH_LIMIT;
  MovesPerControl = 0;
  FixedMoveTime = 0;
  UciMode = 0;
  PonderEnabled = Pondering;
}

void CommandDemo() {
  int ponder = PonderEnabled;
  PonderEnabled = 0;
  NewGame();
  // The engine plays both sides until a search makes no move.
  while (GameHasRoom()) {
    UciPonder = 0;
    SearchMovesCount = 0;
    int before = GameLength;
    think();
    if (GameLength == before) break;
  }
  PonderEnabled = ponder;
}
