// Passed pawns: the worked example, the rook and king terms, the safe step,
// the bonus against a bare king and the colour mirror of every term.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/pawn_eval_helpers.h"

namespace {

// What EvaluatePassedPawns leaves: the running score, both accumulator
// pairs, the optimism it added and the symmetry flag.
struct PasserTerms {
  int r;
  int A[2], B[2];
  int optimism[2];
  int symmetric;
  int raceCount[2];
};

PasserTerms RunPassers(const std::string &fen) {
  int op, eg;
  RunPawnEvaluation(fen, &op, &eg);
  PasserTerms t{};
  optimism[WHITE] = optimism[BLACK] = 0;
  EvalSymmetric = 1;
  t.r = EvaluatePassedPawns(0, t.A, t.B);
  t.optimism[WHITE] = optimism[WHITE];
  t.optimism[BLACK] = optimism[BLACK];
  t.symmetric = EvalSymmetric;
  t.raceCount[WHITE] = RaceCount[WHITE];
  t.raceCount[BLACK] = RaceCount[BLACK];
  return t;
}

class EvalPassersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEvalTables();
    ResizePawnHash(1);
  }
};

// White passer e6 (w = 154), e7 free and safe, own king e4 three squares
// from e7, Black's king a8 four squares away, a black rook far off.
TEST_F(EvalPassersTest, WorkedExample) {
  const PasserTerms t = RunPassers("k7/8/4P3/8/4K3/8/8/7r w - -");
  EXPECT_EQ(0, t.r);
  EXPECT_EQ(-(11 + 39) - 18, t.A[BLACK]);
  EXPECT_EQ(-21 - (251 * 154 + 128) / 256, t.B[BLACK]);
  EXPECT_EQ(0, t.A[WHITE]);
  EXPECT_EQ(0, t.B[WHITE]);
  EXPECT_EQ(200, t.optimism[WHITE]);
  EXPECT_EQ(0, t.optimism[BLACK]);
}

struct ScoreCase {
  const char *name;
  const char *fen;
  int r;
};

// Running score r (Black's advantage) where only the named term applies.
const ScoreCase kScoreCases[] = {
    // RookBehindOwnPasser for a passer on its fifth rank: 17
    {"own rook behind", "1r5k/8/8/4P3/8/8/8/K3R3 w - -", -17},
    {"own rook behind, enemy on the front square", "1r5k/8/4n3/4P3/8/8/8/K3R3 w - -", -(17 >> 1)},
    // RookBehindEnemyPasser for a passer on its fifth rank: 13
    {"enemy rook behind", "7k/8/8/4P3/8/8/8/K3r3 w - -", 13},
    {"enemy rook behind, own man in front", "7k/8/4N3/4P3/8/8/8/K3r3 w - -", 13},
    {"cornered rook pawn", "7K/8/8/7Q/8/7R/p7/k7 w - -", -40},
    {"third-rank passer", "k7/8/8/8/8/K3P3/8/7r w - -", 0},
};

TEST_F(EvalPassersTest, RunningScoreTerms) {
  for (const ScoreCase &c : kScoreCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.r, RunPassers(c.fen).r);
  }
}

TEST_F(EvalPassersTest, ThirdRankPasserHasOnlyItsLowValues) {
  const PasserTerms t = RunPassers("k7/8/8/8/8/K3P3/8/7r w - -");
  EXPECT_EQ(-PassedPawnOpeningLow[4], t.A[BLACK]);
  EXPECT_EQ(-PassedPawnEndgameBase[4], t.B[BLACK]);
  EXPECT_EQ(2, t.optimism[WHITE]);
}

// Only the front pawn of a doubled passer is scored.
TEST_F(EvalPassersTest, DoubledPassersScoreOnce) {
  const PasserTerms one = RunPassers("k7/8/8/4P3/8/8/8/K6r w - -");
  const PasserTerms two = RunPassers("k7/8/8/4P3/4P3/8/8/K6r w - -");
  EXPECT_EQ(one.r, two.r);
  EXPECT_EQ(one.A[BLACK], two.A[BLACK]);
  EXPECT_EQ(one.B[BLACK], two.B[BLACK]);
  EXPECT_EQ(one.optimism[WHITE], two.optimism[WHITE]);
}

// Three black passers against the bare king: 2 x PasserBareKingBonus.
TEST_F(EvalPassersTest, SeveralPassersAgainstBareKing) {
  const std::string fen = "4k3/8/8/8/p2p3p/8/8/4K3 w - -";
  const int saved = PasserBareKingBonus;
  const int with = RunPassers(fen).r;
  PasserBareKingBonus = 0;
  const int without = RunPassers(fen).r;
  PasserBareKingBonus = saved;
  EXPECT_EQ(2 * 80, with - without);
}

// Two white passers against a lone knight: 2 x PasserKnightDefenderBonus.
TEST_F(EvalPassersTest, SeveralPassersAgainstLoneKnight) {
  const std::string fen = "4k3/8/8/P6P/8/8/8/4K2n w - -";
  const int saved = PasserKnightDefenderBonus;
  const int with = RunPassers(fen).r;
  PasserKnightDefenderBonus = 0;
  const int without = RunPassers(fen).r;
  PasserKnightDefenderBonus = saved;
  EXPECT_EQ(-2 * 15, with - without);
}

struct PushCase {
  const char *name;
  const char *fen;
  int square;
  int safe;
};

const int E5 = 36;

const PushCase kPushCases[] = {
    {"nothing around", "4k3/8/8/4P3/8/8/8/4K3 w - -", E5, 1},
    {"blocked", "4k3/8/4n3/4P3/8/8/8/4K3 w - -", E5, 0},
    {"pawn takes", "4k3/3p4/8/4P3/8/8/8/4K3 w - -", E5, 0},
    {"pawn takes, pawn retakes", "4k3/3p4/8/3PP3/8/8/8/4K3 w - -", E5, 1},
    {"knight takes", "4k3/6n1/8/4P3/8/8/8/4K3 w - -", E5, 0},
    {"knight takes, rook behind retakes", "4k3/6n1/8/4P3/8/8/8/4R1K1 w - -", E5, 1},
    {"rook in front", "4r1k1/8/8/4P3/8/8/8/6K1 w - -", E5, 0},
    {"king takes, king guards", "8/5k2/8/3KP3/8/8/8/8 w - -", E5, 1},
    {"doubled rooks against one", "4r1k1/4r3/8/4P3/8/8/8/4R1K1 w - -", E5, 0},
    // bishop d5 takes, bishop h3 retakes, the queen behind d5 takes again
    {"queen x-ray behind the bishop", "4k3/8/8/3bP3/8/7B/q7/4K3 w - -", E5, 0},
    {"bishop against bishop", "4k3/8/8/3bP3/8/7B/8/4K3 w - -", E5, 1},
};

TEST_F(EvalPassersTest, SafePawnPush) {
  for (const PushCase &c : kPushCases) {
    SCOPED_TRACE(c.name);
    LoadFen(c.fen);
    EXPECT_EQ(c.safe, IsSafePawnPush(c.square));
    LoadFen(MirrorFen(c.fen).c_str());
    EXPECT_EQ(c.safe, IsSafeBlackPawnPush(FlipSquare(c.square)));
  }
}

// True when some colour's passers face a defender with knights only, where
// Black's safe step is the exchange test of the side to move by design.
bool KnightDefended(const PawnHashEntry &e) {
  for (int c = 0; c < 2; c++) {
    const int d = c ^ 1;
    if (e.PassedVector[c] && PieceMaterial[d] > 0 && !PieceBitBoards[2 * ROOK + d] &&
        !PieceBitBoards[2 * QUEEN + d] && !PieceBitBoards[2 * BISHOP + d])
      return true;
  }
  return false;
}

TEST_F(EvalPassersTest, ColourMirrorSwapsEveryTerm) {
  std::vector<std::string> fens = RandomGameFens(29, 16, 120);
  std::mt19937 rng(31);
  for (int i = 0; i < 1500; i++) fens.push_back(RandomFen(rng, i % 3));
  int races = 0, knightCases = 0;
  for (const std::string &fen : fens) {
    SCOPED_TRACE(fen);
    const PasserTerms a = RunPassers(fen);
    const bool knight = KnightDefended(LastPawnEntry);
    const PasserTerms b = RunPassers(MirrorFen(fen));
    EXPECT_EQ(a.r, -b.r);
    EXPECT_EQ(a.symmetric, b.symmetric);
    for (int c = 0; c < 2; c++) {
      EXPECT_EQ(a.optimism[c], b.optimism[c ^ 1]);
      EXPECT_EQ(a.raceCount[c], b.raceCount[c ^ 1]);
      if (knight) {
        // the safe-step bonus at most, for each of up to eight passers
        EXPECT_LE(std::abs(a.A[c] - b.A[c ^ 1]), 8 * ((PasserSafePushBonus >> 1) + (PasserSafePushBonus >> 2)));
        EXPECT_LE(std::abs(a.B[c] - b.B[c ^ 1]), 8 * (PasserSafePushBonus + (PasserSafePushBonus >> 1) + 1));
      } else {
        EXPECT_EQ(a.A[c], b.A[c ^ 1]);
        EXPECT_EQ(a.B[c], b.B[c ^ 1]);
      }
    }
    races += a.raceCount[WHITE] != NO_RACE || a.raceCount[BLACK] != NO_RACE;
    knightCases += knight;
  }
  EXPECT_GT(races, 50);
  EXPECT_GT(knightCases, 20);
}

}  // namespace
