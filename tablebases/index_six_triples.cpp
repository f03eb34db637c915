// Index functions of the pawnless six-man tables with three white pieces
// against one black piece (knnnkn ... kqrbkq). White's kinds are
// C1 >= C2 >= C3, Black's X; White's shape (three like pieces, a single above
// or below a like pair, three kinds) decides the formula.
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int N = SQUEEZE_KNIGHT, B = SQUEEZE_BISHOP, R = SQUEEZE_ROOK, Q = SQUEEZE_QUEEN;

// White to move: White's pieces are the first group, Black's piece the digit
// of the 59 squares the others leave.
template <int C1, int C2, int C3, int X> uint64_t ThreeOneW(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(w->square[K], b->square[K]);
  const int kM = f(w->square[K]), kO = f(b->square[K]), y = f(b->square[TbSlotOf(X)]);
  int x1, x2, x3;
  TbMen3<C1, C2, C3>(w, f, x1, x2, x3);
  const uint64_t pair = KingPairNoPawn[kM][kO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  const uint64_t first =
      uint64_t(TripleOffsets[VARIANT_PAWNLESS][C1][C2][C3][pair]) + TbNumber3<C1, C2, C3>(kO, kM, x1, x2, x3);
  return first * 59 + (y - TbLt(y, kM, kO, x1, x2, x3));
}

// Black to move: Black's piece is the first group, White's pieces the rest.
// A single beside a like pair is placed before the pair; it is the high digit
// above a lower pair and the low digit below a higher one.
template <int C1, int C2, int C3, int X> uint64_t ThreeOneB(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(b->square[K], w->square[K]);
  const int kM = f(b->square[K]), kO = f(w->square[K]), y = f(b->square[TbSlotOf(X)]);
  int x1, x2, x3;
  TbMen3<C1, C2, C3>(w, f, x1, x2, x3);
  const uint64_t pair = KingPairNoPawn[kM][kO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  const uint64_t first = uint64_t(SingleOffsets[VARIANT_PAWNLESS][X][pair]) + TbRank<X>(kO, kM, y);
  if constexpr (C1 == C2 && C2 == C3) {
    return first * 35990 + TbComb3(x1 - TbLt(x1, kM, kO, y), x2 - TbLt(x2, kM, kO, y), x3 - TbLt(x3, kM, kO, y));
  } else if constexpr (C2 == C3) {
    return first * 107970 + (x1 - TbLt(x1, kM, kO, y)) * 1770 +
           TbComb2(x2 - TbLt(x2, kM, kO, y, x1), x3 - TbLt(x3, kM, kO, y, x1));
  } else if constexpr (C1 == C2) {
    return first * 107970 + TbComb2(x1 - TbLt(x1, kM, kO, y, x3), x2 - TbLt(x2, kM, kO, y, x3)) * 61 +
           (x3 - TbLt(x3, kM, kO, y));
  } else {
    return first * 215940 + (x1 - TbLt(x1, kM, kO, y)) * 3540 + (x2 - TbLt(x2, kM, kO, y, x1)) * 59 +
           (x3 - TbLt(x3, kM, kO, y, x1, x2));
  }
}

} // namespace

// One catalogue row: White's three kinds, then Black's.
#define TB_ROW(Name, C1, C2, C3, X)                                                   \
  uint64_t Index##Name##W(const TbPieceList *w, const TbPieceList *b, int, int) {    \
    return ThreeOneW<C1, C2, C3, X>(w, b);                                            \
  }                                                                                   \
  uint64_t Index##Name##B(const TbPieceList *w, const TbPieceList *b, int, int) {    \
    return ThreeOneB<C1, C2, C3, X>(w, b);                                            \
  }

// White's patterns with at most two kinds, against each black piece.
#define TB_ROWS_AGAINST(k, X)                                                         \
  TB_ROW(Knnnk##k, N, N, N, X)                                                        \
  TB_ROW(Kbnnk##k, B, N, N, X)                                                        \
  TB_ROW(Kbbnk##k, B, B, N, X)                                                        \
  TB_ROW(Kbbbk##k, B, B, B, X)                                                        \
  TB_ROW(Krnnk##k, R, N, N, X)                                                        \
  TB_ROW(Krbbk##k, R, B, B, X)                                                        \
  TB_ROW(Krrnk##k, R, R, N, X)                                                        \
  TB_ROW(Krrbk##k, R, R, B, X)                                                        \
  TB_ROW(Krrrk##k, R, R, R, X)                                                        \
  TB_ROW(Kqnnk##k, Q, N, N, X)                                                        \
  TB_ROW(Kqbbk##k, Q, B, B, X)                                                        \
  TB_ROW(Kqrrk##k, Q, R, R, X)                                                        \
  TB_ROW(Kqqnk##k, Q, Q, N, X)                                                        \
  TB_ROW(Kqqbk##k, Q, Q, B, X)                                                        \
  TB_ROW(Kqqrk##k, Q, Q, R, X)                                                        \
  TB_ROW(Kqqqk##k, Q, Q, Q, X)                                                        \
  TB_ROW(Krbnk##k, R, B, N, X)                                                        \
  TB_ROW(Kqbnk##k, Q, B, N, X)                                                        \
  TB_ROW(Kqrnk##k, Q, R, N, X)                                                        \
  TB_ROW(Kqrbk##k, Q, R, B, X)

TB_ROWS_AGAINST(n, N)
TB_ROWS_AGAINST(b, B)
TB_ROWS_AGAINST(r, R)
TB_ROWS_AGAINST(q, Q)

#undef TB_ROWS_AGAINST
#undef TB_ROW
