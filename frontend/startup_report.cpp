// The report of the settings in force and of the tablebases found, printed
// once at start-up.
#include <cinttypes>
#include <cstdio>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

void PrintOnOff(const char *label, int on) { printf("%s%s\n", label, on ? "on" : "off"); }

// Kilobytes of decode tables, rounded up; formed in 64 bits.
int64_t DecodeKilobytes() { return (int64_t(TbDecodeBytes) + 1023) / 1024; }

} // namespace

void PrintSettingsReport() {
  // Byte counts in 64 bits: a large table overflows 32-bit arithmetic.
  printf("Transposition size is %d entries (%" PRId64 " bytes)\n", TranspositionEntries,
         int64_t(TranspositionEntries) * int64_t(sizeof(HashEntry)));
  printf("Pawn hash size is %d entries (%" PRId64 " bytes)\n", PawnHashEntries,
         int64_t(PawnHashEntries) * int64_t(sizeof(PawnHashEntry)));
  printf("EGTBHashSize = %d bytes\n", EGTBHashSize);
  printf("Aggressivity = %d (%d)%%\nCowardice = %d (%d)%%\nTropism = %d (%d)%%\n", Aggressivity,
         AggressivityFactor, Cowardice, CowardiceFactor, Tropism, TropismFactor);
  printf("ResignValue = %d\nResignTimes = %d\n", ResignValue, ResignTimes);
  PrintOnOff("UseEGTB = ", UseEGTB);
  printf("EGTB path = \"%s\"\n", tb_path);
  PrintOnOff("UseBookWeights = ", UseBookWeights);
  PrintOnOff("UseBookLearning = ", UseBookLearning);
  printf("BookLearningMode = %s\n", BookLearningMode ? "DISCOVER" : "KILL");
  printf("VarietyOfPlay = %d\nBookLearningBound = %d\n", VarietyOfPlay, BookLearningBound);
  PrintOnOff("UseLearning = ", UseLearning);
  PrintOnOff("UseLearningData = ", UseLearningData);
  PrintOnOff("LogLearningIntoFile = ", LogLearningIntoFile);
  // The last row leaves an empty line behind it.
  printf("Pondering = %s\n\n", Pondering ? "on" : "off");
}

namespace {

// What was found, and the memory of the decode tables.
void PrintTablebasesFound() {
  // xboard takes an engine line containing "not found" at start-up for a
  // failed start, so the empty result is worded without it.
  if (TbMaxMen != 0) {
    printf("%d piece EGTB files found\n", TbMaxMen);
  } else {
    printf("No EGTB files found\n");
  }
  if (TbDecodeBytes != 0) {
    printf("%" PRId64 "kb of RAM used for TB indices and decompression tables\n", DecodeKilobytes());
  }
}

} // namespace

void RegisterTablebases() {
  if (!UseEGTB) {
    TbMaxMen = 0;
    return;
  }
  TbMaxMen = InitTablebases(tb_path);
  PrintTablebasesFound();
  if (TbMaxMen != 0) AllocTbCache();
  // Not flushed here: these lines go out with the next answer.
}

void CommandEgtbStat() {
  printf("UseEGTB = %s\ntb_path = %s\n", UseEGTB ? "TRUE" : "FALSE", tb_path);
  PrintTablebasesFound();
  // Not flushed here either.
}
