// The index tables: king-pair numberings, symmetry masks, squeeze tables and
// the offset arrays. Their totals and check values are those of the existing
// table files, so every one is pinned here.
#include <gtest/gtest.h>

#include "tablebases/tablebases.h"

namespace {

class TbIndexTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitIndexTables(); }
};

TEST_F(TbIndexTablesTest, KingPairNumberingsHoldTheirCheckValues) {
  EXPECT_EQ(KingPairPawn[A1][C1], 0);
  EXPECT_EQ(KingPairPawn[D8][H8], 1805);
  EXPECT_EQ(KingPairNoPawn[A1][C1], 0);
  EXPECT_EQ(KingPairNoPawn[D4][H8], 461);
  // Outside the first king's region, kings on one square or side by side, and
  // the second king above the diagonal while the first stands on it.
  const struct {
    const KingPairTable &table;
    int first, second;
  } none[] = {{KingPairPawn, E1, A1},   {KingPairNoPawn, A2, C1}, {KingPairNoPawn, B2, A4},
              {KingPairPawn, C3, C3},   {KingPairPawn, C3, D4},   {KingPairNoPawn, A1, B2},
              {KingPairNoPawn, D1, E2}, {KingPairPawn, H8, A1},   {KingPairNoPawn, E4, A1}};
  for (const auto &c : none) EXPECT_EQ(c.table[c.first][c.second], KING_PAIR_NONE) << c.first << " " << c.second;

  // Pairs per first king in the triangle, and every number used once in order.
  const struct {
    int king, pairs;
  } perKing[] = {{A1, 33}, {B1, 58}, {C1, 58}, {D1, 58}, {B2, 30},
                 {C2, 55}, {D2, 55}, {C3, 30}, {D3, 55}, {D4, 30}};
  for (const auto &c : perKing) {
    int n = 0;
    for (int b = 0; b < 64; b++) n += KingPairNoPawn[c.king][b] != KING_PAIR_NONE;
    EXPECT_EQ(n, c.pairs) << c.king;
  }
  for (const KingPairTable *t : {&KingPairPawn, &KingPairNoPawn}) {
    int next = 0;
    for (int a = 0; a < 64; a++)
      for (int b = 0; b < 64; b++) {
        if ((*t)[a][b] != KING_PAIR_NONE) {
          ASSERT_EQ((*t)[a][b], next++);
        }
      }
    EXPECT_EQ(next, t == &KingPairPawn ? KING_PAIRS_PAWN : KING_PAIRS_PAWNLESS);
  }
}

TEST_F(TbIndexTablesTest, SymmetryMasksFollowTheirRules) {
  for (int x = 0; x < 64; x++) {
    const int f = FileOf(x), r = RankOf(x);
    EXPECT_EQ(FileMirrorMask[x], f >= 4 ? 7 : 0);
    EXPECT_EQ(QuadrantMask[x], (f >= 4 ? 7 : 0) + (r >= 4 ? 56 : 0));
    EXPECT_EQ(TransposeSquare[x], 8 * f + r);
    EXPECT_EQ(TriangleSquares[x], f <= 3 && r <= f ? 1 : 0);
    EXPECT_EQ(OffDiagonal[x], f != r ? 1 : 0);
    EXPECT_EQ(BelowDiagonal[x], f >= r ? 1 : 0);
  }
  EXPECT_EQ(RankFlipMask[0], 0);
  EXPECT_EQ(RankFlipMask[1], 56);
}

TEST_F(TbIndexTablesTest, SqueezeTablesNumberTheAllowedSquares) {
  // Against a king on e4 and on a1, kinds 0-5.
  const int onE4[SQUEEZE_KINDS] = {47, 45, 55, 59, 59, 55};
  const int onA1[SQUEEZE_KINDS] = {48, 48, 61, 62, 61, 60};
  const int low[SQUEEZE_KINDS] = {47, 45, 55, 59, 59, 55}, high[SQUEEZE_KINDS] = {48, 48, 61, 62, 61, 60};
  for (int c = 0; c < SQUEEZE_KINDS; c++) {
    EXPECT_EQ(SqueezeCount[c][E4], onE4[c]) << c;
    EXPECT_EQ(SqueezeCount[c][A1], onA1[c]) << c;
    for (int k = 0; k < 64; k++) {
      EXPECT_GE(SqueezeCount[c][k], low[c]);
      EXPECT_LE(SqueezeCount[c][k], high[c]);
      EXPECT_EQ(SqueezeTable[c][k][k], SQUEEZE_NONE);
    }
  }
  // A pawn against e5: a2 ... h2 are 0 ... 7; d4, f4 and e5 are skipped.
  for (int s = A2; s <= H2; s++) EXPECT_EQ(SqueezeTable[SQUEEZE_PAWN][E5][s], s - A2);
  for (int s : {D4, F4, E5, A1, H1, A8, E8}) EXPECT_EQ(SqueezeTable[SQUEEZE_PAWN][E5][s], SQUEEZE_NONE) << s;
  EXPECT_EQ(SqueezeTable[SQUEEZE_PAWN][E5][E4], 19);  // a2-e4 less d4
  EXPECT_EQ(SqueezeCount[SQUEEZE_PAWN][E5], 45);
  // Pawns on the edge attack one way only: h4 does not attack a6.
  EXPECT_NE(SqueezeTable[SQUEEZE_PAWN][A6][H4], SQUEEZE_NONE);
  EXPECT_NE(SqueezeTable[SQUEEZE_PAWN][H5][A5], SQUEEZE_NONE);
  // A knight against a1 may not take a1, c2 or b3.
  for (int s : {A1, C2, B3}) EXPECT_EQ(SqueezeTable[SQUEEZE_KNIGHT][A1][s], SQUEEZE_NONE);
  EXPECT_EQ(SqueezeTable[SQUEEZE_KNIGHT][A1][B1], 0);
  EXPECT_EQ(SqueezeTable[SQUEEZE_KNIGHT][A1][H8], 60);
  // Bishops skip the diagonal neighbours, rooks the orthogonal ones.
  EXPECT_EQ(SqueezeTable[SQUEEZE_BISHOP][E4][D3], SQUEEZE_NONE);
  EXPECT_NE(SqueezeTable[SQUEEZE_BISHOP][E4][E3], SQUEEZE_NONE);
  EXPECT_EQ(SqueezeTable[SQUEEZE_ROOK][E4][E3], SQUEEZE_NONE);
  EXPECT_NE(SqueezeTable[SQUEEZE_ROOK][E4][D3], SQUEEZE_NONE);
  EXPECT_EQ(SqueezeTable[SQUEEZE_QUEEN][E4][D3], SQUEEZE_NONE);
  EXPECT_EQ(SqueezeTable[SQUEEZE_FREE_PAWN][E4][D4], 19);  // only e4 itself is skipped
}

// Totals of the offset arrays: pawn variant and pawnless (0: none built).
struct TotalCase {
  int c1, c2, c3;  // -1 where the group has fewer men
  int32_t pawn, pawnless;
};

const TotalCase TOTALS[] = {
    {0, -1, -1, 84012, 0},          {1, -1, -1, 81664, 0},
    {2, -1, -1, 102748, 26282},     {3, -1, -1, 106500, 27243},
    {4, -1, -1, 105684, 27036},     {5, -1, -1, 100212, 25635},
    {0, 0, -1, 1912372, 0},         {1, 1, -1, 1806671, 0},
    {2, 1, -1, 4648581, 0},         {2, 2, -1, 2874826, 735304},
    {3, 1, -1, 4817128, 0},         {3, 2, -1, 6062284, 1550621},
    {3, 3, -1, 3087990, 789885},    {4, 1, -1, 4779624, 0},
    {4, 2, -1, 6014436, 1538479},   {4, 3, -1, 6233400, 1594560},
    {4, 4, -1, 3039726, 777639},    {5, 1, -1, 4533584, 0},
    {5, 2, -1, 5706344, 1459616},   {5, 3, -1, 5912880, 1512507},
    {5, 4, -1, 5866128, 1500642},   {5, 5, -1, 2732826, 699072},
    {0, 0, 0, 28388716, 0},         {1, 1, 1, 26061704, 0},
    {2, 1, 1, 102898651, 0},        {2, 2, 1, 130135501, 0},
    {2, 2, 2, 52729628, 13486227},  {3, 2, 1, 274352986, 0},
    {3, 3, 2, 175872900, 44983620}, {4, 3, 2, 354930000, 90787360},
    {5, 5, 5, 48822000, 12489057},
};

TEST_F(TbIndexTablesTest, OffsetTotalsAreThoseOfTheTableFiles) {
  for (const TotalCase &t : TOTALS) {
    SCOPED_TRACE(testing::Message() << t.c1 << "," << t.c2 << "," << t.c3);
    if (t.c2 < 0) {
      EXPECT_EQ(SingleTotal[VARIANT_PAWN][t.c1], t.pawn);
      if (t.pawnless) {
        EXPECT_EQ(SingleTotal[VARIANT_PAWNLESS][t.c1], t.pawnless);
      }
    } else if (t.c3 < 0) {
      EXPECT_EQ(PairTotal[VARIANT_PAWN][t.c1][t.c2], t.pawn);
      if (t.pawnless) {
        EXPECT_EQ(PairTotal[VARIANT_PAWNLESS][t.c1][t.c2], t.pawnless);
      }
    } else {
      EXPECT_EQ(TripleTotal[VARIANT_PAWN][t.c1][t.c2][t.c3], t.pawn);
      if (t.pawnless) {
        EXPECT_EQ(TripleTotal[VARIANT_PAWNLESS][t.c1][t.c2][t.c3], t.pawnless);
      }
    }
  }
}

// The groups that are built, and only they: 58 pawn-variant arrays and 34
// pawnless ones.
TEST_F(TbIndexTablesTest, EveryGroupInDescendingKindOrderIsBuilt) {
  int built[TB_VARIANTS] = {0, 0};
  for (int v = 0; v < TB_VARIANTS; v++)
    for (int i = 0; i < SQUEEZE_KINDS; i++) {
      built[v] += SingleOffsets[v][i] != nullptr;
      for (int j = 0; j < SQUEEZE_KINDS; j++) {
        const bool pairWanted = j <= i && (v == VARIANT_PAWN ? (j >= 1 || i == 0) : j >= 2);
        EXPECT_EQ(PairOffsets[v][i][j] != nullptr, pairWanted) << v << i << j;
        built[v] += PairOffsets[v][i][j] != nullptr;
        for (int k = 0; k < SQUEEZE_KINDS; k++) {
          const bool wanted = pairWanted && k <= j && (v == VARIANT_PAWN ? (k >= 1 || i == 0) : k >= 2);
          EXPECT_EQ(TripleOffsets[v][i][j][k] != nullptr, wanted) << v << i << j << k;
          built[v] += TripleOffsets[v][i][j][k] != nullptr;
        }
      }
    }
  EXPECT_EQ(built[VARIANT_PAWN], 58);
  EXPECT_EQ(built[VARIANT_PAWNLESS], 34);
}

// Offsets grow by each king pair's size; the first pair starts at 0 and the
// last ends at the total. A first king on a square the kind may not take
// leaves all of the other king's squares to the man.
TEST_F(TbIndexTablesTest, OffsetsGrowByTheSizeOfEachKingPair) {
  // kpk: the king pair a1-e8 starts at 2565.
  EXPECT_EQ(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][KingPairPawn[A1][E8]], 2565);
  EXPECT_EQ(SingleOffsets[VARIANT_PAWNLESS][SQUEEZE_BISHOP][KingPairNoPawn[B1][E8]], 5116);
  EXPECT_EQ(SingleOffsets[VARIANT_PAWNLESS][SQUEEZE_BISHOP][KingPairNoPawn[B2][F3]], 12902);
  for (int v = 0; v < TB_VARIANTS; v++) {
    const KingPairTable &pairs = v == VARIANT_PAWN ? KingPairPawn : KingPairNoPawn;
    for (int c = v == VARIANT_PAWN ? 0 : 2; c < SQUEEZE_KINDS; c++) {
      const int32_t *offsets = SingleOffsets[v][c];
      int32_t expected = 0;
      for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++) {
          if (pairs[a][b] == KING_PAIR_NONE) continue;
          ASSERT_EQ(offsets[pairs[a][b]], expected);
          const int taken = SqueezeTable[c][b][a] != SQUEEZE_NONE;
          expected += SqueezeCount[c][b] - taken;
        }
      EXPECT_EQ(expected, SingleTotal[v][c]);
    }
  }
  // The pawn first king on rank 1: n equals the count itself.
  const int p = KingPairPawn[A1][E8];
  EXPECT_EQ(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][p + 1] - SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN][p],
            SqueezeCount[SQUEEZE_PAWN][E8]);
  // Kings a knight's move apart (a1, c2): the same for the knight; a1 and c3
  // are not, so there one square fewer.
  const int32_t *knight = SingleOffsets[VARIANT_PAWNLESS][SQUEEZE_KNIGHT];
  const int apart = KingPairNoPawn[A1][C2], near = KingPairNoPawn[A1][C3];
  EXPECT_EQ(knight[apart + 1] - knight[apart], SqueezeCount[SQUEEZE_KNIGHT][C2]);
  EXPECT_EQ(knight[near + 1] - knight[near], SqueezeCount[SQUEEZE_KNIGHT][C3] - 1);
}

TEST_F(TbIndexTablesTest, ASecondBuildChangesNothing) {
  int32_t *single = SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN];
  uint8_t(*squeeze)[64] = SqueezeTable[SQUEEZE_ROOK];
  const int32_t total = TripleTotal[VARIANT_PAWN][5][5][5];
  InitIndexTables();
  EXPECT_EQ(SingleOffsets[VARIANT_PAWN][SQUEEZE_PAWN], single);
  EXPECT_EQ(SqueezeTable[SQUEEZE_ROOK], squeeze);
  EXPECT_EQ(TripleTotal[VARIANT_PAWN][5][5][5], total);
}

} // namespace
