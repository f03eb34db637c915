// FEN input and output: placement, side, castling rights and en passant.
#include "board/board.h"
#include "frontend/frontend.h"

#include <cstring>

#include "eval/eval.h"
#include "search/search.h"

char FenText[FEN_TEXT_SIZE];
int FenLength;
const char PieceLetters[8] = {' ', 'K', 'N', 'P', ' ', 'R', 'B', 'Q'};

static int PieceCodeOfLetter(char letter) {
  switch (letter) {
    case 'k': case 'K': return KING;
    case 'q': case 'Q': return QUEEN;
    case 'r': case 'R': return ROOK;
    case 'b': case 'B': return BISHOP;
    case 'n': case 'N': return KNIGHT;
    case 'p': case 'P': return PAWN;
    default: return EMPTY;
  }
}

static const char *SkipBlanks(const char *p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

void LoadFen(const char *text) {
  // 1. empty position, no game behind it
  LastScore = 0;
  LastScoreSide = 0;
  GameLength = 0;
  ClearBoard();
  const char *p = text;

  // 2. placement, from the eighth rank down; men beyond the board are ignored
  int rank = 7, file = 0;
  int kings[2] = {-1, -1};
  for (; *p && *p != ' ' && *p != '\t'; p++) {
    const char ch = *p;
    const int code = PieceCodeOfLetter(ch);
    if (code != EMPTY) {
      const int colour = (ch >= 'a' && ch <= 'z') ? BLACK : WHITE;
      if (file < 8) {
        const int square = 8 * rank + file;
        // A second king of a colour would leave a ghost king on the board.
        if (code != KING || kings[colour] < 0) {
          PutPiece(square, colour, code);
          if (code == KING) kings[colour] = square;
        }
      }
      file++;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
    } else if (ch == '/') {
      if (rank == 0) break;
      rank--;
      file = 0;
    }
  }
  while (*p && *p != ' ' && *p != '\t') p++;

  // 3. side to move: 'w' is White, anything else Black
  p = SkipBlanks(p);
  SideToMove = *p == 'w' ? WHITE : BLACK;
  if (*p) p++;

  // 4. castling rights
  p = SkipBlanks(p);
  int rights = 0;
  if (*p == '-') {
    p++;
  } else {
    for (; *p && *p != ' ' && *p != '\t'; p++) {
      if (*p == 'K') rights |= 1;
      else if (*p == 'Q') rights |= 2;
      else if (*p == 'k') rights |= 4;
      else if (*p == 'q') rights |= 8;
    }
  }

  // 5. en passant: recorded as the double step that made it possible
  p = SkipBlanks(p);
  if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') {
    const int f = p[0] - 'a', r = p[1] - '1';
    const int mover = SideToMove ^ 1;
    if ((mover == WHITE && r == 2) || (mover == BLACK && r == 5)) {
      const int pawnSquare = mover == WHITE ? 8 * 3 + f : 8 * 4 + f;
      if (Board[pawnSquare] == PAWN && (Occupied[mover] >> pawnSquare & 1)) {
        const int from = mover == WHITE ? 8 * 1 + f : 8 * 6 + f;
        // Restore fields of the set-up position, so that taking this record
        // back with unmake_move can never produce garbage: it recreates the
        // position before the double step.
        UndoRecord &record = GameHistory[0];
        record.move = MakeMove(from, pawnSquare, PAWN, EMPTY, EMPTY);
        record.fifty = 0;
        record.materialIndex = MaterialIndex;
        const int sign = mover == BLACK ? 1 : -1;
        const int here = 128 * PAWN + 64 * mover + pawnSquare, there = 128 * PAWN + 64 * mover + from;
        record.psOpening = int16_t(PieceSquareSum[0] + sign * (PieceSquareOpening[there] - PieceSquareOpening[here]));
        record.psEndgame = int16_t(PieceSquareSum[1] + sign * (PieceSquareEndgame[there] - PieceSquareEndgame[here]));
        record.key = PositionKey ^ PieceKeys[mover][PAWN][pawnSquare] ^ PieceKeys[mover][PAWN][from];
        GameLength = 1;
      }
    }
  }

  // 6. rights need the king and the rook on their home squares
  const uint64_t whiteRooks = PieceBitBoards[2 * ROOK + WHITE];
  const uint64_t blackRooks = PieceBitBoards[2 * ROOK + BLACK];
  if (!(PieceBitBoards[2 * KING + WHITE] >> E1 & 1)) rights &= ~3;
  if (!(PieceBitBoards[2 * KING + BLACK] >> E8 & 1)) rights &= ~12;
  if (!(whiteRooks >> H1 & 1)) rights &= ~1;
  if (!(whiteRooks >> A1 & 1)) rights &= ~2;
  if (!(blackRooks >> H8 & 1)) rights &= ~4;
  if (!(blackRooks >> A8 & 1)) rights &= ~8;
  CastlingFlags = rights;
  if (GameLength == 1) GameHistory[0].castling = rights;
}

void AppendFen(const char *text) {
  while (*text && FenLength < FEN_TEXT_SIZE - 1) FenText[FenLength++] = *text++;
}

void BuildFen(Move m) {
  char piece[2] = {0, 0};
  // 1-2. placement
  FenLength = 0;
  for (int rank = 7; rank >= 0; rank--) {
    int run = 0;
    for (int file = 0; file < 8; file++) {
      const int s = 8 * rank + file;
      if (Board[s] == EMPTY) {
        run++;
        continue;
      }
      if (run) {
        piece[0] = char('0' + run);
        AppendFen(piece);
        run = 0;
      }
      piece[0] = PieceLetters[Board[s]];
      if (Occupied[BLACK] >> s & 1) piece[0] = char(piece[0] - 'A' + 'a');
      AppendFen(piece);
    }
    if (run) {
      piece[0] = char('0' + run);
      AppendFen(piece);
    }
    if (rank > 0) AppendFen("/");
  }
  // 3. side
  AppendFen(SideToMove == WHITE ? " w " : " b ");
  // 4. castling rights
  if (CastlingFlags == 0) {
    AppendFen("- ");
  } else {
    if (CastlingFlags & 1) AppendFen("K");
    if (CastlingFlags & 2) AppendFen("Q");
    if (CastlingFlags & 4) AppendFen("k");
    if (CastlingFlags & 8) AppendFen("q");
    AppendFen(" ");
  }
  // 5. en passant target
  int to;
  if (EnPassantTarget(&to)) {
    const char square[4] = {char('a' + FileOf(to)), char(SideToMove == WHITE ? '6' : '3'), ' ', 0};
    AppendFen(square);
  } else {
    AppendFen("- ");
  }
  // 6. the move
  if (m != 0) {
    char text[8];
    AppendFen(MoveToString(text, m));
  }
  // 7. terminator; FenLength ends one past it
  FenText[FenLength++] = 0;
}
