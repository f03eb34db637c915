// Test helper: every position global in one comparable value, and a rebuild of
// the current placement from scratch.
#ifndef QUILLRAND_TESTS_POSITION_SNAPSHOT_H
#define QUILLRAND_TESTS_POSITION_SNAPSHOT_H

#include <cstring>
#include <string>

#include "board/board.h"

struct PositionSnapshot {
  int board[64];
  uint64_t occupied[2];
  uint64_t pieces[16];
  uint64_t rooksQueens, bishopsQueens;
  int lines[48];
  int kingSquare[2];
  int pieceCount[16];
  int menCount;
  int material[2], pieceMaterial[2], heavy[2], minor[2];
  int16_t pieceSquare[2];
  int materialIndex;
  uint64_t positionKey, pawnKey;
  int castling, fifty, side, gameLength;

  static PositionSnapshot Take() {
    PositionSnapshot p;
    std::memset(&p, 0, sizeof p);
    std::memcpy(p.board, Board, sizeof Board);
    std::memcpy(p.occupied, Occupied, sizeof Occupied);
    std::memcpy(p.pieces, PieceBitBoards, sizeof PieceBitBoards);
    p.rooksQueens = RooksQueens;
    p.bishopsQueens = BishopsQueens;
    std::memcpy(p.lines, LineOccupancy, sizeof LineOccupancy);
    std::memcpy(p.kingSquare, KingSquare, sizeof KingSquare);
    for (int code : {KNIGHT, PAWN, ROOK, BISHOP, QUEEN})
      for (int c = 0; c < 2; c++) p.pieceCount[2 * code + c] = PieceCount[2 * code + c];
    p.menCount = MenCount;
    for (int c = 0; c < 2; c++) {
      p.material[c] = Material[c];
      p.pieceMaterial[c] = PieceMaterial[c];
      p.heavy[c] = HeavyPieces[c];
      p.minor[c] = MinorPieces[c];
      p.pieceSquare[c] = PieceSquareSum[c];
    }
    p.materialIndex = MaterialIndex;
    p.positionKey = PositionKey;
    p.pawnKey = PawnKey;
    p.castling = CastlingFlags;
    p.fifty = FiftyMoveCounter;
    p.side = SideToMove;
    p.gameLength = GameLength;
    return p;
  }

  // Names the first field that differs, or "" when the two are equal.
  std::string Difference(const PositionSnapshot &o) const {
#define QR_FIELD(f) \
  if (std::memcmp(&f, &o.f, sizeof f) != 0) return #f;
    QR_FIELD(board) QR_FIELD(occupied) QR_FIELD(pieces) QR_FIELD(rooksQueens)
    QR_FIELD(bishopsQueens) QR_FIELD(lines) QR_FIELD(kingSquare) QR_FIELD(pieceCount)
    QR_FIELD(menCount) QR_FIELD(material) QR_FIELD(pieceMaterial) QR_FIELD(heavy)
    QR_FIELD(minor) QR_FIELD(pieceSquare) QR_FIELD(materialIndex) QR_FIELD(positionKey)
    QR_FIELD(pawnKey) QR_FIELD(castling) QR_FIELD(fifty) QR_FIELD(side) QR_FIELD(gameLength)
#undef QR_FIELD
    return "";
  }
};

// Rebuilds the current placement with ClearBoard and PutPiece (kings last, in
// reverse square order, to show that order does not matter) and keeps side,
// rights, fifty counter and game length.
inline void RebuildPosition() {
  int board[64];
  uint64_t black = Occupied[BLACK];
  std::memcpy(board, Board, sizeof board);
  const int side = SideToMove, castling = CastlingFlags, fifty = FiftyMoveCounter, length = GameLength;
  ClearBoard();
  for (int s = 63; s >= 0; s--)
    if (board[s] != EMPTY && board[s] != KING) PutPiece(s, int(black >> s & 1), board[s]);
  for (int s = 63; s >= 0; s--)
    if (board[s] == KING) PutPiece(s, int(black >> s & 1), KING);
  SideToMove = side;
  CastlingFlags = castling;
  FiftyMoveCounter = fifty;
  GameLength = length;
}

#endif
