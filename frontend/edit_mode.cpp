// xboard edit mode: the interface sends a position man by man ("#" empties
// the board, "c" switches colour, "Pe4" places a pawn, "xe4" empties a
// square) and ends it with ".". Characters are taken one at a time from the
// same buffer as the command lines, so the main loop goes on after the ".".
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Characters of InputBuffer already taken by the edit.
size_t EditTaken = 0;

// The next character of the input; waits for more when the buffer is used up.
// At the end of input the edit ends as if "." had come, and the main loop
// then finds the end.
int NextEditChar() {
  while (InputBuffer[EditTaken] == 0) {
    InputBuffer[0] = 0;
    EditTaken = 0;
    if (ReadInput() == 0) return '.';
  }
  return CaseFold[static_cast<unsigned char>(InputBuffer[EditTaken++])];
}

// What follows the edit moves to the front of the buffer.
void ReleaseEditInput() {
  memmove(InputBuffer, InputBuffer + EditTaken, strlen(InputBuffer + EditTaken) + 1);
  EditTaken = 0;
}

void PrintError() {
  printf("Error\n");
  fflush(stdout);
}

int EditPieceCode(int letter) {
  switch (letter) {
    case 'k': return KING;
    case 'q': return QUEEN;
    case 'r': return ROOK;
    case 'b': return BISHOP;
    case 'n': return KNIGHT;
    case 'p': return PAWN;
    default: return EMPTY; // 'x': the square stays empty
  }
}

// 5. A man (or "x") on a square: the square is emptied first.
void PlaceMan(int letter, int colour) {
  const int file = NextEditChar();
  if (file < 'a' || file > 'h') {
    PrintError();
    return;
  }
  const int rank = NextEditChar();
  if (rank < '1' || rank > '8') {
    PrintError();
    return;
  }
  const int square = (file - 'a') + 8 * (rank - '1');
  RemovePiece(square);
  const int code = EditPieceCode(letter);
  if (code != EMPTY) PutPiece(square, colour, code);
}

// A king that really stands on its start square; KingSquare alone may be
// left from an earlier position when the edit placed no king.
int KingOn(int colour, int square) { return (PieceBitBoards[2 * KING + colour] >> square & 1) != 0; }

int RookOn(int colour, int square) { return (PieceBitBoards[2 * ROOK + colour] >> square & 1) != 0; }

// The rights the placement allows, then a game that starts here.
void CloseEdit() {
  // 1. Castling rights from kings and rooks on their start squares.
  int rights = 0;
  if (KingOn(WHITE, E1)) rights |= (RookOn(WHITE, H1) ? 1 : 0) | (RookOn(WHITE, A1) ? 2 : 0);
  if (KingOn(BLACK, E8)) rights |= (RookOn(BLACK, H8) ? 4 : 0) | (RookOn(BLACK, A8) ? 8 : 0);
  CastlingFlags = rights;
  // 2.-4. No game behind the position, no ordering memories of another one.
  GameLength = 0;
  ClearHistory();
  ClearKillers();
  HashAge = int16_t(HashAge + EDIT_HASH_AGE_STEP);
}

} // namespace

void EditBoard() {
  int colour = WHITE;
  EditTaken = 0;
  for (;;) {
    const int c = NextEditChar();
    if (c == '.') break;
    if (c == '\n' || c == '\r' || c == ' ') continue;
    if (c == 'c') {
      colour = ChangeSide(colour);
    } else if (c == '#') {
      ClearBoard();
    } else if (c == 'x' || EditPieceCode(c) != EMPTY) {
      PlaceMan(c, colour);
    } else {
      PrintError();
    }
  }
  ReleaseEditInput();
  CloseEdit();
}
