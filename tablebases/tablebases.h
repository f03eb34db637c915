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

// added by fe-commands: registration and the block cache as start-up, the UCI
// options and the exit call them. No table reader exists yet: nothing is ever
// registered, and the cache holds no memory.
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

#endif
