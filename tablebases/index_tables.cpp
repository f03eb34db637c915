// The index tables: king-pair numberings and symmetry masks (constant), the
// squeeze tables and the offset arrays (built once, released at exit).
#include <cstdlib>

#include "tablebases/tablebases.h"

namespace {

// Wraps the table in a struct so that a constexpr function can build and return the whole array by
// value.
struct KingPairNumbers {
  KingPairTable pair;
};

// Squares are numbered 0-63 with file in the low three bits and rank in the high three, so square
// 9 is file 1, rank 1.
constexpr int File(int square) { return square & 7; }
constexpr int Rank(int square) { return square >> 3; }

// True when the two squares are more than one step apart in file or rank. For example, a=0 and b=9
// give df=1 and dr=1, so false; a=0 and b=2 give df=2, so true.
constexpr bool KingsApart(int a, int b) {
  const int df = File(a) > File(b) ? File(a) - File(b) : File(b) - File(a);
  const int dr = Rank(a) > Rank(b) ? Rank(a) - Rank(b) : Rank(b) - Rank(a);
  return df > 1 || dr > 1;
}

// Valid pairs numbered in ascending order of first king, then second king.
constexpr KingPairNumbers NumberKingPairs(bool pawnless) {
  // Zero-initialised, so every entry is written by the loop below before it is read.
  KingPairNumbers t{};
  int next = 0;
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      bool valid = KingsApart(a, b);
      if (pawnless) {
        // Without pawns the first king must stand on a file from 0 to 3 with rank not above file.
        // When it sits on the diagonal, the second king must also have file at least its rank.
        // Under these rules a=0 first pairs validly with b=2 (b=0 and b=1 touch it), so that pair
        // gets number 0.
        valid = valid && File(a) <= 3 && Rank(a) <= File(a);
        if (File(a) == Rank(a)) valid = valid && File(b) >= Rank(b);
      } else {
        valid = valid && File(a) <= 3;
      }
      // Invalid pairs take KING_PAIR_NONE; valid ones take consecutive numbers, which the offset
      // builders below rely on to fill each offset array without gaps.
      t.pair[a][b] = int16_t(valid ? next++ : KING_PAIR_NONE);
    }
  return t;
}

constexpr KingPairNumbers KING_PAIRS_WITH_PAWN = NumberKingPairs(false);
constexpr KingPairNumbers KING_PAIRS_WITHOUT_PAWN = NumberKingPairs(true);

} // namespace

const KingPairTable &KingPairPawn = KING_PAIRS_WITH_PAWN.pair;
const KingPairTable &KingPairNoPawn = KING_PAIRS_WITHOUT_PAWN.pair;

// XORing a square with its entry leaves files 0-3 alone and maps files 4-7 onto 3-0. For example,
// 4 ^ 7 = 3.
const int32_t FileMirrorMask[64] = {
    0, 0, 0, 0, 7, 7, 7, 7,  0, 0, 0, 0, 7, 7, 7, 7,  0, 0, 0, 0, 7, 7, 7, 7,
    0, 0, 0, 0, 7, 7, 7, 7,  0, 0, 0, 0, 7, 7, 7, 7,  0, 0, 0, 0, 7, 7, 7, 7,
    0, 0, 0, 0, 7, 7, 7, 7,  0, 0, 0, 0, 7, 7, 7, 7};

// Adds a rank flip (56) for ranks 4-7 on top of the file flip, so any square XORed with its entry
// lands in the quadrant of files 0-3 and ranks 0-3. For example, 63 ^ 63 = 0.
const int32_t QuadrantMask[64] = {
    0,  0,  0,  0,  7,  7,  7,  7,  0,  0,  0,  0,  7,  7,  7,  7,
    0,  0,  0,  0,  7,  7,  7,  7,  0,  0,  0,  0,  7,  7,  7,  7,
    56, 56, 56, 56, 63, 63, 63, 63, 56, 56, 56, 56, 63, 63, 63, 63,
    56, 56, 56, 56, 63, 63, 63, 63, 56, 56, 56, 56, 63, 63, 63, 63};

// Swaps file and rank: the entry at file f, rank r is f*8+r, so square 1 maps to 8.
const int32_t TransposeSquare[64] = {
    0, 8,  16, 24, 32, 40, 48, 56, 1, 9,  17, 25, 33, 41, 49, 57,
    2, 10, 18, 26, 34, 42, 50, 58, 3, 11, 19, 27, 35, 43, 51, 59,
    4, 12, 20, 28, 36, 44, 52, 60, 5, 13, 21, 29, 37, 45, 53, 61,
    6, 14, 22, 30, 38, 46, 54, 62, 7, 15, 23, 31, 39, 47, 55, 63};

// Indexed by a 0/1 flag; XORing with 56 turns the board upside down by rank.
const int32_t RankFlipMask[2] = {0, 56};

const uint8_t TriangleSquares[64] = {
    1, 1, 1, 1, 0, 0, 0, 0,  0, 1, 1, 1, 0, 0, 0, 0,  0, 0, 1, 1, 0, 0, 0, 0,
    0, 0, 0, 1, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0};

// Zero exactly where file equals rank.
const uint8_t OffDiagonal[64] = {
    0, 1, 1, 1, 1, 1, 1, 1,  1, 0, 1, 1, 1, 1, 1, 1,  1, 1, 0, 1, 1, 1, 1, 1,
    1, 1, 1, 0, 1, 1, 1, 1,  1, 1, 1, 1, 0, 1, 1, 1,  1, 1, 1, 1, 1, 0, 1, 1,
    1, 1, 1, 1, 1, 1, 0, 1,  1, 1, 1, 1, 1, 1, 1, 0};

const uint8_t BelowDiagonal[64] = {
    1, 1, 1, 1, 1, 1, 1, 1,  0, 1, 1, 1, 1, 1, 1, 1,  0, 0, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 1, 1, 1, 1, 1,  0, 0, 0, 0, 1, 1, 1, 1,  0, 0, 0, 0, 0, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 1, 1,  0, 0, 0, 0, 0, 0, 0, 1};

// Per kind, a 64x64 array indexed [king][square] that gives the square's ordinal among the squares
// allowed against that king, or SQUEEZE_NONE.
uint8_t (*SqueezeTable[SQUEEZE_KINDS])[64];
uint8_t SqueezeCount[SQUEEZE_KINDS][64];
// Each array is indexed by king-pair number and holds where that pair's block starts; the matching
// total is the sum of all block sizes.
int32_t *SingleOffsets[TB_VARIANTS][SQUEEZE_KINDS];
int32_t SingleTotal[TB_VARIANTS][SQUEEZE_KINDS];
int32_t *PairOffsets[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS];
int32_t PairTotal[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS];
int32_t *TripleOffsets[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS][SQUEEZE_KINDS];
int32_t TripleTotal[TB_VARIANTS][SQUEEZE_KINDS][SQUEEZE_KINDS][SQUEEZE_KINDS];

namespace {

// Makes InitIndexTables run its work once; the atexit registration depends on this.
int IndexTablesBuilt = 0;

// Set-up memory: a failure ends the process, as every tablebase set-up
// failure does.
void *AllocIndexTable(int bytes) {
  void *memory = malloc(size_t(bytes));
  if (memory == nullptr) {
    printf("*** Cannot allocate %d bytes of memory\n", bytes);
    fflush(stdout);
    exit(1);
  }
  return memory;
}

// True for the up to eight squares one step from k, never for k itself.
bool Adjacent(int k, int s) { return s != k && !KingsApart(k, s); }

// 1 when kind c may not take square s against a king on k.
bool Excluded(int c, int k, int s) {
  if (s == k) return true;
  const int df = FileOf(s) - FileOf(k), dr = RankOf(s) - RankOf(k);
  switch (c) {
    case SQUEEZE_PAWN:
      // A pawn moving towards rank 8 attacks k from here.
      return (k == s + 7 && FileOf(s) != 0) || (k == s + 9 && FileOf(s) != 7);
    case SQUEEZE_KNIGHT:
      // A squared distance of 5 only arises from offsets (1,2) or (2,1), which are the knight
      // moves.
      return df * df + dr * dr == 5;
    case SQUEEZE_BISHOP:
      return Adjacent(k, s) && df != 0 && dr != 0;
    case SQUEEZE_ROOK:
      return Adjacent(k, s) && (df == 0 || dr == 0);
    case SQUEEZE_QUEEN:
      return Adjacent(k, s);
    default:
      // Any other kind is barred only from the king's own square, by the test at the top.
      return false;
  }
}

void BuildSqueezeTables() {
  const int squeezeBytes = 64 * 64;
  for (int c = 0; c < SQUEEZE_KINDS; c++) {
    // 1. Every square not allowed until numbered.
    SqueezeTable[c] = static_cast<uint8_t(*)[64]>(AllocIndexTable(squeezeBytes));
    for (int k = 0; k < 64; k++)
      for (int s = 0; s < 64; s++) SqueezeTable[c][k][s] = SQUEEZE_NONE;
    // 2. Allowed squares numbered in ascending order; pawns only on ranks 2-7.
    const int first = c <= SQUEEZE_PAWN ? A2 : A1, last = c <= SQUEEZE_PAWN ? H7 : H8;
    for (int k = 0; k < 64; k++) {
      int counter = 0;
      for (int s = first; s <= last; s++)
        if (!Excluded(c, k, s)) SqueezeTable[c][k][s] = uint8_t(counter++);
      SqueezeCount[c][k] = uint8_t(counter);
    }
  }
}

// n_c of a king pair: the squares allowed against k2 once k1 is taken away.
uint32_t Span(const uint8_t *count, const uint8_t (*squeeze)[64], int k1, int k2) {
  // Drops one from the count when k1's square is itself among the allowed squares. For example, a
  // knight against k2=0 has 61 squares; with k1 on square 2, which is allowed, the span is 60.
  return count[k2] - (squeeze[k2][k1] != SQUEEZE_NONE);
}

int32_t *NewOffsetArray(int variant) {
  const int pairs = variant == VARIANT_PAWN ? KING_PAIRS_PAWN : KING_PAIRS_PAWNLESS;
  return static_cast<int32_t *>(AllocIndexTable(pairs * int(sizeof(int32_t))));
}

const KingPairTable &PairsOf(int variant) {
  return variant == VARIANT_PAWN ? KingPairPawn : KingPairNoPawn;
}

void BuildSingle(int v, int c) {
  // The array is allocated first, then filled; ownership stays with the global until
  // FreeTablebaseTables.
  SingleOffsets[v][c] = NewOffsetArray(v);
  BuildSingleOffsets(SingleOffsets[v][c], PairsOf(v), SqueezeCount[c], SqueezeTable[c],
                     &SingleTotal[v][c]);
}

void BuildPair(int v, int c1, int c2) {
  PairOffsets[v][c1][c2] = NewOffsetArray(v);
  BuildPairOffsets(PairOffsets[v][c1][c2], PairsOf(v), SqueezeCount[c1], SqueezeTable[c1],
                   SqueezeCount[c2], SqueezeTable[c2], &PairTotal[v][c1][c2]);
}

void BuildTriple(int v, int c1, int c2, int c3) {
  TripleOffsets[v][c1][c2][c3] = NewOffsetArray(v);
  BuildTripleOffsets(TripleOffsets[v][c1][c2][c3], PairsOf(v), SqueezeCount[c1],
                     SqueezeTable[c1], SqueezeCount[c2], SqueezeTable[c2], SqueezeCount[c3],
                     SqueezeTable[c3], &TripleTotal[v][c1][c2][c3]);
}

} // namespace

void BuildSingleOffsets(int32_t *offsets, const KingPairTable &pairs, const uint8_t *count,
                        const uint8_t (*squeeze)[64], int32_t *total) {
  uint32_t sum = 0;
  // Walks pairs in the same order NumberKingPairs numbered them, so offsets rise with the pair
  // number and each pair owns the range from its offset up to the next one.
  for (int k1 = 0; k1 < 64; k1++)
    for (int k2 = 0; k2 < 64; k2++) {
      if (pairs[k1][k2] == KING_PAIR_NONE) continue;
      offsets[pairs[k1][k2]] = int32_t(sum);
      sum += Span(count, squeeze, k1, k2);
    }
  *total = int32_t(sum);
}

void BuildPairOffsets(int32_t *offsets, const KingPairTable &pairs, const uint8_t *count1,
                      const uint8_t (*squeeze1)[64], const uint8_t *count2,
                      const uint8_t (*squeeze2)[64], int32_t *total) {
  uint32_t sum = 0;
  for (int k1 = 0; k1 < 64; k1++)
    for (int k2 = 0; k2 < 64; k2++) {
      if (pairs[k1][k2] == KING_PAIR_NONE) continue;
      offsets[pairs[k1][k2]] = int32_t(sum);
      const uint32_t n1 = Span(count1, squeeze1, k1, k2), n2 = Span(count2, squeeze2, k1, k2);
      // Equal count pointers mean the same kind twice. Swapping the two men gives the same
      // position, so the block is sized by TbBinom2(n1) instead of the ordered product.
      sum += count1 == count2 ? TbBinom2(n1) : n1 * n2;
    }
  *total = int32_t(sum);
}

void BuildTripleOffsets(int32_t *offsets, const KingPairTable &pairs, const uint8_t *count1,
                        const uint8_t (*squeeze1)[64], const uint8_t *count2,
                        const uint8_t (*squeeze2)[64], const uint8_t *count3,
                        const uint8_t (*squeeze3)[64], int32_t *total) {
  uint32_t sum = 0;
  for (int k1 = 0; k1 < 64; k1++)
    for (int k2 = 0; k2 < 64; k2++) {
      if (pairs[k1][k2] == KING_PAIR_NONE) continue;
      offsets[pairs[k1][k2]] = int32_t(sum);
      const uint32_t n1 = Span(count1, squeeze1, k1, k2), n2 = Span(count2, squeeze2, k1, k2),
                     n3 = Span(count3, squeeze3, k1, k2);
      // Kinds reach here in the order of InitIndexTables, where i ≥ j ≥ k. Equal kinds are
      // therefore adjacent, and count1 equal to count3 implies all three are equal.
      if (count1 == count2 && count2 == count3)
        sum += TbBinom3(n1);
      else if (count1 == count2)
        sum += TbBinom2(n1) * n3;
      else if (count2 == count3)
        sum += n1 * TbBinom2(n2);
      else
        sum += n1 * n2 * n3;
    }
  *total = int32_t(sum);
}

void InitIndexTables() {
  if (IndexTablesBuilt) return;
  IndexTablesBuilt = 1;
  BuildSqueezeTables();
  // Pawn-variant arrays for every kind from the free pawn up, pawnless ones
  // for the pieces; groups in descending kind order.
  for (int i = 0; i < SQUEEZE_KINDS; i++) {
    // Every group keeps j ≤ i and k ≤ j, so each combination of kinds is built once. Pawnless
    // arrays exist only when the lowest kind is a knight or above; the rest stay null.
    const int low = i == SQUEEZE_FREE_PAWN ? SQUEEZE_FREE_PAWN : SQUEEZE_PAWN;
    BuildSingle(VARIANT_PAWN, i);
    if (i >= SQUEEZE_KNIGHT) BuildSingle(VARIANT_PAWNLESS, i);
    for (int j = low; j <= i; j++) {
      BuildPair(VARIANT_PAWN, i, j);
      if (j >= SQUEEZE_KNIGHT) BuildPair(VARIANT_PAWNLESS, i, j);
      for (int k = low; k <= j; k++) {
        BuildTriple(VARIANT_PAWN, i, j, k);
        if (k >= SQUEEZE_KNIGHT) BuildTriple(VARIANT_PAWNLESS, i, j, k);
      }
    }
  }
  // Registered only on the first call, behind the guard, so the release handler runs once at exit.
  atexit(FreeTablebaseTables);
}

void FreeTablebaseTables() {
  // Releases the material trie as well, so one exit handler covers both structures.
  FreeMaterialTrie();
  for (int c = 0; c < SQUEEZE_KINDS; c++) {
    free(SqueezeTable[c]);
    // Pointers are reset so a second call frees nothing twice. Entries never built are null, and
    // free ignores them.
    SqueezeTable[c] = nullptr;
  }
  for (int v = 0; v < TB_VARIANTS; v++)
    for (int i = 0; i < SQUEEZE_KINDS; i++) {
      free(SingleOffsets[v][i]);
      SingleOffsets[v][i] = nullptr;
      for (int j = 0; j < SQUEEZE_KINDS; j++) {
        free(PairOffsets[v][i][j]);
        PairOffsets[v][i][j] = nullptr;
        for (int k = 0; k < SQUEEZE_KINDS; k++) {
          free(TripleOffsets[v][i][j][k]);
          TripleOffsets[v][i][j][k] = nullptr;
        }
      }
    }
}
