// Index functions of the three-man tables: kpk (kind kPk) and a piece
// against the bare king (kind kAk).
#include "tablebases/tablebases.h"

namespace {

const int K = TB_KING_SLOT;

// kPk, White to move: the pawn against the black king.
uint64_t KindPkW(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(w->square[K], invert);
  const int kM = w->square[K] ^ m, kO = b->square[K] ^ m, p = w->square[TB_PAWN_SLOT] ^ m;
  const uint32_t pair = KingPairPawn[kM][kO];
  return uint32_t(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][pair]) +
         TbSqueezeRank<SQUEEZE_PAWN>(kO, kM, p);
}

// kPk, Black to move: the white pawn is free, seen from the turned frame.
uint64_t KindPkB(const TbPieceList *w, const TbPieceList *b, int invert) {
  const int m = TbPawnMask(b->square[K], invert) ^ TB_TURN;
  const int kM = b->square[K] ^ m, kO = w->square[K] ^ m, p = w->square[TB_PAWN_SLOT] ^ m;
  const uint32_t pair = KingPairPawn[kM][kO];
  return uint32_t(SingleOffsets[VARIANT_PAWN][SQUEEZE_FREE_PAWN][pair]) +
         TbSqueezeRank<SQUEEZE_FREE_PAWN>(kO, kM, p);
}

// kAk, White to move: the piece against the black king.
template <int A> uint64_t KindAkW(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(w->square[K], b->square[K]);
  const int kM = f(w->square[K]), kO = f(b->square[K]), a = f(w->square[TbSlotOf(A)]);
  const uint32_t pair = KingPairNoPawn[kM][kO];
  return uint32_t(SingleOffsets[VARIANT_PAWNLESS][A][pair]) + TbSqueezeRank<A>(kO, kM, a);
}

// kAk, Black to move: the mover has no men, so the piece is a plain digit.
template <int A> uint64_t KindAkB(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(b->square[K], w->square[K]);
  const int kM = f(b->square[K]), kO = f(w->square[K]), a = f(w->square[TbSlotOf(A)]);
  const uint32_t pair = KingPairNoPawn[kM][kO];
  return pair * 62u + (a - TbBelow(kM, a) - TbBelow(kO, a));
}

} // namespace

uint64_t IndexKpkW(const TbPieceList *w, const TbPieceList *b, int, int invert) {
  return KindPkW(w, b, invert);
}
uint64_t IndexKpkB(const TbPieceList *w, const TbPieceList *b, int, int invert) {
  return KindPkB(w, b, invert);
}
uint64_t IndexKnkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkW<SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKnkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkB<SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKbkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkW<SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKbkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkB<SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKrkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkW<SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKrkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkB<SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKqkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkW<SQUEEZE_QUEEN>(w, b);
}
uint64_t IndexKqkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkB<SQUEEZE_QUEEN>(w, b);
}
