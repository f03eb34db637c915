// Legal moves for the front end and the driver, and perft.
#include "board/board.h"

uint64_t PerftCount = 0;

// An upper bound of the moves the capture, promotion and quiet generators
// can append together in the current position.
static int PseudoMoveBound() {
  const int side = SideToMove;
  const uint64_t own = Occupied[side];
  int bound = 2 + 2;  // en passant, castling
  uint64_t men = own & ~PieceBitBoards[2 * PAWN + side];
  while (men) {
    const int from = PopLowestBit(men);
    bound += PopCount64(PieceAttacks(from, side, Board[from]) & ~own);
  }
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  const int promoting = PopCount64(pawns & SEVENTH_RANK_SET[side]);
  bound += 3 * 4 * promoting + 4 * (PopCount64(pawns) - promoting);
  return bound;
}

int MoveListHasRoom() {
  const int room = MOVE_LIST_SIZE - MoveListTop;
  if (MoveListTop < 0 || room <= 0) return 0;
  if (room >= PSEUDO_MOVES_LIMIT) return 1;
  return PseudoMoveBound() <= room;
}

static inline int IsCastling(Move m) {
  const int distance = MoveTo(m) - MoveFrom(m);
  return MovePiece(m) == KING && (distance == 2 || distance == -2);
}

void GenerateLegalMoves(int start) {
  const int side = SideToMove;
  // 1. The list starts at start; with no room for the candidates (or no record
  // left to make them in) it stays empty rather than run past the arrays.
  if (start < 0 || start > MOVE_LIST_SIZE) start = MOVE_LIST_SIZE;
  MoveListTop = start;
  if (GameLength < 0 || GameLength >= GAME_HISTORY_SIZE || !MoveListHasRoom()) return;
  const int inCheck = IsAttacked(side ^ 1, KingSquare[side]);
  // 2.-4. The search's generators in the search's order.
  GenerateCaptures(Occupied[side ^ 1]);
  GeneratePromotions();
  GenerateQuietMoves(1);
  // 5. Keep, in order, the moves that do not leave the own king attacked.
  int kept = start;
  for (int i = start; i < MoveListTop; i++) {
    const Move m = MoveList[i].move;
    if (inCheck && IsCastling(m)) continue;
    make_move(m, 1);
    const int legal = !IsAttacked(SideToMove, KingSquare[side]);
    unmake_move();
    if (legal) MoveList[kept++].move = m;
  }
  // 6.
  MoveListTop = kept;
}

int IsLegalMove(Move m) {
  const int top = MoveListTop;
  int found = 0;
  if (MoveCaptured(m) != KING) {
    GenerateLegalMoves(LEGAL_TEST_START);
    for (int i = LEGAL_TEST_START; i < MoveListTop; i++) {
      if (MoveList[i].move == m) {
        found = 1;
        break;
      }
    }
  }
  MoveListTop = top;
  return found;
}

int Perft(int depth) {
  const int side = SideToMove;
  // A depth of 0 or less counts the position itself when it is legal.
  if (depth <= 0) {
    if (!IsAttacked(side, KingSquare[side ^ 1])) PerftCount++;
    return 1;
  }
  if (GameLength < 0 || GameLength >= GAME_HISTORY_SIZE || !MoveListHasRoom()) return 0;
  // 1.-2. Captures and promotions first.
  const int base = MoveListTop;
  GenerateCaptures(Occupied[side ^ 1]);
  GeneratePromotions();
  // 3. A king capture means the last move left its king attacked.
  for (int i = base; i < MoveListTop; i++) {
    if (MoveCaptured(MoveList[i].move) == KING) {
      MoveListTop = base;
      return 1;
    }
  }
  // 4. Quiet moves; 5. no castling out of check.
  GenerateQuietMoves(1);
  const int inCheck = IsAttacked(side ^ 1, KingSquare[side]);
  // 6. Count the leaves below every move.
  int complete = 1;
  for (int i = base; i < MoveListTop; i++) {
    const Move m = MoveList[i].move;
    if (inCheck && IsCastling(m)) continue;
    make_move(m, 1);
    if (depth == 1) {
      if (!IsAttacked(SideToMove, KingSquare[side])) PerftCount++;
    } else if (!Perft(depth - 1)) {
      complete = 0;
    }
    unmake_move();
  }
  // 7.
  MoveListTop = base;
  return complete;
}
