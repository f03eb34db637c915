// UCI commands as they act while no search runs: identification, the
// position with its moves, "go" with its limits, an idle "ponderhit" and a
// new game. The options are in uci_options.cpp.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

int UciDebug = 0;

void UciIdentify() {
  printf("id name Quillrand 1.40\n");
  printf("id author Quillrand team\n");
  printf("option name Hash type spin min 0 max 1024 default 10\n");
  printf("option name PawnHash type spin min 0 max 1024 default 7\n");
  printf("option name NalimovPath type string default %s\n", DEFAULT_TB_PATH);
  // The book start-up opens: a GUI that sends every default keeps it open.
  printf("option name OpeningsBook type string default Book.obk\n");
  printf("option name OwnBook type check default true\n");
  printf("option name NalimovCache type spin min 1 max 128 default 1\n");
  printf("option name MultiPV type spin min 1 max 1024 default 1\n");
  printf("option name Aggressivity type spin min 0 max 300 default %d\n", Aggressivity);
  printf("option name Defensivity type spin min 0 max 300 default %d\n", Cowardice);
  printf("option name Tropism type spin min 0 max 300 default %d\n", Tropism);
  printf("option name Clear Hash type button\n");
  printf("uciok\n");
  fflush(stdout);
  UciMode = 1;
  PonderEnabled = 0;
}

namespace {

// The text "position fen" sets up: four characters on from where t1's first
// three characters first occur in the line, never beyond the line's end.
const char *FenTextOfLine() {
  char start[4] = {0, 0, 0, 0};
  strncpy(start, Tokens[1], 3);
  const char *found = strstr(CommandLine, start);
  if (found == nullptr) return "";
  size_t skip = strlen(found) < 4 ? strlen(found) : 4;
  return found + skip;
}

// Plays the moves after the first "moves" token from token 2 on; moves that
// are not move texts or not legal are skipped, and a game at its longest
// takes no more.
void PlayPositionMoves(int count) {
  int i = 2;
  while (i < count && !MatchKeyword("moves", Tokens[i])) i++;
  for (i++; i < count && GameHasRoom(); i++) {
    if (!IsMoveText(Tokens[i])) continue;
    Move m = ParseMoveText(Tokens[i]);
    if (IsLegalMove(m)) make_move(m, 1);
  }
}

// A clock value in centiseconds from milliseconds; a negative clock (some
// interfaces send one after the flag fell) reads as an empty one, never as
// "no clock".
int Centiseconds(int milliseconds) { return milliseconds < 0 ? 0 : milliseconds / 10; }

// A move time in centiseconds: a positive one is rounded up, so that "go
// movetime 5" is a limit and not the 0 that means none.
int MoveTimeCentiseconds(int milliseconds) {
  return milliseconds > 0 ? int((int64_t(milliseconds) + 9) / 10) : Centiseconds(milliseconds);
}

} // namespace

void UciPosition(int count) {
  if (count < 2) return;
  LastBestMove = 0;
  if (MatchKeyword("startpos", Tokens[1])) {
    NewGame();
  } else if (MatchKeyword("fen", Tokens[1])) {
    LoadFen(FenTextOfLine());
  }
  if (count <= 3) return;
  PlayPositionMoves(count);
}

void ClearSearchLimits() {
  OwnTime = NO_CLOCK;
  OpponentTime = 0;
  BaseTime = DEFAULT_BASE_TIME;
  OwnIncrement = 0;
  MovesPerControl = 0;
  DepthLimit = MAX_DEPTH_LIMIT;
  NodeLimit = 0;
  FixedMoveTime = 0;
}

void UciGo(int count) {
  // 1.
  ForceMode = 0;
  UciPonder = 0;
  SearchMovesCount = 0;
  // 2. Every UCI "go" starts from no limits at all, so that nothing of the
  // last one (a clock, "infinite", a depth) carries over; a bare xboard "go"
  // keeps the clocks that "time", "otim" and "level" gave.
  if (count >= 2 || UciMode) ClearSearchLimits();
  // 3. The arguments; a value keyword as last token reads the empty token.
  const int side = SideToMove;
  for (int i = 1; i < count; i++) {
    const char *word = Tokens[i];
    const char *value = i + 1 < count ? Tokens[i + 1] : "";
    int v = TextToInt(value);
    if (MatchKeyword("btime", word)) {
      if (side == BLACK) OwnTime = BaseTime = Centiseconds(v);
      else OpponentTime = Centiseconds(v);
      i++;
    } else if (MatchKeyword("wtime", word)) {
      if (side == WHITE) OwnTime = BaseTime = Centiseconds(v);
      else OpponentTime = Centiseconds(v);
      i++;
    } else if (MatchKeyword("binc", word)) {
      if (side == BLACK) OwnIncrement = Centiseconds(v);
      i++;
    } else if (MatchKeyword("winc", word)) {
      if (side == WHITE) OwnIncrement = Centiseconds(v);
      i++;
    } else if (MatchKeyword("movestogo", word)) {
      MovesPerControl = v;
      i++;
    } else if (MatchKeyword("depth", word)) {
      DepthLimit = v;
      i++;
    } else if (MatchKeyword("nodes", word)) {
      NodeLimit = v;
      i++;
    } else if (MatchKeyword("movetime", word)) {
      FixedMoveTime = MoveTimeCentiseconds(v);
      i++;
    } else if (MatchKeyword("infinite", word)) {
      OwnTime = INFINITE_TIME;
    } else if (MatchKeyword("searchmoves", word)) {
      for (i++; i < count; i++) {
        if (!IsMoveText(Tokens[i]) || SearchMovesCount >= MAX_SEARCH_MOVES) continue;
        SearchMoves[SearchMovesCount++] = ParseMoveText(Tokens[i]);
      }
    } else if (MatchKeyword("ponder", word)) {
      UciPonder = 1;
    }
  }
  // 4. A game at its longest takes no further move.
  if (!GameHasRoom()) {
    UciPonder = 0;  // answered here: a later "ponderhit" must not answer again
    if (UciMode) {
      printf("bestmove 0000\n");
      fflush(stdout);
    }
    return;
  }
  think();
}

void UciPonderHit() {
  if (!UciPonder) return;
  UciPonder = 0;
  // The move the ponder search left in the list, when it is still a legal
  // move here; without one the interface still gets its answer.
  Move m = MoveList[0].move;
  char text[8];
  if (m == 0 || !GameHasRoom() || !IsLegalMove(m)) {
    LastBestMove = 0;
    printf("bestmove 0000\n");
    fflush(stdout);
    return;
  }
  make_move(m, 1);
  LastBestMove = m;
  printf("bestmove %s", MoveToText(text, m));
  if (PonderMove != 0 && IsLegalMove(PonderMove)) printf(" ponder %s", MoveToText(text, PonderMove));
  printf("\n");
  fflush(stdout);
}

void UciNewGame() {
  LastBestMove = 0;
  // A game that ended right after the engine's move is credited to the book
  // as a draw; that move is taken back and not made again.
  if (UseBookLearning && BookLoaded && !BookLearningDone && SideToMove != EngineSide &&
      GameLength > 0) {
    unmake_move();
    LearnBookGame(2);
  }
  ClearHistory();
  ClearKillers();
  LastScore = 0;
  LastScoreSide = 0;
  SearchCount = 0;
  BookLearningDone = 0;
}
