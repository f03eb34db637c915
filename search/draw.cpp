// Draw tests of the node search: the fifty-move rule, repetitions within the
// reversible moves, and the endings that material alone decides.
#include "eval/eval.h"
#include "search/search.h"

namespace {

// Kings in a corner can be stalemated or mated even by little material.
const uint64_t CORNER_SQUARES = 0x8100000000000081ULL;
// A side that cannot win holds the draw with fewer units than this.
const int CANNOT_WIN_UNITS = 6;
// Two sides that cannot win with less than this Material are a dead draw.
const int DEAD_DRAW_MATERIAL = 600;
// Piece-unit gaps that make a reduction of quiet moves worth while.
const int LOW_MATERIAL_GAP_WITH_PAWNS = 6;
const int LOW_MATERIAL_PAWNLESS_UNITS = 9;

// A move that cannot be part of a repetition stops the walk: the null move,
// captures, promotions and pawn moves.
inline int Reversible(Move m) { return m != 0 && (m >> 15) == 0 && MovePiece(m) != PAWN; }

inline int CannotWinFlag(int colour) {
  return (MaterialTable[MaterialIndex].flags[colour] & CANNOT_WIN_FLAG) != 0;
}

// The king of colour stands in a corner and every square next to it holds one
// of its own men or is covered by the other king.
int KingCorneredWithoutSquare(int colour) {
  const int k = KingSquare[colour];
  if (!((CORNER_SQUARES >> k) & 1)) return 0;
  const uint64_t free = KingAttacks[k] & ~Occupied[colour] & ~KingAttacks[KingSquare[colour ^ 1]];
  return free == 0;
}

} // namespace

int PositionRepeats() {
  const int L = GameLength;
  if (L < 4 || L > GAME_HISTORY_SIZE) return 0;
  if (!Reversible(GameHistory[L - 1].move) || !Reversible(GameHistory[L - 2].move)) return 0;
  for (int k = L - 4; k >= 0; k -= 2) {
    if (!Reversible(GameHistory[k].move) || !Reversible(GameHistory[k + 1].move)) return 0;
    if (GameHistory[k].key == PositionKey) return 1;
  }
  return 0;
}

int IsDraw() { return FiftyMoveCounter >= 100 || PositionRepeats(); }

int NodeDrawTest(int alpha, int beta, int *score, int *lowMaterialReduction) {
  const int S = SideToMove, O = S ^ 1;
  const int drawScore = S == EngineSide ? DrawScore : -DrawScore;
  *lowMaterialReduction = 0;

  if (PieceMaterial[WHITE] >= DRAW_RULE_UNITS || PieceMaterial[BLACK] >= DRAW_RULE_UNITS) {
    if (IsDraw()) {
      *score = drawScore;
      return 1;
    }
    return 0;
  }

  // 1. Neither side can win and little is left.
  const int cannotWinS = CannotWinFlag(S), cannotWinO = CannotWinFlag(O);
  if (cannotWinS && cannotWinO && Material[WHITE] + Material[BLACK] < DEAD_DRAW_MATERIAL) {
    *score = drawScore;
    return 1;
  }
  // 2. The side to move cannot win, so it need not look for more than alpha,
  //    unless the other king is about to be trapped in its corner.
  if (alpha >= 0 && cannotWinS && PieceMaterial[S] < CANNOT_WIN_UNITS &&
      !KingCorneredWithoutSquare(O)) {
    *score = alpha;
    return 1;
  }
  // 3. The other side cannot win: the side to move is at least level.
  if (beta <= 0 && cannotWinO && PieceMaterial[O] < CANNOT_WIN_UNITS &&
      !KingCorneredWithoutSquare(S)) {
    *score = 0;
    return 1;
  }
  // 4. The game record.
  if (IsDraw()) {
    *score = drawScore;
    return 1;
  }
  // 5. Quiet moves matter little when nobody can win or the material is lopsided.
  if (cannotWinS || cannotWinO) {
    *lowMaterialReduction = 1;
  } else if (PieceCount[2 * PAWN + WHITE] + PieceCount[2 * PAWN + BLACK] > 0) {
    const int gap = PieceMaterial[WHITE] - PieceMaterial[BLACK];
    *lowMaterialReduction = gap > LOW_MATERIAL_GAP_WITH_PAWNS || -gap > LOW_MATERIAL_GAP_WITH_PAWNS;
  } else {
    const int smaller = PieceMaterial[WHITE] < PieceMaterial[BLACK] ? PieceMaterial[WHITE]
                                                                    : PieceMaterial[BLACK];
    *lowMaterialReduction = smaller < LOW_MATERIAL_PAWNLESS_UNITS;
  }
  return 0;
}
