// The full evaluation: material, pawn structure, king shelter, pieces, king
// attack and endgame scaling, blended by game phase into one score for the
// side to move.
#include <cstdlib>

#include "eval/eval.h"
#include "search/search.h"

int MaterialScore;
int current_phase;
int white_phase;
int black_phase;
int ENDING[2];
int CannotWin[2];
int Danger[2];
int AttackerCount[2];
int KingAttackValue[2];
int optimism[2];
uint64_t HotSquares[2];
uint64_t AttackedSquares[2];
int EvalScale = EVAL_SCALE_START;
int EvalAnswerFinal;

namespace {

// Opening and endgame sums with the terms x of every phase, and each colour's
// own pair, blended by phase (divisions truncate toward zero).
int Blend(const EvalTerms *t, int x) {
  return ((t->mg + x) * (256 - current_phase) + (t->eg + x) * current_phase) / 256 +
         (t->A[BLACK] * (256 - black_phase) + t->B[BLACK] * black_phase) / 256 -
         (t->A[WHITE] * (256 - white_phase) + t->B[WHITE] * white_phase) / 256;
}

int CannotWinClamp(int s) {
  if (CannotWin[BLACK] && s >= 1) return 0;
  if (CannotWin[WHITE] && s <= 0) return 0;
  return s;
}

// Material from the table entry, or computed for material outside the table.
void MaterialFromTable(EvalTerms *t) {
  if (MaterialIndex == MATERIAL_TABLE_SIZE) {
    t->r = EvaluateMaterial();
    MaterialScore = t->r;
    ComputePhases();
    for (int c = WHITE; c <= BLACK; c++) {
      const int o = c ^ 1;
      ENDING[c] = PieceMaterial[o] <= EndingBound ||
                  (PieceBitBoards[PieceIndex(QUEEN, o)] == 0 && PieceMaterial[o] <= EndingBoundNoQueen);
    }
  } else {
    const MaterialEntry &entry = MaterialTable[MaterialIndex];
    current_phase = entry.current_phase;
    black_phase = entry.black_phase;
    white_phase = entry.white_phase;
    t->r = Material[BLACK] - Material[WHITE] + entry.score;
    ENDING[WHITE] = entry.flags[WHITE] & ENDING_FLAG;
    ENDING[BLACK] = entry.flags[BLACK] & ENDING_FLAG;
    MaterialScore = t->r;
  }
  AllPawns = PieceBitBoards[PieceIndex(PAWN, WHITE)] | PieceBitBoards[PieceIndex(PAWN, BLACK)];
  CannotWin[WHITE] = CannotWin[BLACK] = 0;
}

void KingShelters(EvalTerms *t) {
  if (!ENDING[BLACK]) {
    const int v = BlackKingShelter();
    t->A[WHITE] -= v;
    if (v < 0) optimism[WHITE] -= v;
  } else {
    shelter_penalty[BLACK] = 0;
  }
  if (!ENDING[WHITE]) {
    const int v = WhiteKingShelter();
    t->A[BLACK] -= v;
    if (v < 0) optimism[BLACK] -= v;
  } else {
    shelter_penalty[WHITE] = 0;
  }
}

}  // namespace

// The score s is carried for both sides to move at once: the threat term, the
// king-attack share and the queen checks differ with the side to move, and the
// cache derives the other side's score from OtherSideEval exactly.
void Evaluate(int *score, int bound) {
  EvalTerms t = {};
  const int side = SideToMove, other = side ^ 1;
  // 1.
  for (int c = WHITE; c <= BLACK; c++) {
    optimism[c] = 0;
    HotSquares[c] = AttackedSquares[c] = 0;
    Danger[c] = 0;
  }
  EvalScale = EVAL_SCALE_START;
  EvalAnswerFinal = 0;
  OtherSideEval = 0;
  // 2. material, through the endgame knowledge when a side is low
  if (PieceMaterial[BLACK] < EndingBound || PieceMaterial[WHITE] < EndingBound) {
    MaterialScore = Material[BLACK] - Material[WHITE];
    int done = 0;
    t.r = EvaluateEndgame(score, bound, &done);
    if (done) {
      EvalAnswerFinal = 1;
      return;
    }
  } else {
    MaterialFromTable(&t);
  }
  // 3. pawn structure
  t.mg = PieceSquareSum[0];
  t.eg = PieceSquareSum[1];
  EvaluatePawns(&t.mg, &t.eg);
  HotSquares[WHITE] |= PassedPawns[WHITE];
  HotSquares[BLACK] |= PassedPawns[BLACK];
  // 4-5.
  if (LastPawnEntry.MajorityCode != 0) EvaluateMajorities(&t);
  if (ENDING[WHITE] || ENDING[BLACK]) EvaluateEndingTerms(&t);
  // 6. passed pawns; a pawn each with a small margin is a draw
  if (LastPawnEntry.PassedVector[WHITE] || LastPawnEntry.PassedVector[BLACK])
    t.r = EvaluatePassedPawns(t.r, t.A, t.B);
  if (Material[BLACK] == 100 && Material[WHITE] == 100 &&
      std::abs(t.eg + t.B[BLACK] - t.B[WHITE] + t.r) < 100) {
    *score = 0;
    return;
  }
  // 7-8.
  KingShelters(&t);
  EvaluateStormBonus(&t);
  int s, sOther;  // Black's advantage with the side to move and with the other side
  if (PieceMaterial[WHITE] + PieceMaterial[BLACK] == 0) {
    // 10. pawns only: no pieces, no king attack, no threats
    s = sOther = CannotWinClamp(Blend(&t, t.r));
  } else {
    // 9, 11-12.
    PrepareCheckSquares(&t);
    EvaluateBackRanks(&t);
    AttackerCount[WHITE] = AttackerCount[BLACK] = 0;
    EvaluatePieceTerms(&t);
    CountEnPrise(&t);
    const int x = t.r + ThreatTerm(&t, side), xOther = t.r + ThreatTerm(&t, other);
    EvaluateKingAttackTotals(&t);
    // 13. blend, then the safe queen checks: the full value for the side to
    // move, half for the other
    s = Blend(&t, x);
    sOther = Blend(&t, xOther);
    for (int c = BLACK; c >= WHITE; c--) {
      if (PieceBitBoards[PieceIndex(QUEEN, c)] == 0) continue;
      const int v = QueenCheckTerm(&t, c), h = v >> 1, sign = c == BLACK ? 1 : -1;
      s += sign * (c == side ? v : h);
      sOther += sign * (c == other ? v : h);
    }
    // 14.
    if (PieceMaterial[WHITE] > EndingBoundNoQueen && PieceMaterial[BLACK] > EndingBoundNoQueen) {
      const int blocked = BlockedCentreTerm();
      s += blocked;
      sOther += blocked;
    } else if (sOther == s) {
      if (s != 0) s = sOther = ApplyEndgameScaleRules(s);
    } else {
      // The other side's score goes first so that EvalScale ends as the
      // side to move's.
      const int scale = EvalScale;
      if (sOther != 0) sOther = ApplyEndgameScaleRules(sOther);
      EvalScale = scale;
      if (s != 0) s = ApplyEndgameScaleRules(s);
    }
  }
  // 15. fifty-move damping (never below 0: set-ups may hold any counter) and
  // the side-to-move view
  const int k = FiftyMoveCounter <= 8 ? 0 : FiftyMoveCounter >= 136 ? 128 : FiftyMoveCounter - 8;
  const int f = 256 - 2 * k;
  EvalScale = EvalScale * f / 256;
  s = s * f / 256;
  sOther = sOther * f / 256;
  const int base = 8 - ((current_phase - 1) >> 6);
  const int d = t.kingAttackShare[side] + base, dOther = t.kingAttackShare[other] + base;
  *score = side == WHITE ? d - s : s + d;
  const int otherScore = other == WHITE ? dOther - sOther : sOther + dOther;
  OtherSideEval = otherScore + *score;
}
