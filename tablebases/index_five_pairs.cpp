// Index functions of the five-man tables with two white men against one black
// man (kppkp ... kqqkq). The white pair has kinds C1 >= C2 (a pawn is the
// lowest kind), the black man kind X; the shape of the pair (two pawns, a
// piece and a pawn, two like or two unlike pieces) and whether the black man
// is a pawn decide the formula, the kinds only the tables read.
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int P = SQUEEZE_PAWN, N = SQUEEZE_KNIGHT, B = SQUEEZE_BISHOP, R = SQUEEZE_ROOK,
          Q = SQUEEZE_QUEEN;

template <int C1, int C2, int X> struct Material {
  static constexpr bool PAWNS = C1 == P || C2 == P || X == P;
  static constexpr int VARIANT = PAWNS ? VARIANT_PAWN : VARIANT_PAWNLESS;
  static constexpr int WHITE_PAWNS = (C1 == P) + (C2 == P);
  // With an en-passant capture: pawns on both sides.
  static constexpr bool EP = X == P && C2 == P;
};

uint64_t KingPair(bool pawns, int kM, int kO) {
  return uint64_t(pawns ? KingPairPawn[kM][kO] : KingPairNoPawn[kM][kO]);
}

// White to move with an en-passant capture: the region behind the normal
// indices. e is the target square, bp the black pawn that passed over it.
template <int C1> uint64_t EnPassantW(uint64_t pair, int kM, int kO, int x1, int x2, int bp, int e) {
  if constexpr (C1 == P) {
    // Two pawns: the lower one captures when it can.
    const bool low = (x1 + 7 == e && FileOf(x1) != 0) || (x1 + 9 == e && FileOf(x1) != 7);
    const int cap = low ? x1 : x2, other = low ? x2 : x1;
    const uint64_t normal = uint64_t(PairTotal[VARIANT_PAWN][P][P]) * 46;
    return normal + pair * 616 + TbEpCodeUp(cap, e) +
           TB_EP_CODES * (other - 8 - TbLt(other, cap, bp, e, e + 8));
  } else {
    // The piece keeps its own number; the black pawn stands below e.
    const uint64_t normal = uint64_t(PairTotal[VARIANT_PAWN][C1][P]) * 47;
    return normal +
           (uint64_t(SingleOffsets[VARIANT_PAWN][C1][pair]) + TbRank<C1>(kO, kM, x1)) * TB_EP_CODES +
           TbEpCodeUp(x2, e);
  }
}

// White to move: the white pair is the first group, the black man a digit.
template <int C1, int C2, int X>
uint64_t TwoOneW(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  typedef Material<C1, C2, X> M;
  const TbPawnlessFrame f = TbFrameOf<M::PAWNS>(w->square[K], b->square[K], invert);
  const int kM = f(w->square[K]), kO = f(b->square[K]), x = f(b->square[TbSlotOf(X)]);
  int x1, x2;
  TbMen2<C1, C2>(w, f, x1, x2);
  const uint64_t pair = KingPair(M::PAWNS, kM, kO);
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  if constexpr (M::EP) {
    if (ep != TB_NO_EP) return EnPassantW<C1>(pair, kM, kO, x1, x2, x, ep ^ f.mask);
  }
  const uint64_t first = uint64_t(PairOffsets[M::VARIANT][C1][C2][pair]) + TbNumber2<C1, C2>(kO, kM, x1, x2);
  // A black pawn skips only the white pawns; a black piece every man.
  if constexpr (X == P) {
    const uint64_t below = (C1 == P ? TbLt(x, x1) : 0) + (C2 == P ? TbLt(x, x2) : 0);
    return first * (48 - M::WHITE_PAWNS) + (x - 8 - below);
  } else {
    return first * 60 + (x - TbLt(x, kM, kO, x1, x2));
  }
}

// Black to move with an en-passant capture: the white pawn on e + 8 has just
// moved; the black pawn bp captures.
template <int C1> uint64_t EnPassantB(uint64_t pairU, int kM, int kO, int x1, int x2, int bp, int e) {
  if constexpr (C1 == P) {
    const bool lowMoved = x1 == e + 8;
    const int moved = lowMoved ? x1 : x2, other = lowMoved ? x2 : x1;
    const uint64_t normal = uint64_t(SingleTotal[VARIANT_PAWN][P]) * 1081;
    return normal + pairU * 616 + TbEpCodeDown(bp, e) +
           TB_EP_CODES * (other - 8 - TbLt(other, moved, bp, e, e - 8));
  } else {
    // x1 the white piece, x2 the white pawn; the piece over 58 squares.
    const uint64_t normal = uint64_t(SingleTotal[VARIANT_PAWN][P]) * 2820;
    return normal + pairU * 812 + TB_EP_CODES * (x1 - TbLt(x1, kM, kO, x2, bp, e, e - 8)) +
           TbEpCodeDown(bp, e);
  }
}

// Black to move: the black man is the first group (seen from the turned
// frame when it is a pawn), the white pair the rest.
template <int C1, int C2, int X>
uint64_t TwoOneB(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  typedef Material<C1, C2, X> M;
  const TbPawnlessFrame f = TbFrameOf<M::PAWNS>(b->square[K], w->square[K], invert);
  const int kM = f(b->square[K]), kO = f(w->square[K]), x = f(b->square[TbSlotOf(X)]);
  int x1, x2;
  TbMen2<C1, C2>(w, f, x1, x2);
  if constexpr (M::EP) {
    if (ep != TB_NO_EP) {
      const uint64_t pairU = KingPair(true, kM, kO);
      if (pairU == KING_PAIR_NONE) return TB_INDEX_NONE;
      return EnPassantB<C1>(pairU, kM, kO, x1, x2, x, ep ^ f.mask);
    }
  }
  const int t = X == P ? TB_TURN : 0;
  const uint64_t pair = KingPair(M::PAWNS, kM ^ t, kO ^ t);
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  const uint64_t first = uint64_t(SingleOffsets[M::VARIANT][X][pair]) + TbRank<X>(kO ^ t, kM ^ t, x ^ t);
  // White pawns skip a black pawn only; white pieces every man placed before.
  const uint64_t bp = X == P ? 1 : 0;
  if constexpr (C1 == P) {
    const uint64_t y1 = x1 - 8 - bp * TbLt(x1, x), y2 = x2 - 8 - bp * TbLt(x2, x);
    return first * (X == P ? 1081 : 1128) + TbComb2(y1, y2);
  } else if constexpr (C2 == P) {
    const uint64_t da = x1 - TbLt(x1, kM, kO, x, x2), dp = x2 - 8 - bp * TbLt(x2, x);
    return first * (60 * (48 - bp)) + da * (48 - bp) + dp;
  } else if constexpr (C1 == C2) {
    return first * 1830 + TbComb2(x1 - TbLt(x1, kM, kO, x), x2 - TbLt(x2, kM, kO, x));
  } else {
    return first * 3660 + (x1 - TbLt(x1, kM, kO, x)) * 60 + (x2 - TbLt(x2, kM, kO, x, x1));
  }
}

} // namespace

// One catalogue row: the white pair's kinds, then the black man's kind.
#define TB_ROW(Name, C1, C2, X)                                                               \
  uint64_t Index##Name##W(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {  \
    return TwoOneW<C1, C2, X>(w, b, ep, invert);                                              \
  }                                                                                           \
  uint64_t Index##Name##B(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {  \
    return TwoOneB<C1, C2, X>(w, b, ep, invert);                                              \
  }

TB_ROW(Kppkp, P, P, P)
TB_ROW(Kppkn, P, P, N)
TB_ROW(Kppkb, P, P, B)
TB_ROW(Kppkr, P, P, R)
TB_ROW(Kppkq, P, P, Q)
TB_ROW(Knpkp, N, P, P)
TB_ROW(Knpkn, N, P, N)
TB_ROW(Knpkb, N, P, B)
TB_ROW(Knpkr, N, P, R)
TB_ROW(Knpkq, N, P, Q)
TB_ROW(Knnkp, N, N, P)
TB_ROW(Knnkn, N, N, N)
TB_ROW(Knnkb, N, N, B)
TB_ROW(Knnkr, N, N, R)
TB_ROW(Knnkq, N, N, Q)
TB_ROW(Kbpkp, B, P, P)
TB_ROW(Kbpkn, B, P, N)
TB_ROW(Kbpkb, B, P, B)
TB_ROW(Kbpkr, B, P, R)
TB_ROW(Kbpkq, B, P, Q)
TB_ROW(Kbnkp, B, N, P)
TB_ROW(Kbnkn, B, N, N)
TB_ROW(Kbnkb, B, N, B)
TB_ROW(Kbnkr, B, N, R)
TB_ROW(Kbnkq, B, N, Q)
TB_ROW(Kbbkp, B, B, P)
TB_ROW(Kbbkn, B, B, N)
TB_ROW(Kbbkb, B, B, B)
TB_ROW(Kbbkr, B, B, R)
TB_ROW(Kbbkq, B, B, Q)
TB_ROW(Krpkp, R, P, P)
TB_ROW(Krpkn, R, P, N)
TB_ROW(Krpkb, R, P, B)
TB_ROW(Krpkr, R, P, R)
TB_ROW(Krpkq, R, P, Q)
TB_ROW(Krnkp, R, N, P)
TB_ROW(Krnkn, R, N, N)
TB_ROW(Krnkb, R, N, B)
TB_ROW(Krnkr, R, N, R)
TB_ROW(Krnkq, R, N, Q)
TB_ROW(Krbkp, R, B, P)
TB_ROW(Krbkn, R, B, N)
TB_ROW(Krbkb, R, B, B)
TB_ROW(Krbkr, R, B, R)
TB_ROW(Krbkq, R, B, Q)
TB_ROW(Krrkp, R, R, P)
TB_ROW(Krrkn, R, R, N)
TB_ROW(Krrkb, R, R, B)
TB_ROW(Krrkr, R, R, R)
TB_ROW(Krrkq, R, R, Q)
TB_ROW(Kqpkp, Q, P, P)
TB_ROW(Kqpkn, Q, P, N)
TB_ROW(Kqpkb, Q, P, B)
TB_ROW(Kqpkr, Q, P, R)
TB_ROW(Kqpkq, Q, P, Q)
TB_ROW(Kqnkp, Q, N, P)
TB_ROW(Kqnkn, Q, N, N)
TB_ROW(Kqnkb, Q, N, B)
TB_ROW(Kqnkr, Q, N, R)
TB_ROW(Kqnkq, Q, N, Q)
TB_ROW(Kqbkp, Q, B, P)
TB_ROW(Kqbkn, Q, B, N)
TB_ROW(Kqbkb, Q, B, B)
TB_ROW(Kqbkr, Q, B, R)
TB_ROW(Kqbkq, Q, B, Q)
TB_ROW(Kqrkp, Q, R, P)
TB_ROW(Kqrkn, Q, R, N)
TB_ROW(Kqrkb, Q, R, B)
TB_ROW(Kqrkr, Q, R, R)
TB_ROW(Kqrkq, Q, R, Q)
TB_ROW(Kqqkp, Q, Q, P)
TB_ROW(Kqqkn, Q, Q, N)
TB_ROW(Kqqkb, Q, Q, B)
TB_ROW(Kqqkr, Q, Q, R)
TB_ROW(Kqqkq, Q, Q, Q)

#undef TB_ROW
