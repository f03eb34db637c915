// Attack and check tests. Everything is answered from the attack tables on the
// current occupancy; only the en-passant case of GivesCheck makes a move.
#include "board/board.h"

#include <cstdlib>

uint64_t RayAttacks(int square, int step) {
  // The line that carries the step, cut to the side a step of d arrives from.
  switch (step) {
    case 1: return RankSet(square) & Rays[-1][square];
    case -1: return RankSet(square) & Rays[1][square];
    case 8: return FileSet(square) & Rays[-8][square];
    case -8: return FileSet(square) & Rays[8][square];
    case 7: return AntiDiagSet(square) & Rays[-7][square];
    case -7: return AntiDiagSet(square) & Rays[7][square];
    case 9: return DiagSet(square) & Rays[-9][square];
    case -9: return DiagSet(square) & Rays[9][square];
    default: return 0;
  }
}

uint64_t PieceAttacks(int square, int colour, int piece) {
  switch (piece) {
    case KING: return KingAttacks[square];
    case KNIGHT: return KnightAttacks[square];
    case PAWN: return PawnAttacks[colour][square];
    case ROOK: return RookAttackSet(square);
    case BISHOP: return BishopAttackSet(square);
    case QUEEN: return QueenAttackSet(square);
    default: return 0;
  }
}

int IsAttacked(int colour, int square) {
  // Leapers first: they cost one lookup each.
  if (PawnAttacks[colour ^ 1][square] & PieceBitBoards[2 * PAWN + colour]) return 1;
  if (KnightAttacks[square] & PieceBitBoards[2 * KNIGHT + colour]) return 1;
  if (KingAttacks[square] & PieceBitBoards[2 * KING + colour]) return 1;
  // Slider sets only when such a slider stands on a line through the square.
  const uint64_t straight = RooksQueens & Occupied[colour];
  if ((straight & RookLines[square]) && (RookAttackSet(square) & straight)) return 1;
  const uint64_t diagonal = BishopsQueens & Occupied[colour];
  if ((diagonal & BishopLines[square]) && (BishopAttackSet(square) & diagonal)) return 1;
  return 0;
}

int IsPinned(int square) {
  const int side = SideToMove;
  const int step = Direction[square][KingSquare[side]];
  if (step == 0) return 0;
  return LineExposesKingFn[side][step](square);
}

static inline int IsDirectionStep(int step) {
  const int a = std::abs(step);
  return a == 1 || a == 7 || a == 8 || a == 9;
}

uint64_t AddSliderBehind(uint64_t set, int square, int step) {
  // Steps that are no direction have no function behind them.
  if (!IsDirectionStep(step)) return set;
  return set | SliderBehindFn[step](square);
}

// Does the piece leaving from uncover a slider of the side to move on the enemy king?
static int DiscoversCheck(int from, int to, int enemy) {
  const int step = Direction[from][KingSquare[enemy]];
  if (step == 0) return 0;
  // Moving along the line through the king keeps it covered.
  if (std::abs(Direction[to][from]) == std::abs(step)) return 0;
  return LineExposesKingFn[enemy][step](from);
}

int GivesCheck(Move m) {
  const int side = SideToMove, enemy = side ^ 1;
  const uint64_t enemyKing = PieceBitBoards[2 * KING + enemy];
  const int from = MoveFrom(m), to = MoveTo(m);
  const int piece = MovePiece(m), promotion = MovePromotion(m);

  // 1. King moves: castling checks by the rook, else only discovered checks.
  if (piece == KING) {
    if (std::abs(to - from) == 2) {
      const int rookTo = FileOf(to) == 6 ? to - 1 : to + 1;
      if (RookAttackSet(rookTo) & enemyKing) return 1;
      // The rook sees along the rank through the square the king leaves.
      const int white = KingSquare[WHITE], black = KingSquare[BLACK];
      if (RankOf(white) == RankOf(black) &&
          !(StrictlyBetween[black][white] & (Occupied[WHITE] | Occupied[BLACK])))
        return 1;
      return 0;
    }
    return DiscoversCheck(from, to, enemy);
  }

  // 2. Promotions: the new piece on to, or along the line the pawn still blocks.
  if (promotion != EMPTY) {
    if (PieceAttacks(to, side, promotion) & enemyKing) return 1;
    const int step = Direction[to][from];
    if (PieceAttacks(from, side, promotion) & RayAttacks(from, step) & enemyKing) return 1;
    return DiscoversCheck(from, to, enemy);
  }

  // 3. Other moves: direct check, en passant by playing it, else discovered.
  if (PieceAttacks(to, side, piece) & enemyKing) return 1;
  if (piece == PAWN && MoveCaptured(m) == EMPTY && ((from ^ to) & 1)) {
    if (GameLength < GAME_HISTORY_SIZE) {
      make_move(m, 1);
      const int check = IsAttacked(side, KingSquare[enemy]);
      unmake_move();
      return check;
    }
  }
  return DiscoversCheck(from, to, enemy);
}
