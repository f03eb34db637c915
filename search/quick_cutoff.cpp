// The quick cut-off pass of null-window nodes (a move that draws, mates or is
// refuted by the table without a search below it) and the mate test it uses.
#include "search/search.h"

namespace {

const int MATE_TEST_DEPTH = 360;    // deeper nodes look for mates in one
const int QUIET_PASS_DEPTH = 360;   // quiet moves are looked at beyond this depth
const int QUIET_PASS_MARGIN = 50;   // ... or when eval is within this of beta

enum { CUTOFF_DRAW, CUTOFF_MATE, CUTOFF_TABLE };

// Ordering memories after a cut-off of the pass.
void RewardCutoff(int kind, Move move, int inCheck, int depth, int historySelector) {
  if (kind != CUTOFF_DRAW && (MoveIsCaptureOrPromotion(move) || MoveIsPawnCapture(move))) return;
  if (inCheck)
    StoreCounterMove(move);
  else
    UpdateHistory(depth, move, historySelector);
}

// Step 6: the table refutes the position after the move (made, O to move).
// Answers 1 with the node's score in *score.
int TableRefutes(int beta, int fullExtensions, int threatFlag, int depth, Move move,
                 Move singleReply, int orderScore, const uint64_t hotSquares[2], int gap,
                 int *score) {
  HashEntry *e = FindHashEntry(HashKeyWithState(), SideToMove);
  if (e == nullptr || e->depth < depth - ONE_PLY) return 0;
  const int bound = HashEntryBound(e);
  if (bound != BOUND_UPPER && bound != BOUND_EXACT) return 0;
  const int s = bound == BOUND_EXACT ? HashScoreFromStore(e->score, Ply + 1) : e->score;
  QuickCutoffScore = s;
  if (s > -beta) return 0;
  // An extended move needs an entry deep enough for its extended depth.
  const int ext = ExtensionAfterMove(fullExtensions, threatFlag, depth, move == singleReply,
                                     orderScore, 0, hotSquares, gap);
  if (ext > -ONE_PLY) {
    Ply += 1;
    const int stands = ProbeHashCutoff(depth + ext, -beta);
    Ply -= 1;
    if (!stands) return 0;
  }
  *score = -QuickCutoffScore;
  return 1;
}

} // namespace

int TryQuickCutoff(int beta, int eval, int fullExtensions, int threatFlag, int depth,
                   int32_t *bestMove, Move hashMove, Move singleReply, int historySelector,
                   const uint64_t hotSquares[2], int gap) {
  const int S = SideToMove, O = S ^ 1;
  const int start = MoveListTop;
  const int inCheck = PlyStack[Ply].inCheck;
  const int drawScore = S == EngineSide ? DrawScore : -DrawScore;
  const int mateScore = MATE - 1 - Ply;
  int made = 0;

  // 1. Stages: the hash move, captures, queen promotions, quiet moves; in
  //    check the evasions alone.
  const int lastStage = inCheck ? 0 : 3;
  for (int stage = 0; stage <= lastStage; stage++) {
    const int first = MoveListTop;
    if (inCheck) {
      GenerateEvasions();
    } else if (stage == 0) {
      if (hashMove == 0) continue;
      MoveList[MoveListTop].move = hashMove;
      MoveList[MoveListTop].score = 0;
      MoveListTop++;
    } else if (stage == 1) {
      GenerateCaptures(Occupied[O]);
    } else if (stage == 2) {
      GenerateQueenPromotions();
    } else {
      if (depth <= QUIET_PASS_DEPTH && beta >= eval + QUIET_PASS_MARGIN) break;
      GenerateQuietMoves(historySelector);
    }
    const int drawsCount = inCheck || stage == 0 || stage == 3;

    // Each move's table bucket is asked for while the move before it is tried.
    if (first < MoveListTop) PrefetchAfterMove(MoveList[first].move);
    for (int i = first; i < MoveListTop; i++) {
      const Move move = MoveList[i].move;
      if (i + 1 < MoveListTop) PrefetchAfterMove(MoveList[i + 1].move);
      // 2. The hash move was tried first.
      if (!inCheck && stage > 0 && move == hashMove) continue;
      // 3. Make it; a move that leaves the own king attacked is passed over
      //    (the hash move was checked when it was read from the table).
      make_move(move, made == 0 ? 1 : 0);
      made++;
      if (((!inCheck && stage > 0) || MoveIsEnPassant(move)) && IsAttacked(O, KingSquare[S])) {
        unmake_move();
        continue;
      }
      int kind = -1, score = 0;
      // 4. A draw that is good enough.
      if (drawsCount && drawScore >= beta && IsDraw()) {
        kind = CUTOFF_DRAW;
        score = drawScore;
      }
      // 5. A mate in one.
      if (kind < 0 && depth > MATE_TEST_DEPTH && mateScore >= beta &&
          IsAttacked(S, KingSquare[O]) && IsMate()) {
        kind = CUTOFF_MATE;
        score = mateScore;
      }
      // 6. A table entry that refutes the reply.
      if (kind < 0 && TableRefutes(beta, fullExtensions, threatFlag, depth, move, singleReply,
                                   stage == 0 ? 0 : MoveList[i].score, hotSquares, gap, &score))
        kind = CUTOFF_TABLE;
      // 7.
      unmake_move();
      if (kind < 0) continue;
      // 8. The cut-off.
      MoveListTop = start;
      *bestMove = move;
      QuickCutoffScore = score;
      RewardCutoff(kind, move, inCheck, depth, historySelector);
      return 1;
    }
  }
  // 9.
  MoveListTop = start;
  return 0;
}

int IsMate() {
  const int S = SideToMove, O = S ^ 1;
  const int K = KingSquare[S];
  const uint64_t ownMen = Occupied[S];
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];

  // 1. The checkers.
  const uint64_t diagonal = (PieceBitBoards[2 * BISHOP + O] | PieceBitBoards[2 * QUEEN + O]);
  const uint64_t straight = (PieceBitBoards[2 * ROOK + O] | PieceBitBoards[2 * QUEEN + O]);
  const uint64_t checkers = (PawnAttacks[S][K] & PieceBitBoards[2 * PAWN + O]) |
                            (KnightAttacks[K] & PieceBitBoards[2 * KNIGHT + O]) |
                            (BishopAttackSet(K) & diagonal) | (RookAttackSet(K) & straight);
  // 2. The steps of the checking sliders towards the king.
  int lines[2] = {0, 0};
  int count = 0;
  for (uint64_t c = checkers; c; count++) {
    const int square = PopLowestBit(c);
    if (count < 2 && (Board[square] & 4)) lines[count] = Direction[K][square];
  }
  // 3. King steps.
  uint64_t steps = KingAttacks[K] & ~ownMen;
  while (steps) {
    const int t = PopLowestBit(steps);
    const int step = Direction[t][K];
    if (!IsAttacked(O, t) && (lines[0] == 0 || step != lines[0]) && (lines[1] == 0 || step != lines[1]))
      return 0;
  }
  // 4. Double check.
  if (count != 1) return count > 1;
  // 5. Capturing or blocking the one checker.
  const int c = LowestBit(checkers);
  uint64_t targets = checkers;
  if (Board[c] & 4) targets |= StrictlyBetween[c][K];

  // 6. Pieces that reach a target and are not pinned.
  static const int kinds[4] = {KNIGHT, BISHOP, ROOK, QUEEN};
  for (int kind : kinds) {
    uint64_t men = PieceBitBoards[2 * kind + S];
    while (men) {
      const int from = PopLowestBit(men);
      if ((PieceAttacks(from, S, kind) & targets) && !IsPinned(from)) return 0;
    }
  }
  // 7. Pawn pushes onto an empty target and pawn captures of the checker.
  const int forward = S == WHITE ? 8 : -8;
  uint64_t pawns = PieceBitBoards[2 * PAWN + S];
  while (pawns) {
    const int from = PopLowestBit(pawns);
    int reaches = (PawnAttacks[S][from] >> c) & 1;
    const int one = from + forward;
    if (one >= 0 && one < 64 && !((occupied >> one) & 1)) {
      if ((targets >> one) & 1) reaches = 1;
      const int two = one + forward;
      if (((SECOND_RANK_SET[S] >> from) & 1) && !((occupied >> two) & 1) && ((targets >> two) & 1))
        reaches = 1;
    }
    if (reaches && !IsPinned(from)) return 0;
  }
  // 8. En passant of a pawn that has just made its double step.
  if (Board[c] == PAWN && GameLength > 0 && GameLength <= GAME_HISTORY_SIZE) {
    const Move last = GameHistory[GameLength - 1].move;
    const int lastFrom = MoveFrom(last);
    if (MovePiece(last) == PAWN && MoveTo(last) == c && ((SECOND_RANK_SET[O] >> lastFrom) & 1) &&
        (c - lastFrom == 16 || lastFrom - c == 16)) {
      const uint64_t ownPawns = PieceBitBoards[2 * PAWN + S];
      if (FileOf(c) > 0 && ((ownPawns >> (c - 1)) & 1) && !IsPinned(c - 1)) return 0;
      if (FileOf(c) < 7 && ((ownPawns >> (c + 1)) & 1) && !IsPinned(c + 1)) return 0;
    }
  }
  // 9.
  return 1;
}
