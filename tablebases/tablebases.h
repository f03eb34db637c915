// Endgame tablebases: what the search and the front end ask of them, the
// index tables and notation the per-table index functions share, and the
// catalogue of tables they hang from.
#ifndef QUILLRAND_TABLEBASES_H
#define QUILLRAND_TABLEBASES_H


#include <cstdint>
#include <cstdio>

#include "board/board.h"

// ---- section: what the search and the front end call ----

// Largest number of men the registered tables cover; 0 when none were found,
// tablebases are off or the block cache could not be allocated. The search
// probes only while it is not 0 and at least MenCount.
extern int TbMaxMen;

// Probe scores: a draw is 0; a stored distance v becomes 2v - TB_WIN_BASE
// when v > 0 and 2v + TB_LOSS_BASE when v < 0, beyond +-TB_MATE_BOUND.
const int TB_WIN_BASE = 32834;
const int TB_LOSS_BASE = 32832;
const int TB_MATE_BOUND = 32400;

// 1 with *score (side to move's view) when a table holds the current
// position, else 0. side is the colour that made the last move. Never changes
// the position; a missing or unreadable table answers 0.
int ProbeTablebase(int side, int *score);

// Registration and the block cache as start-up, the UCI options and the exit
// call them (details in their sections below).
extern int TbDecodeBytes;                // bytes of decode tables, for the reports
int InitTablebases(const char *list);    // largest men count registered, 0 for none
void AllocTbCache();
void ResizeTbCache(unsigned megabytes);  // EGTBHashSize := megabytes MB, then AllocTbCache
void FreeTbCache();

// ---- section: index tables ----
// The numbering of king pairs and of the squares a man may take against a
// king. It is the layout of the table files: every value here is binding.

// King-pair numbers, [first king][second king]: the first king (the side to
// move's) on files a-d (tables with pawns) or in the triangle a1-d1-d4
// (pawnless; on its diagonal the second king on or below it), kings apart.
const int KING_PAIR_NONE = 4000;
const int KING_PAIRS_PAWN = 1806;
const int KING_PAIRS_PAWNLESS = 462;
typedef int16_t KingPairTable[64][64];
extern const KingPairTable &KingPairPawn;
extern const KingPairTable &KingPairNoPawn;

// Symmetry masks, by square.
extern const int32_t FileMirrorMask[64];   // 7 for a king on files e-h, else 0
extern const int32_t QuadrantMask[64];     // brings a king into a1-d4
extern const int32_t TransposeSquare[64];  // mirror in the a1-h8 diagonal
extern const int32_t RankFlipMask[2];      // by the colour-inverted flag
extern const uint8_t TriangleSquares[64];  // a1 b1 c1 d1 b2 c2 d2 c3 d3 d4
extern const uint8_t OffDiagonal[64];      // 0 on the a1-h8 diagonal
extern const uint8_t BelowDiagonal[64];    // file >= rank

// Squeeze kinds: which squares a man may take against a king.
enum {
  SQUEEZE_FREE_PAWN,  // ranks 2-7
  SQUEEZE_PAWN,       // ranks 2-7, not attacking the king
  SQUEEZE_KNIGHT,     // not a knight's move from the king
  SQUEEZE_BISHOP,     // not diagonally next to the king
  SQUEEZE_ROOK,       // not orthogonally next to the king
  SQUEEZE_QUEEN,      // not next to the king
  SQUEEZE_KINDS
};
const uint8_t SQUEEZE_NONE = 255;  // a square the kind may not take
// [kind][king][square]: the number of the square among those allowed.
extern uint8_t (*SqueezeTable[SQUEEZE_KINDS])[64];
// [kind][king]: how many squares are allowed.
extern uint8_t SqueezeCount[SQUEEZE_KINDS][64];

// Offset arrays by king-pair number, in two variants: over KingPairPawn for
// tables with a pawn, over KingPairNoPawn for pawnless tables. Kinds of one
// group in descending order; unused slots stay null.
enum { VARIANT_PAWN, VARIANT_PAWNLESS, TB_VARIANTS };
extern int32_t *SingleOffsets[TB_VARIANTS][SQUEEZE_KINDS];
extern int32_t SingleTotal[TB_VARIANTS][SQUEEZE_KINDS];
extern int32_t *PairOffsets[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS];
extern int32_t PairTotal[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS];
extern int32_t *TripleOffsets[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS][SQUEEZE_KINDS];
extern int32_t TripleTotal[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS][SQUEEZE_KINDS];

// Builds the squeeze and offset tables once (later calls do nothing) and
// leaves their release to FreeTablebaseTables at exit. A failed allocation
// prints a "*** " line and ends the process with status 1.
void InitIndexTables();
void FreeTablebaseTables();
// One offset array over a king-pair numbering; kinds are told apart by the
// identity of their count rows, passed in non-increasing kind order.
void BuildSingleOffsets(int32_t *offsets, const KingPairTable &pairs, const uint8_t *count,
                        const uint8_t (*squeeze)[64], int32_t *total);
void BuildPairOffsets(int32_t *offsets, const KingPairTable &pairs, const uint8_t *count1,
                      const uint8_t (*squeeze1)[64], const uint8_t *count2,
                      const uint8_t (*squeeze2)[64], int32_t *total);
void BuildTripleOffsets(int32_t *offsets, const KingPairTable &pairs, const uint8_t *count1,
                        const uint8_t (*squeeze1)[64], const uint8_t *count2,
                        const uint8_t (*squeeze2)[64], const uint8_t *count3,
                        const uint8_t (*squeeze3)[64], int32_t *total);

// ---- section: index notation ----
// What every index function shares. A member takes the men of the table's
// white side and of its black side (the side the table name lists first and
// second), each in a TbPieceList, the en-passant square and whether the
// table's white side is the board's black side; it returns the entry index.
// Its material pattern, the kind, names the template it follows: per side
// "k", a capital per piece kind (A for the first kind met in the name, B for
// the second, ...; the same letter for one kind on either side) and P per
// pawn: kqk is kAk, kqkr kAkB, krkr kAkA, kbpk kAPk.

// The en-passant argument when no en-passant capture is possible.
const int TB_NO_EP = 127;

// Men of one side by kind; men of one kind from the first slot of the kind,
// in ascending square order. Slots beyond a kind's men are not read.
const int TB_PAWN_SLOT = 0;
const int TB_KNIGHT_SLOT = 3;
const int TB_BISHOP_SLOT = 6;
const int TB_ROOK_SLOT = 9;
const int TB_QUEEN_SLOT = 12;
const int TB_KING_SLOT = 15;
const int TB_LIST_SLOTS = 16;
struct TbPieceList {
  int32_t square[TB_LIST_SLOTS];
};

// First slot of the men of a squeeze kind.
constexpr int TbSlotOf(int kind) { return kind <= SQUEEZE_PAWN ? TB_PAWN_SLOT : 3 * (kind - 1); }

typedef uint64_t TbIndexFunction(const TbPieceList *white, const TbPieceList *black, int ep,
                                 int invert);
typedef TbIndexFunction *TbIndexFn;

// binom(n, 2) and binom(n, 3) in unsigned 32-bit arithmetic.
inline uint32_t TbBinom2(uint32_t n) { return n * (n - 1) / 2; }
inline uint32_t TbBinom3(uint32_t n) { return n * (n - 1) * (n - 2) / 6; }
// One term of lt(x; ...): 1 when y lies below x.
inline uint32_t TbBelow(int y, int x) { return y < x; }

// Tables with pawns: x' = x ^ mask puts the mover's king on files a-d and
// makes the table's white pawns move towards rank 8.
inline int TbPawnMask(int moverKing, int invert) {
  return FileMirrorMask[moverKing] ^ RankFlipMask[invert];
}
// The turned frame of B members whose first group holds a pawn.
const int TB_TURN = 56;

// Pawnless tables: the mover's king into the triangle a1-d1-d4 and, when it
// stands on the diagonal, the other king on or below it.
struct TbPawnlessFrame {
  int mask;
  int transpose;
  int operator()(int x) const { return transpose ? TransposeSquare[x ^ mask] : x ^ mask; }
};
inline TbPawnlessFrame TbPawnlessNormalise(int moverKing, int otherKing) {
  const int q = QuadrantMask[moverKing];
  const int kM = moverKing ^ q, kO = otherKing ^ q;
  // Off the diagonal the king must already be in the triangle; on it the
  // other king decides.
  const int keep = OffDiagonal[kM] ? TriangleSquares[kM] : BelowDiagonal[kO];
  return {q, !keep};
}

// For kind c against the other king kO with the mover's king on kM (squares
// of the frame): ok_c, r_c(x) and n_c. Bishops, rooks and queens never stand
// on a square next to a king, so their ok is 1.
template <int C> inline uint32_t TbSqueezeOk(int kO, int kM) {
  return C >= SQUEEZE_BISHOP || SqueezeTable[C][kO][kM] != SQUEEZE_NONE;
}
template <int C> inline uint32_t TbSqueezeRank(int kO, int kM, int x) {
  return SqueezeTable[C][kO][x] - (TbSqueezeOk<C>(kO, kM) & TbBelow(kM, x));
}
template <int C> inline uint32_t TbSqueezeSpan(int kO, int kM) {
  return SqueezeCount[C][kO] - TbSqueezeOk<C>(kO, kM);
}

// Capture code 0-13 of the mover's pawn on p' against the en-passant square
// ep': pawns moving up (W members) and down (B members).
inline uint32_t TbEpCodeUp(int p, int ep) { return p + 7 == ep ? FileOf(p) - 1 : FileOf(p) + 7; }
inline uint32_t TbEpCodeDown(int p, int ep) { return p - 9 == ep ? FileOf(p) - 1 : FileOf(p) + 7; }
const int TB_EP_CODES = 14;

// What the five- and six-man functions add to the notation. Their indices
// pass 32 bits, so everything is counted in 64 bits.

// Returned for kings that no king-pair numbering holds (next to each other,
// or outside the position a member takes): beyond every table.
const uint64_t TB_INDEX_NONE = ~uint64_t(0);

// lt(x; ys...): how many of the squares ys lie below x.
template <typename... Ys> inline uint64_t TbLt(int x, Ys... ys) {
  return (uint64_t(0) + ... + uint64_t(TbBelow(ys, x)));
}

// The number of two or three like men from their numbers in ascending order.
inline uint64_t TbComb2(uint64_t lo, uint64_t hi) { return lo + hi * (hi - 1) / 2; }
inline uint64_t TbComb3(uint64_t x1, uint64_t x2, uint64_t x3) {
  return TbComb2(x1, x2) + x3 * (x3 - 1) * (x3 - 2) / 6;
}

inline void TbSort2(int &a, int &b) {
  if (b < a) {
    const int t = a;
    a = b;
    b = t;
  }
}
inline void TbSort3(int &a, int &b, int &c) {
  TbSort2(a, b);
  TbSort2(b, c);
  TbSort2(a, b);
}

// The frame of a table with pawns, as a mask only.
inline TbPawnlessFrame TbPawnFrame(int moverKing, int invert) {
  return {TbPawnMask(moverKing, invert), 0};
}
template <bool PAWNS> inline TbPawnlessFrame TbFrameOf(int moverKing, int otherKing, int invert) {
  return PAWNS ? TbPawnFrame(moverKing, invert) : TbPawnlessNormalise(moverKing, otherKing);
}

// The men of kinds C1 >= C2 (>= C3) of one list in the frame f: a kind's
// men from its first slot, like men in ascending order of the frame.
template <int C1, int C2>
inline void TbMen2(const TbPieceList *l, const TbPawnlessFrame &f, int &x1, int &x2) {
  constexpr int s1 = TbSlotOf(C1), s2 = C1 == C2 ? s1 + 1 : TbSlotOf(C2);
  x1 = f(l->square[s1]);
  x2 = f(l->square[s2]);
  if (C1 == C2) TbSort2(x1, x2);
}
template <int C1, int C2, int C3>
inline void TbMen3(const TbPieceList *l, const TbPawnlessFrame &f, int &x1, int &x2, int &x3) {
  constexpr int s1 = TbSlotOf(C1), s2 = C1 == C2 ? s1 + 1 : TbSlotOf(C2);
  constexpr int s3 = C2 == C3 ? s2 + 1 : TbSlotOf(C3);
  x1 = f(l->square[s1]);
  x2 = f(l->square[s2]);
  x3 = f(l->square[s3]);
  if (C1 == C2 && C2 == C3) TbSort3(x1, x2, x3);
  else if (C1 == C2) TbSort2(x1, x2);
  else if (C2 == C3) TbSort2(x2, x3);
}

// r_c and n_c in 64 bits.
template <int C> inline uint64_t TbRank(int kO, int kM, int x) {
  return TbSqueezeRank<C>(kO, kM, x);
}
template <int C> inline uint64_t TbSpan(int kO, int kM) { return TbSqueezeSpan<C>(kO, kM); }

// The number G of a first group of two or three men of kinds C1 >= C2 >= C3
// against kO, the mover's king on kM (squares of the group's frame): like
// men as one combination; a single man beside a like pair, or the lowest of
// three unlike men, is the low digit.
template <int C1, int C2> inline uint64_t TbNumber2(int kO, int kM, int x1, int x2) {
  if constexpr (C1 == C2) return TbComb2(TbRank<C1>(kO, kM, x1), TbRank<C1>(kO, kM, x2));
  else return TbRank<C2>(kO, kM, x2) + TbRank<C1>(kO, kM, x1) * TbSpan<C2>(kO, kM);
}
template <int C1, int C2, int C3>
inline uint64_t TbNumber3(int kO, int kM, int x1, int x2, int x3) {
  if constexpr (C1 == C2 && C2 == C3)
    return TbComb3(TbRank<C1>(kO, kM, x1), TbRank<C1>(kO, kM, x2), TbRank<C1>(kO, kM, x3));
  else if constexpr (C1 == C2)
    return TbRank<C3>(kO, kM, x3) + TbSpan<C3>(kO, kM) * TbNumber2<C1, C1>(kO, kM, x1, x2);
  else if constexpr (C2 == C3)
    return TbRank<C1>(kO, kM, x1) + TbSpan<C1>(kO, kM) * TbNumber2<C2, C2>(kO, kM, x2, x3);
  else
    return TbRank<C3>(kO, kM, x3) + TbSpan<C3>(kO, kM) * TbNumber2<C1, C2>(kO, kM, x1, x2);
}

// ---- section: catalogue ----

const int TB_ROWS = 441;  // row 0 holds no table
const int TB_MAX_EXTENTS = 18;
const int TB_CACHE_BUCKETS = 32;
enum { TB_SYMMETRIC = 1, TB_16BIT = 2, TB_SPLIT = 4 };

struct TbCacheSlot;
struct DecodeTable;

// One table. The first five fields are constant; the rest belong to the
// registration and the block cache.
struct TbDesc {
  int32_t id;
  int flags;
  TbIndexFn fn[2];      // by side to move; null until the row can be probed
  char name[8];
  uint64_t entries[2];  // 0: not known, the file lengths are not checked
  char *fileName[2][TB_MAX_EXTENTS] = {};
  FILE *file[2][TB_MAX_EXTENTS] = {};
  DecodeTable *decode[2][TB_MAX_EXTENTS] = {};
  TbCacheSlot **buckets[2] = {};
};
extern TbDesc tb_desc[TB_ROWS];

// Index functions, W (white side to move) and B members by table.
TbIndexFunction IndexKpkW, IndexKpkB, IndexKnkW, IndexKnkB, IndexKbkW, IndexKbkB, IndexKrkW,
    IndexKrkB, IndexKqkW, IndexKqkB;
TbIndexFunction IndexKpkpW, IndexKpkpB, IndexKnkpW, IndexKnkpB, IndexKnknW, IndexKnknB,
    IndexKbkpW, IndexKbkpB, IndexKbknW, IndexKbknB, IndexKbkbW, IndexKbkbB, IndexKrkpW,
    IndexKrkpB, IndexKrknW, IndexKrknB, IndexKrkbW, IndexKrkbB, IndexKrkrW, IndexKrkrB,
    IndexKqkpW, IndexKqkpB, IndexKqknW, IndexKqknB, IndexKqkbW, IndexKqkbB, IndexKqkrW,
    IndexKqkrB, IndexKqkqW, IndexKqkqB;
TbIndexFunction IndexKppkW, IndexKppkB, IndexKnpkW, IndexKnpkB, IndexKnnkW, IndexKnnkB,
    IndexKbpkW, IndexKbpkB, IndexKbnkW, IndexKbnkB, IndexKbbkW, IndexKbbkB, IndexKrpkW,
    IndexKrpkB, IndexKrnkW, IndexKrnkB, IndexKrbkW, IndexKrbkB, IndexKrrkW, IndexKrrkB,
    IndexKqpkW, IndexKqpkB, IndexKqnkW, IndexKqnkB, IndexKqbkW, IndexKqbkB, IndexKqrkW,
    IndexKqrkB, IndexKqqkW, IndexKqqkB;

// ---- section: five- and six-man index functions ----
// W (white side to move) and B members by table, rows 36-440.
// Five men, two against one.
TbIndexFunction IndexKppkpW, IndexKppkpB, IndexKppknW, IndexKppknB, IndexKppkbW, IndexKppkbB,
    IndexKppkrW, IndexKppkrB, IndexKppkqW, IndexKppkqB, IndexKnpkpW, IndexKnpkpB, IndexKnpknW,
    IndexKnpknB, IndexKnpkbW, IndexKnpkbB, IndexKnpkrW, IndexKnpkrB, IndexKnpkqW, IndexKnpkqB,
    IndexKnnkpW, IndexKnnkpB, IndexKnnknW, IndexKnnknB, IndexKnnkbW, IndexKnnkbB, IndexKnnkrW,
    IndexKnnkrB, IndexKnnkqW, IndexKnnkqB, IndexKbpkpW, IndexKbpkpB, IndexKbpknW, IndexKbpknB,
    IndexKbpkbW, IndexKbpkbB, IndexKbpkrW, IndexKbpkrB, IndexKbpkqW, IndexKbpkqB, IndexKbnkpW,
    IndexKbnkpB, IndexKbnknW, IndexKbnknB, IndexKbnkbW, IndexKbnkbB, IndexKbnkrW, IndexKbnkrB,
    IndexKbnkqW, IndexKbnkqB, IndexKbbkpW, IndexKbbkpB, IndexKbbknW, IndexKbbknB, IndexKbbkbW,
    IndexKbbkbB, IndexKbbkrW, IndexKbbkrB, IndexKbbkqW, IndexKbbkqB, IndexKrpkpW, IndexKrpkpB,
    IndexKrpknW, IndexKrpknB, IndexKrpkbW, IndexKrpkbB, IndexKrpkrW, IndexKrpkrB, IndexKrpkqW,
    IndexKrpkqB, IndexKrnkpW, IndexKrnkpB, IndexKrnknW, IndexKrnknB, IndexKrnkbW, IndexKrnkbB,
    IndexKrnkrW, IndexKrnkrB, IndexKrnkqW, IndexKrnkqB, IndexKrbkpW, IndexKrbkpB, IndexKrbknW,
    IndexKrbknB, IndexKrbkbW, IndexKrbkbB, IndexKrbkrW, IndexKrbkrB, IndexKrbkqW, IndexKrbkqB,
    IndexKrrkpW, IndexKrrkpB, IndexKrrknW, IndexKrrknB, IndexKrrkbW, IndexKrrkbB, IndexKrrkrW,
    IndexKrrkrB, IndexKrrkqW, IndexKrrkqB, IndexKqpkpW, IndexKqpkpB, IndexKqpknW, IndexKqpknB,
    IndexKqpkbW, IndexKqpkbB, IndexKqpkrW, IndexKqpkrB, IndexKqpkqW, IndexKqpkqB, IndexKqnkpW,
    IndexKqnkpB, IndexKqnknW, IndexKqnknB, IndexKqnkbW, IndexKqnkbB, IndexKqnkrW, IndexKqnkrB,
    IndexKqnkqW, IndexKqnkqB, IndexKqbkpW, IndexKqbkpB, IndexKqbknW, IndexKqbknB, IndexKqbkbW,
    IndexKqbkbB, IndexKqbkrW, IndexKqbkrB, IndexKqbkqW, IndexKqbkqB, IndexKqrkpW, IndexKqrkpB,
    IndexKqrknW, IndexKqrknB, IndexKqrkbW, IndexKqrkbB, IndexKqrkrW, IndexKqrkrB, IndexKqrkqW,
    IndexKqrkqB, IndexKqqkpW, IndexKqqkpB, IndexKqqknW, IndexKqqknB, IndexKqqkbW, IndexKqqkbB,
    IndexKqqkrW, IndexKqqkrB, IndexKqqkqW, IndexKqqkqB;
// Five men, three against the bare king.
TbIndexFunction IndexKpppkW, IndexKpppkB, IndexKnppkW, IndexKnppkB, IndexKnnpkW, IndexKnnpkB,
    IndexKnnnkW, IndexKnnnkB, IndexKbppkW, IndexKbppkB, IndexKbnpkW, IndexKbnpkB, IndexKbnnkW,
    IndexKbnnkB, IndexKbbpkW, IndexKbbpkB, IndexKbbnkW, IndexKbbnkB, IndexKbbbkW, IndexKbbbkB,
    IndexKrppkW, IndexKrppkB, IndexKrnpkW, IndexKrnpkB, IndexKrnnkW, IndexKrnnkB, IndexKrbpkW,
    IndexKrbpkB, IndexKrbnkW, IndexKrbnkB, IndexKrbbkW, IndexKrbbkB, IndexKrrpkW, IndexKrrpkB,
    IndexKrrnkW, IndexKrrnkB, IndexKrrbkW, IndexKrrbkB, IndexKrrrkW, IndexKrrrkB, IndexKqppkW,
    IndexKqppkB, IndexKqnpkW, IndexKqnpkB, IndexKqnnkW, IndexKqnnkB, IndexKqbpkW, IndexKqbpkB,
    IndexKqbnkW, IndexKqbnkB, IndexKqbbkW, IndexKqbbkB, IndexKqrpkW, IndexKqrpkB, IndexKqrnkW,
    IndexKqrnkB, IndexKqrbkW, IndexKqrbkB, IndexKqrrkW, IndexKqrrkB, IndexKqqpkW, IndexKqqpkB,
    IndexKqqnkW, IndexKqqnkB, IndexKqqbkW, IndexKqqbkB, IndexKqqrkW, IndexKqqrkB, IndexKqqqkW,
    IndexKqqqkB;
// Six men, two against two, no pawns.
TbIndexFunction IndexKnnknnW, IndexKnnknnB, IndexKbnknnW, IndexKbnknnB, IndexKbbknnW, IndexKbbknnB,
    IndexKbbkbnW, IndexKbbkbnB, IndexKbbkbbW, IndexKbbkbbB, IndexKrnknnW, IndexKrnknnB,
    IndexKrnkbbW, IndexKrnkbbB, IndexKrbknnW, IndexKrbknnB, IndexKrbkbbW, IndexKrbkbbB,
    IndexKrrknnW, IndexKrrknnB, IndexKrrkbnW, IndexKrrkbnB, IndexKrrkbbW, IndexKrrkbbB,
    IndexKrrkrnW, IndexKrrkrnB, IndexKrrkrbW, IndexKrrkrbB, IndexKrrkrrW, IndexKrrkrrB,
    IndexKqnknnW, IndexKqnknnB, IndexKqnkbbW, IndexKqnkbbB, IndexKqnkrrW, IndexKqnkrrB,
    IndexKqbknnW, IndexKqbknnB, IndexKqbkbbW, IndexKqbkbbB, IndexKqbkrrW, IndexKqbkrrB,
    IndexKqrknnW, IndexKqrknnB, IndexKqrkbbW, IndexKqrkbbB, IndexKqrkrrW, IndexKqrkrrB,
    IndexKqqknnW, IndexKqqknnB, IndexKqqkbnW, IndexKqqkbnB, IndexKqqkbbW, IndexKqqkbbB,
    IndexKqqkrnW, IndexKqqkrnB, IndexKqqkrbW, IndexKqqkrbB, IndexKqqkrrW, IndexKqqkrrB,
    IndexKqqkqnW, IndexKqqkqnB, IndexKqqkqbW, IndexKqqkqbB, IndexKqqkqrW, IndexKqqkqrB,
    IndexKqqkqqW, IndexKqqkqqB, IndexKbnkbnW, IndexKbnkbnB, IndexKrnkrnW, IndexKrnkrnB,
    IndexKrbkrbW, IndexKrbkrbB, IndexKqnkqnW, IndexKqnkqnB, IndexKqbkqbW, IndexKqbkqbB,
    IndexKqrkqrW, IndexKqrkqrB, IndexKrnkbnW, IndexKrnkbnB, IndexKrbkbnW, IndexKrbkbnB,
    IndexKrbkrnW, IndexKrbkrnB, IndexKqnkbnW, IndexKqnkbnB, IndexKqnkrnW, IndexKqnkrnB,
    IndexKqnkrbW, IndexKqnkrbB, IndexKqbkbnW, IndexKqbkbnB, IndexKqbkrnW, IndexKqbkrnB,
    IndexKqbkrbW, IndexKqbkrbB, IndexKqbkqnW, IndexKqbkqnB, IndexKqrkbnW, IndexKqrkbnB,
    IndexKqrkrnW, IndexKqrkrnB, IndexKqrkrbW, IndexKqrkrbB, IndexKqrkqnW, IndexKqrkqnB,
    IndexKqrkqbW, IndexKqrkqbB;
// Six men, two against two with pawns.
TbIndexFunction IndexKppkppW, IndexKppkppB, IndexKnpkppW, IndexKnpkppB, IndexKnpknpW, IndexKnpknpB,
    IndexKnnkppW, IndexKnnkppB, IndexKnnknpW, IndexKnnknpB, IndexKbpkppW, IndexKbpkppB,
    IndexKbpknpW, IndexKbpknpB, IndexKbpknnW, IndexKbpknnB, IndexKbpkbpW, IndexKbpkbpB,
    IndexKbnkppW, IndexKbnkppB, IndexKbnknpW, IndexKbnknpB, IndexKbnkbpW, IndexKbnkbpB,
    IndexKbbkppW, IndexKbbkppB, IndexKbbknpW, IndexKbbknpB, IndexKbbkbpW, IndexKbbkbpB,
    IndexKrpkppW, IndexKrpkppB, IndexKrpknpW, IndexKrpknpB, IndexKrpknnW, IndexKrpknnB,
    IndexKrpkbpW, IndexKrpkbpB, IndexKrpkbnW, IndexKrpkbnB, IndexKrpkbbW, IndexKrpkbbB,
    IndexKrpkrpW, IndexKrpkrpB, IndexKrnkppW, IndexKrnkppB, IndexKrnknpW, IndexKrnknpB,
    IndexKrnkbpW, IndexKrnkbpB, IndexKrnkrpW, IndexKrnkrpB, IndexKrbkppW, IndexKrbkppB,
    IndexKrbknpW, IndexKrbknpB, IndexKrbkbpW, IndexKrbkbpB, IndexKrbkrpW, IndexKrbkrpB,
    IndexKrrkppW, IndexKrrkppB, IndexKrrknpW, IndexKrrknpB, IndexKrrkbpW, IndexKrrkbpB,
    IndexKrrkrpW, IndexKrrkrpB, IndexKqpkppW, IndexKqpkppB, IndexKqpknpW, IndexKqpknpB,
    IndexKqpknnW, IndexKqpknnB, IndexKqpkbpW, IndexKqpkbpB, IndexKqpkbnW, IndexKqpkbnB,
    IndexKqpkbbW, IndexKqpkbbB, IndexKqpkrpW, IndexKqpkrpB, IndexKqpkrnW, IndexKqpkrnB,
    IndexKqpkrbW, IndexKqpkrbB, IndexKqpkrrW, IndexKqpkrrB, IndexKqpkqpW, IndexKqpkqpB,
    IndexKqnkppW, IndexKqnkppB, IndexKqnknpW, IndexKqnknpB, IndexKqnkbpW, IndexKqnkbpB,
    IndexKqnkrpW, IndexKqnkrpB, IndexKqnkqpW, IndexKqnkqpB, IndexKqbkppW, IndexKqbkppB,
    IndexKqbknpW, IndexKqbknpB, IndexKqbkbpW, IndexKqbkbpB, IndexKqbkrpW, IndexKqbkrpB,
    IndexKqbkqpW, IndexKqbkqpB, IndexKqrkppW, IndexKqrkppB, IndexKqrknpW, IndexKqrknpB,
    IndexKqrkbpW, IndexKqrkbpB, IndexKqrkrpW, IndexKqrkrpB, IndexKqrkqpW, IndexKqrkqpB,
    IndexKqqkppW, IndexKqqkppB, IndexKqqknpW, IndexKqqknpB, IndexKqqkbpW, IndexKqqkbpB,
    IndexKqqkrpW, IndexKqqkrpB, IndexKqqkqpW, IndexKqqkqpB;
// Six men, three against one, no pawns.
TbIndexFunction IndexKnnnknW, IndexKnnnknB, IndexKbnnknW, IndexKbnnknB, IndexKbbnknW, IndexKbbnknB,
    IndexKbbbknW, IndexKbbbknB, IndexKrnnknW, IndexKrnnknB, IndexKrbbknW, IndexKrbbknB,
    IndexKrrnknW, IndexKrrnknB, IndexKrrbknW, IndexKrrbknB, IndexKrrrknW, IndexKrrrknB,
    IndexKqnnknW, IndexKqnnknB, IndexKqbbknW, IndexKqbbknB, IndexKqrrknW, IndexKqrrknB,
    IndexKqqnknW, IndexKqqnknB, IndexKqqbknW, IndexKqqbknB, IndexKqqrknW, IndexKqqrknB,
    IndexKqqqknW, IndexKqqqknB, IndexKnnnkbW, IndexKnnnkbB, IndexKbnnkbW, IndexKbnnkbB,
    IndexKbbnkbW, IndexKbbnkbB, IndexKbbbkbW, IndexKbbbkbB, IndexKrnnkbW, IndexKrnnkbB,
    IndexKrbbkbW, IndexKrbbkbB, IndexKrrnkbW, IndexKrrnkbB, IndexKrrbkbW, IndexKrrbkbB,
    IndexKrrrkbW, IndexKrrrkbB, IndexKqnnkbW, IndexKqnnkbB, IndexKqbbkbW, IndexKqbbkbB,
    IndexKqrrkbW, IndexKqrrkbB, IndexKqqnkbW, IndexKqqnkbB, IndexKqqbkbW, IndexKqqbkbB,
    IndexKqqrkbW, IndexKqqrkbB, IndexKqqqkbW, IndexKqqqkbB, IndexKnnnkrW, IndexKnnnkrB,
    IndexKbnnkrW, IndexKbnnkrB, IndexKbbnkrW, IndexKbbnkrB, IndexKbbbkrW, IndexKbbbkrB,
    IndexKrnnkrW, IndexKrnnkrB, IndexKrbbkrW, IndexKrbbkrB, IndexKrrnkrW, IndexKrrnkrB,
    IndexKrrbkrW, IndexKrrbkrB, IndexKrrrkrW, IndexKrrrkrB, IndexKqnnkrW, IndexKqnnkrB,
    IndexKqbbkrW, IndexKqbbkrB, IndexKqrrkrW, IndexKqrrkrB, IndexKqqnkrW, IndexKqqnkrB,
    IndexKqqbkrW, IndexKqqbkrB, IndexKqqrkrW, IndexKqqrkrB, IndexKqqqkrW, IndexKqqqkrB,
    IndexKnnnkqW, IndexKnnnkqB, IndexKbnnkqW, IndexKbnnkqB, IndexKbbnkqW, IndexKbbnkqB,
    IndexKbbbkqW, IndexKbbbkqB, IndexKrnnkqW, IndexKrnnkqB, IndexKrbbkqW, IndexKrbbkqB,
    IndexKrrnkqW, IndexKrrnkqB, IndexKrrbkqW, IndexKrrbkqB, IndexKrrrkqW, IndexKrrrkqB,
    IndexKqnnkqW, IndexKqnnkqB, IndexKqbbkqW, IndexKqbbkqB, IndexKqrrkqW, IndexKqrrkqB,
    IndexKqqnkqW, IndexKqqnkqB, IndexKqqbkqW, IndexKqqbkqB, IndexKqqrkqW, IndexKqqrkqB,
    IndexKqqqkqW, IndexKqqqkqB, IndexKrbnknW, IndexKrbnknB, IndexKqbnknW, IndexKqbnknB,
    IndexKqrnknW, IndexKqrnknB, IndexKqrbknW, IndexKqrbknB, IndexKrbnkbW, IndexKrbnkbB,
    IndexKqbnkbW, IndexKqbnkbB, IndexKqrnkbW, IndexKqrnkbB, IndexKqrbkbW, IndexKqrbkbB,
    IndexKrbnkrW, IndexKrbnkrB, IndexKqbnkrW, IndexKqbnkrB, IndexKqrnkrW, IndexKqrnkrB,
    IndexKqrbkrW, IndexKqrbkrB, IndexKrbnkqW, IndexKrbnkqB, IndexKqbnkqW, IndexKqbnkqB,
    IndexKqrnkqW, IndexKqrnkqB, IndexKqrbkqW, IndexKqrbkqB;
// Six men, three against one with pawns.
TbIndexFunction IndexKpppkpW, IndexKpppkpB, IndexKnppkpW, IndexKnppkpB, IndexKnnpkpW, IndexKnnpkpB,
    IndexKnnnkpW, IndexKnnnkpB, IndexKbppkpW, IndexKbppkpB, IndexKbnpkpW, IndexKbnpkpB,
    IndexKbnnkpW, IndexKbnnkpB, IndexKbbpkpW, IndexKbbpkpB, IndexKbbnkpW, IndexKbbnkpB,
    IndexKbbbkpW, IndexKbbbkpB, IndexKrppkpW, IndexKrppkpB, IndexKrnpkpW, IndexKrnpkpB,
    IndexKrnnkpW, IndexKrnnkpB, IndexKrbpkpW, IndexKrbpkpB, IndexKrbnkpW, IndexKrbnkpB,
    IndexKrbbkpW, IndexKrbbkpB, IndexKrrpkpW, IndexKrrpkpB, IndexKrrnkpW, IndexKrrnkpB,
    IndexKrrbkpW, IndexKrrbkpB, IndexKrrrkpW, IndexKrrrkpB, IndexKqppkpW, IndexKqppkpB,
    IndexKqnpkpW, IndexKqnpkpB, IndexKqnnkpW, IndexKqnnkpB, IndexKqbpkpW, IndexKqbpkpB,
    IndexKqbnkpW, IndexKqbnkpB, IndexKqbbkpW, IndexKqbbkpB, IndexKqrpkpW, IndexKqrpkpB,
    IndexKqrnkpW, IndexKqrnkpB, IndexKqrbkpW, IndexKqrbkpB, IndexKqrrkpW, IndexKqrrkpB,
    IndexKqqpkpW, IndexKqqpkpB, IndexKqqnkpW, IndexKqqnkpB, IndexKqqbkpW, IndexKqqbkpB,
    IndexKqqrkpW, IndexKqqrkpB, IndexKqqqkpW, IndexKqqqkpB, IndexKpppknW, IndexKpppknB,
    IndexKnppknW, IndexKnppknB, IndexKnnpknW, IndexKnnpknB, IndexKbppknW, IndexKbppknB,
    IndexKbnpknW, IndexKbnpknB, IndexKbbpknW, IndexKbbpknB, IndexKrppknW, IndexKrppknB,
    IndexKrnpknW, IndexKrnpknB, IndexKrbpknW, IndexKrbpknB, IndexKrrpknW, IndexKrrpknB,
    IndexKqppknW, IndexKqppknB, IndexKqnpknW, IndexKqnpknB, IndexKqbpknW, IndexKqbpknB,
    IndexKqrpknW, IndexKqrpknB, IndexKqqpknW, IndexKqqpknB, IndexKpppkbW, IndexKpppkbB,
    IndexKnppkbW, IndexKnppkbB, IndexKnnpkbW, IndexKnnpkbB, IndexKbppkbW, IndexKbppkbB,
    IndexKbnpkbW, IndexKbnpkbB, IndexKbbpkbW, IndexKbbpkbB, IndexKrppkbW, IndexKrppkbB,
    IndexKrnpkbW, IndexKrnpkbB, IndexKrbpkbW, IndexKrbpkbB, IndexKrrpkbW, IndexKrrpkbB,
    IndexKqppkbW, IndexKqppkbB, IndexKqnpkbW, IndexKqnpkbB, IndexKqbpkbW, IndexKqbpkbB,
    IndexKqrpkbW, IndexKqrpkbB, IndexKqqpkbW, IndexKqqpkbB, IndexKpppkrW, IndexKpppkrB,
    IndexKnppkrW, IndexKnppkrB, IndexKnnpkrW, IndexKnnpkrB, IndexKbppkrW, IndexKbppkrB,
    IndexKbnpkrW, IndexKbnpkrB, IndexKbbpkrW, IndexKbbpkrB, IndexKrppkrW, IndexKrppkrB,
    IndexKrnpkrW, IndexKrnpkrB, IndexKrbpkrW, IndexKrbpkrB, IndexKrrpkrW, IndexKrrpkrB,
    IndexKqppkrW, IndexKqppkrB, IndexKqnpkrW, IndexKqnpkrB, IndexKqbpkrW, IndexKqbpkrB,
    IndexKqrpkrW, IndexKqrpkrB, IndexKqqpkrW, IndexKqqpkrB, IndexKpppkqW, IndexKpppkqB,
    IndexKnppkqW, IndexKnppkqB, IndexKnnpkqW, IndexKnnpkqB, IndexKbppkqW, IndexKbppkqB,
    IndexKbnpkqW, IndexKbnpkqB, IndexKbbpkqW, IndexKbbpkqB, IndexKrppkqW, IndexKrppkqB,
    IndexKrnpkqW, IndexKrnpkqB, IndexKrbpkqW, IndexKrbpkqB, IndexKrrpkqW, IndexKrrpkqB,
    IndexKqppkqW, IndexKqppkqB, IndexKqnpkqW, IndexKqnpkqB, IndexKqbpkqW, IndexKqbpkqB,
    IndexKqrpkqW, IndexKqrpkqB, IndexKqqpkqW, IndexKqqpkqB;

// ---- section: registration ----
// InitTablebases looks for the files of every table in each directory of a
// list separated by "," or ";" (an empty entry is the working directory),
// checks their lengths and compressed headers and records their names. Only
// regular files count: a directory or pipe under a table's name is passed
// over as if absent. A broken file, a wrong length or a failed allocation
// prints a "*** " line and ends the process with status 1.

const int TB_PATH_BUFFER = 1024;        // one directory, one full file name
const uint64_t TB_EXTENT_BYTES = uint64_t(1) << 31;
extern int TbCompressedFiles;           // compressed files registered since start-up
extern int TbRegisteredMen;             // the result of the last InitTablebases

int RegisterTablebaseFile(const char *directory, int row, int side);
void CheckTablebaseLength(int row, int side, uint64_t length, const char *path);
void *TbAlloc(size_t size);
void CloseTablebaseFiles();
int TablebaseRegistered(int row, int side);
// The number of extents of one side of a row.
int TablebaseExtents(int row, int side);

// ---- section: material trie ----
// Row numbers by material: ten counts (white pawns, knights, bishops, rooks,
// queens, then Black's), +row with the colours as counted, -row reversed.

const int TB_COUNTS = 10;
const int TB_TRIE_BUDGET = 4;  // men besides the kings
struct MaterialTrieNode {
  int32_t budget;
  union {
    MaterialTrieNode **children;  // levels 1-9
    int32_t *rows;                // level 10
  };
};
extern MaterialTrieNode MaterialTrie;

void InitMaterialTrie();
MaterialTrieNode *NewTrieNode(int budget, int levelsBelow);
const char *CountNamePieces(int counts[5], const char *text);
void ParseTablebaseName(int counts[TB_COUNTS], const char *name);
int LookupMaterialTrie(const int counts[TB_COUNTS]);
bool StoreMaterialTrie(int row, const int counts[TB_COUNTS]);
bool RegisterTablebaseMaterial(const TbDesc &row);
void FreeMaterialTrie();

// ---- section: block cache ----
// Blocks of TB_BLOCK_SIZE bytes of all tables share one memory area of
// EGTBHashSize bytes, least recently used out first.

const int TB_BLOCK_SIZE = 8192;
const int TB_BLOCK_ROOM = 36;  // the decompressor may write past a block
const int TB_SLOT_BUFFER = TB_BLOCK_SIZE + TB_BLOCK_ROOM;
const int TB_NO_VALUE = 0x7FFF;
const int8_t TB_NO_VALUE_BYTE = 127;  // a byte entry without a value

// One slot's header: three int32 and five pointers, packed.
#pragma pack(push, 4)
struct TbCacheSlot {
  int32_t row;
  int32_t side;
  int32_t block;
  TbCacheSlot *lruNext;     // next older slot; the free list's link
  TbCacheSlot *lruPrev;     // next newer slot
  TbCacheSlot *bucketNext;
  TbCacheSlot *bucketPrev;
  uint8_t *buffer;
};
#pragma pack(pop)
static_assert(sizeof(TbCacheSlot) == 3 * 4 + 5 * sizeof(void *), "slot headers are packed");

struct TbBlockCache {
  uint8_t *memory;
  int slots;
  TbCacheSlot *freeList;
  TbCacheSlot *lruHead;  // most recently used
  TbCacheSlot *lruTail;  // least recently used
};
extern TbBlockCache TbCache;

void InitBlockCache(uint8_t *memory, unsigned size);
void ResetBlockCache();
int GetCachedBlockByte(int row, int side, unsigned block, unsigned position);
int ReadTbValue(int row, int side, uint64_t index);

// ---- section: probe ----

// Seven kppkp entries with Black to move that read -32639 whatever the file
// holds.
const int TB_KPPKP_ROW = 36;
const int TB_VALUE_FIX = -32639;
const int TB_VALUE_FIXES = 7;
extern const uint64_t TbValueFixes[TB_VALUE_FIXES];

// The probe's score of a table value: a draw 0, wins and losses as distances
// to mate in search units.
int TbScoreToSearch(int value);

// ---- section: compressed table files ----
// A table file may be stored compressed (".emd"): a big-endian header, then
// the file's blocks, each TB_BLOCK_SIZE bytes of table data once decoded. The
// format is made by an outside compressor, so every constant here is fixed.

const int TB_MATCH_DISTANCES = 24;
const uint32_t EMD_FORMAT_TAG = 0x004001F5;
const int EMD_MAX_BLOCK_EXPONENT = 16;
const int EMD_MIN_HEADER_BYTES = 84;
const int EMD_CHECK_VALUE_BYTES = 8;  // per block, after the fixed header; not read

// The first 64 bytes are a fixed banner of which only the trailing zero bytes
// are known. Bytes from EMD_BANNER_CHECKED_FROM on are compared with
// EmdBanner; fill in EmdBanner and lower the bound once the banner is known.
const int EMD_BANNER_BYTES = 64;
const int EMD_BANNER_CHECKED_FROM = 60;
extern const uint8_t EmdBanner[EMD_BANNER_BYTES];

// The data code: 256 literals and 768 matches (distance slot << 5 | length
// code), decoded through a 13-bit first level and a tree of longer codes.
const int DATA_CODE_SYMBOLS = 1024;
const int DATA_CODE_FIRST_LEVEL = 13;
const int DATA_CODE_TABLE_ENTRIES = (1 << DATA_CODE_FIRST_LEVEL) + 2 * DATA_CODE_SYMBOLS;
// The two codes that carry the data code's lengths.
const int LENGTH_CODE_SYMBOLS = 64;
const int LENGTH_CODE_FIRST_LEVEL = 8;
const int LENGTH_CODE_TABLE_ENTRIES = (1 << LENGTH_CODE_FIRST_LEVEL) + 2 * LENGTH_CODE_SYMBOLS;

// Bytes a decode may write past the end it was asked for: an output buffer
// holds the block's size plus at least this much.
const int TB_DECODE_ROOM = 15;
// Room behind a block's input area that the bit reader may prefetch into.
const int TB_INPUT_ROOM = 4;
const uint32_t DECODE_BLOCK_MAGIC = 0x79A3F29D;

// 0 for success, else (check number << 8) | kind. Callers act on the kind.
typedef int TbError;
const int TB_ERR_READ = 2;    // the file did not yield the bytes, or a seek failed
const int TB_ERR_MEMORY = 5;  // an allocation failed
const int TB_ERR_BROKEN = 6;  // not a valid compressed table
const int TB_ERR_ARG = 7;     // wrong argument or object
inline int TbErrorKind(TbError error) { return error & 0xFF; }

// The fixed first 80 bytes of a compressed file.
struct EmdHeader {
  uint8_t banner[EMD_BANNER_BYTES];
  uint8_t headerLength[4];    // H, signed: everything up to and with the checksum
  uint8_t notRead[2];
  uint8_t blockSizeExponent;  // e: blocks of 2^e bytes
  uint8_t distanceCount;      // always TB_MATCH_DISTANCES
  uint8_t blockCount[4];      // N
  uint8_t formatTag[4];       // EMD_FORMAT_TAG
};
static_assert(sizeof(EmdHeader) == 80, "the fixed header is 80 bytes");

// What the blocks of one compressed file need: one malloc block, released
// with free() by the registration that owns it.
struct DecodeTable {
  int16_t dataCode[DATA_CODE_TABLE_ENTRIES];  // Huffman decode table
  int32_t distances[TB_MATCH_DISTANCES];      // negated: offsets back to a match's source
  int32_t blockSizeExponent;
  int32_t blockSize;
  int32_t lastBlockSize;
  int32_t blockCount;
  int32_t *blockOffsets;  // blockCount + 1 file offsets, in the same allocation
};

// Reads a stream most significant bit first. The window's top bits are the
// next bits; count is the number of valid bits less 16; bytes past length read
// as zero, so a broken stream never reads outside its buffer.
struct TbBitReader {
  uint32_t window;
  int32_t count;
  int32_t position;  // offset of the next byte to load
  int32_t length;
  const uint8_t *data;
};

inline uint32_t LoadStreamByte(const TbBitReader *reader, int32_t offset) {
  return offset < reader->length ? reader->data[offset] : 0u;
}

inline void StartBitReader(TbBitReader *reader, const uint8_t *data, int32_t length) {
  reader->data = data;
  reader->length = length;
  reader->window = 0;
  for (int i = 0; i < 4; i++) reader->window = reader->window << 8 | LoadStreamByte(reader, i);
  reader->count = 16;
  reader->position = 4;
}

// The next bits (at most 16) without taking them.
inline uint32_t PeekBits(const TbBitReader *reader, int bits) {
  return bits == 0 ? 0u : reader->window >> (32 - bits);
}

inline uint32_t TakeBits(TbBitReader *reader, int bits) {
  const uint32_t value = PeekBits(reader, bits);
  reader->window <<= bits;
  reader->count -= bits;
  if (reader->count <= 0) {
    const int32_t p = reader->position;
    const uint32_t next = p + 2 <= reader->length
                              ? uint32_t(reader->data[p]) << 8 | reader->data[p + 1]
                              : LoadStreamByte(reader, p) << 8;
    reader->window |= next << -reader->count;
    reader->count += 16;
    reader->position += 2;
  }
  return value;
}

// Bits taken since the start.
inline int64_t BitsTaken(const TbBitReader *reader) {
  return int64_t(reader->position) * 8 - (reader->count + 16);
}

// One symbol of a code built by BuildHuffmanTable with a first level of k bits.
inline int DecodeHuffmanSymbol(const int16_t *table, int k, TbBitReader *reader) {
  int entry = table[PeekBits(reader, k)];
  if (entry >= 0) {
    TakeBits(reader, entry & 31);
    return entry >> 5;
  }
  TakeBits(reader, k);
  while (entry < 0) entry = table[-entry + int(TakeBits(reader, 1))];
  return entry;
}

// The work object of the block decoder. One malloc block; the caller of
// NewDecodeBlock releases it with free().
struct DecodeBlock {
  uint8_t *output;              // size + TB_DECODE_ROOM bytes
  int32_t size;                 // decoded size of the block last read, 0 before a read
  uint8_t *input;               // the input area below
  uint8_t *decodePosition;      // next output byte to produce
  const uint8_t *matchSource;   // next source byte of a match cut at the requested end
  int32_t matchBytesLeft;       // bytes of that match still to copy
  TbBitReader bits;             // over the block's compressed bytes
  uint32_t magic;               // DECODE_BLOCK_MAGIC while valid
  TbError broken;               // what a decode found wrong, 0 if nothing
  uint8_t inputArea[TB_BLOCK_SIZE + TB_INPUT_ROOM];
};

// The one decode block of the block cache, made by registration when any
// compressed file was registered.
extern DecodeBlock *SharedDecodeBlock;

void InitCrcTable();
uint32_t ComputeCrc32(const uint8_t *data, int length);
TbError BuildHuffmanTable(int16_t *table, const uint8_t *lengths, int n, int k);
TbError ReadCodeLengths(TbBitReader *reader, uint8_t *lengths, int n);
TbError ReadCompressedHeader(DecodeTable **out, FILE *file);
TbError InitDecodeBlock(DecodeBlock *block, uint8_t *output);
TbError NewDecodeBlock(DecodeBlock **out, int blockSize);
TbError ReadCompressedBlock(DecodeBlock *block, const DecodeTable *table, FILE *file, int k);
TbError DecompressBlock(DecodeBlock *block, const DecodeTable *table, int count);
void DecodeBlockStream(const DecodeTable *table, DecodeBlock *block, uint8_t *end);

#endif
