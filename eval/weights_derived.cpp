// Tables the evaluation indexes, derived from single lines of the weights
// file. They start with the values the built-in weights give them and are
// rewritten by every InitMaterialTable.
#include "eval/eval.h"

int DoubledPawnOpening[8] = {10, 10, 10, 12, 12, 10, 10, 10};
int DoubledPawnEndgame[8] = {18, 18, 18, 20, 20, 18, 18, 18};
int IsolatedPawnOpening[8] = {8, 9, 10, 12, 12, 10, 9, 8};
int IsolatedPawnHalfOpenOpening[8] = {18, 19, 20, 22, 22, 20, 19, 18};
int IsolatedPawnEndgame[8] = {18, 19, 20, 22, 22, 20, 19, 18};
int BackwardPawnOpening[8] = {6, 7, 8, 10, 10, 8, 7, 6};
int BackwardPawnHalfOpenOpening[8] = {12, 14, 16, 18, 18, 16, 14, 12};
int BackwardPawnEndgame[8] = {8, 9, 10, 12, 12, 10, 9, 8};
int BreakthroughEndgame[8] = {0, 0, 0, 0, 0, 0, 0, 0};
int RankWeight[8] = {0, 0, 0, 26, 77, 154, 256, 0};
int PassedPawnOpeningLow[8] = {13, 12, 11, 11, 11, 11, 12, 13};
int PassedPawnOpeningHigh[8] = {90, 80, 75, 75, 75, 75, 80, 90};
int PassedPawnEndgameBase[8] = {18, 19, 20, 21, 21, 20, 19, 18};
int PassedPawnEndgameHigh[8] = {126, 133, 140, 147, 147, 140, 133, 126};
#define QR_RANK(v) v, v, v, v, v, v, v, v
int RookBehindOwnPasser[64] = {QR_RANK(0), QR_RANK(13), QR_RANK(15), QR_RANK(17),
                               QR_RANK(19), QR_RANK(20), QR_RANK(21), QR_RANK(0)};
int RookBehindEnemyPasser[64] = {QR_RANK(0), QR_RANK(11), QR_RANK(12), QR_RANK(13),
                                 QR_RANK(14), QR_RANK(14), QR_RANK(14), QR_RANK(0)};
int PasserKingSupport[64] = {QR_RANK(0), QR_RANK(0), QR_RANK(0), QR_RANK(1),
                             QR_RANK(6), QR_RANK(30), QR_RANK(50), QR_RANK(0)};
#undef QR_RANK
int RunawayPasserBonusOne[RUNAWAY_PASSER_BONUS_SIZE] = {20, 20, 20, 80, 80, 80, 40, 40, 30, 20};
int RunawayPasserBonusMany[RUNAWAY_PASSER_BONUS_SIZE] = {30, 30, 30, 160, 160, 160, 80, 80, 60, 30};
int MinorPawnTable[9] = {30, 60, 100, 110, 120, 120, 120, 120, 120};
int BishopPairTable[9] = {50, 50, 50, 50, 50, 45, 40, 30, 15};
int RookPawnTable[17] = {15, 15, 13, 11, 9, 7, 5, 3, 1, -1, -3, -5, -7, -9, -9, -9, -9};

namespace {

int32_t Line(int line) { return EvalParameters[line - 1]; }

// Entries first..last of a table all take one line.
void Fill(int *table, int first, int last, int line) {
  for (int i = first; i <= last; i++) table[i] = Line(line);
}

// Lines line..line+count-1 into entries first.. of a table.
void Copy(int *table, int first, int count, int line) {
  for (int i = 0; i < count; i++) table[first + i] = Line(line + i);
}

// Four lines on files a-d, mirrored onto h-e.
void FillByFile(int *table, int line) {
  for (int f = 0; f < 4; f++) table[f] = table[7 - f] = Line(line + f);
}

// One line for the eight squares of a rank (rank 1 = squares a1-h1).
void FillRank(int *table, int rank, int line) {
  for (int f = 0; f < 8; f++) table[8 * (rank - 1) + f] = Line(line);
}

// Entry k + 1 = (entry k * decay) >> 8. Products are taken in 64 bits so that
// no weight a file may hold overflows; results wrap to int like the table's.
void FillDecay(int *table, int size, int line) {
  table[0] = Line(line);
  for (int k = 0; k + 1 < size; k++) table[k + 1] = int((int64_t(table[k]) * Line(line + 1)) >> 8);
}

// A pin row: each pinned kind (PieceCode) with the line of its opening
// weight; the endgame weight stands PIN_ENDGAME_OFFSET lines further on.
struct PinCell {
  int kind;
  int line;
};
const PinCell ROOK_PINS[4] = {{KNIGHT, 3130}, {PAWN, 3129}, {BISHOP, 3131}, {QUEEN, 3132}};
const PinCell BISHOP_PINS[4] = {{PAWN, 3125}, {ROOK, 3126}, {KNIGHT, 3127}, {QUEEN, 3128}};
const PinCell QUEEN_PINS[4] = {{PAWN, 3133}, {ROOK, 3134}, {KNIGHT, 3135}, {BISHOP, 3136}};
const int PIN_ENDGAME_OFFSET = 12;

void FillPinRow(int row[8], const PinCell (&cells)[4], int offset) {
  for (int code = 0; code < 8; code++) row[code] = 0;
  for (const PinCell &cell : cells) row[cell.kind] = Line(cell.line + offset);
}

void FillPinTable(int table[3][8], int offset) {
  FillPinRow(table[PIN_BY_ROOK], ROOK_PINS, offset);
  FillPinRow(table[PIN_BY_BISHOP], BISHOP_PINS, offset);
  FillPinRow(table[PIN_BY_QUEEN], QUEEN_PINS, offset);
}

} // namespace

void DeriveWeightTables() {
  // 1. Piece terms.
  for (int rank = 0; rank < 4; rank++) {
    FillByFile(&MinorTrapSquare[8 * rank], 3265 + 4 * rank);
    FillByFile(&MinorTrapSquare[8 * (7 - rank)], 3265 + 4 * rank);
  }
  FillDecay(KnightLowMobility, KNIGHT_LOW_MOBILITY_SIZE, 3251);
  FillDecay(BishopLowMobility, BISHOP_LOW_MOBILITY_SIZE, 3253);
  FillByFile(RookOpenFileBonus, 3063);
  FillPinTable(PinBonusOpening, 0);
  FillPinTable(PinBonusEndgame, PIN_ENDGAME_OFFSET);

  // 2. King attack: tropism and the queen-check steps (entry 0 stays 0).
  Copy(RookFileTropism, 0, 3, 3060);
  Copy(QueenDistanceTropism, 0, 5, 3067);
  Copy(QueenFileTropism, 0, 3, 3072);
  for (int n = 1; n < QUEEN_CHECK_TABLE_SIZE; n++)
    QueenCheckTable[n] = int(int64_t(QueenCheckTable[n - 1]) + Line(n <= 4 ? 3245 + n : 3250));

  // 3. Frame: rook against two minors with passers, protected passer.
  Copy(RookVsMinorsPasserBonus, 1, 3, 3207);
  Fill(RookVsMinorsPasserBonus, 4, 8, 3210);
  Fill(ProtectedPasserBonus, 0, 2, 3228);
  Fill(ProtectedPasserBonus, 3, 4, 3229);
  Copy(ProtectedPasserBonus, 5, 2, 3230);

  // 4. Pawn structure.
  FillByFile(DoubledPawnOpening, 3075);
  FillByFile(DoubledPawnEndgame, 3079);
  FillByFile(IsolatedPawnOpening, 3083);
  FillByFile(IsolatedPawnHalfOpenOpening, 3087);
  FillByFile(IsolatedPawnEndgame, 3091);
  FillByFile(BackwardPawnOpening, 3095);
  FillByFile(BackwardPawnHalfOpenOpening, 3099);
  FillByFile(BackwardPawnEndgame, 3103);
  Copy(BreakthroughEndgame, 5, 2, 3123);
  Copy(RankWeight, 3, 4, 3119);

  // 5. Passed pawns; the square tables by rank as seen for a black passer.
  FillByFile(PassedPawnOpeningHigh, 2969);
  FillByFile(PassedPawnOpeningLow, 2961);
  FillByFile(PassedPawnEndgameBase, 2957);
  FillByFile(PassedPawnEndgameHigh, 2965);
  for (int rank = 2; rank <= 7; rank++) {
    FillRank(RookBehindOwnPasser, rank, 3209 + rank);
    FillRank(RookBehindEnemyPasser, rank, 3215 + rank);
  }
  FillRank(PasserKingSupport, 2, 3227);
  FillRank(PasserKingSupport, 3, 3227);
  for (int rank = 4; rank <= 7; rank++) FillRank(PasserKingSupport, rank, 3219 + rank);
  Fill(RunawayPasserBonusMany, 0, 2, 3260);
  Fill(RunawayPasserBonusMany, 3, 5, 3261);
  Fill(RunawayPasserBonusMany, 6, 7, 3262);
  Copy(RunawayPasserBonusMany, 8, 2, 3263);
  Fill(RunawayPasserBonusOne, 0, 2, 3255);
  Fill(RunawayPasserBonusOne, 3, 5, 3256);
  Fill(RunawayPasserBonusOne, 6, 7, 3257);
  Copy(RunawayPasserBonusOne, 8, 2, 3258);

  // 6. Material rules.
  Copy(RookPawnTable, 0, 14, 3232);
  Fill(RookPawnTable, 14, 16, 3245);
  Copy(MinorPawnTable, 0, 4, 3202);
  Fill(MinorPawnTable, 4, 8, 3206);
  Fill(BishopPairTable, 0, 4, 3114);
  Copy(BishopPairTable, 5, 4, 3115);
}
