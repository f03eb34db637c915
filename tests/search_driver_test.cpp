// The per-move driver: the time budget and the draw score of a move, the
// resignation test, and think's dialogue with the interfaces (result lines,
// limits, UCI pondering and infinite searches, xboard pondering).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/board_tree_walk.h"
#include "tests/search_test_support.h"

namespace {

struct BudgetCase {
  const char *name;
  int ownTime, opponentTime, increment, baseTime, movesPerControl, uci, gameLength;
  int searchCount, fixedMoveTime, nodeLimit;
  int normalTime, maxTime, pollInterval, drawScore;
};

const BudgetCase BudgetCases[] = {
    // Sudden death, third search: r 949, half 474, e 31, cap 217, g 31.
    {"SuddenDeathThirdSearch", 1000, 0, 0, 1000, 0, 0, 0, 2, 0, 0, 23, 217, POLL_SHORT, 0},
    // The first search after the book: e 316 + 63 = 379; the cap stays 7 x 316.
    {"FirstSearchAfterBook", 10000, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 284, 2212, POLL_MEDIUM, 0},
    // UCI movestogo 40 counts 30 moves: e = 5699 / 30 = 189.
    {"UciMovesToGo", 6000, 0, 0, 1000, 40, 1, 0, 2, 0, 0, 141, 1323, POLL_MEDIUM, 0},
    // xboard level 40 at GameLength 70: h 35, next 40, k 5, e 1139; half caps.
    {"XboardLevel", 6000, 0, 0, 1000, 40, 0, 70, 2, 0, 0, 854, 2849, POLL_LONG, 0},
    // With an increment: e = (29 x 100 + 949) / 30 = 128.
    {"Increment", 1000, 0, 100, 1000, 0, 0, 0, 2, 0, 0, 96, 474, POLL_SHORT, 0},
    // Far behind on the clock: r 284 against 6000, q 250, DrawScoreTable[11].
    {"DrawScoreFarBehind", 300, 6000, 0, 30000, 0, 0, 0, 2, 0, 0, 6, 63, POLL_SHORT, 13},
    // Not behind enough: no draw score.
    {"DrawScoreLevelClocks", 300, 300, 0, 30000, 0, 0, 0, 2, 0, 0, 6, 63, POLL_SHORT, 0},
    // Three moves to the control: the draw-score rule is off.
    {"DrawScoreNearControl", 300, 6000, 0, 30000, 3, 1, 0, 2, 0, 0, 70, 142, POLL_SHORT, 0},
    // "st 5": the fixed time is the budget, the draw-score rule is skipped.
    {"FixedMoveTime", 300, 6000, 0, 30000, 0, 0, 0, 2, 500, 0, 500, 500, POLL_LONG, 0},
    // A fixed move time limits the search even when no clock was ever given.
    {"FixedMoveTimeWithoutClock", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 250, 0, 250, 250, POLL_MEDIUM,
     0},
    {"NoClock", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 0, 0, UNLIMITED_TIME, UNLIMITED_TIME, POLL_LONG,
     0},
    // The poll tiers at their edges.
    {"PollTierEdge100", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 100, 0, 100, 100, POLL_SHORT, 0},
    {"PollTierEdge101", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 101, 0, 101, 101, POLL_MEDIUM, 0},
    {"PollTierEdge300", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 300, 0, 300, 300, POLL_MEDIUM, 0},
    {"PollTierEdge301", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 301, 0, 301, 301, POLL_LONG, 0},
    // No time left: the search stops at its first clock check.
    {"EmptyClock", 0, 0, 0, 1000, 0, 0, 0, 2, 0, 0, 3, -1, POLL_SHORT, 0},
    // A clock below zero ("time -50") reads as an empty one for the draw score.
    {"NegativeClock", -50, 6000, 0, 1000, 0, 0, 0, 2, 0, 0, 3, -24, POLL_SHORT, 50},
    // A node limit is polled often enough to stop close to it.
    {"NodeLimitPollsOften", NO_CLOCK, 0, 0, 1000, 0, 0, 0, 2, 0, 1000, UNLIMITED_TIME,
     UNLIMITED_TIME, 125, 0},
};

class SearchDriverBudget : public ::testing::TestWithParam<BudgetCase> {
 protected:
  void TearDown() override {
    ResetSearch();
    NewGame();
  }
};

TEST_P(SearchDriverBudget, NormalMaxPollAndDrawScore) {
  const BudgetCase &c = GetParam();
  ResetSearch();
  OwnTime = c.ownTime;
  OpponentTime = c.opponentTime;
  OwnIncrement = c.increment;
  BaseTime = c.baseTime;
  MovesPerControl = c.movesPerControl;
  UciMode = c.uci;
  GameLength = c.gameLength;
  SearchCount = c.searchCount;
  FixedMoveTime = c.fixedMoveTime;
  NodeLimit = c.nodeLimit;
  SetTimeBudget();
  EXPECT_EQ(NormalTime, c.normalTime);
  EXPECT_EQ(MaxTime, c.maxTime);
  EXPECT_EQ(PollInterval, c.pollInterval);
  EXPECT_EQ(DrawScore, c.drawScore);
  EXPECT_EQ(SearchIsTimed(), c.ownTime != NO_CLOCK || c.fixedMoveTime != 0);
}

std::string BudgetCaseName(const ::testing::TestParamInfo<BudgetCase> &param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SearchDriverBudget, ::testing::ValuesIn(BudgetCases),
                         BudgetCaseName);

TEST(SearchDriverBudgetLimits, InfiniteClockStaysInsideTheIntRange) {
  PipedStdin input;
  ResetSearch();
  const int controls[] = {0, 1, 40};
  for (int moves : controls) {
    OwnTime = INFINITE_TIME;
    OwnIncrement = INFINITE_TIME / 10;
    MovesPerControl = moves;
    OpponentTime = INFINITE_TIME;
    SetTimeBudget();
    // The node search multiplies the budget by up to 7.
    EXPECT_GT(NormalTime, 0);
    EXPECT_LE(int64_t(NormalTime) * 7, int64_t(INT32_MAX));
    EXPECT_LE(int64_t(MaxTime) * 7, int64_t(INT32_MAX));
    EXPECT_EQ(DrawScore, 0);
  }
  ResetSearch();
}

// -- Resigning --

class SearchDriverResign : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearch();
    NewGame();
    // The engine (White) made the moves of plies 0, 2 and 4.
    for (const char *m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4"}) make_move(MoveFromText(m), 1);
    ResetSearchHistory();
    keys_[0] = PositionKey;
    keys_[1] = GameHistory[3].key;
    keys_[2] = GameHistory[1].key;
  }
  void TearDown() override {
    ResignValue = DEFAULT_RESIGN_VALUE;
    ResignTimes = DEFAULT_RESIGN_TIMES;
    ResetSearchHistory();
    NewGame();
  }
  // Scores of the last three searches, newest first.
  void History(int newest, int middle, int oldest) {
    const int scores[3] = {newest, middle, oldest};
    for (int j = 0; j < 3; j++) {
      SearchHistoryKeys[SEARCH_HISTORY_SIZE - 1 - j] = keys_[j];
      SearchHistoryScores[SEARCH_HISTORY_SIZE - 1 - j] = scores[j];
    }
  }
  uint64_t keys_[3];
};

TEST_F(SearchDriverResign, AfterResignTimesSearchesBelowTheThreshold) {
  ResignValue = 800;
  struct {
    int newest, middle, oldest, times, resigns;
  } cases[] = {
      {-900, -900, -900, 3, 1},  // three in a row
      {-900, -900, -900, 4, 0},  // the game line is only three searches long
      {-900, -900, -500, 3, 0},  // the oldest was still playable
      {-900, -800, -900, 3, 0},  // exactly -ResignValue is not below it
      {-900, -900, -900, 2, 1},
      {100, 100, 100, 0, 1},     // ResignTimes 0 resigns every move
      {100, -900, -900, 1, 0},   // the newest search counts first
  };
  for (const auto &c : cases) {
    History(c.newest, c.middle, c.oldest);
    ResignTimes = c.times;
    EXPECT_EQ(ResignationDue(), c.resigns)
        << c.newest << " " << c.middle << " " << c.oldest << " times " << c.times;
  }
}

TEST_F(SearchDriverResign, OnlySearchesOfTheSameGameLineCount) {
  ResignValue = 800;
  ResignTimes = 3;
  History(-900, -900, -900);
  SearchHistoryKeys[SEARCH_HISTORY_SIZE - 2] ^= 1; // made in another game
  EXPECT_EQ(ResignationDue(), 0);
}

// -- think and its dialogue --

class SearchDriverThink : public NewGameTest {
 protected:
  Conversation talk_;
};

int CountLines(const std::vector<std::string> &lines, const std::string &start) {
  int n = 0;
  for (const std::string &l : lines)
    if (l.compare(0, start.size(), start) == 0) n++;
  return n;
}

int IndexOfLine(const std::vector<std::string> &lines, const std::string &start) {
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i].compare(0, start.size(), start) == 0) return int(i);
  return -1;
}

TEST_F(SearchDriverThink, UciAnswersBestmoveAndPlaysTheMove) {
  UciMode = 1;
  DepthLimit = 4;
  auto lines = talk_.Run([] { think(); }, nullptr);
  ASSERT_EQ(CountLines(lines, "bestmove "), 1);
  const std::string last = lines.back();
  EXPECT_EQ(last.compare(0, 9, "bestmove "), 0);
  ASSERT_EQ(GameLength, 1);
  EXPECT_EQ(last.substr(9, 4), TextOfMove(GameHistory[0].move));
  EXPECT_EQ(LastBestMove, GameHistory[0].move);
  // The final info line comes right before it.
  EXPECT_EQ(lines[lines.size() - 2].compare(0, 11, "info depth "), 0);
  // " ponder" names a legal reply when there is one.
  if (last.size() > 13) {
    EXPECT_EQ(last.substr(13, 8), " ponder ");
    EXPECT_NE(MoveFromText(last.substr(21).c_str()), 0);
  }
  // The newest search-history entry is this search.
  EXPECT_EQ(SearchHistoryKeys[SEARCH_HISTORY_SIZE - 1], PositionKey);
  EXPECT_EQ(SearchHistoryScores[SEARCH_HISTORY_SIZE - 1], RootScores[0]);
  EXPECT_EQ(SearchHistoryBook[SEARCH_HISTORY_SIZE - 1], 0);
}

TEST_F(SearchDriverThink, XboardPrintsTheThinkingLineAndMoveEvenWithoutPost) {
  DepthLimit = 3;
  PostMode = 0;
  auto lines = talk_.Run([] { think(); }, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  // "%d %d %d %d" and the variation, then the move.
  int depth, score, time, nodes;
  ASSERT_EQ(sscanf(lines[0].c_str(), "%d %d %d %d", &depth, &score, &time, &nodes), 4);
  EXPECT_EQ(depth, Iteration + 1);
  EXPECT_EQ(score, RootScores[0]);
  ASSERT_EQ(GameLength, 1);
  EXPECT_EQ(lines[1], "move " + TextOfMove(GameHistory[0].move));
}

TEST_F(SearchDriverThink, NoLegalMoveAnswersTheNullMoveInUciOnly) {
  LoadFen("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
  UciMode = 1;
  auto lines = talk_.Run([] { think(); }, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "bestmove 0000");
  EXPECT_EQ(GameLength, 0);
  UciMode = 0;
  lines = talk_.Run([] { think(); }, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "1-0 {White mates}");
  EXPECT_EQ(GameLength, 0);
}

TEST_F(SearchDriverThink, SingleLegalMoveIsPlayedAndRepeatsTheLastScore) {
  LoadFen("4k3/8/8/8/8/8/6q1/7K w - - 0 1");
  SearchHistoryScores[SEARCH_HISTORY_SIZE - 1] = -77;
  UciMode = 1;
  auto lines = talk_.Run([] { think(); }, nullptr);
  ASSERT_EQ(lines.back().substr(0, 13), "bestmove h1g2");
  EXPECT_EQ(SearchHistoryScores[SEARCH_HISTORY_SIZE - 1], -77);
  EXPECT_EQ(SearchHistoryScores[SEARCH_HISTORY_SIZE - 2], -77);
}

TEST_F(SearchDriverThink, ClockedSearchStopsWithinOnePollOfItsMaximumTime) {
  // r 94, e 3, g 5: MaxTime 21, NormalTime 3, a poll every 5000 nodes.
  OwnTime = 100;
  SearchCount = 2;
  LoadFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  int64_t elapsed = 0;
  talk_.Run(
      [&] {
        const int64_t start = ClockCentiseconds();
        think();
        elapsed = ClockCentiseconds() - start;
      },
      nullptr);
  ASSERT_EQ(MaxTime, 21);
  ASSERT_EQ(PollInterval, POLL_SHORT);
  // One poll interval of nodes at the speed this search ran, plus a little
  // for the clock's own granularity.
  const int64_t rate = Nodes * 100 / (elapsed > 0 ? elapsed : 1);
  const int64_t pollTime = rate > 0 ? (PollInterval * 100 + rate - 1) / rate : 100;
  EXPECT_LE(elapsed, MaxTime + pollTime + 2) << "nodes " << Nodes;
  EXPECT_EQ(GameLength, 1);
}

TEST_F(SearchDriverThink, MoveTimeLimitsASearchWithoutAClock) {
  OwnTime = NO_CLOCK;
  FixedMoveTime = 20;
  DepthLimit = 998;
  UciMode = 1;
  int64_t elapsed = 0;
  auto lines = talk_.Run(
      [&] {
        const int64_t start = ClockCentiseconds();
        think();
        elapsed = ClockCentiseconds() - start;
      },
      nullptr);
  EXPECT_EQ(CountLines(lines, "bestmove "), 1);
  const int64_t rate = Nodes * 100 / (elapsed > 0 ? elapsed : 1);
  const int64_t pollTime = rate > 0 ? (PollInterval * 100 + rate - 1) / rate : 100;
  EXPECT_LE(elapsed, FixedMoveTime + pollTime + 2);
}

TEST_F(SearchDriverThink, UciPonderWaitsForPonderhitBeforeAnswering) {
  UciMode = 1;
  UciPonder = 1;
  DepthLimit = 3;
  // The search ends by its depth before it ever polls: the answer waits for
  // "ponderhit", and "isready" is answered meanwhile.
  auto lines = talk_.Run([] { think(); }, nullptr, "isready\nponderhit\n");
  const int ready = IndexOfLine(lines, "readyok");
  const int best = IndexOfLine(lines, "bestmove ");
  ASSERT_GE(ready, 0);
  ASSERT_GT(best, ready);
  EXPECT_EQ(CountLines(lines, "bestmove "), 1);
  EXPECT_EQ(UciPonder, 0);
  EXPECT_EQ(GameLength, 1);
  EXPECT_STREQ(InputBuffer, "");
}

TEST_F(SearchDriverThink, UciPonderStoppedAnswersTooAndPlaysNothingLater) {
  UciMode = 1;
  UciPonder = 1;
  DepthLimit = 3;
  auto lines = talk_.Run([] { think(); }, nullptr, "stop\n");
  EXPECT_EQ(CountLines(lines, "bestmove "), 1);
  EXPECT_EQ(UciPonder, 0);
  EXPECT_EQ(GameLength, 1);
}

TEST_F(SearchDriverThink, InfiniteSearchThatEndsByItselfWaitsForStop) {
  // A mate in one ends the iterations at once; "ponderhit" does not end an
  // infinite search, "stop" does.
  LoadFen("8/8/8/8/2p1p1B1/2pkp3/8/R3K3 w Q - 0 1");
  UciMode = 1;
  OwnTime = INFINITE_TIME;
  auto lines = talk_.Run([] { think(); }, nullptr, "ponderhit\nisready\nstop\n");
  const int ready = IndexOfLine(lines, "readyok");
  const int best = IndexOfLine(lines, "bestmove ");
  ASSERT_GE(ready, 0);
  ASSERT_GT(best, ready);
  EXPECT_EQ(lines[best].substr(0, 13), "bestmove e1c1");
  EXPECT_EQ(CountLines(lines, "bestmove "), 1);
  EXPECT_STREQ(InputBuffer, "");
}

TEST_F(SearchDriverThink, NoLegalMoveUnderPonderWaitsAndAnswersTheNullMove) {
  LoadFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  UciMode = 1;
  UciPonder = 1;
  auto lines = talk_.Run([] { think(); }, nullptr, "isready\nstop\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "readyok");
  EXPECT_EQ(lines[1], "bestmove 0000");
  EXPECT_EQ(UciPonder, 0);
}

// xboard pondering: after its move the engine names the reply it expects,
// makes it and thinks on; the opponent's real move decides what follows.
class SearchDriverPonder : public SearchDriverThink {
 protected:
  void SetUp() override {
    SearchDriverThink::SetUp();
    PonderEnabled = 1;
    Pondering = 1;
    OwnTime = 100; // MaxTime 21: the engine's own searches are short
    SearchCount = 2;
  }
};

// The reply of the opponent to the n-th "Hint:" line; "force" ends the dialogue.
Conversation::Reply AnswerHints(std::vector<std::string> replies) {
  auto hints = std::make_shared<size_t>(0);
  return [hints, replies](const std::string &line, PipedStdin &input) {
    if (line.compare(0, 6, "Hint: ") != 0) return;
    const std::string predicted = line.substr(6);
    std::string reply = *hints < replies.size() ? replies[*hints] : "force";
    if (reply == "=") reply = predicted;                    // a ponder hit
    if (reply == "!") reply = predicted == "h7h5" ? "a7a5" : "h7h5"; // a miss
    ++*hints;
    input.Send(reply + "\n");
  };
}

TEST_F(SearchDriverPonder, PonderHitContinuesAsTheEnginesOwnSearch) {
  auto lines = talk_.Run([] { think(); }, AnswerHints({"="}));
  ASSERT_EQ(CountLines(lines, "Hint: "), 2);
  ASSERT_EQ(CountLines(lines, "move "), 2);
  // The hinted move was played, the engine answered it, and the second
  // prediction was taken back when "force" ended the pondering.
  ASSERT_EQ(GameLength, 3);
  EXPECT_EQ(TextOfMove(GameHistory[1].move), lines[IndexOfLine(lines, "Hint: ")].substr(6));
  EXPECT_EQ(ForceMode, 1);
  EXPECT_EQ(PonderingNow, 0);
}

TEST_F(SearchDriverPonder, PonderMissTakesThePredictionBackAndAnswersTheRealMove) {
  auto lines = talk_.Run([] { think(); }, AnswerHints({"!"}));
  ASSERT_EQ(CountLines(lines, "Hint: "), 2);
  ASSERT_EQ(CountLines(lines, "move "), 2);
  ASSERT_EQ(GameLength, 3);
  const std::string hint = lines[IndexOfLine(lines, "Hint: ")].substr(6);
  EXPECT_EQ(TextOfMove(GameHistory[1].move), hint == "h7h5" ? "a7a5" : "h7h5");
  EXPECT_EQ(PonderingNow, 0);
}

TEST_F(SearchDriverPonder, IllegalMoveEndsPonderingWithoutAMove) {
  auto lines = talk_.Run([] { think(); }, AnswerHints({"e2e5"}));
  EXPECT_EQ(CountLines(lines, "Hint: "), 1);
  EXPECT_EQ(CountLines(lines, "move "), 1);
  EXPECT_EQ(CountLines(lines, "Illegal move: e2e5"), 1);
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(PonderingNow, 0);
}

TEST_F(SearchDriverPonder, PonderSearchThatEndsByItselfTakesThePredictionBack) {
  OwnTime = NO_CLOCK;
  DepthLimit = 3;
  auto lines = talk_.Run([] { think(); }, nullptr);
  EXPECT_EQ(CountLines(lines, "Hint: "), 1);
  EXPECT_EQ(CountLines(lines, "move "), 1);
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(PonderingNow, 0);
}

} // namespace
