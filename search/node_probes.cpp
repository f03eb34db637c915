// Steps of a node that look outside the tree: the periodic poll of input,
// node limit and clock, and the tablebase and learning-file probes.
#include "book/book.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

// Scores of the clock rule, seen from the engine's side.
const int RISING_SCORE = 25;        // the score rose by more than this ...
const int RISING_LOW = -9;          // ... from a last score in this range
const int RISING_HIGH = 119;
const int FALLING_HARD = 60;        // a drop by more than this buys much more time
const int FALLING_SOFT = 20;        // a smaller drop buys a little more
const int FALLING_HARD_FACTOR = 7;
const int FALLING_HARD_FIRST_FACTOR = 4;

// Tablebase probes below the first plies only at this depth or deeper.
const int TB_ALWAYS_DEPTH = 240;
const int WEAK_SIDE_UNITS = 5;
const int WEAK_SIDE_GAP = 4;

// The learning file holds opening positions searched deeply.
const int LEARN_DEPTH = 360;
const int LEARN_GAME_LENGTH = 120;
const int LEARN_PIECE_UNITS = 14;
const int LEARN_FIFTY_LIMIT = 70;

inline int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }

} // namespace

int HardLimitReachedAt(int64_t nowMs, int64_t leadMs) {
  // A move whose clock waited for the end of pondering starts it now.
  if (MoveDeadline == DEADLINE_PENDING) MoveDeadline = MoveDeadlineFrom(nowMs);
  return nowMs + leadMs >= MoveDeadline || nowMs / 10 - SearchStartTime >= MaxTime;
}

// Step 6 of the poll.
int TimeIsUpAt(int64_t nowMs) {
  // The clock and the maximum time: the budget below never reaches past them.
  if (HardLimitReachedAt(nowMs, 0)) return 1;
  const int64_t elapsed = nowMs / 10 - SearchStartTime;
  // 1.-2. A root move other than the first may take longer, unless the
  //       recapture that was expected is still the best move.
  const int easy = MoveList[0].move == EasyRecapture;
  if (!easy) EasyRecapture = 0;
  if (LaterRootMove && !easy && elapsed <= Min64(int64_t(NormalTime) * 5 / 3, MaxTime)) return 0;
  // 3.-5. The budget, shortened for an easy move, lengthened when the score moves.
  int64_t limit = NormalTime;
  if (easy) limit /= 3;
  const int last = LastScoreSide == EngineSide ? LastScore : -LastScore;
  const int d = RootScores[0] - last;
  if (d > RISING_SCORE && last >= RISING_LOW && last <= RISING_HIGH)
    limit *= 2;
  else if (-d > FALLING_HARD)
    limit *= SearchCount != 0 ? FALLING_HARD_FACTOR : FALLING_HARD_FIRST_FACTOR;
  else if (-d > FALLING_SOFT)
    limit = 2 * limit + limit / 2;
  // 6.
  return elapsed >= Min64(limit, MaxTime);
}

namespace {

inline int PawnsOf(int colour) { return PieceCount[2 * PAWN + colour]; }

// The endings in which a probe is not worth its cost (step 8).
int SkipTablebaseProbe(int alpha, int beta) {
  const int S = SideToMove, O = S ^ 1;
  const int pmS = PieceMaterial[S], pmO = PieceMaterial[O];
  // An under-promotion just made.
  if (GameLength > 0 && GameLength <= GAME_HISTORY_SIZE) {
    const int promotion = MovePromotion(GameHistory[GameLength - 1].move);
    if (promotion != EMPTY && promotion != QUEEN) return 1;
  }
  // A bare king with at most one pawn on the board.
  if ((Material[WHITE] == 0 || Material[BLACK] == 0) && PawnsOf(WHITE) + PawnsOf(BLACK) < 2) return 1;
  // Pawns on both sides: probe.
  if (PawnsOf(WHITE) > 0 && PawnsOf(BLACK) > 0) return 0;
  if (PawnsOf(WHITE) + PawnsOf(BLACK) == 0) {
    if (pmS == pmO && pmS < DRAW_RULE_UNITS) return 1;
    if (alpha >= 0 && pmS < pmO && pmS < DRAW_RULE_UNITS) return 1;
    if (beta <= 0 && pmO < pmS && pmO < DRAW_RULE_UNITS) return 1;
  }
  for (int c = WHITE; c <= BLACK; c++) {
    const int own = PieceMaterial[c], other = PieceMaterial[c ^ 1];
    if (own <= WEAK_SIDE_UNITS && other - own > WEAK_SIDE_GAP && PawnsOf(c) == 0) return 1;
  }
  // A pawn against a lone bishop.
  for (int c = WHITE; c <= BLACK; c++) {
    if (Material[c] == 100 && Material[c ^ 1] == 300 && PieceCount[2 * BISHOP + (c ^ 1)] > 0) return 1;
  }
  return 0;
}

} // namespace

int PollNode() {
  // 1. Input waiting: the handler may stop the search.
  if (InputAvailable()) {
    PollCountdown = PollInterval;
    CheckInput();
    if (AbortSearch) return 1;
  }
  // 2. The node limit.
  if (NodeLimit != 0 && Nodes >= NodeLimit) {
    AbortSearch = 1;
    return 1;
  }
  // 3. The short search for a move to predict while pondering.
  if (PonderingNow && HintSearch == 1 && ClockCentiseconds() - SearchStartTime > HINT_SEARCH_TIME) {
    AbortSearch = 1;
    HintSearch = 0;
    return 1;
  }
  // 4. The UCI status line.
  if (UciMode && --StatusCountdown < 0) PrintUciStatus();
  // 5. Only a timed search that is not pondering looks at the clock.
  PollCountdown = PollInterval;
  if (IterationLimit != TIMED_SEARCH || PonderingNow || UciPonder) return 0;
  // 6. The clock.
  if (TimeIsUpAt(ClockMilliseconds())) {
    AbortSearch = 1;
    return 1;
  }
  return 0;
}

int ClockCheck() {
  ClockCountdown = CLOCK_CHECK_NODES;
  // The same searches as the clock rule of the poll, and only those.
  if (IterationLimit != TIMED_SEARCH) return 0;
  const int64_t now = ClockMilliseconds();
  // The longest recent gap between two looks, slowly forgotten: on a busy
  // machine the program is not always running when it means to look.
  const int64_t step = now - LastClockCheck;
  ClockCheckGap = step > ClockCheckGap ? step : ClockCheckGap - ClockCheckGap / 8;
  LastClockCheck = now;
  if (PonderingNow || UciPonder) {
    // On the opponent's time the clock starts with the opponent's move: a
    // line waiting is taken by a poll at the next node.
    if (InputAvailable()) PollCountdown = 0;
    return 0;
  }
  // Stop at the last look before a hard limit: the next one, as far off as
  // the recent ones, would come too late to answer in time.
  if (!HardLimitReachedAt(now, ClockCheckGap + CLOCK_ANSWER_MS)) return 0;
  AbortSearch = 1;
  return 1;
}

int NodeTablebaseProbe(int alpha, int beta, int depth, int *score) {
  if (TbMaxMen == 0 || TbMaxMen < MenCount || CastlingFlags != 0) return 0;
  if (Ply > 1 && depth < TB_ALWAYS_DEPTH && SkipTablebaseProbe(alpha, beta)) return 0;
  int v = 0;
  if (!ProbeTablebase(1 - SideToMove, &v)) return 0;
  // Distances to mate count from the root; a draw is worth the draw score.
  if (v > TB_MATE_BOUND)
    v += 1 - Ply;
  else if (v < -TB_MATE_BOUND)
    v += Ply;
  else if (v == 0)
    v = SideToMove == EngineSide ? DrawScore : -DrawScore;
  StoreHash(TB_STORE_DEPTH, 0, v, BOUND_EXACT, 0, 0);
  TbHits += 1;
  *score = v;
  return 1;
}

int NodeLearningProbe(int depth, int *score) {
  if (depth <= LEARN_DEPTH || !UseLearningData || SideToMove != EngineSide) return 0;
  if (GameLength >= LEARN_GAME_LENGTH || FiftyMoveCounter >= LEARN_FIFTY_LIMIT) return 0;
  if (PieceMaterial[WHITE] <= LEARN_PIECE_UNITS || PieceMaterial[BLACK] <= LEARN_PIECE_UNITS) return 0;
  int recordDepth = 0, evaluation = 0, move = 0, offset = 0;
  FindLearnRecord(int(uint32_t(PositionKey)), int(uint32_t(PositionKey >> 16)), &recordDepth,
                  &evaluation, &move, &offset);
  if (offset == 0 || recordDepth < depth) return 0;
  // The engine stores only scores within the mate bounds; anything else is
  // damage, and taking it would break the negation at the parent.
  if (evaluation < -MATE || evaluation > MATE) return 0;
  *score = evaluation;
  return 1;
}
