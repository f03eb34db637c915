// The staged move loop of a node and its end: taking the moves stage by
// stage, their depth, legality and pruning, the principal-variation search
// with its reductions and re-searches, and the cut-off or final store.
#include "eval/eval.h"
#include "search/search.h"

namespace {

const int LOW_MATERIAL_REDUCTION = 120;
// Capture pruning at futile nodes, by the estimated gain g and the shortfall.
const int PRUNE_SEARCH_SHORT = 58;
const int PRUNE_BIG_GAIN = 478;
const int PRUNE_BIG_GAIN_SHORT = 395;
const int PRUNE_SMALL_SEARCH_SHORT = 113;
const int PRUNE_SMALL_SHORT = 183;
const int PRUNE_MATERIAL_UNITS = 10;
const int PRUNE_OPTIMISM = 26;
const int PRUNE_LOST_EVAL = -498;
// Quiet pruning: history weight and the bonuses derived from the margin (/256).
const int QUIET_HISTORY_WEIGHT = 26;
const int QUIET_STAGE_BONUS = 32;
const int KILLER1_BONUS = 554;
const int KILLER2_BONUS = 416;
// Late-move reductions.
const int LMR_DEPTH = 240;
const int LMR_PARENT_FLAGS = PLY_RECAPTURE | PLY_PASSER_PUSH | PLY_THREAT;
const int LMR_EVAL_MARGIN = 120;
const int LMR_OPTIMISM_RISE = 25;
const int LMR_FIRST_MOVES = 2;
const int LMR_LATE_MOVES = 8;

// Loop values besides those of the node.
struct LoopState {
  int index;
  int stageStart;
  int lateCount;
  int nextBeta;
  int deferredIndex;   // -1 when no capture is put off
  int deferredEnd;
  int deferredUsed;
  int listed;          // some stage appended a move
  int evalBelowAlpha;  // noted once before the first move of the loop
  int lmrEligible;
  int quietBonus, killer1Bonus, killer2Bonus;
};

// A killer goes on the list when it can be played here; its score word is
// written so that nothing reads a stale value.
int AddKiller(Move killer) {
  if (killer == 0) return 0;
  const int before = MoveListTop;
  MoveList[MoveListTop].score = 0;
  AddValidMove(killer);
  return MoveListTop > before;
}

int AddQuietMoves(const NodeFrame *n) {
  const int before = MoveListTop;
  if (n->futile)
    GenerateChecks(n->historySelector);
  else
    GenerateQuietMoves(n->historySelector);
  return MoveListTop > before;
}

// The stage after the current one is exhausted; its moves start at MoveListTop
// as it was before the call.
int AdvanceStage(NodeFrame *n, LoopState *l) {
  const PlyInfo &info = PlyStack[Ply];
  const int S = SideToMove;
  int next = STAGE_DONE;
  l->stageStart = MoveListTop;
  if (n->inCheck) {
    next = NextEvasionStage(n->stage);
  } else if (n->stage == STAGE_CAPTURES || n->stage == STAGE_KILLER1 || n->stage == STAGE_KILLER2) {
    if (n->stage == STAGE_CAPTURES && AddKiller(info.killer1[S]))
      next = STAGE_KILLER1;
    else if (n->stage != STAGE_KILLER2 && AddKiller(info.killer2[S]))
      next = STAGE_KILLER2;
    else if (AddQuietMoves(n))
      next = STAGE_QUIET;
  }
  if (MoveListTop > l->stageStart) l->listed = 1;
  // The losing captures put off until after the quiet moves.
  if (next == STAGE_DONE && l->deferredIndex >= 0) {
    MoveListTop = l->deferredEnd;
    l->index = l->deferredIndex;
    l->stageStart = l->deferredIndex;
    l->deferredIndex = -1;
    n->stage = STAGE_DONE;
    return 1;
  }
  n->stage = next;
  l->index = l->stageStart;
  return next != STAGE_DONE;
}

// Takes the next move into MoveList[l->index]; 0 when the node has no more.
int NextMove(NodeFrame *n, LoopState *l) {
  const PlyInfo &info = PlyStack[Ply];
  const int S = SideToMove;
  for (l->index++;; l->index++) {
    // 1. The stage is exhausted.
    if (l->index >= MoveListTop) {
      if (n->stage == STAGE_DONE && l->deferredIndex < 0) return 0;
      if (!AdvanceStage(n, l)) return 0;
      if (l->index >= MoveListTop) {
        l->index--;
        continue;
      }
    }
    // 2. Selection, except for the single killer entries.
    if (n->stage != STAGE_KILLER1 && n->stage != STAGE_KILLER2) {
      int bestIndex = l->index;
      for (int i = l->index + 1; i < MoveListTop; i++)
        if (MoveList[i].score > MoveList[bestIndex].score) bestIndex = i;
      if (bestIndex != l->index) {
        const MoveEntry swap = MoveList[l->index];
        MoveList[l->index] = MoveList[bestIndex];
        MoveList[bestIndex] = swap;
      }
    }
    const Move move = MoveList[l->index].move;
    // 3.-4. Killers already tried, and the hash move.
    if (n->stage == STAGE_QUIET && (move == info.killer1[S] || move == info.killer2[S])) continue;
    if (move == n->hashMove) continue;
    // 5. A losing capture waits until the quiet moves are done.
    if (n->stage == STAGE_CAPTURES && MoveList[l->index].score < 0 && !l->deferredUsed) {
      l->deferredUsed = 1;
      l->deferredIndex = l->index;
      l->deferredEnd = MoveListTop;
      l->index = MoveListTop - 1;
      continue;
    }
    return 1;
  }
}

// Step 3: a move that would leave the own king attacked (en passant is
// tested after it is made).
int LegalBeforeMaking(Move move) {
  const int S = SideToMove, O = S ^ 1;
  const int from = MoveFrom(move), to = MoveTo(move);
  if (MovePiece(move) == KING) return !IsAttacked(O, to);
  if (MoveIsEnPassant(move)) return 1;
  const int dk = Direction[from][KingSquare[S]];
  if (dk == 0) return 1;
  const int dm = Direction[to][from];
  if (dm == dk || dm == -dk) return 1;
  return !LineExposesKingFn[S][dk](from);
}

// Step 4: a capture or promotion that cannot reach alpha at a futile node.
int PruneCapture(const NodeFrame *n, Move move) {
  if (MovePromotion(move) != EMPTY && MovePromotion(move) != QUEEN) return 1;
  const int O = SideToMove ^ 1;
  const int g = FastMoveEval(move);
  const int shortfall = n->alpha - n->eval - g;
  if (shortfall < PRUNE_SEARCH_SHORT) return 0;
  if (g >= PRUNE_BIG_GAIN) return shortfall >= PRUNE_BIG_GAIN_SHORT;
  if (shortfall < PRUNE_SMALL_SEARCH_SHORT) return 0;
  if (PieceMaterial[O] >= PRUNE_MATERIAL_UNITS)
    return shortfall >= PRUNE_SMALL_SHORT || n->otherOptimism < PRUNE_OPTIMISM;
  return n->eval < PRUNE_LOST_EVAL;
}

// Step 5: a quiet move whose history and piece-square gain cannot lift the
// static score to alpha.
int PruneQuiet(const NodeFrame *n, const LoopState *l, Move move, int score) {
  const int S = SideToMove;
  int h;
  if (n->stage == STAGE_QUIET) {
    h = ((score * QUIET_HISTORY_WEIGHT) >> 8) + l->quietBonus;
  } else {
    const int entry = HistoryTable[n->historySelector][HistoryClass[MovePiece(move)]][(move & 0xFFF) * 2 + S];
    h = ((entry * QUIET_HISTORY_WEIGHT) >> 8) +
        (n->stage == STAGE_KILLER1 ? l->killer1Bonus : l->killer2Bonus);
  }
  SetMaterialInfo();
  const int phase = current_phase;
  const int piece = MovePiece(move), from = MoveFrom(move), to = MoveTo(move);
  const int pTo = PieceSquareIndex(piece, S, to), pFrom = PieceSquareIndex(piece, S, from);
  int gain = ((PieceSquareEndgame[pTo] - PieceSquareEndgame[pFrom]) * phase +
              (PieceSquareOpening[pTo] - PieceSquareOpening[pFrom]) * (256 - phase)) >> 8;
  if (gain < 0) gain = (gain * n->quietScale) >> 8;
  return n->eval + h + gain < n->raisedAlpha;
}

inline int ChildSearch(int alpha, int beta, int depth) {
  return depth >= ONE_PLY ? -search(-beta, -alpha, depth, 1) : -quiesce(-beta, -alpha, 0);
}

// Ordering memories and the table after a move of the loop cut off.
int CutOff(NodeFrame *n, const LoopState *l, Move move, int v) {
  if (MoveIsQuiet(move)) {
    if (n->inCheck) {
      StoreCounterMove(move);
    } else {
      if (n->stage == STAGE_QUIET)
        for (int i = l->stageStart; i < l->index; i++)
          LowerHistory(MoveList[i].move, n->depth, n->historySelector);
      UpdateHistory(n->depth, move, n->historySelector);
    }
  }
  StoreHash(n->depth, move, v, BOUND_LOWER, n->threat, n->stageFlags);
  PlyStack[Ply].bestMove = move;
  MoveListTop = n->start;
  return v;
}

} // namespace

int SearchMoveLoop(NodeFrame *n) {
  const int S = SideToMove, O = S ^ 1;
  LoopState loop;
  LoopState *l = &loop;
  l->index = n->start - 1;
  l->stageStart = n->start;
  l->lateCount = 0;
  l->nextBeta = n->movesMade ? n->raisedAlpha + 1 : n->beta;
  l->deferredIndex = -1;
  l->deferredEnd = 0;
  l->deferredUsed = 0;
  l->listed = MoveListTop > n->start;
  l->evalBelowAlpha = n->eval + LMR_EVAL_MARGIN < n->raisedAlpha;
  l->lmrEligible = n->depth >= LMR_DEPTH && n->beta - n->alpha < 2 &&
                   (Ply < 1 || (PlyStack[Ply - 1].flags & ~LMR_PARENT_FLAGS) == 0);
  l->quietBonus = (n->futilityMargin * QUIET_STAGE_BONUS) >> 8;
  l->killer1Bonus = (n->futilityMargin * KILLER1_BONUS) >> 8;
  l->killer2Bonus = (n->futilityMargin * KILLER2_BONUS) >> 8;
  const int pvWindow = n->beta > n->alpha + 1;
  const int gap = n->alpha - n->eval;

  while (NextMove(n, l)) {
    const Move move = MoveList[l->index].move;
    const int score = MoveList[l->index].score;
    // The child's table bucket is on its way while the move is looked at.
    PrefetchAfterMove(move);
    // 1. Depth change; it writes the node's flags and the child's inCheck.
    int extraReduction = 0;
    int ext = MoveExtension(n->fullExtensions, n->depth, move == n->singleReply, move, score,
                            pvWindow, &extraReduction, n->hotSquares, gap);
    // 2. Quiet moves of a low-material node go two plies shallower first.
    int marked = 0;
    if (n->lowMaterialReduction && !MoveIsCaptureOrPromotion(move)) {
      ext -= LOW_MATERIAL_REDUCTION;
      marked = 1;
    }
    // 3. Legality.
    if (!LegalBeforeMaking(move)) continue;
    const int flags = PlyStack[Ply].flags;
    // 4.-5. Pruning.
    if (n->futile && MoveIsCaptureOrPromotion(move) && flags == 0 && !n->inCheck &&
        PlyStack[Ply + 1].inCheck == 0 && n->beta == n->alpha + 1 && PruneCapture(n, move)) {
      n->legalCount++;
      continue;
    }
    if (n->futilityEligible && MoveIsQuiet(move) && flags == 0 && PruneQuiet(n, l, move, score)) {
      n->best = n->raisedAlpha;
      n->legalCount++;
      continue;
    }
    // 6.-8. Make it.
    make_move(move, n->movesMade == 0 ? 1 : 0);
    n->movesMade++;
    if (MoveIsEnPassant(move) && IsAttacked(O, KingSquare[S])) {
      unmake_move();
      continue;
    }
    n->legalCount++;

    int v;
    const int cd = n->depth + ext;
    // 9. Late-move reduction of quiet moves.
    if (l->lmrEligible && move != n->singleReply && MoveIsQuiet(move)) {
      l->lateCount++;
      int reduce = flags == 0;
      if (reduce && l->lateCount <= LMR_FIRST_MOVES) reduce = n->alphaRaised || l->evalBelowAlpha;
      int rise = 0;
      int e2 = 0;
      if (reduce) {
        e2 = -LazyEvaluate();
        rise = optimism[S] - n->ownOptimism;
        if (rise >= LMR_OPTIMISM_RISE) reduce = 0;
      }
      if (reduce) {
        PlyStack[Ply].flags |= PLY_REDUCED;
        int r = ONE_PLY;
        if ((e2 + 2 * optimism[S] + LMR_EVAL_MARGIN < n->raisedAlpha || l->lateCount > LMR_LATE_MOVES) &&
            e2 < n->raisedAlpha && rise <= 0)
          r = 2 * ONE_PLY;
        Ply += 1;
        v = ChildSearch(n->raisedAlpha, n->raisedAlpha + 1, cd - r);
        Ply -= 1;
        PlyStack[Ply].flags &= ~PLY_REDUCED;
        if (AbortSearch) {
          unmake_move();
          MoveListTop = n->start;
          return 0;
        }
        if (v <= n->raisedAlpha) {
          unmake_move();
          n->best = n->raisedAlpha;
          continue;
        }
      }
    }
    // 10. The search, on the null window after the first move.
    Ply += 1;
    v = ChildSearch(n->raisedAlpha, l->nextBeta, cd);
    // 11. Losing captures that still raised alpha.
    if (MoveCaptured(move) != EMPTY && !n->inCheck && PlyStack[Ply].inCheck == 0 &&
        score < SAFE_CAPTURE_BONUS && !AbortSearch)
      UpdateCaptureStat(move, S, v > n->raisedAlpha);
    // 12. Re-searches of a move that beat alpha.
    if (v > n->raisedAlpha && !AbortSearch) {
      if (marked || extraReduction != 0) {
        const int full = cd + (marked ? LOW_MATERIAL_REDUCTION : 0) + extraReduction;
        v = ChildSearch(n->raisedAlpha, n->beta, full);
      } else if (v < n->beta && l->nextBeta < n->beta) {
        v = ChildSearch(v, n->beta, cd);
      }
    }
    Ply -= 1;
    // 13.
    unmake_move();
    if (AbortSearch) {
      MoveListTop = n->start;
      return 0;
    }
    // 14.
    if (v > n->best) {
      n->best = v;
      n->bestMove = move;
    }
    if (v > n->raisedAlpha) {
      if (v >= n->beta) return CutOff(n, l, move, v);
      n->raisedAlpha = v;
      n->alphaRaised = 1;
    }
    l->nextBeta = n->raisedAlpha + 1;
  }

  // End of the node. 1.
  MoveListTop = n->start;
  // No move at all.
  if (!l->listed && n->legalCount == 0) {
    if (n->futile) {
      StoreHash(n->depth, 0, n->raisedAlpha, BOUND_UPPER, n->threat, n->stageFlags);
      return n->raisedAlpha;
    }
    return SideToMove == EngineSide ? DrawScore : -DrawScore;
  }
  // 2. Moves, but none legal.
  if (n->legalCount == 0) {
    if (!n->futile) return 0;
    n->best = n->alpha;
  }
  // 3. A move beat the alpha the node received.
  if (n->alphaRaised) {
    PlyStack[Ply].bestMove = n->bestMove;
    StoreHash(n->depth, n->bestMove, n->best, BOUND_EXACT, n->threat, n->stageFlags);
    return n->best;
  }
  // 4. A fail low.
  StoreHash(n->depth, n->bestMove, n->best > -MATE_BOUND ? n->best : -MATE_BOUND, BOUND_UPPER,
            n->threat, n->stageFlags);
  return n->best;
}
