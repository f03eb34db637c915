// Index functions of the four-man tables with a pawn: kpkp (kind kPkP), a
// piece against a pawn (kAkP), two pawns (kPPk) and a piece with a pawn
// (kAPk) against the bare king.
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;
const int P = TB_PAWN_SLOT;

// kPkP, White to move; with an en-passant capture the index lies in the
// region behind the normal indices.
uint64_t KindPkPW(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  const int m = TbPawnMask(w->square[K], invert);
  const int kM = w->square[K] ^ m, kO = b->square[K] ^ m;
  const int wp = w->square[P] ^ m, bp = b->square[P] ^ m;
  const uint32_t pair = KingPairPawn[kM][kO];
  if (ep != TB_NO_EP)
    return uint32_t(SingleTotal[VARIANT_PAWN][SQUEEZE_PAWN]) * 47u + pair * TB_EP_CODES +
           TbEpCodeUp(wp, ep ^ m);
  return (uint32_t(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][pair]) +
          TbSqueezeRank<SQUEEZE_PAWN>(kO, kM, wp)) * 47u +
         (bp - 8 - TbBelow(wp, bp));
}

// kPkP, Black to move: the king pair and the black pawn's number from the
// turned frame, the white pawn's digit and the en-passant code from x'.
uint64_t KindPkPB(const TbPieceList *w, const TbPieceList *b, int ep, int invert) {
  const int m = TbPawnMask(b->square[K], invert);
  const int kM = b->square[K] ^ m, kO = w->square[K] ^ m;
  const int bp = b->square[P] ^ m, wp = w->square[P] ^ m;
  if (ep != TB_NO_EP)
    return uint32_t(SingleTotal[VARIANT_PAWN][SQUEEZE_PAWN]) * 47u +
           uint32_t(KingPairPawn[kM][kO]) * TB_EP_CODES + TbEpCodeDown(bp, ep ^ m);
  const int t = TB_TURN;
  const uint32_t pair = KingPairPawn[kM ^ t][kO ^ t];
  return (uint32_t(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][pair]) +
          TbSqueezeRank<SQUEEZE_PAWN>(kO ^ t, kM ^ t, bp ^ t)) * 47u +
         (wp - 8 - TbBelow(bp, wp));
}

// kAkP, White to move: the piece numbered, the black pawn a digit of 48.
template <int A> uint64_t KindAkPW(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(w->square[K], invert);
  const int kM = w->square[K] ^ m, kO = b->square[K] ^ m;
  const int a = w->square[TbSlotOf(A)] ^ m, bp = b->square[P] ^ m;
  const uint32_t pair = KingPairPawn[kM][kO];
  return (uint32_t(SingleOffsets[VARIANT_PAWN][A][pair]) + TbSqueezeRank<A>(kO, kM, a)) * 48u +
         uint32_t(bp - 8);
}

// kAkP, Black to move: the black pawn numbered in the turned frame, the
// white piece a digit of 61.
template <int A> uint64_t KindAkPB(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(b->square[K], invert);
  const int kM = b->square[K] ^ m, kO = w->square[K] ^ m;
  const int bp = b->square[P] ^ m, a = w->square[TbSlotOf(A)] ^ m;
  const int t = TB_TURN;
  const uint32_t pair = KingPairPawn[kM ^ t][kO ^ t];
  return (uint32_t(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][pair]) +
          TbSqueezeRank<SQUEEZE_PAWN>(kO ^ t, kM ^ t, bp ^ t)) * 61u +
         (a - TbBelow(kM, a) - TbBelow(kO, a) - TbBelow(bp, a));
}

// kPPk, White to move: the two pawns as one combination.
uint64_t KindPPkW(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(w->square[K], invert);
  const int kM = w->square[K] ^ m, kO = b->square[K] ^ m;
  const int p1 = w->square[P] ^ m, p2 = w->square[P + 1] ^ m;
  const int lo = p1 < p2 ? p1 : p2, hi = p1 < p2 ? p2 : p1;
  const uint32_t pair = KingPairPawn[kM][kO];
  return uint32_t(PairOffsets[VARIANT_PAWN][SQUEEZE_PAWN][SQUEEZE_PAWN][pair]) +
         TbSqueezeRank<SQUEEZE_PAWN>(kO, kM, lo) +
         TbBinom2(TbSqueezeRank<SQUEEZE_PAWN>(kO, kM, hi));
}

// kPPk, Black to move: both white pawns free, everything in the turned frame.
uint64_t KindPPkB(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(b->square[K], invert) ^ TB_TURN;
  const int kM = b->square[K] ^ m, kO = w->square[K] ^ m;
  const int p1 = w->square[P] ^ m, p2 = w->square[P + 1] ^ m;
  const int lo = p1 < p2 ? p1 : p2, hi = p1 < p2 ? p2 : p1;
  const uint32_t pair = KingPairPawn[kM][kO];
  return uint32_t(PairOffsets[VARIANT_PAWN][SQUEEZE_FREE_PAWN][SQUEEZE_FREE_PAWN][pair]) +
         TbSqueezeRank<SQUEEZE_FREE_PAWN>(kO, kM, lo) +
         TbBinom2(TbSqueezeRank<SQUEEZE_FREE_PAWN>(kO, kM, hi));
}

// kAPk, White to move: piece and pawn as one combination, the pawn the low
// digit.
template <int A> uint64_t KindAPkW(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(w->square[K], invert);
  const int kM = w->square[K] ^ m, kO = b->square[K] ^ m;
  const int a = w->square[TbSlotOf(A)] ^ m, p = w->square[P] ^ m;
  const uint32_t pair = KingPairPawn[kM][kO];
  return uint32_t(PairOffsets[VARIANT_PAWN][A][SQUEEZE_PAWN][pair]) +
         TbSqueezeRank<SQUEEZE_PAWN>(kO, kM, p) +
         TbSqueezeRank<A>(kO, kM, a) * TbSqueezeSpan<SQUEEZE_PAWN>(kO, kM);
}

// kAPk, Black to move: the free white pawn numbered in the turned frame, the
// piece a digit of 61.
template <int A> uint64_t KindAPkB(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(b->square[K], invert);
  const int kM = b->square[K] ^ m, kO = w->square[K] ^ m;
  const int p = w->square[P] ^ m, a = w->square[TbSlotOf(A)] ^ m;
  const int t = TB_TURN;
  const uint32_t pair = KingPairPawn[kM ^ t][kO ^ t];
  return (uint32_t(SingleOffsets[VARIANT_PAWN][SQUEEZE_FREE_PAWN][pair]) +
          TbSqueezeRank<SQUEEZE_FREE_PAWN>(kO ^ t, kM ^ t, p ^ t)) * 61u +
         (a - TbBelow(kM, a) - TbBelow(kO, a) - TbBelow(p, a));
}

} // namespace

uint64_t IndexKpkpW(const TbPieceList *w, const TbPieceList *b, int ep, int inv) {
  return KindPkPW(w, b, ep, inv);
}
uint64_t IndexKpkpB(const TbPieceList *w, const TbPieceList *b, int ep, int inv) {
  return KindPkPB(w, b, ep, inv);
}
uint64_t IndexKnkpW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPW<SQUEEZE_KNIGHT>(w, b, inv);
}
uint64_t IndexKnkpB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPB<SQUEEZE_KNIGHT>(w, b, inv);
}
uint64_t IndexKbkpW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPW<SQUEEZE_BISHOP>(w, b, inv);
}
uint64_t IndexKbkpB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPB<SQUEEZE_BISHOP>(w, b, inv);
}
uint64_t IndexKrkpW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPW<SQUEEZE_ROOK>(w, b, inv);
}
uint64_t IndexKrkpB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPB<SQUEEZE_ROOK>(w, b, inv);
}
uint64_t IndexKqkpW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPW<SQUEEZE_QUEEN>(w, b, inv);
}
uint64_t IndexKqkpB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAkPB<SQUEEZE_QUEEN>(w, b, inv);
}
uint64_t IndexKppkW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindPPkW(w, b, inv);
}
uint64_t IndexKppkB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindPPkB(w, b, inv);
}
uint64_t IndexKnpkW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkW<SQUEEZE_KNIGHT>(w, b, inv);
}
uint64_t IndexKnpkB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkB<SQUEEZE_KNIGHT>(w, b, inv);
}
uint64_t IndexKbpkW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkW<SQUEEZE_BISHOP>(w, b, inv);
}
uint64_t IndexKbpkB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkB<SQUEEZE_BISHOP>(w, b, inv);
}
uint64_t IndexKrpkW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkW<SQUEEZE_ROOK>(w, b, inv);
}
uint64_t IndexKrpkB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkB<SQUEEZE_ROOK>(w, b, inv);
}
uint64_t IndexKqpkW(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkW<SQUEEZE_QUEEN>(w, b, inv);
}
uint64_t IndexKqpkB(const TbPieceList *w, const TbPieceList *b, int, int inv) {
  return KindAPkB<SQUEEZE_QUEEN>(w, b, inv);
}
