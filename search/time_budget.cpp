// Time budget of one move: how long it should take and may take, how often
// the search looks at the clock, and what a draw is worth when the engine is
// far behind on the clock.
#include <algorithm>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"

int64_t SearchStartTime = 0;
int NormalTime = UNLIMITED_TIME;
int MaxTime = UNLIMITED_TIME;
int PollInterval = POLL_LONG;
int64_t MoveDeadline = NO_DEADLINE;

const int DrawScoreTable[DRAW_SCORE_TABLE_SIZE] = {50, 40, 32, 26, 22, 20, 18, 17, 16, 15,
                                                   14, 13, 12, 11, 10, 9,  8,  7,  6,  5};

namespace {

// Moves of a control counted at most, and the multiples of a move's time.
const int CONTROL_MOVES_CAP = 30;
const int MAX_TIME_FACTOR = 7;
const int MIN_MOVE_TIME = 5;
// The node search multiplies the budget by up to 7; keep that inside an int.
const int64_t BUDGET_CAP = 100000000;
// Draw-score rule: the least time unit q, and the share of the base time.
const int DRAW_TIME_UNIT = 250;
const int DRAW_BASE_SHARE = 20;

// 1.-4. NormalTime and MaxTime from the clock; r and half are returned for
// the draw-score rule.
void ClockBudget(int64_t *rOut, int64_t *halfOut) {
  // 1. A little less than the clock shows.
  int64_t r = int64_t(OwnTime) * 95 / 100 - 1;
  int64_t half = r >> 1;
  int64_t inc = OwnIncrement;

  // 2. Time per move e and its cap, by kind of control.
  int64_t e, cap;
  if (MovesPerControl <= 0) {
    e = (29 * inc + r) / CONTROL_MOVES_CAP;
    cap = std::min(MAX_TIME_FACTOR * e, half);
  } else {
    int64_t n = MovesPerControl, k;
    if (UciMode) {
      k = std::min<int64_t>(n, CONTROL_MOVES_CAP);
    } else {
      // The next control after the moves played so far.
      int64_t h = GameLength / 2;
      int64_t next = n > h ? n : n * (h / n + 1);
      k = std::min<int64_t>(next - h, CONTROL_MOVES_CAP);
    }
    e = (inc * (k - 1) + r) / k;
    cap = MAX_TIME_FACTOR * e;
  }

  // 3. The first searches after the book or a new game take a fifth more.
  if (SearchCount < 2) e += e / 5;

  // 4.
  int64_t g = std::max<int64_t>(e, MIN_MOVE_TIME);
  int64_t maxTime = std::min(std::min(cap, MAX_TIME_FACTOR * g), half);
  int64_t normalTime = std::max<int64_t>(1, 3 * g / 4);
  MaxTime = int(std::max(std::min(maxTime, BUDGET_CAP), -BUDGET_CAP));
  NormalTime = int(std::min(normalTime, BUDGET_CAP));
  *rOut = r;
  *halfOut = half;
}

// 5. A draw is worth up to half a pawn to an engine short of time.
void ClockDrawScore(int64_t r, int64_t half) {
  if (OpponentTime == 0 || (MovesPerControl != 0 && MovesPerControl <= 3)) return;
  int64_t inc = OwnIncrement;
  int64_t q = std::max<int64_t>(DRAW_TIME_UNIT, std::min<int64_t>(3 * inc, BaseTime / DRAW_BASE_SHARE));
  int behind = OpponentTime > r + half || (OpponentTime > r && r < q / 2);
  int hurried = inc == 0 ? r < 2 * q : r < q;
  if (!behind || !hurried) return;
  // A clock below zero reads as an empty one.
  int64_t index = std::max<int64_t>(0, std::min<int64_t>(DRAW_SCORE_TABLE_SIZE - 1, 10 * r / q));
  DrawScore = DrawScoreTable[index];
}

} // namespace

int SearchIsTimed() { return OwnTime != NO_CLOCK || FixedMoveTime != 0; }

int64_t MoveDeadlineFrom(int64_t nowMs) {
  // What the clock shows, or the move time when that is shorter.
  int64_t available = NO_DEADLINE;
  if (OwnTime != NO_CLOCK && OwnTime != INFINITE_TIME) available = int64_t(OwnTime) * 10;
  if (FixedMoveTime != 0) available = std::min(available, int64_t(FixedMoveTime) * 10);
  if (available == NO_DEADLINE) return NO_DEADLINE;
  return nowMs + available - CLOCK_RESERVE_MS;
}

void SetTimeBudget() {
  DrawScore = 0;
  if (!SearchIsTimed()) {
    // No clock: the search runs to its depth limit.
    NormalTime = MaxTime = UNLIMITED_TIME;
    PollInterval = POLL_LONG;
  } else {
    if (FixedMoveTime != 0) {
      NormalTime = MaxTime = FixedMoveTime;
    } else {
      int64_t r, half;
      ClockBudget(&r, &half);
      ClockDrawScore(r, half);
    }
    PollInterval = NormalTime <= POLL_SHORT_TIME    ? POLL_SHORT
                   : NormalTime <= POLL_MEDIUM_TIME ? POLL_MEDIUM
                                                    : POLL_LONG;
  }
  // A node limit is only checked at a poll: poll often enough to stop close to it.
  if (NodeLimit > 0) PollInterval = std::min(PollInterval, std::max(1, NodeLimit / NODE_LIMIT_POLLS));
  // The move's own clock; on the opponent's time it starts with the hit.
  if (!SearchIsTimed())
    MoveDeadline = NO_DEADLINE;
  else if (PonderingNow || UciPonder)
    MoveDeadline = DEADLINE_PENDING;
  else
    MoveDeadline = MoveDeadlineFrom(ClockMilliseconds());
}
