// The quick estimate of what a capture gains, for the search's pruning.
#include "eval/eval.h"

namespace {

const int ENDING_BONUS = 25;          // the enemy is left with little piece material
const int ENDING_BONUS_LIMIT = 5;
const int LAST_QUEEN_BONUS = 25;
const int PROMOTION_GAIN = 900;
const int QUEEN_MOVE_BONUS = 160;
const int QUEEN_TAKES_PAWN_BONUS = 100;

// Rank of a square counted from a colour's own side, 0-7.
int RelativeRank(int square, int colour) { return colour == WHITE ? RankOf(square) : 7 - RankOf(square); }

int PieceSquareChange(const int16_t *table, int side, int piece, int victim, int from, int to) {
  return table[PieceSquareIndex(victim, side, to)] + table[PieceSquareIndex(piece, side, to)] -
         table[PieceSquareIndex(piece, side, from)];
}

} // namespace

int FastMoveEval(Move move) {
  const int S = SideToMove, O = ChangeSide(S);
  const int from = MoveFrom(move), to = MoveTo(move);
  int piece = MovePiece(move), victim = MoveCaptured(move);
  if (piece == PAWN && victim == EMPTY && FileOf(from) != FileOf(to)) victim = PAWN; // en passant

  // 1. The captured man (the sum is kept in 64 bits: a weights file may hold any int32).
  int64_t gain = PieceValue[victim];
  // 2. The material table's correction before and after the capture.
  if (MaterialIndex != MATERIAL_TABLE_SIZE) {
    const int before = MaterialTable[MaterialIndex].score;
    // A victim the enemy does not have (no pseudo-legal move) changes nothing.
    const int after = victim != EMPTY && PieceCount[2 * victim + O] > 0
                          ? MaterialTable[MaterialIndex - MaterialWeight[victim][O]].score
                          : before;
    gain += S == WHITE ? before - after : after - before;
  } else if (victim == KNIGHT || victim == BISHOP || victim == ROOK || victim == QUEEN) {
    gain += int64_t(MATERIAL_ADVANTAGE_BASE) + MaterialAdvantageBonus;
  }
  // 3. The enemy is left with little piece material.
  if (PieceMaterial[O] - PieceMaterialValue[MoveCaptured(move)] <= ENDING_BONUS_LIMIT) gain += ENDING_BONUS;
  // 4. Its last queen.
  if (victim == QUEEN && PieceCount[2 * QUEEN + O] == 1) gain += LAST_QUEEN_BONUS;
  // 5-6. A promotion, else the passed pawns the move makes or removes.
  if (MovePromotion(move) != EMPTY) {
    gain += PROMOTION_GAIN;
    piece = MovePromotion(move);
  } else {
    if (piece == PAWN && !(PieceBitBoards[2 * PAWN + O] & PassedPawnMask[S][to]))
      gain += PassedPawnRankBonus[RelativeRank(to, S)];
    if (victim == PAWN && !(PieceBitBoards[2 * PAWN + S] & PassedPawnMask[O][to]))
      gain += PassedPawnRankBonus[RelativeRank(to, O)];
  }
  // 7. Phases and ENDING of the material before the move.
  SetMaterialInfo();
  // 8. Piece squares from the mover's side, the victim read in the mover's table.
  const int opening = PieceSquareChange(PieceSquareOpening, S, piece, victim, from, to);
  const int endgame = PieceSquareChange(PieceSquareEndgame, S, piece, victim, from, to);
  gain += (current_phase * endgame + (256 - current_phase) * opening) >> 8;
  // 9. Queen moves.
  if (piece == QUEEN) gain += victim == PAWN ? QUEEN_TAKES_PAWN_BONUS : QUEEN_MOVE_BONUS;
  return int(gain);
}
