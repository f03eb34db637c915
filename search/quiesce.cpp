// Quiescence search: stand pat, safe captures, queen promotions, quiet checks
// near the leaves, and every evasion when in check.
#include <cstdlib>

#include "eval/eval.h"
#include "search/search.h"

const int QuiesceMargins[4] = {50, 150, 250, 700};

namespace {

// Pruning thresholds of a capture on a null window (gain g, gap = alpha - e - g).
const int PRUNE_ALWAYS_SEARCH_GAP = 58;
const int PRUNE_BIG_GAIN = 478;
const int PRUNE_BIG_GAIN_GAP = 395;
const int PRUNE_SMALL_GAIN_GAP = 113;
const int PRUNE_PIECES_LEFT = 10;
const int PRUNE_HOPELESS_EVAL = -498;
const int PRUNE_FAR_GAP = 183;
const int PRUNE_MIN_OPTIMISM = 26;
// The king is short of room with fewer free squares than this.
const int KING_ROOM_MIN = 3;
// Quiescence depth steps: a capture, check or evasion; the hash move.
const int Q_STEP = ONE_PLY;
const int Q_HASH_STEP = ONE_PLY / 2;
// Checks are scored from history table 1 when the stand pat is this close to alpha.
const int CHECK_HISTORY_MARGIN = 100;

inline int IsEnPassant(Move m) {
  return MovePiece(m) == PAWN && MoveCaptured(m) == EMPTY && FileOf(MoveFrom(m)) != FileOf(MoveTo(m));
}

inline int DrawValue() { return SideToMove == EngineSide ? DrawScore : -DrawScore; }

// Legality of a pseudo-legal move of side s (not in check) before it is made;
// en passant is tested after the move by the caller.
int LegalBeforeMove(Move m, int s) {
  const int from = MoveFrom(m), to = MoveTo(m);
  if (MovePiece(m) == KING) return !IsAttacked(s ^ 1, to);
  if (IsEnPassant(m)) return 1;
  const int dk = Direction[from][KingSquare[s]];
  if (dk == 0 || std::abs(Direction[to][from]) == std::abs(dk)) return 1;
  return !LineExposesKingFn[s][dk](from);
}

// Moves the remaining entry with the highest score (the first of equals) to i.
inline void SelectBest(int i, int end) {
  int best = i;
  for (int j = i + 1; j < end; j++)
    if (MoveList[j].score > MoveList[best].score) best = j;
  if (best != i) {
    const MoveEntry t = MoveList[i];
    MoveList[i] = MoveList[best];
    MoveList[best] = t;
  }
}

// Castling of side s from its king's home square to to, under the castling
// rules, with the king not in check.
int CastlingFits(int s, int from, int to) {
  const int home = s == WHITE ? E1 : E8;
  if (from != home) return 0;
  const int kingSide = to == home + 2;
  if (!kingSide && to != home - 2) return 0;
  const int bit = (kingSide ? 1 : 2) << (2 * s);
  const int rook = kingSide ? home + 3 : home - 4;
  if (!(CastlingFlags & bit) || Board[rook] != ROOK || !(Occupied[s] >> rook & 1)) return 0;
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  if (occupied & StrictlyBetween[home][rook]) return 0;
  const int o = s ^ 1;
  const int step = kingSide ? 1 : -1;
  return !IsAttacked(o, home) && !IsAttacked(o, home + step) && !IsAttacked(o, home + 2 * step);
}

// Pawn move rules of side s besides the squares' contents.
int PawnMoveFits(int s, int from, int to, int victim, int promotion) {
  const int forward = s == WHITE ? 8 : -8;
  const int lastRank = s == WHITE ? 7 : 0;
  if (RankOf(to) == lastRank) {
    if (promotion != QUEEN && promotion != ROOK && promotion != BISHOP && promotion != KNIGHT) return 0;
  } else if (promotion != EMPTY) {
    return 0;
  }
  const int diagonal = (PawnAttacks[s][from] >> to) & 1;
  if (victim != EMPTY) return diagonal;
  if (FileOf(to) != FileOf(from)) {
    int passed;
    return diagonal && EnPassantTarget(&passed) && to == passed + forward;
  }
  if (to == from + forward) return 1;
  const int homeRank = s == WHITE ? 1 : 6;
  return to == from + 2 * forward && RankOf(from) == homeRank && Board[from + forward] == EMPTY;
}

// Stand-in score where the line cannot go deeper (stack, history or move list full).
int StaticScore() { return LazyEvaluate(); }

} // namespace

int MoveFitsPosition(Move m) {
  const int s = SideToMove, o = s ^ 1;
  if (m <= 0 || (m >> 21) != 0) return 0;
  const int from = MoveFrom(m), to = MoveTo(m);
  const int piece = MovePiece(m), victim = MoveCaptured(m), promotion = MovePromotion(m);
  // 1. The squares hold what the move says: own man on from, the victim (of
  //    the other colour, never the king) or nothing on to.
  if (from == to || piece == EMPTY || Board[from] != piece || !(Occupied[s] >> from & 1)) return 0;
  if (Board[to] != victim || victim == KING) return 0;
  if (victim != EMPTY && !(Occupied[o] >> to & 1)) return 0;
  // 2. The man can go there.
  if (piece == PAWN) {
    if (!PawnMoveFits(s, from, to, victim, promotion)) return 0;
  } else if (promotion != EMPTY) {
    return 0;
  } else if (piece == KING && std::abs(to - from) == 2) {
    if (victim != EMPTY || !CastlingFits(s, from, to)) return 0;
  } else if (!(PieceAttacks(from, s, piece) >> to & 1)) {
    return 0;
  }
  // 3. It does not leave the own king attacked.
  if (GameLength >= GAME_HISTORY_SIZE) return 0;
  make_move(m, 1);
  const int legal = !IsAttacked(SideToMove, KingSquare[s]);
  unmake_move();
  return legal;
}

int quiesce(int alpha, int beta, int q) {
  // 1. Entry.
  if (Ply > SelDepth) SelDepth = Ply;
  Nodes += 1;
  // Long runs of captures and checks are polled too: the clock and the
  // input are read every PollInterval nodes wherever the search is.
  if (--PollCountdown < 0 && PollNode()) return 0;
  if (--ClockCountdown < 0 && ClockCheck()) return 0;
  // The line stops where the ply stack, the game record or the move list
  // would run out of room.
  if (Ply < 1 || Ply >= MAX_PLY || GameLength >= GAME_HISTORY_SIZE - 1 ||
      MoveListTop + NODE_MOVE_ROOM > SAVED_MOVES_START)
    return StaticScore();
  PlyInfo *const node = &PlyStack[Ply];
  node->bestMove = 0;
  const int s = SideToMove, o = s ^ 1;
  const int inCheck = node->inCheck;

  // 2. Mate distance.
  int best = -MATE;
  const int mateFloor = Ply - 2 * inCheck - (MATE - 2);
  if (mateFloor > -MATE) {
    best = mateFloor;
    if (mateFloor > alpha) {
      if (mateFloor >= beta) return mateFloor;
      alpha = mateFloor;
    }
  }
  if (alpha >= MATE - 1 - Ply) return alpha;

  // 3. Draws: fifty moves, or one earlier occurrence within the reversible moves.
  if (IsDraw()) return DrawValue();

  // 4. Long lines get no more quiet checks.
  const int plyCap = 2 * Iteration + QUIESCE_PLY_BASE < QUIESCE_PLY_CAP ? 2 * Iteration + QUIESCE_PLY_BASE
                                                                          : QUIESCE_PLY_CAP;
  if (Ply > plyCap) q = QUIESCE_DEEP_Q;

  // 5. Lazy material cut-off, only upwards.
  int balance;
  if (LazyMaterialCutoff(&balance) && balance >= beta) return balance;

  // 6. Table probe; the entry answers a null window whatever its depth.
  uint16_t stageFlags;
  Move hashMove = 0;
  if (TranspositionEntries != 0) {
    HashEntry *entry = ProbeHash(HashKeyWithState());
    stageFlags = 0;
    if (entry != nullptr) {
      hashMove = HashEntryMove(entry);
      stageFlags = entry->stageFlags;
      // A move read under a colliding key is never made or handed on.
      if (hashMove != 0 && !MoveFitsPosition(hashMove)) hashMove = 0;
      if (alpha + 1 >= beta) {
        const int bound = HashEntryBound(entry);
        int score = entry->score;
        if (bound == BOUND_EXACT) score = HashScoreFromStore(score, Ply);
        if ((bound == BOUND_UPPER && score <= alpha) || (bound == BOUND_LOWER && score >= beta) ||
            bound == BOUND_EXACT) {
          node->bestMove = hashMove;
          return score;
        }
      }
    }
  } else {
    stageFlags = ProbedEntryFlags;
  }

  // 7. Fresh flags for this node.
  node->flags = 0;

  // 8. Stand pat, and whether the other king is short of room.
  int e = best;
  int kingShort = 0;
  if (!inCheck) {
    e = LazyEvaluate();
    if (e > best) {
      best = e;
      if (e > alpha) {
        if (e >= beta) return e;
        alpha = e;
      }
    }
    const uint64_t room = KingAttacks[KingSquare[o]] & ~Occupied[o] & ~AttackedSquares[s];
    kingShort = PopCount64(room) < KING_ROOM_MIN;
  } else {
    q += Q_STEP;
  }
  const int alphaAfterStandPat = alpha;

  // 9. Quiet checks: near the leaves unless futile, else only against a
  //    cramped king and not two quiescence plies in a row.
  int generateChecks = 0;
  if (!inCheck) {
    int futile = 0;
    if (q >= QUIESCE_CHECKS_FLOOR) {
      const int band = q / Q_STEP + 2;
      const int margin = QuiesceMargins[band < 3 ? band : 3];
      futile = e + margin <= alpha && alpha + 1 >= beta;
      generateChecks = !futile;
    }
    if (futile || q < QUIESCE_CHECKS_FLOOR) {
      const int grandparentFlags = Ply >= 2 ? PlyStack[Ply - 2].flags : 0;
      generateChecks = kingShort && !(grandparentFlags & PLY_QUIESCE_MARK);
      if (generateChecks) node->flags |= PLY_QUIESCE_MARK;
    }
    if (stageFlags & STAGE_FLAG_NO_CHECKS) generateChecks = 0;
  }

  // 10. Hash move.
  Move bestMove = 0;
  int madeMove = 0;
  if (hashMove != 0) {
    const int quiet = (hashMove >> 15) == 0;
    const int tryIt = quiet && !inCheck ? generateChecks && GivesCheck(hashMove) : 1;
    if (tryIt) {
      PlyStack[Ply + 1].inCheck = GivesCheck(hashMove);
      PrefetchAfterMove(hashMove);
      make_move(hashMove, 1);
      madeMove = 1;
      Ply += 1;
      const int v = -quiesce(-beta, -alpha, q - Q_HASH_STEP);
      Ply -= 1;
      unmake_move();
      if (AbortSearch) return 0;
      if (v >= beta) {
        StoreHash(0, hashMove, v, BOUND_LOWER, 0, stageFlags);
        node->bestMove = hashMove;
        return v;
      }
      if (v > best) {
        best = v;
        bestMove = hashMove;
        if (v >= alpha) alpha = v;
      }
    }
  }

  // 11. Generation.
  const int start = MoveListTop;
  if (!inCheck) {
    if (!(stageFlags & STAGE_FLAG_NO_CAPTURES)) {
      GenerateSafeCaptures(Occupied[o]);
      const int forward = s == WHITE ? 8 : -8;
      uint64_t pawns = PieceBitBoards[2 * PAWN + s] & SEVENTH_RANK_SET[s];
      while (pawns) {
        const int from = PopHighestBit(pawns);
        const int to = from + forward;
        if (Board[to] != EMPTY || !CaptureIsSafe(to, from, PAWN, EMPTY, QUEEN)) continue;
        const Move m = MakeMove(from, to, PAWN, EMPTY, QUEEN);
        MoveList[MoveListTop].move = m;
        MoveList[MoveListTop].score = ScoreCapture(m);
        MoveListTop += 1;
      }
      if (MoveListTop == start) stageFlags |= STAGE_FLAG_NO_CAPTURES;
    }
  } else {
    GenerateEvasions();
    const int count = MoveListTop - start;
    if (count == 0) return Ply - MATE;
    if (count == 1) {
      q += Q_STEP;
    } else if ((PlyStack[Ply - 1].flags & PLY_QUIESCE_MARK) && GameLength > 0 &&
               (GameHistory[GameLength - 1].move >> 15) == 0) {
      // A quiet check from a futile node is harmless when it can be met safely.
      int safe = 0, kingOrCapture = 0;
      for (int i = start; i < MoveListTop && !safe && kingOrCapture < 2; i++) {
        const Move m = MoveList[i].move;
        if (CaptureIsSafe(MoveTo(m), MoveFrom(m), MovePiece(m), MoveCaptured(m), MovePromotion(m)))
          safe = 1;
        if (MovePiece(m) == KING || MoveCaptured(m) != EMPTY) kingOrCapture += 1;
      }
      if (safe || kingOrCapture >= 2) {
        MoveListTop = start;
        return beta;
      }
    }
  }

  // 12. Captures, promotions and evasions by score.
  const int end = MoveListTop;
  for (int i = start; i < end; i++) {
    SelectBest(i, end);
    const Move m = MoveList[i].move;
    if (m == hashMove) continue;
    PrefetchAfterMove(m);
    // 12.1 Legality (evasions are legal as generated, but for en passant).
    if (!inCheck && !LegalBeforeMove(m, s)) continue;
    // 12.2-3 Check, and pruning of hopeless captures on a null window.
    const int givesCheck = GivesCheck(m);
    if (!inCheck && !givesCheck && alpha + 1 == beta) {
      if (MovePromotion(m) != EMPTY && MovePromotion(m) != QUEEN) continue;
      const int g = FastMoveEval(m);
      const int gap = alpha - e - g;
      if (gap >= PRUNE_ALWAYS_SEARCH_GAP) {
        if (g >= PRUNE_BIG_GAIN) {
          if (gap >= PRUNE_BIG_GAIN_GAP) continue;
        } else if (gap >= PRUNE_SMALL_GAIN_GAP) {
          if (PieceMaterial[o] < PRUNE_PIECES_LEFT) {
            if (e < PRUNE_HOPELESS_EVAL) continue;
          } else if (gap >= PRUNE_FAR_GAP || optimism[o] < PRUNE_MIN_OPTIMISM) {
            continue;
          }
        }
      }
    }
    PlyStack[Ply + 1].inCheck = givesCheck;
    // 12.4 Make; en passant is checked for legality on the board.
    make_move(m, madeMove ? 0 : 1);
    madeMove = 1;
    if (IsEnPassant(m) && IsAttacked(o, KingSquare[s])) {
      unmake_move();
      continue;
    }
    // 12.5 Search.
    Ply += 1;
    const int v = -quiesce(-beta, -alpha, q - Q_STEP);
    Ply -= 1;
    unmake_move();
    if (AbortSearch) {
      MoveListTop = start;
      return 0;
    }
    // 12.6 Result.
    if (v > best) {
      best = v;
      bestMove = m;
      if (v > alpha) {
        alpha = v;
        if (v >= beta) {
          MoveListTop = start;
          StoreHash(0, m, v, BOUND_LOWER, 0, stageFlags);
          node->bestMove = m;
          return v;
        }
      }
    }
  }

  // 13. Quiet checks.
  if (generateChecks) {
    MoveListTop = start;
    GenerateChecks(e + CHECK_HISTORY_MARGIN >= alpha ? 1 : 0);
    if (MoveListTop == start) stageFlags |= STAGE_FLAG_NO_CHECKS;
    const int checksEnd = MoveListTop;
    for (int i = start; i < checksEnd; i++) {
      SelectBest(i, checksEnd);
      const Move m = MoveList[i].move;
      if (m == hashMove || !LegalBeforeMove(m, s)) continue;
      PrefetchAfterMove(m);
      make_move(m, madeMove ? 0 : 1);
      madeMove = 1;
      Ply += 1;
      PlyStack[Ply].inCheck = 1;
      const int v = -quiesce(-beta, -alpha, q - Q_STEP);
      Ply -= 1;
      unmake_move();
      if (AbortSearch) {
        MoveListTop = start;
        return 0;
      }
      if (v > best) {
        best = v;
        bestMove = m;
        if (v > alpha) {
          alpha = v;
          if (v >= beta) {
            MoveListTop = start;
            StoreHash(0, m, v, BOUND_LOWER, 0, stageFlags);
            node->bestMove = m;
            return v;
          }
        }
      }
    }
  }

  // 14. End: an exact result is stored, a fail low is not.
  MoveListTop = start;
  if (alpha > alphaAfterStandPat) {
    StoreHash(0, bestMove, best, BOUND_EXACT, 0, stageFlags);
    node->bestMove = bestMove;
  }
  return best;
}
