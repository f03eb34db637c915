// Knight distances and the knight squares that stop a passed pawn.
#include <gtest/gtest.h>

#include <cstdlib>

#include "eval/eval.h"

namespace {

class KnightTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitKnightDistance();
    InitKnightIntercept();
  }
};

uint64_t SetOf(std::initializer_list<int> squares) {
  uint64_t set = 0;
  for (int s : squares) set |= uint64_t(1) << s;
  return set;
}

enum { A3 = 16, B3 = 17, C3 = 18, E3 = 20, B4 = 25, D4 = 27, A5 = 32, C5 = 34, C2 = 10, D2 = 11 };

TEST_F(KnightTablesTest, DistancesOfTheExamples) {
  const struct {
    int a, b, distance;
  } cases[] = {{A1, B1 + 8, 4}, {A1, C2, 1}, {A1, H8, 6}, {E1, E1, 0}, {A8, H1, 6}, {D4, D4 + 8, 3}};
  for (const auto &c : cases) {
    EXPECT_EQ(KnightDistance[c.a][c.b], c.distance) << c.a << " " << c.b;
    EXPECT_EQ(KnightDistance[c.b][c.a], c.distance) << c.a << " " << c.b;
  }
}

// A breadth-first search over board coordinates, apart from the attack tables.
TEST_F(KnightTablesTest, DistancesEqualAnIndependentSearch) {
  const int steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (int from = 0; from < 64; from++) {
    int distance[64];
    for (int &d : distance) d = -1;
    int queue[64], head = 0, tail = 0;
    distance[from] = 0;
    queue[tail++] = from;
    while (head < tail) {
      const int s = queue[head++];
      for (const auto &step : steps) {
        const int f = (s & 7) + step[0], r = (s >> 3) + step[1];
        if (f < 0 || f > 7 || r < 0 || r > 7 || distance[8 * r + f] >= 0) continue;
        distance[8 * r + f] = distance[s] + 1;
        queue[tail++] = 8 * r + f;
      }
    }
    for (int to = 0; to < 64; to++) ASSERT_EQ(KnightDistance[to][from], distance[to]) << from << " " << to;
  }
}

TEST_F(KnightTablesTest, InterceptOfAPawnOnA2) {
  // Black pawn on a2, black king on h8: exactly these knight squares stop it.
  EXPECT_EQ(KnightIntercept[A2][H8],
            SetOf({A1, A2, A3, A5, B3, B4, C1, C2, C3, C5, D2, D4, E1, E3}));
  EXPECT_FALSE(KnightIntercept[A2][H8] >> B1 & 1);
}

TEST_F(KnightTablesTest, ACheckOnTheWayWinsTheMoveBack) {
  // Black pawn on d4: a knight on b8 arrives one move late, but it can check a
  // king on d1 or a8 on its way; against a king on h8 it cannot.
  EXPECT_TRUE(KnightIntercept[D4][D1] >> B8 & 1);
  EXPECT_TRUE(KnightIntercept[D4][A8] >> B8 & 1);
  EXPECT_FALSE(KnightIntercept[D4][H8] >> B8 & 1);
}

TEST_F(KnightTablesTest, RowsOfTheEdgeRanksStayEmptyAndTheBlockadeSquareCounts) {
  for (int k = 0; k < 64; k++) {
    for (int p = 0; p < 8; p++) ASSERT_EQ(KnightIntercept[p][k], 0u) << p << " " << k;
    for (int p = 56; p < 64; p++) ASSERT_EQ(KnightIntercept[p][k], 0u) << p << " " << k;
    // A knight on the pawn's square or on the square below it always stops it.
    for (int p = A2; p <= H7; p++) ASSERT_EQ(KnightIntercept[p][k] & SetOf({p, p - 8}), SetOf({p, p - 8}));
  }
}

} // namespace
