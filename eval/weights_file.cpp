// "values.txt": reading and writing the evaluation weights.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"

namespace {

const char VALUES_FILE_NAME[] = "values.txt";
// Lines 9-36 are not taken from the program: every load starts them at 0.
const int FIRST_CLEARED_LINE = 9;
const int LAST_CLEARED_LINE = 36;

// Reads one signed decimal number after any white space. Returns 0 at the end
// of the file or at anything that is not a number that fits an int32; the
// caller stops there, so that damage never shifts later values out of place.
int ReadNumber(FILE *file, int32_t *value) {
  int c = fgetc(file);
  while (c != EOF && isspace(c)) c = fgetc(file);
  int negative = 0;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = fgetc(file);
  }
  if (c == EOF || !isdigit(c)) return 0;
  int64_t magnitude = 0;
  while (c != EOF && isdigit(c)) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t(INT32_MAX) + 1) return 0;
    c = fgetc(file);
  }
  if (c != EOF) ungetc(c, file);
  int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX) return 0;
  *value = int32_t(number);
  return 1;
}

// Reads "K", the piece letters and an optional "P<count>" of one side.
const char *ParseImbalanceSide(const char *text, int count[5], int withPawns) {
  if (*text++ != 'K') return nullptr;
  static const char LETTERS[] = "QRBN";
  for (; *text && std::strchr(LETTERS, *text); text++) count[std::strchr(LETTERS, *text) - LETTERS]++;
  if (withPawns) {
    if (text[0] != 'P' || !isdigit(static_cast<unsigned char>(text[1]))) return nullptr;
    count[4] = text[1] - '0';
    text += 2;
  }
  return text;
}

} // namespace

int32_t *ImbalanceCorrectionCell(const ImbalanceCorrection &correction) {
  // 1. Piece (and pawn) counts of both sides from the notation.
  int white[5] = {0, 0, 0, 0, 0}, black[5] = {0, 0, 0, 0, 0};
  const int withPawns = correction.table == IMBALANCE_PAWN_TABLE;
  const char *text = ParseImbalanceSide(correction.material, white, withPawns);
  if (!text || *text++ != '-') return nullptr;
  text = ParseImbalanceSide(text, black, withPawns);
  if (!text || *text) return nullptr;
  // 2. Only counts the tables hold: one queen, two of each other piece, eight pawns.
  for (const int *side : {white, black})
    if (side[0] > 1 || side[1] > 2 || side[2] > 2 || side[3] > 2 || side[4] > 8) return nullptr;
  // 3. The cell.
  const int *w = white, *b = black;
  switch (correction.table) {
  case IMBALANCE_TABLE: return &ImbalanceTableCell(w[0], w[1], w[2], w[3], b[0], b[1], b[2], b[3]);
  case IMBALANCE_PAWN_GAIN: return &ImbalancePawnGain[w[0]][w[1]][w[2]][w[3]][b[0]][b[1]][b[2]][b[3]];
  case IMBALANCE_PAWN_LOSS: return &ImbalancePawnLoss[w[0]][w[1]][w[2]][w[3]][b[0]][b[1]][b[2]][b[3]];
  case IMBALANCE_PAWN_TABLE:
    return &ImbalancePawnTable[w[0]][w[1]][w[2]][w[3]][w[4]][b[0]][b[1]][b[2]][b[3]][b[4]];
  }
  return nullptr;
}

void LoadValues() {
  // 1. Open the file.
  FILE *file = std::fopen(VALUES_FILE_NAME, "r");
  // 2. Whatever the outcome: lines 9-36 and every imbalance table restart at 0,
  // the attacker weights at their first set.
  for (int line = FIRST_CLEARED_LINE; line <= LAST_CLEARED_LINE; line++) EvalParameters[line - 1] = 0;
  for (int i = 0; i < IMBALANCE_TABLE_SIZE; i++) EvalParameters[IMBALANCE_TABLE_LINE - 1 + i] = 0;
  std::memset(ImbalancePawnGain, 0, sizeof ImbalancePawnGain);
  std::memset(ImbalancePawnLoss, 0, sizeof ImbalancePawnLoss);
  std::memset(ImbalancePawnTable, 0, sizeof ImbalancePawnTable);
  std::memcpy(AttackerWeight, AttackerWeightSets[0], sizeof AttackerWeight);
  // 3. Without a file every other weight keeps the value in force.
  if (!file) {
    std::printf("Error loading values.txt\n");
    std::fflush(stdout);
    return;
  }
  // 4. Every line in file order; the first damaged or missing line ends the
  // reading and the lines from there on keep their values.
  for (int i = 0; i < EVAL_PARAMETER_COUNT; i++)
    if (!ReadNumber(file, &EvalParameters[i])) break;
  // 5. Close the file.
  std::fclose(file);
  // 6. The fixed corrections of the imbalance tables (wrapping, as a cell may
  // hold any int32 the file gave it).
  for (const ImbalanceCorrection &correction : ImbalanceCorrections)
    if (int32_t *cell = ImbalanceCorrectionCell(correction))
      *cell = int32_t(uint32_t(*cell) + uint32_t(correction.addend));
  // 7. The king-attack curves that go with tuned weights.
  std::memcpy(AttackCurve, AttackCurveSets[1], sizeof AttackCurve);
  std::memcpy(AttackerWeight, AttackerWeightSets[1], sizeof AttackerWeight);
  std::memcpy(ShelterFactor, ShelterFactorSets[1], sizeof ShelterFactor);
}

void WriteValues() {
  FILE *file = std::fopen(VALUES_FILE_NAME, "w");
  if (!file) return;
  for (int32_t value : EvalParameters) std::fprintf(file, "%d\n", int(value));
  std::fclose(file);
}

void PrintBits(uint8_t value) {
  for (int i = 0; i < 8; i++) std::putchar('0' + ((value >> i) & 1));
}
