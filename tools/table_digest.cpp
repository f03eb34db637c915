// Prints one 64-bit digest per start-up board table, so that the serial,
// parallel and 32-bit programs can be shown to build identical tables.
//   table-digest
#include <cinttypes>
#include <cstdio>

#include "board/board.h"
#include "frontend/frontend.h"

namespace {

// FNV-1a over the bytes of a table.
uint64_t Digest(const void *data, size_t size) {
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; i++) {
    // Each byte is folded in before the multiply, so the result depends on byte order: two
    // programs match only when their tables hold the same bytes in the same layout.
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// sizeof covers the table's whole storage only when the argument is the array or object itself;
// given a pointer it would digest just the pointer's bytes. The table's name is printed as written
// in the call.
#define QR_PRINT_DIGEST(table) printf("%-20s %016" PRIx64 "\n", #table, Digest(&(table), sizeof(table)))

// The per-step functions cannot be compared by address: compare their answers
// on every square and step of a few positions instead.
uint64_t DirectionFunctionAnswers() {
  static const char *const POSITIONS[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "q6k/1b6/8/3r4/8/1B3R2/8/K6Q w - - 0 1",
  };
  // Each answer is folded in with a multiply by 31, so the same answers in a different order give
  // different values; answers[0] collects the slider answers and answers[1] the king-line answers.
  uint64_t answers[2] = {0, 0};
  for (const char *fen : POSITIONS) {
    LoadFen(fen);
    for (int s = 0; s < 64; s++)
      for (int d = -9; d <= 9; d++) {
        // Slots with no function are skipped and leave the answer unchanged, so steps from -9 to 9
        // that have no function add nothing to it.
        if (SliderBehindFn[d]) answers[0] = answers[0] * 31 + SliderBehindFn[d](s);
        for (int c = WHITE; c <= BLACK; c++)
          if (LineExposesKingFn[c][d]) answers[1] = answers[1] * 31 + uint64_t(LineExposesKingFn[c][d](s));
      }
  }
  // Both accumulators are digested as one 16-byte block, so a change in either one changes the
  // printed value.
  return Digest(answers, sizeof answers);
}

}  // namespace

int main() {
  // Every table must be filled before it is digested, since the digests are taken from the tables'
  // current bytes.
  InitializeTables();
  QR_PRINT_DIGEST(LinePattern);
  QR_PRINT_DIGEST(KingAttacks);
  QR_PRINT_DIGEST(KnightAttacks);
  QR_PRINT_DIGEST(PawnAttacks);
  QR_PRINT_DIGEST(Direction);
  QR_PRINT_DIGEST(Between);
  QR_PRINT_DIGEST(StrictlyBetween);
  QR_PRINT_DIGEST(RaysStorage);
  QR_PRINT_DIGEST(RankAttacks);
  QR_PRINT_DIGEST(FileAttacks);
  QR_PRINT_DIGEST(AntiDiagAttacks);
  QR_PRINT_DIGEST(DiagAttacks);
  QR_PRINT_DIGEST(RookLines);
  QR_PRINT_DIGEST(BishopLines);
  QR_PRINT_DIGEST(PassedPawnMask);
  QR_PRINT_DIGEST(Distance);
  QR_PRINT_DIGEST(InnerRank7);
  QR_PRINT_DIGEST(InnerRank2);
  QR_PRINT_DIGEST(CaseFold);
  QR_PRINT_DIGEST(SetMask);
  QR_PRINT_DIGEST(ClearMask);
  QR_PRINT_DIGEST(NotFileMask);
  QR_PRINT_DIGEST(PopCount8);
  QR_PRINT_DIGEST(LowBit8);
  QR_PRINT_DIGEST(HighBit8);
  QR_PRINT_DIGEST(LargestGap8);
  QR_PRINT_DIGEST(FilesOfSet);
  QR_PRINT_DIGEST(FileBelow);
  QR_PRINT_DIGEST(FileAbove);
  QR_PRINT_DIGEST(RanksBelow);
  QR_PRINT_DIGEST(RanksAbove);
  QR_PRINT_DIGEST(AdjacentFiles);
  QR_PRINT_DIGEST(SquaresAhead);
  QR_PRINT_DIGEST(SquaresBehind);
  QR_PRINT_DIGEST(PawnNeighbourAhead);
  QR_PRINT_DIGEST(PawnNeighbourBehind);
  QR_PRINT_DIGEST(PawnFileTable1);
  QR_PRINT_DIGEST(PawnFileTable2);
  QR_PRINT_DIGEST(PawnRaceMasks);
  QR_PRINT_DIGEST(PatternMasks);
  QR_PRINT_DIGEST(DarkSquares);
  QR_PRINT_DIGEST(LightSquares);
  QR_PRINT_DIGEST(CornerMasks);
  // Uses the same format as the macro, so this line lines up with the table lines above it.
  printf("%-20s %016" PRIx64 "\n", "direction functions", DirectionFunctionAnswers());
  return 0;
}
