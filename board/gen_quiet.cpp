// Quiet moves (castling included) scored from a history table, and the test
// through which the search replays its killer moves.
#include "board/board.h"
#include "search/search.h"

// One castling move with its right, squares that must be empty and squares
// that must not be attacked.
struct CastlingRule {
  int flag;
  int from, to;
  uint64_t empty;
  int safe1, safe2;
};

static const CastlingRule CastlingRules[2][2] = {
    {{1, E1, G1, (1ULL << F1) | (1ULL << G1), F1, G1},
     {2, E1, C1, (1ULL << D1) | (1ULL << C1) | (1ULL << B1), D1, C1}},
    {{4, E8, G8, (1ULL << F8) | (1ULL << G8), F8, G8},
     {8, E8, C8, (1ULL << D8) | (1ULL << C8) | (1ULL << B8), D8, C8}}};

static int CastlingAllowed(const CastlingRule &rule) {
  const int enemy = SideToMove ^ 1;
  if (!(CastlingFlags & rule.flag)) return 0;
  if ((Occupied[WHITE] | Occupied[BLACK]) & rule.empty) return 0;
  return !IsAttacked(enemy, rule.safe1) && !IsAttacked(enemy, rule.safe2);
}

int HistoryScore(Move m, int table) {
  return HistoryTable[table & 1][HistoryClass[MovePiece(m)]][2 * (m & 0xFFF) + SideToMove];
}

static inline void AppendQuiet(int from, int to, int piece, int table) {
  const Move m = MakeMove(from, to, piece, EMPTY, EMPTY);
  MoveList[MoveListTop].move = m;
  MoveList[MoveListTop].score = HistoryScore(m, table);
  MoveListTop++;
}

// Every man of one kind to the empty squares of its attack set.
static void AddPieceMoves(int piece, uint64_t empty, int table) {
  const int side = SideToMove;
  uint64_t men = PieceBitBoards[2 * piece + side];
  while (men) {
    const int from = PopLowestBit(men);
    uint64_t targets = PieceAttacks(from, side, piece) & empty;
    while (targets) AppendQuiet(from, PopLowestBit(targets), piece, table);
  }
}

static void AddPawnPushes(int from, uint64_t empty, int table) {
  const int side = SideToMove;
  const int forward = side == WHITE ? 8 : -8;
  AppendQuiet(from, from + forward, PAWN, table);
  if (((SECOND_RANK_SET[side] >> from) & 1) && ((empty >> (from + 2 * forward)) & 1))
    AppendQuiet(from, from + 2 * forward, PAWN, table);
}

void GenerateQuietMoves(int table) {
  const int side = SideToMove;
  const uint64_t empty = ~(Occupied[WHITE] | Occupied[BLACK]);

  // 1. Castling, king side first.
  for (int i = 0; i < 2; i++) {
    const CastlingRule &rule = CastlingRules[side][i];
    if (CastlingAllowed(rule)) AppendQuiet(rule.from, rule.to, KING, table);
  }
  // 2. Knights, 3. bishops.
  AddPieceMoves(KNIGHT, empty, table);
  AddPieceMoves(BISHOP, empty, table);
  // 4. Pawn steps that do not promote and whose square in front is empty (a
  // pawn on the last rank, possible only in a set-up, has no square in front).
  uint64_t pawns = PieceBitBoards[2 * PAWN + side] & ~SEVENTH_RANK_SET[side] & ~LAST_RANK_SET[side];
  if (side == WHITE) {
    pawns &= empty >> 8;
    while (pawns) AddPawnPushes(PopLowestBit(pawns), empty, table);
  } else {
    pawns &= empty << 8;
    while (pawns) AddPawnPushes(PopHighestBit(pawns), empty, table);
  }
  // 5. Rooks, 6. queens, 7. the king, without looking at attacked squares.
  AddPieceMoves(ROOK, empty, table);
  AddPieceMoves(QUEEN, empty, table);
  AddPieceMoves(KING, empty, table);
}

void GenerateRootQuietMoves() { GenerateQuietMoves(1); }

// A stored move is replayed only when it is a quiet move of this position: the
// word must be well formed, its pieces must match the board, and its shape must
// be one the piece can make here (no en-passant- or capture-shaped words).
static int IsQuietMoveHere(Move m) {
  const int side = SideToMove;
  const int from = MoveFrom(m), to = MoveTo(m), piece = MovePiece(m);
  if (m <= 0 || (m >> 21) != 0) return 0;
  if (MoveCaptured(m) != EMPTY || MovePromotion(m) != EMPTY) return 0;
  // 1. The mover stands on from for the side to move; to is empty.
  if (piece == EMPTY || Board[from] != piece || !((Occupied[side] >> from) & 1)) return 0;
  if (Board[to] != EMPTY) return 0;
  // 2. Nothing on the way (pawn steps, king steps, slider moves).
  if (Between[to][from] & (Occupied[WHITE] | Occupied[BLACK])) return 0;
  // 3. A move the piece makes: pawns step straight ahead, others by attack set.
  if (piece == PAWN) {
    const int forward = side == WHITE ? 8 : -8;
    if (((LAST_RANK_SET[side] | SEVENTH_RANK_SET[side]) >> from) & 1) return 0;
    if (to == from + forward) return 1;
    return to == from + 2 * forward && ((SECOND_RANK_SET[side] >> from) & 1);
  }
  return (PieceAttacks(from, side, piece) >> to) & 1;
}

void AddValidMove(Move m) {
  if (MoveListTop < 0 || MoveListTop >= MOVE_LIST_SIZE) return;
  const int side = SideToMove;
  // 1. Castling under the same conditions as the generator.
  if (MovePiece(m) == KING && MoveCaptured(m) == EMPTY && MovePromotion(m) == EMPTY &&
      (m >> 21) == 0) {
    for (int i = 0; i < 2; i++) {
      const CastlingRule &rule = CastlingRules[side][i];
      if (MoveFrom(m) == rule.from && MoveTo(m) == rule.to) {
        if (!CastlingAllowed(rule) || Board[rule.from] != KING ||
            KingSquare[side] != rule.from)
          return;
        MoveList[MoveListTop++].move = m;
        return;
      }
    }
  }
  // 2. Any other move.
  if (!IsQuietMoveHere(m)) return;
  MoveList[MoveListTop++].move = m;
}
