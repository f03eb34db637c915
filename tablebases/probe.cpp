// The tablebase probe of the node search: the table of the material, the
// men as the index functions take them, the entry and its score.
#include "tablebases/tablebases.h"

int TbMaxMen = 0;

namespace {

// Piece codes by list kind: pawns, knights, bishops, rooks, queens.
const int KIND_PIECES[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
const int KIND_SLOTS[5] = {TB_PAWN_SLOT, TB_KNIGHT_SLOT, TB_BISHOP_SLOT, TB_ROOK_SLOT, TB_QUEEN_SLOT};
const uint64_t EDGE_RANKS = 0xFF000000000000FFULL;

void FillList(int colour, TbPieceList *list) {
  for (int k = 0; k < 5; k++) {
    uint64_t men = PieceBitBoards[PieceIndex(KIND_PIECES[k], colour)];
    for (int slot = KIND_SLOTS[k]; men != 0 && slot < KIND_SLOTS[k] + 3; slot++) {
      list->square[slot] = LowestBit(men);
      men &= ClearMask[list->square[slot]];
    }
  }
  list->square[TB_KING_SLOT] = KingSquare[colour];
}

// The index functions take only positions the side to move can have: kings
// apart, pawns on ranks 2-7, the other king not in check. A position set up
// by hand may be none of these.
bool IndexablePosition(int mover) {
  const int kM = KingSquare[mover], kO = KingSquare[mover ^ 1];
  if (kM == kO || (KingAttacks[kM] & SetMask[kO])) return false;
  if ((PieceBitBoards[PieceIndex(PAWN, WHITE)] | PieceBitBoards[PieceIndex(PAWN, BLACK)]) & EDGE_RANKS) return false;
  return !IsAttacked(mover, kO);
}

// The en-passant square of the last move, or TB_NO_EP.
int EnPassantSquare(int lastMover) {
  if (GameLength <= 0 || GameLength > GAME_HISTORY_SIZE) return TB_NO_EP;
  const Move m = GameHistory[GameLength - 1].move;
  const int from = MoveFrom(m), to = MoveTo(m);
  if (m == 0 || MovePiece(m) != PAWN || (from > to ? from - to : to - from) != 16) return TB_NO_EP;
  uint64_t beside = 0;
  if (FileOf(to) != 0) beside |= SetMask[to - 1];
  if (FileOf(to) != 7) beside |= SetMask[to + 1];
  if (!(beside & PieceBitBoards[PieceIndex(PAWN, lastMover ^ 1)])) return TB_NO_EP;
  return (from + to) / 2;
}

} // namespace

int TbScoreToSearch(int value) {
  if (value > 0) return 2 * value - TB_WIN_BASE;
  if (value < 0) return 2 * value + TB_LOSS_BASE;
  return 0;
}

int ProbeTablebase(int lastMover, int *score) {
  // 1.-2. The row of the material.
  int counts[TB_COUNTS];
  for (int colour = 0; colour < 2; colour++)
    for (int k = 0; k < 5; k++)
      counts[5 * colour + k] = PopCount64(PieceBitBoards[PieceIndex(KIND_PIECES[k], colour)]);
  int row = LookupMaterialTrie(counts);
  if (row == 0) return 0;
  // 3.-4. The lists in the table's colour order, and its side to move.
  const int mover = lastMover ^ 1;
  TbPieceList lists[2];
  FillList(WHITE, &lists[WHITE]);
  FillList(BLACK, &lists[BLACK]);
  int first = WHITE, invert = 0, side = mover;
  if (row < 0) {
    row = -row;
    first = BLACK;
    invert = 1;
    side = lastMover;
  }
  // 5. Registered, with an index function, and a position it can take.
  if (!TablebaseRegistered(row, side)) return 0;
  const TbIndexFn fn = tb_desc[row].fn[side];
  if (fn == nullptr || !IndexablePosition(mover)) return 0;
  // 6.-7. The index, en passant included.
  const uint64_t index = fn(&lists[first], &lists[first ^ 1], EnPassantSquare(lastMover), invert);
  // An index function answers TB_INDEX_NONE for a placement its table cannot hold.
  const uint64_t count = tb_desc[row].entries[side];
  if (index == TB_INDEX_NONE || (count != 0 && index >= count)) return 0;
  // 8.-9. The entry.
  const int value = ReadTbValue(row, side, index);
  if (value == TB_NO_VALUE) return 0;
  *score = TbScoreToSearch(value);
  return 1;
}
