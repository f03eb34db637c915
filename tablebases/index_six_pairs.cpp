// Index functions of the pawnless six-man tables with two pieces on each side
// (knnknn ... kqrkqb). Both members follow one formula: the mover's pieces
// (kinds M1 >= M2) are the first group, the other side's (O1 >= O2) the rest.
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int N = SQUEEZE_KNIGHT, B = SQUEEZE_BISHOP, R = SQUEEZE_ROOK, Q = SQUEEZE_QUEEN;

template <int M1, int M2, int O1, int O2> uint64_t TwoTwo(const TbPieceList *mover, const TbPieceList *other) {
  // 1. Normalise by the kings alone.
  const TbPawnlessFrame f = TbPawnlessNormalise(mover->square[K], other->square[K]);
  const int kM = f(mover->square[K]), kO = f(other->square[K]);
  int m1, m2, o1, o2;
  TbMen2<M1, M2>(mover, f, m1, m2);
  TbMen2<O1, O2>(other, f, o1, o2);
  // 2. The king pair and the mover's pieces squeezed against the other king.
  const uint64_t pair = KingPairNoPawn[kM][kO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  const uint64_t first =
      uint64_t(PairOffsets[VARIANT_PAWNLESS][M1][M2][pair]) + TbNumber2<M1, M2>(kO, kM, m1, m2);
  // 3. The other pieces on the 60 squares left: like ones as a combination,
  //    else the higher kind first.
  if constexpr (O1 == O2) {
    return first * 1770 + TbComb2(o1 - TbLt(o1, kM, kO, m1, m2), o2 - TbLt(o2, kM, kO, m1, m2));
  } else {
    return first * 3540 + (o1 - TbLt(o1, kM, kO, m1, m2)) * 59 + (o2 - TbLt(o2, kM, kO, m1, m2, o1));
  }
}

} // namespace

// One catalogue row: White's kinds, then Black's. The B member is the same
// formula with Black as the mover, so a symmetric row's two members agree on
// colour-swapped positions.
#define TB_ROW(Name, W1, W2, B1, B2)                                                  \
  uint64_t Index##Name##W(const TbPieceList *w, const TbPieceList *b, int, int) {    \
    return TwoTwo<W1, W2, B1, B2>(w, b);                                              \
  }                                                                                   \
  uint64_t Index##Name##B(const TbPieceList *w, const TbPieceList *b, int, int) {    \
    return TwoTwo<B1, B2, W1, W2>(b, w);                                              \
  }

TB_ROW(Knnknn, N, N, N, N)
TB_ROW(Kbnknn, B, N, N, N)
TB_ROW(Kbbknn, B, B, N, N)
TB_ROW(Kbbkbn, B, B, B, N)
TB_ROW(Kbbkbb, B, B, B, B)
TB_ROW(Krnknn, R, N, N, N)
TB_ROW(Krnkbb, R, N, B, B)
TB_ROW(Krbknn, R, B, N, N)
TB_ROW(Krbkbb, R, B, B, B)
TB_ROW(Krrknn, R, R, N, N)
TB_ROW(Krrkbn, R, R, B, N)
TB_ROW(Krrkbb, R, R, B, B)
TB_ROW(Krrkrn, R, R, R, N)
TB_ROW(Krrkrb, R, R, R, B)
TB_ROW(Krrkrr, R, R, R, R)
TB_ROW(Kqnknn, Q, N, N, N)
TB_ROW(Kqnkbb, Q, N, B, B)
TB_ROW(Kqnkrr, Q, N, R, R)
TB_ROW(Kqbknn, Q, B, N, N)
TB_ROW(Kqbkbb, Q, B, B, B)
TB_ROW(Kqbkrr, Q, B, R, R)
TB_ROW(Kqrknn, Q, R, N, N)
TB_ROW(Kqrkbb, Q, R, B, B)
TB_ROW(Kqrkrr, Q, R, R, R)
TB_ROW(Kqqknn, Q, Q, N, N)
TB_ROW(Kqqkbn, Q, Q, B, N)
TB_ROW(Kqqkbb, Q, Q, B, B)
TB_ROW(Kqqkrn, Q, Q, R, N)
TB_ROW(Kqqkrb, Q, Q, R, B)
TB_ROW(Kqqkrr, Q, Q, R, R)
TB_ROW(Kqqkqn, Q, Q, Q, N)
TB_ROW(Kqqkqb, Q, Q, Q, B)
TB_ROW(Kqqkqr, Q, Q, Q, R)
TB_ROW(Kqqkqq, Q, Q, Q, Q)
TB_ROW(Kbnkbn, B, N, B, N)
TB_ROW(Krnkrn, R, N, R, N)
TB_ROW(Krbkrb, R, B, R, B)
TB_ROW(Kqnkqn, Q, N, Q, N)
TB_ROW(Kqbkqb, Q, B, Q, B)
TB_ROW(Kqrkqr, Q, R, Q, R)
TB_ROW(Krnkbn, R, N, B, N)
TB_ROW(Krbkbn, R, B, B, N)
TB_ROW(Krbkrn, R, B, R, N)
TB_ROW(Kqnkbn, Q, N, B, N)
TB_ROW(Kqnkrn, Q, N, R, N)
TB_ROW(Kqnkrb, Q, N, R, B)
TB_ROW(Kqbkbn, Q, B, B, N)
TB_ROW(Kqbkrn, Q, B, R, N)
TB_ROW(Kqbkrb, Q, B, R, B)
TB_ROW(Kqbkqn, Q, B, Q, N)
TB_ROW(Kqrkbn, Q, R, B, N)
TB_ROW(Kqrkrn, Q, R, R, N)
TB_ROW(Kqrkrb, Q, R, R, B)
TB_ROW(Kqrkqn, Q, R, Q, N)
TB_ROW(Kqrkqb, Q, R, Q, B)

#undef TB_ROW
