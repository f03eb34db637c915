// Zobrist keys: drawn once from the fixed generator in a fixed order, because
// the learning file stores positions by these keys.
#include "board/board.h"

uint64_t PieceKeys[2][8][64];
uint64_t CastlingKeys[16];
uint64_t EnPassantKeys[8];

uint64_t Random64() {
  uint64_t key = 0;
  for (int i = 0; i < 64; i++)
    if (RuntimeRand() & 1) key |= uint64_t(1) << i;
  return key;
}

void InitZobrist() {
  static const int Order[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
  RuntimeSeed(1);
  // 1. per square: each kind, White before Black
  for (int s = 0; s < 64; s++)
    for (int k = 0; k < 6; k++)
      for (int c = 0; c < 2; c++) PieceKeys[c][Order[k]][s] = Random64();
  // 2-3. castling rights, then en-passant files
  for (int i = 0; i < 16; i++) CastlingKeys[i] = Random64();
  for (int f = 0; f < 8; f++) EnPassantKeys[f] = Random64();
}

// True when the last move was a pawn double step with a pawn of the side to
// move beside its destination; sets the destination.
int EnPassantTarget(int *destination) {
  if (GameLength <= 0) return 0;
  const Move m = GameHistory[GameLength - 1].move;
  if (m == 0 || MovePiece(m) != PAWN) return 0;
  const int from = MoveFrom(m), to = MoveTo(m);
  if (((from ^ to) & 8) != 0) return 0;
  const uint64_t pawns = PieceBitBoards[2 * PAWN + SideToMove];
  const int f = FileOf(to);
  if ((f > 0 && (pawns >> (to - 1) & 1)) || (f < 7 && (pawns >> (to + 1) & 1))) {
    *destination = to;
    return 1;
  }
  return 0;
}

uint64_t HashKeyWithState() {
  uint64_t key = PositionKey;
  int to;
  if (EnPassantTarget(&to)) key ^= EnPassantKeys[FileOf(to)];
  return key ^ CastlingKeys[CastlingFlags];
}

// The keys change as make_move changes them, and the en-passant file counts
// as EnPassantTarget counts it after the move.
KeysAfter KeysAfterMove(Move m) {
  const int S = SideToMove, E = S ^ 1;
  const int from = MoveFrom(m), to = MoveTo(m);
  const int piece = MovePiece(m), captured = MoveCaptured(m), promotion = MovePromotion(m);
  KeysAfter after;
  after.enPassant = 0;
  after.fifty = captured != EMPTY || piece == PAWN ? 0 : FiftyMoveCounter + 1;
  uint64_t key = PositionKey ^ PieceKeys[S][piece][from];
  key ^= PieceKeys[S][promotion != EMPTY ? promotion : piece][to];
  int castling = CastlingFlags;
  if (captured != EMPTY) {
    key ^= PieceKeys[E][captured][to];
    if (captured == ROOK) castling &= CastlingMask[to];
  }
  if (piece == PAWN) {
    if (captured == EMPTY && promotion == EMPTY && ((from ^ to) & 7) != 0) {
      key ^= PieceKeys[E][PAWN][(to & 7) | (from & ~7)];
    } else if (((from ^ to) & 8) == 0) {
      // A double step: the other side's pawns beside it may take en passant.
      const uint64_t pawns = PieceBitBoards[2 * PAWN + E];
      const int f = FileOf(to);
      if ((f > 0 && (pawns >> (to - 1) & 1)) || (f < 7 && (pawns >> (to + 1) & 1)))
        after.enPassant = EnPassantKeys[f];
    }
  } else if (piece == ROOK) {
    castling &= CastlingMask[from];
  } else if (piece == KING) {
    castling &= CastlingMask[from];
    if (to - from == 2 || from - to == 2) {
      const int rookFrom = FileOf(to) == 6 ? to + 1 : to - 2;
      const int rookTo = FileOf(to) == 6 ? to - 1 : to + 1;
      key ^= PieceKeys[S][ROOK][rookFrom] ^ PieceKeys[S][ROOK][rookTo];
    }
  }
  after.placement = key ^ CastlingKeys[castling];
  return after;
}
