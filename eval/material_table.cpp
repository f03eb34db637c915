// The material table: everything that depends only on the piece counts,
// computed once per combination, and the same terms for material outside it.
#include <algorithm>

#include "eval/eval.h"
#include "platform/platform.h"

MaterialEntry MaterialTable[MATERIAL_TABLE_SIZE + 1];

namespace {

const int PHASE_UNITS_PER_SIDE = 12;
const int PHASE_SCALE = 256;
// A rule's base amounts, to which the weight of the same name is added.
const int TWO_MINORS_BASE = 90;
const int QUEEN_BASE = 60;
const int EXCHANGE_BASE = 30;
// The fixed limits of the ENDING flag inside the table (the weights EndingBound
// and EndingBoundNoQueen play this part outside it).
const int TABLE_ENDING_BOUND = 9;
const int TABLE_ENDING_BOUND_NO_QUEEN = 14;

struct SideCounts {
  int queens, rooks, bishops, knights, pawns;
};

int HeavyUnits(const SideCounts &s) { return s.rooks + 2 * s.queens; }
int MinorCount(const SideCounts &s) { return s.bishops + s.knights; }
int PieceUnits(const SideCounts &s) { return 9 * s.queens + 5 * s.rooks + 3 * s.bishops + 3 * s.knights; }
int PhaseUnits(const SideCounts &s) { return MinorCount(s) + 2 * HeavyUnits(s); }

// Pawn counts of set-up positions can pass the tables' ends: use the last entry.
int Clamped(const int *table, int size, int index) { return table[std::min(index, size - 1)]; }

int SidePhase(int units) {
  return (std::max(0, PHASE_UNITS_PER_SIDE - units) * PHASE_SCALE + PHASE_UNITS_PER_SIDE / 2) /
         PHASE_UNITS_PER_SIDE;
}
int BoardPhase(int whiteUnits, int blackUnits) {
  const int units = 2 * PHASE_UNITS_PER_SIDE;
  return (std::max(0, units - whiteUnits - blackUnits) * PHASE_SCALE + units / 2) / units;
}

// Blend flags of the rule cases, +1 in White's favour, -1 in Black's.
enum { F_ADVANTAGE, F_TWO_MINORS, F_ROOK_MINORS, F_EXCHANGE, F_EXCHANGE_QUEEN, F_QUEEN_VS_ROOKS, F_COUNT };
const int32_t *BlendWeight(int flag) { return &MaterialAdvantageWeight + flag; }

// The rule cases and the queen and rook synergies; the correction in White's
// view. Both sides' counts are given; flags receive the blend flags. Sums of
// weights are taken in 64 bits, so that any weight a file holds is safe.
int64_t RuleTerms(const SideCounts &w, const SideCounts &b, int flags[F_COUNT]) {
  const int pmW = PieceUnits(w), pmB = PieceUnits(b);
  int64_t k = 0;
  // 1. At most one minor piece each and nothing heavier: the minor against pawns.
  if (pmW <= 3 && pmB <= 3) {
    if (MinorCount(w) == 0 && MinorCount(b) == 1) k -= Clamped(MinorPawnTable, 9, b.pawns);
    if (MinorCount(w) == 1 && MinorCount(b) == 0) k += Clamped(MinorPawnTable, 9, w.pawns);
  } else {
    // 2. The first case that matches, by the differences in heavy units and minor pieces.
    const int64_t advantage = int64_t(MATERIAL_ADVANTAGE_BASE) + MaterialAdvantageBonus;
    const int dp = HeavyUnits(w) - HeavyUnits(b), dm = MinorCount(w) - MinorCount(b);
    const int queenW = w.queens > 0, queenB = b.queens > 0;
    auto award = [&](int sign, int64_t amount, int flag) {
      k += sign * amount;
      flags[flag] = sign;
    };
    if (dm == 0 && dp != 0) {
      award(dp > 0 ? 1 : -1, advantage, F_ADVANTAGE);
    } else if (dm == 0 && dp == 0) {
      if (queenW != queenB) {
        award(queenW ? 1 : -1, int64_t(QUEEN_BASE) + QueenVsRooksBonus, F_QUEEN_VS_ROOKS);
      } else if (queenW && MinorCount(w) == 1 && MinorCount(b) == 1 && w.pawns + b.pawns > 0) {
        if (w.knights == 1 && b.bishops == 1) k += QueenKnightBonus;
        if (w.bishops == 1 && b.knights == 1) k -= QueenKnightBonus;
      }
    } else if (dp == 0) {
      award(dm > 0 ? 1 : -1, advantage, F_ADVANTAGE);
    } else if (dp == -1 && dm >= 2) {
      if (pmW == 6) award(1, int64_t(TWO_MINORS_BASE) + TwoMinorsVsRookBonus, F_TWO_MINORS);
      else if (queenB && !queenW) award(1, int64_t(QUEEN_BASE) + RookMinorsVsQueenBonus, F_ROOK_MINORS);
      else award(1, advantage, F_ADVANTAGE);
    } else if (dp == -1 && dm == 1) {
      award(-1, int64_t(EXCHANGE_BASE) + ExchangeBonus, F_EXCHANGE);
      if (queenB && !queenW) award(-1, int64_t(EXCHANGE_BASE) + ExchangeQueenBonus, F_EXCHANGE_QUEEN);
    } else if (dp == 1 && dm <= -2) {
      if (pmB == 6) award(-1, int64_t(TWO_MINORS_BASE) + TwoMinorsVsRookBonus, F_TWO_MINORS);
      else if (queenW && !queenB) award(-1, int64_t(QUEEN_BASE) + RookMinorsVsQueenBonus, F_ROOK_MINORS);
      else award(-1, advantage, F_ADVANTAGE);
    } else if (dp == 1 && dm == -1) {
      award(1, int64_t(EXCHANGE_BASE) + ExchangeBonus, F_EXCHANGE);
      if (queenW && !queenB) award(1, int64_t(EXCHANGE_BASE) + ExchangeQueenBonus, F_EXCHANGE_QUEEN);
    } else if (dp == 2 || dp == -2) {
      if (dm > 2) award(1, advantage, F_ADVANTAGE);
      else if (dm < -2) award(-1, advantage, F_ADVANTAGE);
    }
  }
  // 3. Synergies: queen and knight without rooks, rook and bishop without queens.
  if ((w.queens || b.queens) && !w.rooks && !b.rooks) {
    if (HeavyUnits(w) && w.knights) k += QueenKnightBonus;
    if (HeavyUnits(b) && b.knights) k -= QueenKnightBonus;
  } else if (!w.queens && !b.queens) {
    if (HeavyUnits(w) && w.bishops) k += RookBishopBonus;
    if (HeavyUnits(b) && b.bishops) k -= RookBishopBonus;
  }
  return k;
}

// Share of a side's piece material in rooks and queens, 0-256.
int HeavyRatio(const SideCounts &s) {
  const int pm = PieceUnits(s);
  return pm ? (1280 * s.rooks + 2304 * s.queens) / pm : 0;
}

// Value of one pawn from the corner values c11, c01, c10, c00 by the two sides' ratios.
int64_t PawnValue(const int32_t *corners, int own, int enemy) {
  return (int64_t(own) * enemy * corners[0] + int64_t(256 - own) * enemy * corners[1] +
          int64_t(own) * (256 - enemy) * corners[2] + int64_t(256 - own) * (256 - enemy) * corners[3]) /
         65536;
}

// Early or late value of the pieces and pawns, White's minus Black's.
int64_t PieceSum(const SideCounts &w, const SideCounts &b, int late) {
  const int32_t *corners = late ? PawnWeightLate : PawnWeightEarly;
  const int ratioW = HeavyRatio(w), ratioB = HeavyRatio(b);
  // Weights in pairs (early, late): rook, knight, bishop, queen.
  const int32_t *pieces = &EvalParameters[PIECE_WEIGHT_LINE - 1 + late];
  return PawnValue(corners, ratioW, ratioB) * w.pawns - PawnValue(corners, ratioB, ratioW) * b.pawns +
         int64_t(pieces[0]) * (w.rooks - b.rooks) + int64_t(pieces[2]) * (w.knights - b.knights) +
         int64_t(pieces[4]) * (w.bishops - b.bishops) + int64_t(pieces[6]) * (w.queens - b.queens);
}

MaterialEntry BuildEntry(int index) {
  // 0. Counts from the digits of the index.
  int digit[10];
  for (int i = 0, rest = index; i < 10; i++) {
    const int base = i < 8 ? 3 : 9;
    digit[i] = rest % base;
    rest /= base;
  }
  const SideCounts w = {digit[0], digit[2], digit[4], digit[6], digit[8]};
  const SideCounts b = {digit[1], digit[3], digit[5], digit[7], digit[9]};
  MaterialEntry entry;

  // 1. Phases.
  const int missing = std::max(0, 2 * PHASE_UNITS_PER_SIDE - PhaseUnits(w) - PhaseUnits(b));
  entry.current_phase = int16_t(BoardPhase(PhaseUnits(w), PhaseUnits(b)));
  entry.black_phase = int16_t(SidePhase(PhaseUnits(b)));
  entry.white_phase = int16_t(SidePhase(PhaseUnits(w)));

  // 2-3. CannotWin (bare king, one minor, two knights) and ENDING (the enemy is low).
  for (int c = 0; c < 2; c++) {
    const SideCounts &own = c == WHITE ? w : b, &enemy = c == WHITE ? b : w;
    const int pmOwn = PieceUnits(own), pmEnemy = PieceUnits(enemy);
    uint8_t flags = 0;
    if (!own.pawns && !own.rooks && !own.queens && pmOwn < 7 && (!own.bishops || pmOwn < 4))
      flags |= CANNOT_WIN_FLAG;
    if (pmEnemy <= TABLE_ENDING_BOUND || (!enemy.queens && pmEnemy <= TABLE_ENDING_BOUND_NO_QUEEN))
      flags |= ENDING_FLAG;
    entry.flags[c] = flags;
  }

  // 4. The correction K in White's view.
  int64_t k = 0;
  if (w.queens <= 1 && b.queens <= 1) {
    const ImbalanceGrid &perPawn = w.pawns < b.pawns ? ImbalancePawnLoss : ImbalancePawnGain;
    k = -int64_t(ImbalancePawnTable[w.queens][w.rooks][w.bishops][w.knights][w.pawns][b.queens][b.rooks]
                                   [b.bishops][b.knights][b.pawns]) -
        ImbalanceTableCell(w.queens, w.rooks, w.bishops, w.knights, b.queens, b.rooks, b.bishops, b.knights) +
        int64_t(w.pawns - b.pawns) *
            perPawn[w.queens][w.rooks][w.bishops][w.knights][b.queens][b.rooks][b.bishops][b.knights];
  }
  int flags[F_COUNT] = {0, 0, 0, 0, 0, 0};
  k += RuleTerms(w, b, flags);
  if (w.bishops == 2) k += BishopPairTable[b.pawns];
  if (b.bishops == 2) k -= BishopPairTable[w.pawns];
  k += int64_t(w.rooks - b.rooks) * RookPawnTable[w.pawns + b.pawns];

  // 5-6. Blend of the late and early piece values by the missing phase units.
  int64_t late = PieceSum(w, b, 1), early = PieceSum(w, b, 0);
  for (int f = 0; f < F_COUNT; f++) late += int64_t(flags[f]) * *BlendWeight(f);
  const int64_t blend = (late * missing + early * (256 - missing)) / 256;

  // 7. Stored in Black's view.
  entry.score = int16_t(int32_t(-(k + blend)));
  return entry;
}

} // namespace

void InitMaterialTable() {
  // 1. The tables the evaluation indexes, and the sentinel entry.
  DeriveWeightTables();
  MaterialTable[MATERIAL_TABLE_SIZE] = MaterialEntry{{0, 0}, -1, -1, -1, 0};
  // 2. One entry for every combination.
  QR_PARALLEL_FOR
  for (int index = 0; index < MATERIAL_TABLE_SIZE; index++) MaterialTable[index] = BuildEntry(index);
}

void ComputePhases() {
  const int whiteUnits = MinorPieces[WHITE] + 2 * HeavyPieces[WHITE];
  const int blackUnits = MinorPieces[BLACK] + 2 * HeavyPieces[BLACK];
  white_phase = SidePhase(whiteUnits);
  black_phase = SidePhase(blackUnits);
  current_phase = BoardPhase(whiteUnits, blackUnits);
}

namespace {
// ENDING of a colour outside the table: the other colour is low on material.
int EndingOutsideTable(int colour) {
  const int other = ChangeSide(colour);
  return PieceMaterial[other] <= EndingBound ||
         (PieceCount[2 * QUEEN + other] == 0 && PieceMaterial[other] <= EndingBoundNoQueen);
}
} // namespace

void SetMaterialInfo() {
  if (MaterialIndex == MATERIAL_TABLE_SIZE) {
    ComputePhases();
    ENDING[WHITE] = EndingOutsideTable(WHITE);
    ENDING[BLACK] = EndingOutsideTable(BLACK);
    return;
  }
  const MaterialEntry &entry = MaterialTable[MaterialIndex];
  current_phase = entry.current_phase;
  black_phase = entry.black_phase;
  white_phase = entry.white_phase;
  ENDING[WHITE] = entry.flags[WHITE] & ENDING_FLAG;
  ENDING[BLACK] = entry.flags[BLACK] & ENDING_FLAG;
}

int EvaluateMaterial() {
  SideCounts side[2];
  for (int c = 0; c < 2; c++)
    side[c] = {PieceCount[2 * QUEEN + c], PieceCount[2 * ROOK + c], PieceCount[2 * BISHOP + c],
               PieceCount[2 * KNIGHT + c], PieceCount[2 * PAWN + c]};
  const SideCounts &w = side[WHITE], &b = side[BLACK];
  // 1-3. The minor-against-pawns rule or the rule cases, then the synergies.
  int flags[F_COUNT] = {0, 0, 0, 0, 0, 0};
  int64_t k = RuleTerms(w, b, flags);
  // 4. Rooks: a third or fourth counts as the second.
  const int64_t perRook = Clamped(RookPawnTable, 17, w.pawns + b.pawns);
  k += std::min(w.rooks, 2) * perRook - std::min(b.rooks, 2) * perRook;
  // 5. Damping when the side ahead has few pawns and little more piece material.
  const int pmW = PieceMaterial[WHITE], pmB = PieceMaterial[BLACK];
  if (k < 0 && pmB >= pmW && pmB - pmW < 5) {
    if (b.pawns == 0) k >>= 2;
    else if (b.pawns == 1) k >>= 1;
    else if (b.pawns == 2) k = k * 4 / 5;
  } else if (k > 0 && pmW >= pmB && pmW - pmB < 5) {
    if (w.pawns == 0) k >>= 2;
    else if (w.pawns == 1) k >>= 1;
    else if (w.pawns == 2) k = k * 4 / 5;
  }
  // 6. Material in Black's view.
  return int(Material[BLACK] - Material[WHITE] - k);
}
