// Index functions of the pawnless four-man tables: one piece each side
// (kinds kAkA and kAkB), two like pieces (kAAk) and two unlike pieces (kABk)
// against the bare king.
#include "tablebases/tablebases.h"

namespace {

// K is the king's slot in each TbPieceList's square array. Every function here reads both kings
// through it.
const int K = TB_KING_SLOT;

// kAkB (kAkA when A = B), White to move: the white piece numbered, the
// black one a digit of 61.
template <int A, int B> uint64_t KindAkBW(const TbPieceList *w, const TbPieceList *b) {
  // The frame is chosen from the two kings alone, with White's king as the mover. Every square is
  // mapped through it before being numbered.
  const TbPawnlessFrame f = TbPawnlessNormalise(w->square[K], b->square[K]);
  const int kM = f(w->square[K]), kO = f(b->square[K]);
  // TbSlotOf(A) is read from White's list and TbSlotOf(B) from Black's. When A equals B, this is
  // the same slot in two different lists.
  const int a = f(w->square[TbSlotOf(A)]), x = f(b->square[TbSlotOf(B)]);
  const uint32_t pair = KingPairNoPawn[kM][kO];
  // White's piece, ranked against the kings and added to its king pair's offset, forms the high
  // part. Black's piece, less the TbBelow terms for the three other men, is the low digit of radix
  // 61. A high part of 5 and a digit of 10 give 5 * 61 + 10 = 315.
  return (uint32_t(SingleOffsets[VARIANT_PAWNLESS][A][pair]) + TbSqueezeRank<A>(kO, kM, a)) * 61u +
         (x - TbBelow(kM, x) - TbBelow(kO, x) - TbBelow(a, x));
}

// kAkB, Black to move: the black piece numbered, the white one the digit.
template <int A, int B> uint64_t KindAkBB(const TbPieceList *w, const TbPieceList *b) {
  // Black is the mover here, so Black's king fixes the frame and kM holds it. The white piece is
  // still mapped through this same frame.
  const TbPawnlessFrame f = TbPawnlessNormalise(b->square[K], w->square[K]);
  const int kM = f(b->square[K]), kO = f(w->square[K]);
  const int a = f(w->square[TbSlotOf(A)]), x = f(b->square[TbSlotOf(B)]);
  const uint32_t pair = KingPairNoPawn[kM][kO];
  // This is KindAkBW with the colours exchanged: the black piece of kind B is ranked and offset,
  // and the white piece becomes the digit of 61.
  return (uint32_t(SingleOffsets[VARIANT_PAWNLESS][B][pair]) + TbSqueezeRank<B>(kO, kM, x)) * 61u +
         (a - TbBelow(kM, a) - TbBelow(kO, a) - TbBelow(x, a));
}

// kAAk, White to move: the two pieces as one combination.
template <int A> uint64_t KindAAkW(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(w->square[K], b->square[K]);
  const int kM = f(w->square[K]), kO = f(b->square[K]);
  // The two like pieces sit in consecutive slots starting at TbSlotOf(A).
  const int a1 = f(w->square[TbSlotOf(A)]), a2 = f(w->square[TbSlotOf(A) + 1]);
  // Sorting makes the index independent of which slot holds which piece. It also gives the lo < hi
  // order the combination below relies on.
  const int lo = a1 < a2 ? a1 : a2, hi = a1 < a2 ? a2 : a1;
  const uint32_t pair = KingPairNoPawn[kM][kO];
  // This is a combination number: lo's rank plus TbBinom2 of hi's rank. If TbBinom2(n) is binom(n,
  // 2), ranks 2 and 5 give 2 + 10 = 12.
  return uint32_t(PairOffsets[VARIANT_PAWNLESS][A][A][pair]) + TbSqueezeRank<A>(kO, kM, lo) +
         TbBinom2(TbSqueezeRank<A>(kO, kM, hi));
}

// kAAk, Black to move: the pieces as one digit of binom(62, 2).
template <int A> uint64_t KindAAkB(const TbPieceList *w, const TbPieceList *b) {
  // With Black to move, the frame follows Black's bare king, and both white pieces are mapped into
  // it.
  const TbPawnlessFrame f = TbPawnlessNormalise(b->square[K], w->square[K]);
  const int kM = f(b->square[K]), kO = f(w->square[K]);
  const int a1 = f(w->square[TbSlotOf(A)]), a2 = f(w->square[TbSlotOf(A) + 1]);
  const int lo = a1 < a2 ? a1 : a2, hi = a1 < a2 ? a2 : a1;
  const uint32_t pair = KingPairNoPawn[kM][kO];
  // No offset table is used: each king pair owns a block of 1891 = 62 * 61 / 2 codes, so pair 3
  // starts at 5673. Each piece skips only the kings; the combination already keeps the two pieces
  // apart.
  return pair * 1891u + (lo - TbBelow(kM, lo) - TbBelow(kO, lo)) +
         TbBinom2(hi - TbBelow(kM, hi) - TbBelow(kO, hi));
}

// kABk, White to move: the lower kind is the low digit of the combination.
template <int A, int B> uint64_t KindABkW(const TbPieceList *w, const TbPieceList *b) {
  const TbPawnlessFrame f = TbPawnlessNormalise(w->square[K], b->square[K]);
  const int kM = f(w->square[K]), kO = f(b->square[K]);
  // Both pieces come from White's list: a is the higher kind A, and x is the lower kind B.
  const int a = f(w->square[TbSlotOf(A)]), x = f(w->square[TbSlotOf(B)]);
  const uint32_t pair = KingPairNoPawn[kM][kO];
  // This is a mixed radix. x's rank is the low digit, and a's rank is scaled by TbSqueezeSpan<B>
  // for this king pair. That span must exceed every rank of x for the codes to stay distinct.
  return uint32_t(PairOffsets[VARIANT_PAWNLESS][A][B][pair]) + TbSqueezeRank<B>(kO, kM, x) +
         TbSqueezeRank<A>(kO, kM, a) * TbSqueezeSpan<B>(kO, kM);
}

// kABk, Black to move: the higher piece a digit of 62, the lower one of 61.
template <int A, int B> uint64_t KindABkB(const TbPieceList *w, const TbPieceList *b) {
  // Black's bare king fixes the frame, and both white pieces are mapped into it.
  const TbPawnlessFrame f = TbPawnlessNormalise(b->square[K], w->square[K]);
  const int kM = f(b->square[K]), kO = f(w->square[K]);
  const int a = f(w->square[TbSlotOf(A)]), x = f(w->square[TbSlotOf(B)]);
  const uint32_t pair = KingPairNoPawn[kM][kO];
  // Each king pair owns a fixed block of 3782 = 62 * 61 codes. a skips the two kings, and x skips
  // the kings and a. For example, pair 2 with digits 4 and 7 gives 7564 + 244 + 7 = 7815.
  return pair * 3782u + (a - TbBelow(kM, a) - TbBelow(kO, a)) * 61u +
         (x - TbBelow(kM, x) - TbBelow(kO, x) - TbBelow(a, x));
}

} // namespace

// The two int arguments are unnamed and unused. These functions read only the two piece lists.
uint64_t IndexKnknW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_KNIGHT, SQUEEZE_KNIGHT>(w, b);
}
// Since both kinds are knights, this Black member is the White formula with the lists exchanged.
// It yields equal indexes on colour-exchanged positions.
uint64_t IndexKnknB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_KNIGHT, SQUEEZE_KNIGHT>(w, b);
}
// The first kind is always White's piece and the second is Black's, as KindAkBW and KindAkBB
// expect.
uint64_t IndexKbknW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_BISHOP, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKbknB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_BISHOP, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKbkbW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_BISHOP, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKbkbB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_BISHOP, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKrknW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_ROOK, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKrknB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_ROOK, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKrkbW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_ROOK, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKrkbB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_ROOK, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKrkrW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_ROOK, SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKrkrB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_ROOK, SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKqknW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_QUEEN, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKqknB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_QUEEN, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKqkbW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_QUEEN, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKqkbB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_QUEEN, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKqkrW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_QUEEN, SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKqkrB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_QUEEN, SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKqkqW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBW<SQUEEZE_QUEEN, SQUEEZE_QUEEN>(w, b);
}
uint64_t IndexKqkqB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAkBB<SQUEEZE_QUEEN, SQUEEZE_QUEEN>(w, b);
}
// Two like white pieces against the bare king use the combination formulas, reading two
// consecutive slots.
uint64_t IndexKnnkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkW<SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKnnkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkB<SQUEEZE_KNIGHT>(w, b);
}
// For unlike pairs, the higher kind is passed as A and the lower as B. This matches the digit
// order of KindABkW, where B is the low digit.
uint64_t IndexKbnkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkW<SQUEEZE_BISHOP, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKbnkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkB<SQUEEZE_BISHOP, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKbbkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkW<SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKbbkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkB<SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKrnkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkW<SQUEEZE_ROOK, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKrnkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkB<SQUEEZE_ROOK, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKrbkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkW<SQUEEZE_ROOK, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKrbkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkB<SQUEEZE_ROOK, SQUEEZE_BISHOP>(w, b);
}
// The rooks are ranked with TbSqueezeRank<SQUEEZE_ROOK> in White's member. In Black's member they
// skip only the kings.
uint64_t IndexKrrkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkW<SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKrrkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkB<SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKqnkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkW<SQUEEZE_QUEEN, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKqnkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkB<SQUEEZE_QUEEN, SQUEEZE_KNIGHT>(w, b);
}
uint64_t IndexKqbkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkW<SQUEEZE_QUEEN, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKqbkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkB<SQUEEZE_QUEEN, SQUEEZE_BISHOP>(w, b);
}
uint64_t IndexKqrkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkW<SQUEEZE_QUEEN, SQUEEZE_ROOK>(w, b);
}
uint64_t IndexKqrkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindABkB<SQUEEZE_QUEEN, SQUEEZE_ROOK>(w, b);
}
// The queens share one PairOffsets[Q][Q] block per king pair. The sorted combination keeps each
// pair of squares to one code.
uint64_t IndexKqqkW(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkW<SQUEEZE_QUEEN>(w, b);
}
// Like every kAAk Black member, this one uses fixed 1891-code blocks per king pair rather than an
// offset table.
uint64_t IndexKqqkB(const TbPieceList *w, const TbPieceList *b, int, int) {
  return KindAAkB<SQUEEZE_QUEEN>(w, b);
}
