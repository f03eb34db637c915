// The node search below the root, from the entry of a node to the start of
// its staged move loop: mate distance, poll, draws, table and other probes,
// static score, null move, evasions, quick cut-off pass, internal iterative
// deepening, the hash move, the futility decision and the first stage.
#include "eval/eval.h"
#include "search/search.h"

int FutilityM1 = 81, FutilityC1 = 1;
int FutilityM2 = 323, FutilityC2 = 0;
int FutilityM3 = 484, FutilityC3 = 0;

const int FutilityScaleOwn[FUTILITY_SCALE_SIZE] = {381, 381, 381, 128, 128, 201, 121, 121,
                                                   80,  58,  50,  57,  58,  50,  1};
const int FutilityScaleOther[FUTILITY_SCALE_SIZE] = {528, 528, 528, 119, 119, 160, 64, 95,
                                                     88,  67,  54,  33,  33,  33,  33};

namespace {

const int MATED_NEXT = MATE - 2;           // the score of being mated two plies on
const int NULL_MOVE_REDUCTION = 240;
const int NULL_MOVE_DEEP_REDUCTION = 300;
const int NULL_MOVE_DEEP_DEPTH = 360;
const int NULL_MOVE_DEEP_UNITS = 8;        // piece units for the deeper reduction
const int NULL_MOVE_WEAK_UNITS = 5;        // with this little, only below ...
const int NULL_MOVE_WEAK_DEPTH = 481;      // ... this depth
const int QUICK_CUTOFF_DEPTH = 240;
const int IID_DEPTH = 300;
const int IID_NULL_MARGIN = 50;            // null windows need eval this close to alpha
const int IID_NULL_WIDEN = 100;
const int IID_PV_WIDEN = 50;
const int HISTORY_SELECT_MARGIN = 100;
const int FUTILITY_DEPTH = 420;
const int FUTILITY_ALPHA_LIMIT = 32499;
const uint16_t NO_SEARCH_CAPTURES = STAGE_FLAG_NO_SEARCH_CAPTURES | STAGE_FLAG_NO_CAPTURES;

inline int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// One row of the futility table, by depth band.
struct FutilityRow {
  int useTuning;   // rows below 240: eval + B < alpha - M with the tuning values
  int factor;      // scale factor of the tuned rows, or the shared one of the others
  int base;        // constant margin of the untuned rows
  int quietScale;  // what a negative piece-square gain is multiplied by (/256)
};
// Depth bands below 120, 120-179, 180-239, 240-299, 300-359, 360-419.
const int FUTILITY_ROW_COUNT = 6;
const FutilityRow FUTILITY_ROWS[FUTILITY_ROW_COUNT] = {
    {1, 16, 0, 646},    {1, 18, 0, 526},      {1, 16, 0, 636},
    {0, 19, 785, 1567}, {0, -13, 3328, 7193}, {0, -50, 11647, 16086}};

// Step 19: futility eligibility, margin and pruning scale of the node.
void DecideFutility(NodeFrame *n) {
  const int S = SideToMove, O = S ^ 1;
  const int alpha = n->raisedAlpha;
  n->futilityEligible = n->beta - alpha < 2 && !n->threat && !n->inCheck &&
                        n->depth < FUTILITY_DEPTH && alpha >= -FUTILITY_ALPHA_LIMIT &&
                        alpha <= FUTILITY_ALPHA_LIMIT &&
                        (PieceMaterial[WHITE] > 0 || PieceMaterial[BLACK] > 0);
  n->futile = 0;
  n->futilityMargin = 0;
  n->quietScale = 0;
  if (!n->futilityEligible) return;
  const int own = FutilityScaleOwn[Clamp(PieceMaterial[S], 0, FUTILITY_SCALE_SIZE - 1)];
  const int other = FutilityScaleOther[Clamp(PieceMaterial[O], 0, FUTILITY_SCALE_SIZE - 1)];
  const int band = Clamp(n->depth / ONE_PLY - 1, 0, FUTILITY_ROW_COUNT - 1);
  const FutilityRow &row = FUTILITY_ROWS[band];
  if (row.useTuning) {
    static const int *const tuneM[3] = {&FutilityM1, &FutilityM2, &FutilityM3};
    static const int *const tuneC[3] = {&FutilityC1, &FutilityC2, &FutilityC3};
    const int B = (*tuneC[band] * n->ownOptimism) >> 3;
    const int M = ((*tuneM[band] * 100) >> 8) + ((own * row.factor) >> 8) + ((other * row.factor) >> 8);
    n->futile = n->eval + B < alpha - M;
    n->futilityMargin = B + M;
  } else {
    const int N = ((other * row.factor) >> 8) + ((own * row.factor) >> 8) + row.base;
    n->futile = n->eval < alpha - N;
    n->futilityMargin = N;
  }
  n->quietScale = row.quietScale;
  if (n->futile) n->best = alpha;
}

// Step 20, deeper than half the iteration: queen promotions only, and a knight
// promotion that checks.
void AppendPushPromotions() {
  const int S = SideToMove, O = S ^ 1;
  const int forward = S == WHITE ? 8 : -8;
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  uint64_t pawns = PieceBitBoards[2 * PAWN + S] & SEVENTH_RANK_SET[S];
  while (pawns) {
    const int from = PopHighestBit(pawns);
    const int to = from + forward;
    if ((occupied >> to) & 1) continue;
    const Move queen = MakeMove(from, to, PAWN, EMPTY, QUEEN);
    MoveList[MoveListTop].move = queen;
    MoveList[MoveListTop].score = ScoreCapture(queen);
    MoveListTop++;
    if (KnightAttacks[to] & PieceBitBoards[2 * KING + O]) {
      const Move knight = MakeMove(from, to, PAWN, EMPTY, KNIGHT);
      MoveList[MoveListTop].move = knight;
      MoveList[MoveListTop].score = ScoreCapture(knight);
      MoveListTop++;
    }
  }
}

// Step 11: the null move. Answers 1 with the node's score in *score when it
// fails high or the search was stopped; may set the threat flag.
int TryNullMove(NodeFrame *n, int *score) {
  const int S = SideToMove, O = S ^ 1;
  const int beta = n->beta;
  int R = n->depth - NULL_MOVE_REDUCTION;
  if (PieceMaterial[S] > NULL_MOVE_DEEP_UNITS && n->depth >= NULL_MOVE_DEEP_DEPTH)
    R = n->depth - NULL_MOVE_DEEP_REDUCTION;

  // 2. Pass: a null move in the record stops the repetition tests there.
  UndoRecord &record = GameHistory[GameLength];
  record.move = 0;
  record.key = PositionKey;
  record.fifty = FiftyMoveCounter;
  record.castling = CastlingFlags;
  GameLength += 1;
  PlyStack[Ply + 1].inCheck = 0;
  PlyStack[Ply].flags = 0;
  Ply += 1;
  SideToMove = O;

  // 3. Deepen one ply at a time while the pass keeps failing high. The first
  //    pass always runs: with less than a ply left it is the quiescence check.
  int v = 0;
  int d = R % ONE_PLY;
  do {
    v = d >= ONE_PLY ? -search(-beta, 1 - beta, d, 0) : -quiesce(-beta, 1 - beta, 0);
    if (AbortSearch || v < beta) break;
    d += ONE_PLY;
  } while (d <= R);

  // 4. Back.
  Ply -= 1;
  SideToMove = S;
  GameLength -= 1;
  if (AbortSearch) {
    *score = 0;
    return 1;
  }
  // 5.-6.
  if (v >= beta) {
    StoreHash(n->depth, 0, beta, BOUND_LOWER, n->threat, 0);
    *score = beta;
    return 1;
  }
  if (v == Ply - MATED_NEXT) n->threat = 1;
  return 0;
}

// Step 17: a shallower search finds a move to try first. Answers 1 when the
// search was stopped.
int InternalIterativeDeepening(NodeFrame *n) {
  const int alpha = n->raisedAlpha, beta = n->beta;
  const int nullWindow = beta == alpha + 1;
  if (nullWindow && alpha >= n->eval + IID_NULL_MARGIN) return 0;
  const int low = nullWindow ? alpha - IID_NULL_WIDEN : alpha - IID_PV_WIDEN;
  const int high = nullWindow ? beta : beta + IID_PV_WIDEN;
  PlyStack[Ply].bestMove = 0;
  quiesce(low, high, 0);
  if (AbortSearch) return 1;
  if (PlyStack[Ply].bestMove == 0 || !MoveFitsPosition(PlyStack[Ply].bestMove)) {
    const int d = nullWindow ? Clamp(n->depth - 600, ONE_PLY, 2 * ONE_PLY)
                             : Clamp(n->depth - 240, ONE_PLY, 4 * ONE_PLY);
    const int v = search(low, high, d, 0);
    if (AbortSearch) return 1;
    if (v <= low) {
      search(-MATE, beta, d, 0);
      if (AbortSearch) return 1;
    }
  }
  n->hashMove = PlyStack[Ply].bestMove;
  if (n->hashMove != 0 && !MoveFitsPosition(n->hashMove)) n->hashMove = 0;
  PlyStack[Ply].bestMove = 0;
  return 0;
}

// Step 18: the hash move first. Answers 1 with the node's score in *score
// when it cuts off or the search was stopped.
int SearchHashMove(NodeFrame *n, int *score) {
  const Move move = n->hashMove;
  const int alpha = n->raisedAlpha, beta = n->beta;
  PrefetchAfterMove(move);
  make_move(move, 1);
  const int ext = ExtensionAfterMove(n->fullExtensions, n->threat, n->depth, move == n->singleReply,
                                     0, beta > alpha + 1, n->hotSquares, alpha - n->eval);
  Ply += 1;
  const int childDepth = n->depth + ext;
  const int v = childDepth >= ONE_PLY ? -search(-beta, -alpha, childDepth, 1)
                                      : -quiesce(-beta, -alpha, 0);
  Ply -= 1;
  unmake_move();
  n->movesMade = 1;
  n->legalCount = 1;
  if (AbortSearch) {
    *score = 0;
    return 1;
  }
  if (v >= beta) {
    if (MoveIsQuiet(move)) {
      if (n->inCheck)
        StoreCounterMove(move);
      else
        UpdateHistory(n->depth, move, n->historySelector);
    }
    StoreHash(n->depth, move, v, BOUND_LOWER, n->threat, 0);
    PlyStack[Ply].bestMove = move;
    MoveListTop = n->start;
    *score = v;
    return 1;
  }
  if (v > n->best) {
    n->best = v;
    n->bestMove = move;
    if (v > n->raisedAlpha) {
      n->raisedAlpha = v;
      if (v > n->alpha) n->alphaRaised = 1;
    }
  }
  return 0;
}

} // namespace

int search(int alpha, int beta, int depth, int nullAllowed) {
  const int S = SideToMove, O = S ^ 1;
  NodeFrame node;
  NodeFrame *n = &node;
  int score = 0;

  // 1. Entry.
  Nodes += 1;
  n->alpha = alpha;
  n->beta = beta;
  n->depth = depth;
  n->stageFlags = 0;
  n->lowMaterialReduction = 0;
  n->alphaRaised = 0;
  n->bestMove = 0;
  n->hashMove = 0;
  n->singleReply = 0;
  n->threat = 0;
  n->movesMade = 0;
  n->legalCount = 0;
  PlyStack[Ply].bestMove = 0;
  n->inCheck = PlyStack[Ply].inCheck;

  // 2. Mate distance: nothing better than mating next move, nothing worse
  //    than being mated in two (or now, in check).
  const int floor = Ply - 2 * n->inCheck - MATED_NEXT;
  n->best = floor;
  if (floor > alpha) {
    if (floor >= beta) return floor;
    alpha = floor;
  }
  if (alpha >= MATE - 1 - Ply) return alpha;

  // 3.
  if (Ply > SelDepth) SelDepth = Ply;

  // The line is as long as the stacks allow, or the move list is nearly full:
  // the static score has to do.
  if (Ply >= MAX_PLY - 1 || GameLength >= GAME_HISTORY_SIZE - 2 ||
      SAVED_MOVES_START - MoveListTop < NODE_MOVE_ROOM)
    return LazyEvaluate();

  // 4. Poll; between polls the clock alone.
  if (--PollCountdown < 0 && PollNode()) return 0;
  if (--ClockCountdown < 0 && ClockCheck()) return 0;

  // 5.-6. Draws.
  if (NodeDrawTest(alpha, beta, &score, &n->lowMaterialReduction)) return score;

  // 7. Transposition table.
  if (HashEntry *e = ProbeHash(HashKeyWithState())) {
    const int bound = HashEntryBound(e);
    n->hashMove = HashEntryMove(e);
    n->threat = HashEntryThreat(e);
    if ((bound == BOUND_UPPER || bound == BOUND_EXACT) && e->score < beta) nullAllowed = 0;
    if (e->depth >= depth) {
      int v = e->score;
      if (bound == BOUND_EXACT) v = HashScoreFromStore(v, Ply);
      if ((bound == BOUND_UPPER && v <= alpha) || (bound == BOUND_LOWER && v >= beta) ||
          bound == BOUND_EXACT) {
        // Whoever takes this move up checks it against the board first.
        PlyStack[Ply].bestMove = n->hashMove;
        return v;
      }
    }
    // A move read under a colliding key is never made.
    if (n->hashMove != 0 && !MoveFitsPosition(n->hashMove)) n->hashMove = 0;
  }

  // 8.-9. Tablebases and the learning file.
  if (NodeTablebaseProbe(alpha, beta, depth, &score)) return score;
  if (NodeLearningProbe(depth, &score)) return score;

  // 10. Static score.
  n->raisedAlpha = alpha;
  n->eval = LazyEvaluate();
  n->ownOptimism = optimism[S];
  n->otherOptimism = optimism[O];
  n->hotSquares[WHITE] = HotSquares[WHITE];
  n->hotSquares[BLACK] = HotSquares[BLACK];
  n->historySelector = n->eval + HISTORY_SELECT_MARGIN >= alpha;

  // 11. Null move.
  if (alpha < MATE_BOUND && beta > -MATE_BOUND && PieceMaterial[S] > 0 &&
      (PieceMaterial[S] > NULL_MOVE_WEAK_UNITS || depth < NULL_MOVE_WEAK_DEPTH) && nullAllowed &&
      beta - alpha < 3 && !n->inCheck && n->eval >= beta) {
    SideToMove = O;
    const int threatened = HasThreat(n->eval - beta);
    SideToMove = S;
    if (!threatened && TryNullMove(n, &score)) return score;
  }

  // 12.
  n->fullExtensions = beta > alpha + 1 || Ply <= 2 * Iteration;
  n->start = MoveListTop;
  n->stage = STAGE_START;

  // 13. In check: the evasions, the only one being the single reply.
  if (n->inCheck) {
    GenerateEvasions();
    const int count = MoveListTop - n->start;
    if (count == 0) return Ply - MATE;
    n->stage = STAGE_EVASIONS;
    if (count == 1) {
      const Move reply = MoveList[n->start].move;
      const int ownPromotion = GameLength >= 2 && MovePromotion(GameHistory[GameLength - 2].move) != EMPTY;
      if (MoveCaptured(reply) != QUEEN || ownPromotion) n->singleReply = reply;
    }
  }

  // 14. The quick cut-off pass.
  if (depth > QUICK_CUTOFF_DEPTH && beta == alpha + 1 &&
      TryQuickCutoff(beta, n->eval, n->fullExtensions, n->threat, depth, &PlyStack[Ply].bestMove,
                     n->hashMove, n->singleReply, n->historySelector, n->hotSquares, alpha - n->eval)) {
    MoveListTop = n->start;
    return QuickCutoffScore;
  }

  // 15.-16.
  if (n->hashMove == 0) n->hashMove = n->singleReply;
  if (Ply >= 1 && (PlyStack[Ply - 1].flags & PLY_REDUCED) && n->threat) n->depth += ONE_PLY;

  // 17. Internal iterative deepening.
  if (n->depth >= IID_DEPTH && n->hashMove == 0 && InternalIterativeDeepening(n)) {
    MoveListTop = n->start;
    return 0;
  }

  // 18. The hash move first.
  if (n->hashMove != 0 && SearchHashMove(n, &score)) {
    MoveListTop = n->start;
    return score;
  }

  // 19. Futility.
  DecideFutility(n);

  // 20. The first stage: captures and promotions.
  if (n->stage == STAGE_START) {
    GenerateCaptures(Occupied[O]);
    if (Ply <= Iteration / 2)
      GeneratePromotions();
    else
      AppendPushPromotions();
    if (MoveListTop == n->start) n->stageFlags = NO_SEARCH_CAPTURES;
    n->stage = STAGE_CAPTURES;
  }
  return SearchMoveLoop(n);
}
