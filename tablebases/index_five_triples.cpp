// Index functions of the five-man tables with three white men against the
// bare black king (kpppk ... kqqqk). White's kinds are C1 >= C2 >= C3, a pawn
// the lowest; like men share a letter of the pattern (kAAPk, kABBk, ...).
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int P = SQUEEZE_PAWN, N = SQUEEZE_KNIGHT, B = SQUEEZE_BISHOP, R = SQUEEZE_ROOK,
          Q = SQUEEZE_QUEEN;
const int F = SQUEEZE_FREE_PAWN;

template <int C1, int C2, int C3> struct Material {
  static constexpr bool PAWNS = C3 == P;
  static constexpr int VARIANT = PAWNS ? VARIANT_PAWN : VARIANT_PAWNLESS;
  static constexpr int PIECES = (C1 != P) + (C2 != P) + (C3 != P);
};

// White to move: the three men are the first group, there is no rest.
template <int C1, int C2, int C3>
uint64_t ThreeW(const TbPieceList *w, const TbPieceList *b, int invert) {
  typedef Material<C1, C2, C3> M;
  const TbPawnlessFrame f = TbFrameOf<M::PAWNS>(w->square[K], b->square[K], invert);
  const int kM = f(w->square[K]), kO = f(b->square[K]);
  int x1, x2, x3;
  TbMen3<C1, C2, C3>(w, f, x1, x2, x3);
  const uint64_t pair = M::PAWNS ? KingPairPawn[kM][kO] : KingPairNoPawn[kM][kO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  return uint64_t(TripleOffsets[M::VARIANT][C1][C2][C3][pair]) +
         TbNumber3<C1, C2, C3>(kO, kM, x1, x2, x3);
}

// Black to move in a table with pawns: White's pawns, free of the squeeze of
// their own king, are the first group seen from the turned frame; White's
// pieces are the rest, in the order of the table name.
template <int C1, int C2, int C3>
uint64_t ThreePawnsB(const TbPieceList *w, const TbPieceList *b, int invert) {
  typedef Material<C1, C2, C3> M;
  const int m = TbPawnMask(b->square[K], invert), t = m ^ TB_TURN;
  const int kM = b->square[K] ^ m, kO = w->square[K] ^ m;
  const uint64_t pair = KingPairPawn[kM ^ TB_TURN][kO ^ TB_TURN];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  const int tM = kM ^ TB_TURN, tO = kO ^ TB_TURN;
  const TbPawnlessFrame turned = {t, 0};
  if constexpr (M::PIECES == 0) {
    int p1, p2, p3;
    TbMen3<P, P, P>(w, turned, p1, p2, p3);
    return uint64_t(TripleOffsets[VARIANT_PAWN][F][F][F][pair]) + TbNumber3<F, F, F>(tO, tM, p1, p2, p3);
  } else if constexpr (M::PIECES == 1) {
    int lo, hi;
    TbMen2<P, P>(w, turned, lo, hi);
    const int x = w->square[TbSlotOf(C1)] ^ m;
    return (uint64_t(PairOffsets[VARIANT_PAWN][F][F][pair]) + TbNumber2<F, F>(tO, tM, lo, hi)) * 60 +
           (x - TbLt(x, kM, kO, lo ^ TB_TURN, hi ^ TB_TURN));
  } else {
    const int p = w->square[TB_PAWN_SLOT] ^ m;
    int x, y;
    TbMen2<C1, C2>(w, {m, 0}, x, y);
    const uint64_t first =
        uint64_t(SingleOffsets[VARIANT_PAWN][F][pair]) + TbRank<F>(tO, tM, p ^ TB_TURN);
    if constexpr (C1 == C2)
      return first * 1830 + TbComb2(x - TbLt(x, kM, kO, p), y - TbLt(y, kM, kO, p));
    else
      return first * 3660 + (x - TbLt(x, kM, kO, p)) * 60 + (y - TbLt(y, kM, kO, p, x));
  }
}

// Black to move in a pawnless table: no first group; the pieces are digits.
// A single beside a like pair is placed first; it is the high digit above a
// lower pair and the low digit below a higher one.
template <int C1, int C2, int C3> uint64_t ThreePiecesB(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(b->square[K], w->square[K]);
  const int kM = f(b->square[K]), kO = f(w->square[K]);
  int x1, x2, x3;
  TbMen3<C1, C2, C3>(w, f, x1, x2, x3);
  const uint64_t pair = KingPairNoPawn[kM][kO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  if constexpr (C1 == C2 && C2 == C3) {
    return pair * 37820 + TbComb3(x1 - TbLt(x1, kM, kO), x2 - TbLt(x2, kM, kO), x3 - TbLt(x3, kM, kO));
  } else if constexpr (C2 == C3) {
    return pair * 113460 + (x1 - TbLt(x1, kM, kO)) * 1830 +
           TbComb2(x2 - TbLt(x2, kM, kO, x1), x3 - TbLt(x3, kM, kO, x1));
  } else if constexpr (C1 == C2) {
    return (pair * 1830 + TbComb2(x1 - TbLt(x1, kM, kO, x3), x2 - TbLt(x2, kM, kO, x3))) * 62 +
           (x3 - TbLt(x3, kM, kO));
  } else {
    return pair * 226920 + (x1 - TbLt(x1, kM, kO)) * 3660 + (x2 - TbLt(x2, kM, kO, x1)) * 60 +
           (x3 - TbLt(x3, kM, kO, x1, x2));
  }
}

template <int C1, int C2, int C3>
uint64_t ThreeB(const TbPieceList *w, const TbPieceList *b, int invert) {
  if constexpr (Material<C1, C2, C3>::PAWNS)
    return ThreePawnsB<C1, C2, C3>(w, b, invert);
  else
    return ThreePiecesB<C1, C2, C3>(w, b);
}

} // namespace

// One catalogue row: White's three kinds. Only White has pawns, so no
// en-passant capture exists.
#define TB_ROW(Name, C1, C2, C3)                                                             \
  uint64_t Index##Name##W(const TbPieceList *w, const TbPieceList *b, int, int invert) {    \
    return ThreeW<C1, C2, C3>(w, b, invert);                                                 \
  }                                                                                          \
  uint64_t Index##Name##B(const TbPieceList *w, const TbPieceList *b, int, int invert) {    \
    return ThreeB<C1, C2, C3>(w, b, invert);                                                 \
  }

TB_ROW(Kpppk, P, P, P)
TB_ROW(Knppk, N, P, P)
TB_ROW(Knnpk, N, N, P)
TB_ROW(Knnnk, N, N, N)
TB_ROW(Kbppk, B, P, P)
TB_ROW(Kbnpk, B, N, P)
TB_ROW(Kbnnk, B, N, N)
TB_ROW(Kbbpk, B, B, P)
TB_ROW(Kbbnk, B, B, N)
TB_ROW(Kbbbk, B, B, B)
TB_ROW(Krppk, R, P, P)
TB_ROW(Krnpk, R, N, P)
TB_ROW(Krnnk, R, N, N)
TB_ROW(Krbpk, R, B, P)
TB_ROW(Krbnk, R, B, N)
TB_ROW(Krbbk, R, B, B)
TB_ROW(Krrpk, R, R, P)
TB_ROW(Krrnk, R, R, N)
TB_ROW(Krrbk, R, R, B)
TB_ROW(Krrrk, R, R, R)
TB_ROW(Kqppk, Q, P, P)
TB_ROW(Kqnpk, Q, N, P)
TB_ROW(Kqnnk, Q, N, N)
TB_ROW(Kqbpk, Q, B, P)
TB_ROW(Kqbnk, Q, B, N)
TB_ROW(Kqbbk, Q, B, B)
TB_ROW(Kqrpk, Q, R, P)
TB_ROW(Kqrnk, Q, R, N)
TB_ROW(Kqrbk, Q, R, B)
TB_ROW(Kqrrk, Q, R, R)
TB_ROW(Kqqpk, Q, Q, P)
TB_ROW(Kqqnk, Q, Q, N)
TB_ROW(Kqqbk, Q, Q, B)
TB_ROW(Kqqrk, Q, Q, R)
TB_ROW(Kqqqk, Q, Q, Q)

#undef TB_ROW
