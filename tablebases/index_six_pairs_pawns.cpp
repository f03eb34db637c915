// Index functions of the six-man tables with two men on each side and at
// least one pawn (kppkpp ... kqqkqp). The mover's men (kinds M1 >= M2, a pawn
// the lowest) are the first group, the other side's (O1 >= O2) the rest;
// tables with pawns on both sides add a region for en-passant captures.
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int P = SQUEEZE_PAWN, N = SQUEEZE_KNIGHT, B = SQUEEZE_BISHOP, R = SQUEEZE_ROOK,
          Q = SQUEEZE_QUEEN;

// The squares of one position in x' (mover's men m1, m2 and other men o1,
// o2 each in kind order, like men ascending).
struct Placement {
  int kM, kO, m1, m2, o1, o2;
};

// The en-passant regions; e is the target square. The mover's pawns move up
// in White's members and down in Black's.
template <int M1, int O1, bool BLACK_MOVES>
uint64_t EnPassant(const Placement &s, uint64_t pairU, int e) {
  const int kM = s.kM, kO = s.kO;
  if constexpr (!BLACK_MOVES && M1 == P) {
    // Two pawns each side: the lower mover pawn captures when it can; the
    // other one's number joins the code.
    const int w1 = s.m1, w2 = s.m2, moved = e - 8, o = s.o1 == moved ? s.o2 : s.o1;
    const uint64_t y = o - 8 - TbLt(o, moved, e, e + 8, w1, w2);
    uint64_t code;
    if (e == w1 + 7 && FileOf(w1) != 0)
      code = (FileOf(w1) - 1) + TB_EP_CODES * (w2 - TbLt(w2, e, e + 8) - 10);
    else if (e == w1 + 9 && FileOf(w1) != 7)
      code = (FileOf(w1) + 7) + TB_EP_CODES * (w2 - TbLt(w2, e, e + 8) - 10);
    else if (e == w2 + 7 && FileOf(w2) != 0)
      code = (FileOf(w2) - 1) + TB_EP_CODES * uint64_t(w1 - 8);
    else
      code = (FileOf(w2) + 7) + TB_EP_CODES * uint64_t(w1 - 8);
    const uint64_t normal = uint64_t(PairTotal[VARIANT_PAWN][P][P]) * 1035;
    return normal + pairU * 26488 + y * 616 + code;
  } else if constexpr (!BLACK_MOVES && O1 == P) {
    // A piece and a pawn against two pawns: the piece keeps its number.
    const int a = s.m1, w = s.m2, moved = e - 8, o = s.o1 == moved ? s.o2 : s.o1;
    const uint64_t normal = uint64_t(PairTotal[VARIANT_PAWN][M1][P]) * 1081;
    return normal +
           (uint64_t(SingleOffsets[VARIANT_PAWN][M1][pairU]) + TbRank<M1>(kO, kM, a)) * 616 +
           TbEpCodeUp(w, e) + TB_EP_CODES * (o - 8 - TbLt(o, moved, w, e, e + 8));
  } else if constexpr (M1 == P) {
    // Black's two pawns against a piece and a pawn: the white piece a digit.
    const int p1 = s.m1, p2 = s.m2, a = s.o1, moved = e + 8;
    const uint64_t da = a - TbLt(a, kM, kO, moved, p1, p2, e, e - 8);
    uint64_t code;
    if (p1 == e + 9 && FileOf(p1) != 0)
      code = (FileOf(p1) - 1) + TB_EP_CODES * uint64_t(p2 - 12);
    else if (p1 == e + 7 && FileOf(p1) != 7)
      code = (FileOf(p1) + 7) + TB_EP_CODES * uint64_t(p2 - 12);
    else if (p2 == e + 9 && FileOf(p2) != 0)
      code = (FileOf(p2) - 1) + TB_EP_CODES * (p1 - TbLt(p1, e, e - 8) - 8);
    else
      code = (FileOf(p2) + 7) + TB_EP_CODES * (p1 - TbLt(p1, e, e - 8) - 8);
    const uint64_t normal = uint64_t(PairTotal[VARIANT_PAWN][P][P]) * 2714;
    return normal + pairU * 35112 + da * 616 + code;
  } else {
    // A piece and a pawn each: the mover's piece keeps its number, the other
    // piece is a digit of 57 squares.
    const int a = s.m1, p = s.m2, b = s.o1, moved = BLACK_MOVES ? e + 8 : e - 8;
    const int start = BLACK_MOVES ? e - 8 : e + 8;
    const uint64_t db = b - TbLt(b, kM, kO, a, p, moved, e, start);
    const uint64_t code = BLACK_MOVES ? TbEpCodeDown(p, e) : TbEpCodeUp(p, e);
    const uint64_t normal = uint64_t(PairTotal[VARIANT_PAWN][M1][P]) * 2773;
    return normal +
           (uint64_t(SingleOffsets[VARIANT_PAWN][M1][pairU]) + TbRank<M1>(kO, kM, a)) * 798 +
           db * TB_EP_CODES + code;
  }
}

template <int M1, int M2, int O1, int O2, bool BLACK_MOVES>
uint64_t TwoTwo(const TbPieceList *mover, const TbPieceList *other, int ep, int invert) {
  constexpr int MOVER_PAWNS = (M1 == P) + (M2 == P);
  // 1. Normalise: the mover's king on files a-d, White's pawns moving up.
  const int m = TbPawnMask(mover->square[K], invert);
  Placement s;
  s.kM = mover->square[K] ^ m;
  s.kO = other->square[K] ^ m;
  TbMen2<O1, O2>(other, {m, 0}, s.o1, s.o2);
  if constexpr (M2 == P && O2 == P) {
    if (ep != TB_NO_EP) {
      const uint64_t pairU = KingPairPawn[s.kM][s.kO];
      if (pairU == KING_PAIR_NONE) return TB_INDEX_NONE;
      TbMen2<M1, M2>(mover, {m, 0}, s.m1, s.m2);
      return EnPassant<M1, O1, BLACK_MOVES>(s, pairU, ep ^ m);
    }
  }
  // 2. Black's pawns move up in the turned frame of the king pair and the
  //    first group.
  const int t = BLACK_MOVES && M2 == P ? TB_TURN : 0;
  const int tM = s.kM ^ t, tO = s.kO ^ t;
  const uint64_t pair = KingPairPawn[tM][tO];
  if (pair == KING_PAIR_NONE) return TB_INDEX_NONE;
  int t1, t2;
  TbMen2<M1, M2>(mover, {m ^ t, 0}, t1, t2);
  const uint64_t first =
      uint64_t(PairOffsets[VARIANT_PAWN][M1][M2][pair]) + TbNumber2<M1, M2>(tO, tM, t1, t2);
  // 3. The rest in x': pawns first, skipping the mover's pawns only; then
  //    pieces, skipping every man placed before them, the lower kind first.
  const int kM = s.kM, kO = s.kO, m1 = t1 ^ t, m2 = t2 ^ t, o1 = s.o1, o2 = s.o2;
  auto pawnsBelow = [&](int x) { return (M1 == P ? TbLt(x, m1) : 0) + (M2 == P ? TbLt(x, m2) : 0); };
  constexpr uint64_t PAWN_SQUARES = 48 - MOVER_PAWNS;
  if constexpr (O1 == P) {
    const uint64_t rest = PAWN_SQUARES * (PAWN_SQUARES - 1) / 2;
    return first * rest + TbComb2(o1 - 8 - pawnsBelow(o1), o2 - 8 - pawnsBelow(o2));
  } else if constexpr (O2 == P) {
    const uint64_t y = o2 - 8 - pawnsBelow(o2), d = o1 - TbLt(o1, kM, kO, m1, m2, o2);
    return first * (PAWN_SQUARES * 59) + y * 59 + d;
  } else if constexpr (O1 == O2) {
    return first * 1770 + TbComb2(o1 - TbLt(o1, kM, kO, m1, m2), o2 - TbLt(o2, kM, kO, m1, m2));
  } else {
    const uint64_t d1 = o2 - TbLt(o2, kM, kO, m1, m2), d2 = o1 - TbLt(o1, kM, kO, m1, m2, o2);
    return first * 3540 + d1 * 59 + d2;
  }
}

template <int W1, int W2, int B1, int B2>
uint64_t TwoTwoW(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  return TwoTwo<W1, W2, B1, B2, false>(w, b, ep, invert);
}

// A symmetric table's Black member is its White member on the lists handed
// over the other way, the colour flag negated.
template <int W1, int W2, int B1, int B2>
uint64_t TwoTwoB(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  if constexpr (W1 == B1 && W2 == B2)
    return TwoTwo<W1, W2, B1, B2, false>(b, w, ep, 1 - invert);
  else
    return TwoTwo<B1, B2, W1, W2, true>(b, w, ep, invert);
}

} // namespace

// One catalogue row: White's kinds, then Black's.
#define TB_ROW(Name, W1, W2, B1, B2)                                                         \
  uint64_t Index##Name##W(const TbPieceList *w, const TbPieceList *b, int ep, int invert) { \
    return TwoTwoW<W1, W2, B1, B2>(w, b, ep, invert);                                        \
  }                                                                                          \
  uint64_t Index##Name##B(const TbPieceList *w, const TbPieceList *b, int ep, int invert) { \
    return TwoTwoB<W1, W2, B1, B2>(w, b, ep, invert);                                        \
  }

TB_ROW(Kppkpp, P, P, P, P)
TB_ROW(Knpkpp, N, P, P, P)
TB_ROW(Knpknp, N, P, N, P)
TB_ROW(Knnkpp, N, N, P, P)
TB_ROW(Knnknp, N, N, N, P)
TB_ROW(Kbpkpp, B, P, P, P)
TB_ROW(Kbpknp, B, P, N, P)
TB_ROW(Kbpknn, B, P, N, N)
TB_ROW(Kbpkbp, B, P, B, P)
TB_ROW(Kbnkpp, B, N, P, P)
TB_ROW(Kbnknp, B, N, N, P)
TB_ROW(Kbnkbp, B, N, B, P)
TB_ROW(Kbbkpp, B, B, P, P)
TB_ROW(Kbbknp, B, B, N, P)
TB_ROW(Kbbkbp, B, B, B, P)
TB_ROW(Krpkpp, R, P, P, P)
TB_ROW(Krpknp, R, P, N, P)
TB_ROW(Krpknn, R, P, N, N)
TB_ROW(Krpkbp, R, P, B, P)
TB_ROW(Krpkbn, R, P, B, N)
TB_ROW(Krpkbb, R, P, B, B)
TB_ROW(Krpkrp, R, P, R, P)
TB_ROW(Krnkpp, R, N, P, P)
TB_ROW(Krnknp, R, N, N, P)
TB_ROW(Krnkbp, R, N, B, P)
TB_ROW(Krnkrp, R, N, R, P)
TB_ROW(Krbkpp, R, B, P, P)
TB_ROW(Krbknp, R, B, N, P)
TB_ROW(Krbkbp, R, B, B, P)
TB_ROW(Krbkrp, R, B, R, P)
TB_ROW(Krrkpp, R, R, P, P)
TB_ROW(Krrknp, R, R, N, P)
TB_ROW(Krrkbp, R, R, B, P)
TB_ROW(Krrkrp, R, R, R, P)
TB_ROW(Kqpkpp, Q, P, P, P)
TB_ROW(Kqpknp, Q, P, N, P)
TB_ROW(Kqpknn, Q, P, N, N)
TB_ROW(Kqpkbp, Q, P, B, P)
TB_ROW(Kqpkbn, Q, P, B, N)
TB_ROW(Kqpkbb, Q, P, B, B)
TB_ROW(Kqpkrp, Q, P, R, P)
TB_ROW(Kqpkrn, Q, P, R, N)
TB_ROW(Kqpkrb, Q, P, R, B)
TB_ROW(Kqpkrr, Q, P, R, R)
TB_ROW(Kqpkqp, Q, P, Q, P)
TB_ROW(Kqnkpp, Q, N, P, P)
TB_ROW(Kqnknp, Q, N, N, P)
TB_ROW(Kqnkbp, Q, N, B, P)
TB_ROW(Kqnkrp, Q, N, R, P)
TB_ROW(Kqnkqp, Q, N, Q, P)
TB_ROW(Kqbkpp, Q, B, P, P)
TB_ROW(Kqbknp, Q, B, N, P)
TB_ROW(Kqbkbp, Q, B, B, P)
TB_ROW(Kqbkrp, Q, B, R, P)
TB_ROW(Kqbkqp, Q, B, Q, P)
TB_ROW(Kqrkpp, Q, R, P, P)
TB_ROW(Kqrknp, Q, R, N, P)
TB_ROW(Kqrkbp, Q, R, B, P)
TB_ROW(Kqrkrp, Q, R, R, P)
TB_ROW(Kqrkqp, Q, R, Q, P)
TB_ROW(Kqqkpp, Q, Q, P, P)
TB_ROW(Kqqknp, Q, Q, N, P)
TB_ROW(Kqqkbp, Q, Q, B, P)
TB_ROW(Kqqkrp, Q, Q, R, P)
TB_ROW(Kqqkqp, Q, Q, Q, P)

#undef TB_ROW
