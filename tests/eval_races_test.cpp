// Unstoppable passers and pawn races: race counts, knight interceptors, the
// far-apart rule, the race itself and the pawn-ending bonus.
#include <gtest/gtest.h>

#include <string>

#include "tests/pawn_eval_helpers.h"

namespace {

struct RaceResult {
  int r;
  int raceCount[2];
  int symmetric;
};

RaceResult RunRace(const std::string &fen) {
  int op, eg;
  RunPawnEvaluation(fen, &op, &eg);
  int A[2] = {0, 0}, B[2] = {0, 0};
  EvalSymmetric = 1;
  RaceResult result;
  result.r = EvaluatePassedPawns(0, A, B);
  result.raceCount[WHITE] = RaceCount[WHITE];
  result.raceCount[BLACK] = RaceCount[BLACK];
  result.symmetric = EvalSymmetric;
  return result;
}

class EvalRacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEvalTables();
    ResizePawnHash(1);
  }
};

// A white pawn on a5 that the lone black king cannot catch: race count 2
// with White to move, 3 with Black to move; either way 550 + 40 - 24.
TEST_F(EvalRacesTest, LonePasserOutrunsTheKing) {
  const RaceResult white = RunRace("7k/8/8/P7/8/8/8/7K w - -");
  EXPECT_EQ(2, white.raceCount[WHITE]);
  EXPECT_EQ(NO_RACE, white.raceCount[BLACK]);
  EXPECT_EQ(-566, white.r);
  EXPECT_EQ(0, white.symmetric);
  const RaceResult black = RunRace("7k/8/8/P7/8/8/8/7K b - -");
  EXPECT_EQ(3, black.raceCount[WHITE]);
  EXPECT_EQ(-566, black.r);
}

struct RaceCountCase {
  const char *name;
  const char *fen;
  int white, black;
};

const RaceCountCase kRaceCountCases[] = {
    // the knight on b8 reaches a6 in time; from h1 it never does
    {"knight intercepts", "1n5k/8/8/P7/8/8/8/6K1 w - -", NO_RACE, NO_RACE},
    {"knight too far", "7k/8/8/P7/8/8/8/6Kn w - -", 2, NO_RACE},
    // own king in front of the rook pawn, the other king two files away
    {"rook pawn blocked by its king", "8/K7/8/P7/8/2k5/8/8 w - -", NO_RACE, NO_RACE},
    {"rook pawn, king three files away", "8/K7/8/P7/8/3k4/8/8 w - -", 3, NO_RACE},
    // each pawn alone is caught; together they are too far apart
    {"far-apart passers", "7k/8/8/8/1p4p1/4K3/8/8 w - -", NO_RACE, 3},
    {"one of them alone", "7k/8/8/8/1p6/4K3/8/8 w - -", NO_RACE, NO_RACE},
    // own men in the path count as moves: a3 with three of them needs 7
    {"own men in the path", "8/K7/B7/8/N7/P7/8/7k w - -", 7, NO_RACE},
    // with four of them the pawn would stand below the board: no race
    {"own men beyond the board", "8/K7/B7/N7/N7/P7/8/7k w - -", NO_RACE, NO_RACE},
    // a pawn still on its second rank takes the double step
    {"double step", "7k/8/8/8/8/8/P7/7K w - -", 4, NO_RACE},
};

TEST_F(EvalRacesTest, RaceCounts) {
  for (const RaceCountCase &c : kRaceCountCases) {
    SCOPED_TRACE(c.name);
    const RaceResult t = RunRace(c.fen);
    EXPECT_EQ(c.white, t.raceCount[WHITE]);
    EXPECT_EQ(c.black, t.raceCount[BLACK]);
    const RaceResult m = RunRace(MirrorFen(c.fen));
    EXPECT_EQ(c.white, m.raceCount[BLACK]);
    EXPECT_EQ(c.black, m.raceCount[WHITE]);
  }
}

struct RaceScoreCase {
  const char *name;
  const char *fen;
  int r;
};

const RaceScoreCase kRaceScoreCases[] = {
    // both queen in two moves, White first: the new queen on a8 checks h8
    {"first queen checks", "7k/8/P7/8/8/7p/8/K7 w - -", -(500 + 40 - 16)},
    // the new queen neither checks h5 nor covers g1: nothing
    {"first queen idle", "8/8/P7/7k/8/6p1/8/K7 w - -", 0},
    // the queen on a8 covers h1, which the black king cannot reach
    {"first queen covers", "8/8/P7/7k/8/7p/8/K7 w - -", -(500 + 40 - 16)},
    // two loose black pawns, and a safe check from h8
    {"loose pawns", "8/8/P7/2p1p2k/2P1P3/6p1/8/K7 w - -", -35},
    // a5 passer wins the pawn ending: every black pawn is blocked (150),
    // Black has no safe step (32), the passer on its fifth rank (4), and the
    // race (566)
    {"pawn ending", "7k/8/8/P6p/7P/8/8/7K w - -", -(150 + 32 + 4) - 566},
};

TEST_F(EvalRacesTest, RaceScores) {
  for (const RaceScoreCase &c : kRaceScoreCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.r, RunRace(c.fen).r);
    EXPECT_EQ(-c.r, RunRace(MirrorFen(c.fen)).r);
  }
}

// Runaway passers that the king support found winning: one or many, by the
// defender's piece material; no entry past a queen's worth.
TEST_F(EvalRacesTest, WinningPasserBonus) {
  // the king on b7 supports b6, which outruns the king on h1; White has a
  // knight and a bishop (6 units)
  const std::string fen = "8/1K6/1P6/8/8/8/8/3nb2k w - -";
  const int saved = RunawayPasserBonusOne[6];
  const int with = RunRace(fen).r;
  RunawayPasserBonusOne[6] = 0;
  const int without = RunRace(fen).r;
  RunawayPasserBonusOne[6] = saved;
  EXPECT_EQ(-saved, with - without);
  // against a queen and a rook (14 units) the tables have no entry: no bonus
  const std::string heavy = "8/1K6/1P6/8/8/8/8/3qr2k w - -";
  EXPECT_EQ(0, RunRace(heavy).r);
}

}  // namespace
