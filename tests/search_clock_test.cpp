// The clock of a move: its deadline (what the clock shows less the reserve),
// the stop decision for given times, budgets and clocks, and the answer a
// search gives with next to no time. The decisions are asked for at chosen
// times; no test waits for the clock.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/search_test_support.h"

namespace {

// A time well inside the clock's range, on a whole centisecond.
const int64_t START_MS = 5000000;

class SearchClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearch();
    SearchStartTime = START_MS / 10;
    NormalTime = 30;
    MaxTime = 60;
    MoveDeadline = NO_DEADLINE;
    LaterRootMove = 0;
    EasyRecapture = 0;
    MoveList[0].move = MakeMove(E2, E4, PAWN, EMPTY, EMPTY);
    EngineSide = WHITE;
    LastScoreSide = WHITE;
    LastScore = 0;
    RootScores[0] = 0;
    SearchCount = 2;
  }
  void TearDown() override {
    ResetSearch();
    NewGame();
  }
};

struct DeadlineCase {
  const char *name;
  int ownTime, fixedMoveTime;  // centiseconds
  bool none;                   // no deadline at all
  int64_t available;           // else the milliseconds the move may use
};

const DeadlineCase DEADLINE_CASES[] = {
    {"no clock, no move time", NO_CLOCK, 0, true, 0},
    {"go infinite", INFINITE_TIME, 0, true, 0},
    {"a clock of one second", 100, 0, false, 1000 - CLOCK_RESERVE_MS},
    {"an empty clock is due at once", 0, 0, false, -CLOCK_RESERVE_MS},
    {"a clock below zero", -50, 0, false, -500 - CLOCK_RESERVE_MS},
    {"a move time alone", NO_CLOCK, 250, false, 2500 - CLOCK_RESERVE_MS},
    {"the smallest move time", NO_CLOCK, 1, false, 10 - CLOCK_RESERVE_MS},
    {"a move time longer than the clock", 50, 100, false, 500 - CLOCK_RESERVE_MS},
    {"a clock longer than the move time", 300, 100, false, 1000 - CLOCK_RESERVE_MS},
    {"go infinite with a move time", INFINITE_TIME, 100, false, 1000 - CLOCK_RESERVE_MS},
};

TEST_F(SearchClockTest, DeadlineIsTheClockOrMoveTimeLessTheReserve) {
  for (const DeadlineCase &c : DEADLINE_CASES) {
    OwnTime = c.ownTime;
    FixedMoveTime = c.fixedMoveTime;
    EXPECT_EQ(MoveDeadlineFrom(START_MS), c.none ? NO_DEADLINE : START_MS + c.available) << c.name;
  }
}

TEST_F(SearchClockTest, TheBudgetStartsTheMoveClockUnlessPondering) {
  struct Case {
    const char *name;
    int ownTime, fixedMoveTime, ponderingNow, uciPonder;
    int64_t available;  // -1: no deadline, -2: starts when pondering ends
  } cases[] = {
      {"no clock", NO_CLOCK, 0, 0, 0, -1},
      {"a clock", 200, 0, 0, 0, 2000 - CLOCK_RESERVE_MS},
      {"a move time", NO_CLOCK, 30, 0, 0, 300 - CLOCK_RESERVE_MS},
      {"xboard pondering", 200, 0, 1, 0, -2},
      {"UCI go ponder", 200, 0, 0, 1, -2},
      {"go infinite", INFINITE_TIME, 0, 0, 0, -1},
  };
  for (const Case &c : cases) {
    OwnTime = c.ownTime;
    FixedMoveTime = c.fixedMoveTime;
    PonderingNow = c.ponderingNow;
    UciPonder = c.uciPonder;
    const int64_t before = ClockMilliseconds();
    SetTimeBudget();
    const int64_t after = ClockMilliseconds();
    if (c.available == -1) {
      EXPECT_EQ(MoveDeadline, NO_DEADLINE) << c.name;
    } else if (c.available == -2) {
      EXPECT_EQ(MoveDeadline, DEADLINE_PENDING) << c.name;
    } else {
      EXPECT_GE(MoveDeadline, before + c.available) << c.name;
      EXPECT_LE(MoveDeadline, after + c.available) << c.name;
    }
  }
  PonderingNow = 0;
  UciPonder = 0;
}

// The stop decision of the poll's clock check, at chosen times.
struct StopCase {
  const char *name;
  int normalTime, maxTime;     // centiseconds
  int64_t deadline;            // milliseconds after the start; -1: none
  int laterRootMove, easy, searchCount;
  int lastScore, rootScore;
  int64_t goesOnAt, stopsAt;   // milliseconds after the start
};

const StopCase STOP_CASES[] = {
    // NormalTime is the budget, MaxTime the most it may grow to.
    {"the normal time", 30, 60, -1, 0, 0, 2, 0, 0, 290, 300},
    // A root move other than the first may take up to 5/3 of it.
    {"a later root move", 30, 60, -1, 1, 0, 2, 0, 0, 500, 510},
    {"a later root move up to the maximum", 60, 70, -1, 1, 0, 2, 0, 0, 690, 700},
    // The expected recapture takes a third.
    {"an easy recapture", 30, 60, -1, 0, 1, 2, 0, 0, 90, 100},
    {"an easy recapture as a later move", 30, 60, -1, 1, 1, 2, 0, 0, 90, 100},
    // A rising score from about level doubles it.
    {"a rising score", 30, 100, -1, 0, 0, 2, 0, 30, 590, 600},
    {"a rising score from far ahead", 30, 100, -1, 0, 0, 2, 200, 230, 290, 300},
    // A falling score buys up to seven times, never beyond the maximum.
    {"a falling score", 30, 300, -1, 0, 0, 2, 0, -70, 2090, 2100},
    {"a falling score in the first search", 30, 300, -1, 0, 0, 0, 0, -70, 1190, 1200},
    {"a falling score at the maximum", 30, 60, -1, 0, 0, 2, 0, -70, 590, 600},
    {"a slowly falling score", 30, 300, -1, 0, 0, 2, 0, -30, 740, 750},
    // The clock comes first: no budget reaches past the deadline.
    {"the deadline before the normal time", 30, 60, 200, 0, 0, 2, 0, 0, 199, 200},
    {"the deadline with a falling score", 30, 300, 250, 0, 0, 2, 0, -70, 249, 250},
    {"the deadline of a later root move", 30, 60, 120, 1, 0, 2, 0, 0, 119, 120},
    {"the deadline of a fixed move time", 100, 100, 980, 0, 0, 2, 0, 0, 979, 980},
    {"a deadline already due", 30, 60, -10, 0, 0, 2, 0, 0, -1000, 0},
    // With no time left the first check stops.
    {"an empty clock", 3, -1, -20, 0, 0, 2, 0, 0, -1000, 0},
};

TEST_F(SearchClockTest, StopDecisionForGivenTimesBudgetsAndClocks) {
  for (const StopCase &c : STOP_CASES) {
    for (int atStop = 0; atStop <= 1; atStop++) {
      const int64_t at = atStop ? c.stopsAt : c.goesOnAt;
      if (at < 0) continue;
      NormalTime = c.normalTime;
      MaxTime = c.maxTime;
      MoveDeadline = c.deadline == -1 ? NO_DEADLINE : START_MS + c.deadline;
      LaterRootMove = c.laterRootMove;
      EasyRecapture = c.easy ? MoveList[0].move : 0;
      SearchCount = c.searchCount;
      LastScore = c.lastScore;
      RootScores[0] = c.rootScore;
      EXPECT_EQ(TimeIsUpAt(START_MS + at), atStop) << c.name << " at " << at << " ms";
    }
  }
}

TEST_F(SearchClockTest, TheLastLookBeforeTheDeadlineStops) {
  // The next look, one gap away, would come too late to answer in time.
  MoveDeadline = START_MS + 100;
  MaxTime = 1000;
  EXPECT_EQ(HardLimitReachedAt(START_MS + 90, 9), 0);
  EXPECT_EQ(HardLimitReachedAt(START_MS + 90, 10), 1);
  EXPECT_EQ(HardLimitReachedAt(START_MS + 100, 0), 1);
  // The maximum time is not anticipated: it is the budget's own limit.
  MoveDeadline = NO_DEADLINE;
  MaxTime = 10;
  EXPECT_EQ(HardLimitReachedAt(START_MS + 90, 50), 0);
  EXPECT_EQ(HardLimitReachedAt(START_MS + 100, 0), 1);
}

TEST_F(SearchClockTest, APonderHitStartsTheMoveClock) {
  // xboard sent "time 10" while the program pondered: 100 ms from the hit.
  OwnTime = 10;
  FixedMoveTime = 0;
  NormalTime = 1000;
  MaxTime = 1000;
  MoveDeadline = DEADLINE_PENDING;
  const int64_t hit = START_MS + 5000;
  EXPECT_EQ(TimeIsUpAt(hit), 0);
  EXPECT_EQ(MoveDeadline, hit + 100 - CLOCK_RESERVE_MS);
  EXPECT_EQ(TimeIsUpAt(hit + 100 - CLOCK_RESERVE_MS - 1), 0);
  EXPECT_EQ(TimeIsUpAt(hit + 100 - CLOCK_RESERVE_MS), 1);
}

TEST_F(SearchClockTest, TheClockAloneIsReadOnlyByTimedSearchesNotPondering) {
  PipedStdin input;
  MoveDeadline = ClockMilliseconds() - 1;  // long past
  MaxTime = 1000000;
  SearchStartTime = ClockCentiseconds();
  struct Case {
    const char *name;
    int iterationLimit, ponderingNow, uciPonder, stops;
  } cases[] = {
      {"a timed search past its deadline", TIMED_SEARCH, 0, 0, 1},
      {"a search to a depth", 10, 0, 0, 0},
      {"xboard pondering", TIMED_SEARCH, 1, 0, 0},
      {"UCI go ponder", TIMED_SEARCH, 0, 1, 0},
  };
  for (const Case &c : cases) {
    AbortSearch = 0;
    IterationLimit = c.iterationLimit;
    PonderingNow = c.ponderingNow;
    UciPonder = c.uciPonder;
    EXPECT_EQ(ClockCheck(), c.stops) << c.name;
    EXPECT_EQ(AbortSearch, c.stops) << c.name;
    EXPECT_EQ(ClockCountdown, CLOCK_CHECK_NODES) << c.name;
  }
  // While pondering, a line waiting is taken by a poll at the next node.
  PonderingNow = 1;
  PollCountdown = 5000;
  input.Send("e2e4\n");
  AbortSearch = 0;
  EXPECT_EQ(ClockCheck(), 0);
  EXPECT_EQ(PollCountdown, 0);
  PonderingNow = 0;
  UciPonder = 0;
  AbortSearch = 0;
}

// -- Whole searches with next to no time --

class SearchClockThink : public NewGameTest {
 protected:
  Conversation talk_;
};

TEST_F(SearchClockThink, WithOneMillisecondLeftTheAnswerIsALegalMove) {
  const char *fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
  struct Case {
    const char *name;
    int uci, ownTime, fixedMoveTime;
  } cases[] = {
      {"UCI, 1 ms on the clock", 1, 0, 0},
      {"UCI, movetime 1", 1, NO_CLOCK, 1},
      {"xboard, time 0", 0, 0, 0},
      {"xboard, time 1", 0, 1, 0},
  };
  for (const Case &c : cases) {
    LoadFen(fen);
    GenerateLegalMoves(0);
    const std::vector<MoveEntry> legal(MoveList, MoveList + MoveListTop);
    MoveListTop = 0;
    UciMode = c.uci;
    OwnTime = c.ownTime;
    FixedMoveTime = c.fixedMoveTime;
    auto lines = talk_.Run([] { think(); }, nullptr);
    ASSERT_FALSE(lines.empty()) << c.name;
    const std::regex answer(c.uci ? "bestmove ([a-h][1-8][a-h][1-8][qrbn]?)( ponder .*)?"
                                  : "move ([a-h][1-8][a-h][1-8][qrbn]?)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, answer)) << c.name << ": " << lines.back();
    ASSERT_EQ(GameLength, 1) << c.name;
    bool found = false;
    for (const MoveEntry &e : legal) found = found || e.move == GameHistory[0].move;
    EXPECT_TRUE(found) << c.name;
    EXPECT_EQ(m[1].str(), TextOfMove(GameHistory[0].move)) << c.name;
  }
}

}  // namespace
