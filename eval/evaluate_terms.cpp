// Terms of the evaluation frame: pawn majorities, the ending terms, the storm
// bonus, back ranks, pieces left en prise and blocked centre pawns.
#include <algorithm>

#include "eval/eval.h"

const int8_t MajorityBonus[MAJORITY_BONUS_SIZE] = {
    96, 48, 48, 48, 45, 42, 40, 40, 36, 36, 32, 32, 28, 28, 24, 24,
    20, 20, 16, 16, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
// Built-in values until InitMaterialTable rewrites them from the weights.
int RookVsMinorsPasserBonus[9] = {0, 5, 10, 15, 20, 20, 20, 20, 20};
int ProtectedPasserBonus[7] = {64, 64, 64, 10, 10, 6, 4};
const int ThreatTable[THREAT_TABLE_SIZE] = {
    -70, -65, -60, -55, -50, -40, -20, -5, 0, 5, 20, 40, 50, 55, 60, 65, 70};

namespace {

inline uint64_t Men(int code, int colour) { return PieceBitBoards[PieceIndex(code, colour)]; }
inline uint64_t Bit(int square) { return uint64_t(1) << square; }

// Promotions can push PieceMaterial past the table's end; the last entry
// stands for every larger value.
int MajorityBonusFor(int colour) {
  return MajorityBonus[std::min(PieceMaterial[colour], MAJORITY_BONUS_SIZE - 1)];
}

// The protected passer of one side only; sign +1 when it is Black's.
int ProtectedPasserTerm(int side) {
  const int defender = side ^ 1;
  const PawnHashEntry &pawns = LastPawnEntry;
  // The defender's outside-passer codes: bigger, then any.
  const int anyCodes = defender == BLACK ? 0x2C : 0x13;
  const int bigCodes = defender == BLACK ? 0x28 : 0x12;
  const int v = ProtectedPasserBonus[PieceMaterial[defender]];
  const int defenderPassers = PopCount64(pawns.PassedVector[defender]);
  int term = 0;
  if (defenderPassers == 0) {
    term += v >> 4;
    if ((pawns.MajorityCode & anyCodes) == 0)
      term += v;
    else if ((pawns.MajorityCode & bigCodes) == 0)
      term += v >> 1;
  } else if (defenderPassers == 1 && (pawns.MajorityCode & anyCodes) == 0) {
    term += v >> 1;
  }
  return side == BLACK ? term : -term;
}

}  // namespace

void EvaluateMajorities(EvalTerms *t) {
  const int code = LastPawnEntry.MajorityCode;
  const int mW = MajorityBonusFor(WHITE), mB = MajorityBonusFor(BLACK);
  if (code & 16)
    t->r -= (3 * mB) >> 2;
  else if (code & 32)
    t->r += (3 * mW) >> 2;
  if (code & 2)
    t->r -= (2 * mB) >> 2;
  else if (code & 1)
    t->r -= mB >> 2;
  if (code & 8)
    t->r += (2 * mW) >> 2;
  else if (code & 4)
    t->r += mW >> 2;
}

void EvaluateEndingTerms(EvalTerms *t) {
  const PawnHashEntry &pawns = LastPawnEntry;
  const int pmW = PieceMaterial[WHITE], pmB = PieceMaterial[BLACK];
  // 1. rook against two minor pieces, by the rook side's passed files
  if (pmW == 5 && pmB == 6 && Men(KNIGHT, BLACK))
    t->r -= RookVsMinorsPasserBonus[PopCount64(pawns.PassedVector[WHITE])];
  else if (pmW == 6 && pmB == 5 && Men(KNIGHT, WHITE))
    t->r += RookVsMinorsPasserBonus[PopCount64(pawns.PassedVector[BLACK])];
  // 2. protected passer of one side only
  const int flags = pawns.ProtectedPasserFlags & 3;
  if (flags == 1 && pmB < 7)
    t->r += ProtectedPasserTerm(WHITE);
  else if (flags == 2 && pmW < 7)
    t->r += ProtectedPasserTerm(BLACK);
  // 3. passers spread apart against a bare king
  if (pmB == 0 && pmW > 0) {
    const int g = LargestGap8[pawns.PassedVector[WHITE] | pawns.CandidateFiles[WHITE]];
    if (g > 1) t->r -= PASSER_SPREAD_WEIGHT * (g - 1);
  } else if (pmW == 0 && pmB > 0) {
    const int g = LargestGap8[pawns.PassedVector[BLACK] | pawns.CandidateFiles[BLACK]];
    if (g > 1) t->r += PASSER_SPREAD_WEIGHT * (g - 1);
  } else if (pmW == 0 && pmB == 0) {
    // 4. pawn ending: a king on the far side of the enemy pawns
    EvalSymmetric = 0;
    const int wf = FileOf(KingSquare[WHITE]), bf = FileOf(KingSquare[BLACK]);
    const int tm = SideToMove;
    const int blackLow = LowBit8[pawns.PawnFiles[BLACK]], blackHigh = HighBit8[pawns.PawnFiles[BLACK]];
    const int whiteLow = LowBit8[pawns.PawnFiles[WHITE]], whiteHigh = HighBit8[pawns.PawnFiles[WHITE]];
    if (bf < wf - tm) {
      if (wf < blackLow) t->r -= KingPawnRaceBonus;
    } else if (bf > wf + tm) {
      if (wf > blackHigh) t->r -= KingPawnRaceBonus;
    }
    if (bf > wf - tm + 1) {
      if (bf < whiteLow) t->r += KingPawnRaceBonus;
    } else if (bf < wf + tm - 1) {
      if (bf > whiteHigh) t->r += KingPawnRaceBonus;
    }
  }
}

void EvaluateStormBonus(EvalTerms *t) {
  const int sW = shelter_penalty[WHITE], sB = shelter_penalty[BLACK];
  if (!ENDING[WHITE] && (ENDING[BLACK] || sB + 1 < sW)) {
    if (Men(QUEEN, BLACK)) {
      const int v = StormBonus[std::max(0, std::min(sW - sB, 7))];
      t->A[BLACK] += v;
      optimism[BLACK] += v;
    }
  } else if (!ENDING[BLACK] && (ENDING[WHITE] || sW + 1 < sB)) {
    if (Men(QUEEN, WHITE)) {
      const int v = StormBonus[std::max(0, std::min(sB - sW, 7))];
      t->A[WHITE] += v;
      optimism[WHITE] += v;
    }
  }
}

void EvaluateBackRanks(EvalTerms *t) {
  // Written for White; Black's terms are the same with the sign reversed.
  for (int c = WHITE; c <= BLACK; c++) {
    const int king = KingSquare[c];
    const int homeRank = c == WHITE ? 0 : 7, pawnRank = c == WHITE ? 1 : 6;
    if (RankOf(king) != homeRank) continue;
    int penalty = 0;
    // 1. boxed in by its own pawns
    const uint64_t second = KingAttacks[king] & (uint64_t(0xFF) << (8 * pawnRank));
    if ((second & ~Men(PAWN, c)) == 0) penalty += BackRankPenalty;
    // 2. own rook shut in the corner (CornerMasks 0-5 White's, 6-11 Black's)
    const int file = FileOf(king);
    int corner = -1;
    if (file <= 2)
      corner = c == WHITE ? file : 6 + file;
    else if (file >= 5)
      corner = c == WHITE ? 10 - file : 9 + (7 - file);
    if (corner >= 0 && (CornerMasks[corner] & Men(ROOK, c))) penalty += KingBlocksRookPenalty;
    t->r += c == WHITE ? penalty : -penalty;
  }
}

void CountEnPrise(EvalTerms *t) {
  for (int c = WHITE; c <= BLACK; c++) {
    const int e = c ^ 1;
    const uint64_t *by = t->kindAttacks[e];
    const uint64_t undefended = ~(AttackedSquares[c] | KingAttacks[KingSquare[c]]);
    const uint64_t pieces = by[KNIGHT] | by[BISHOP] | by[ROOK] | by[QUEEN];
    uint64_t set = Men(PAWN, c) & (pieces | KingAttacks[KingSquare[e]]) & undefended;
    set |= Men(BISHOP, c) & (by[PAWN] | ((by[KNIGHT] | by[ROOK] | by[QUEEN]) & undefended));
    set |= Men(KNIGHT, c) & (by[PAWN] | ((by[BISHOP] | by[ROOK] | by[QUEEN]) & undefended));
    set |= Men(ROOK, c) & (by[PAWN] | by[KNIGHT] | by[BISHOP] | (by[QUEEN] & undefended));
    set |= Men(QUEEN, c) & AttackedSquares[e] & ~by[QUEEN];
    t->enPrise[c] = PopCount64(set);
  }
}

int ThreatTerm(const EvalTerms *t, int side) {
  int n[2] = {t->enPrise[WHITE], t->enPrise[BLACK]};
  // The side to move saves one of its men.
  if (n[side] > 0) n[side] -= 1;
  return ThreatTable[std::max(0, std::min(n[WHITE] - n[BLACK] + 8, THREAT_TABLE_SIZE - 1))];
}

int BlockedCentreTerm() {
  const uint64_t all = Occupied[WHITE] | Occupied[BLACK];
  const uint64_t white = Men(PAWN, WHITE), black = Men(PAWN, BLACK);
  int s = 0;
  // e2/e3, d2/d3 for White; e7/e6, d7/d6 for Black
  if ((white & Bit(12)) && (all & Bit(20))) s += BlockedCentrePawnPenalty;
  if ((white & Bit(11)) && (all & Bit(19))) s += BlockedCentrePawnPenalty;
  if ((black & Bit(52)) && (all & Bit(44))) s -= BlockedCentrePawnPenalty;
  if ((black & Bit(51)) && (all & Bit(43))) s -= BlockedCentrePawnPenalty;
  return s;
}
