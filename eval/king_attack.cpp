// King attack: how strongly each side's pieces and pawns bear on the enemy
// king's zone, turned into a score through the attack curves.
#include <algorithm>

#include "eval/eval.h"

// Weights for a rook, indexed by the count n from CountPieceAttack. With at least one zone square,
// n is the number of zone squares hit plus 3 if one of them is a safe empty entry. With none, n is
// 1 for a safe check. Index 0 is 0, so a piece that counts nothing adds no danger. Example: two
// zone squares and a safe entry give n=5, worth 7.
const int RookAttackWeight[ATTACK_WEIGHT_SIZE] = {
    0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12, 12, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
const int KnightAttackWeight[ATTACK_WEIGHT_SIZE] = {
    0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11, 11, 11, 11, 11,
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11};
const int BishopAttackWeight[ATTACK_WEIGHT_SIZE] = {
    0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10,
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// Queen weights keep rising one per step up to index 15, where rook, knight and bishop weights
// have long levelled off.
const int QueenAttackWeight[ATTACK_WEIGHT_SIZE] = {
    0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};

// The weighted tables below hold their built-in values until InitMaterialTable
// rewrites them from the weights.
int RookFileTropism[8] = {2, 2, 1, 0, 0, 0, 0, 0};
// Indexed by Distance[king][s] from CountPieceAttack, so one entry for each king distance 0 to 8.
int QueenDistanceTropism[9] = {2, 2, 2, 1, 1, 0, 0, 0, 0};
// Indexed by FileGap, 0 to 7. The extra ninth entry is never reached by that index.
int QueenFileTropism[9] = {2, 2, 1, 0, 0, 0, 0, 0, 0};
// Indexed in QueenCheckTerm by the count of safe queen checking squares, with those outside the
// king zone counted twice, capped at QUEEN_CHECK_TABLE_SIZE-1.
int QueenCheckTable[QUEEN_CHECK_TABLE_SIZE] = {
    0, 1, 3, 6, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54,
    58, 62, 66, 70, 74, 78, 82, 86, 90, 94, 98, 102, 106, 110, 114, 118};

// Indexed by Danger[c], which EvaluateKingAttackTotals caps at ATTACK_CURVE_SIZE-1. The first set
// is flat at 380 from index 85, the second at 964 from index 51.
const int AttackCurveSets[2][ATTACK_CURVE_SIZE] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
     17, 19, 21, 23, 26, 29, 32, 35, 39, 43, 47, 51, 56, 61, 66, 71,
     77, 83, 89, 95, 102, 109, 117, 125, 134, 144, 155, 167, 179, 191, 203, 215,
     225, 235, 245, 255, 265, 275, 285, 295, 305, 315, 325, 335, 345, 350, 354, 357,
     359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374,
     375, 376, 377, 378, 379, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380,
     380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380,
     380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380},
    {0, 2, 4, 6, 8, 10, 12, 15, 18, 21, 25, 29, 33, 38, 44, 50,
     56, 63, 71, 80, 89, 99, 110, 122, 135, 148, 163, 179, 196, 213, 232, 252,
     274, 297, 320, 346, 372, 400, 430, 461, 494, 528, 563, 601, 640, 681, 723, 768,
     814, 862, 912, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964,
     964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964,
     964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964,
     964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964,
     964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964, 964}};
// Indexed by AttackerCount, the number of pieces whose count n was above zero. It is 0 with no
// attackers, so the final product is 0.
const int AttackerWeightSets[2][ATTACKER_WEIGHT_SIZE] = {
    {0, 64, 192, 256, 288, 304, 312, 320, 320, 320, 320, 320, 320, 320, 320, 320, 320},
    {0, 303, 603, 904, 1204, 1504, 1504, 1504, 1504, 1504, 1504, 1504, 1504, 1504, 1504, 1504,
     1504}};
// Indexed by the defender's shelter_penalty, clamped to the table. The lowest entry is 8, so even
// full shelter keeps a nonzero factor.
const int ShelterFactorSets[2][SHELTER_FACTOR_SIZE] = {
    {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
     24, 25, 26, 27, 28, 29, 30, 31, 32, 32, 32, 32, 32, 32, 32, 32,
     32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
     32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32},
    {8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 23, 24, 25, 26,
     28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
     28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
     28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28}};

// In force: set 1 from start-up (the same values as AttackCurveSets[0] and so
// on); LoadValues installs set 2.
int AttackCurve[ATTACK_CURVE_SIZE] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    17, 19, 21, 23, 26, 29, 32, 35, 39, 43, 47, 51, 56, 61, 66, 71,
    77, 83, 89, 95, 102, 109, 117, 125, 134, 144, 155, 167, 179, 191, 203, 215,
    225, 235, 245, 255, 265, 275, 285, 295, 305, 315, 325, 335, 345, 350, 354, 357,
    359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374,
    375, 376, 377, 378, 379, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380,
    380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380,
    380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380, 380};
int AttackerWeight[ATTACKER_WEIGHT_SIZE] = {
    0, 64, 192, 256, 288, 304, 312, 320, 320, 320, 320, 320, 320, 320, 320, 320, 320};
int ShelterFactor[SHELTER_FACTOR_SIZE] = {
    8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};

namespace {

// Danger weight of a piece kind by the number of zone and entry squares it counts.
const int *AttackWeightTable(int code) {
  switch (code) {
    case KNIGHT: return KnightAttackWeight;
    case BISHOP: return BishopAttackWeight;
    case ROOK: return RookAttackWeight;
    default: return QueenAttackWeight;
  }
}

// No pawn of the colour stands ahead of the square on its file.
int NoOwnPawnAhead(int colour, int square) {
  // FileAbove for White and FileBelow for Black: the squares on the file in the colour's direction
  // of advance.
  const uint64_t ahead = colour == WHITE ? FileAbove[square] : FileBelow[square];
  return (ahead & PieceBitBoards[PieceIndex(PAWN, colour)]) == 0;
}

// Absolute file distance, 0 to 7. It indexes the file tropism tables.
int FileGap(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

// For each attacking colour, stores per piece kind the squares from which that kind would give
// check to the enemy king. These come from generating the kind's attacks from the king's square,
// minus squares the attacker occupies. CountPieceAttack reads these sets, so this must run first.
void PrepareCheckSquares(EvalTerms *t) {
  for (int c = WHITE; c <= BLACK; c++) {
    const int king = KingSquare[c ^ 1];
    const uint64_t free = ~Occupied[c];
    const uint64_t straight = RookAttackSet(king) & free;
    const uint64_t diagonal = BishopAttackSet(king) & free;
    t->checkSquares[c][ROOK] = straight;
    t->checkSquares[c][BISHOP] = diagonal;
    t->checkSquares[c][QUEEN] = straight | diagonal;
    t->checkSquares[c][KNIGHT] = KnightAttacks[king] & free;
  }
}

// Adds one piece's pressure on the enemy king: Danger[c], AttackerCount[c] and the hot zone
// squares of the enemy. c is the attacker's colour, s the piece's square, code its kind and
// attacks its attack set.
void CountPieceAttack(EvalTerms *t, int c, int s, int code, uint64_t attacks) {
  const int e = c ^ 1;
  const int king = KingSquare[e];
  const uint64_t zone = KingAttacks[king];
  // 1. rooks and queens count only squares not held by their own men
  if (code == ROOK || code == QUEEN) attacks &= ~Occupied[c];
  const uint64_t z = zone & attacks;
  int n = 0;
  // Example: a knight that hits no zone square but can reach a safe checking square gets n=1,
  // worth KnightAttackWeight[1]=3.
  if (z == 0) {
    // 2. no zone square: one point for a safe checking square
    uint64_t entries = attacks & t->checkSquares[c][code];
    while (entries) {
      // One safe checking square is enough: the point is not multiplied by how many there are.
      if (PieceMoveIsSafe(PopLowestBit(entries), s)) {
        n = 1;
        break;
      }
    }
  } else {
    // 3. zone squares, three more when the piece can step into the zone safely
    n = PopCount64(z);
    HotSquares[e] |= z;
    uint64_t entries = z & ~Occupied[c];
    while (entries) {
      if (PieceMoveIsSafe(PopLowestBit(entries), s)) {
        n += 3;
        break;
      }
    }
  }
  // 4.
  if (n > 0) {
    Danger[c] += AttackWeightTable(code)[n];
    AttackerCount[c] += 1;
  }
  // 5-6. tropism of rooks and queens on open lines toward the king
  if (code == ROOK) {
    // Example: a rook with no own pawn ahead on its file, one file from the king, adds
    // RookFileTropism[1]=2.
    if (NoOwnPawnAhead(c, s)) Danger[c] += RookFileTropism[FileGap(FileOf(s), FileOf(king))];
  } else if (code == QUEEN) {
    // The queen takes the larger of distance and file tropism, not their sum.
    int tropism = QueenDistanceTropism[Distance[king][s]];
    if (NoOwnPawnAhead(c, s))
      tropism = std::max(tropism, QueenFileTropism[FileGap(FileOf(s), FileOf(king))]);
    Danger[c] += tropism;
  }
}

// For each attacking colour whose opponent is not flagged ENDING, scores pawns whose captures
// reach the enemy king zone and marks those squares hot. A pawn scores +1 if it hits nothing but
// can advance. It scores +1 if it hits an enemy piece but no enemy pawn. It scores +2, and raises
// the defender's shelter_penalty, if it hits an enemy pawn.
void EvaluatePawnStorms(EvalTerms *) {
  const uint64_t all = Occupied[WHITE] | Occupied[BLACK];
  for (int c = BLACK; c >= WHITE; c--) {
    const int e = c ^ 1;
    if (ENDING[e]) continue;
    const uint64_t zone = KingAttacks[KingSquare[e]];
    const uint64_t enemyPawns = PieceBitBoards[PieceIndex(PAWN, e)];
    uint64_t pawns = PieceBitBoards[PieceIndex(PAWN, c)];
    while (pawns) {
      const int p = PopLowestBit(pawns);
      const uint64_t hits = PawnAttacks[c][p];
      if ((hits & zone) == 0) continue;
      HotSquares[e] |= hits & zone;
      if ((hits & Occupied[e]) == 0) {
        // A pawn on the last rank has no front square; it counts as blocked.
        const uint64_t bit = uint64_t(1) << p;
        const uint64_t front = c == WHITE ? bit << 8 : bit >> 8;
        if (front != 0 && (front & all) == 0) Danger[c] += 1;
      } else if ((hits & enemyPawns) == 0) {
        Danger[c] += 1;
      } else {
        Danger[c] += 2;
        shelter_penalty[e] += 1;
      }
    }
  }
}

// Turns the accumulated Danger, AttackerCount and shelter_penalty into a score, so
// CountPieceAttack and EvaluatePawnStorms must have run for the position. AttackedSquares must
// also be filled for both colours.
void EvaluateKingAttackTotals(EvalTerms *t) {
  // 1. kings facing each other
  if (KingAttacks[KingSquare[WHITE]] & KingAttacks[KingSquare[BLACK]]) {
    if (!ENDING[WHITE]) Danger[BLACK] += 2;
    if (!ENDING[BLACK]) Danger[WHITE] += 2;
  }
  for (int c = BLACK; c >= WHITE; c--) {
    const int e = c ^ 1;
    if (ENDING[e]) continue;
    const int king = KingSquare[e];
    // 2. zone squares attacked, twice when the defender does not cover them
    const uint64_t z = KingAttacks[king] & AttackedSquares[c];
    // Example: three attacked zone squares, one of them undefended, add 3+1=4.
    Danger[c] += PopCount64(z) + PopCount64(z & ~AttackedSquares[e]);
    // With more than 12 units of piece material, empty zone squares in front of the king from the
    // attacker's side count once more.
    if (PieceMaterial[c] > 12) {
      const uint64_t front = e == WHITE ? SquaresAhead[king] : SquaresBehind[king];
      Danger[c] += PopCount64(z & front & ~Occupied[e]);
    }
    // 3-4. the curves; counts beyond the tables (set-up positions) use the last entry
    Danger[c] = std::min(Danger[c], ATTACK_CURVE_SIZE - 1);
    const int attackers = std::min(AttackerCount[c], ATTACKER_WEIGHT_SIZE - 1);
    const int shelter = std::max(0, std::min(shelter_penalty[e], SHELTER_FACTOR_SIZE - 1));
    // Example with the start-up tables: Danger 40, 3 attackers and shelter 4 give 134*256*12>>15 =
    // 12. The next line scales by 10347/8192 with a queen and 10922/8192 without, both giving 15.
    int v = AttackCurve[Danger[c]] * AttackerWeight[attackers] * ShelterFactor[shelter] >> 15;
    v = PieceBitBoards[PieceIndex(QUEEN, c)] ? v * 10347 >> 13 : v * 10922 >> 13;
    // 5.
    KingAttackValue[c] = v;
    t->A[c] += v;
    optimism[c] += v;
    // One eighth of the king attack value is kept as its share.
    t->kingAttackShare[c] = v >> 3;
  }
}

// Counts squares the queen attacks from which it would check the enemy king, not attacked by the
// enemy and not holding the queen's own men. Squares outside the king zone count twice. The table
// value is added to optimism and returned. Example: two such squares, one outside the zone, give
// n=3, worth 6.
int QueenCheckTerm(const EvalTerms *t, int c) {
  const int e = c ^ 1;
  const int king = KingSquare[e];
  const uint64_t safe = t->kindAttacks[c][QUEEN] & ~AttackedSquares[e] & ~Occupied[c] &
                        QueenAttackSet(king);
  const int n = std::min(PopCount64(safe) + PopCount64(safe & ~KingAttacks[king]),
                         QUEEN_CHECK_TABLE_SIZE - 1);
  const int v = QueenCheckTable[n];
  optimism[c] += v;
  return v;
}
