// Masks of squares, files and ranks, byte tables, pawn-file relations, the
// square of a passer, edge opposition patterns and the character-case map:
// every table of InitializeBitMasks.
#include "board/board.h"

int CaseFold[256];
uint64_t SetMask[64];
uint64_t ClearMask[64];
uint64_t NotFileMask[8];
uint8_t PopCount8[256];
uint8_t LowBit8[256];
uint8_t HighBit8[256];
uint8_t LargestGap8[256];
uint64_t FilesOfSet[256];
uint64_t FileBelow[64];
uint64_t FileAbove[64];
uint64_t RanksBelow[64];
uint64_t RanksAbove[64];
uint64_t AdjacentFiles[64];
uint64_t SquaresAhead[64];
uint64_t SquaresBehind[64];
uint64_t PawnNeighbourAhead[64];
uint64_t PawnNeighbourBehind[64];
uint8_t PawnFileTable1[256][256];
uint8_t PawnFileTable2[256][256];
uint64_t PawnRaceMasks[2][2][64];
uint64_t PatternMasks[64];
uint64_t DarkSquares;
uint64_t LightSquares;
uint64_t CornerMasks[12];

namespace {

// The set of square (file, rank), empty when it lies off the board.
uint64_t SquareAt(int file, int rank) {
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
  return uint64_t(1) << (8 * rank + file);
}

// Files fileFrom..fileTo on ranks rankFrom..rankTo, clipped to the board.
uint64_t Rectangle(int fileFrom, int fileTo, int rankFrom, int rankTo) {
  uint64_t set = 0;
  for (int r = rankFrom; r <= rankTo; r++)
    for (int f = fileFrom; f <= fileTo; f++) set |= SquareAt(f, r);
  return set;
}

void BuildByteTables(int byte) {
  int count = 0, low = 8, high = 8, gap = 0, lastSet = -1;
  for (int bit = 0; bit < 8; bit++) {
    if (!(byte & (1 << bit))) continue;
    count++;
    if (low == 8) low = bit;
    high = bit;
    if (lastSet >= 0 && bit - lastSet - 1 > gap) gap = bit - lastSet - 1;
    lastSet = bit;
  }
  PopCount8[byte] = static_cast<uint8_t>(count);
  LowBit8[byte] = static_cast<uint8_t>(low);
  HighBit8[byte] = static_cast<uint8_t>(high);
  LargestGap8[byte] = static_cast<uint8_t>(gap);
  FilesOfSet[byte] = 0;
  for (int f = 0; f < 8; f++)
    if (byte & (1 << f)) FilesOfSet[byte] |= Rectangle(f, f, 0, 7);
  CaseFold[byte] = byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
}

void BuildSquareMasks(int s) {
  int f = FileOf(s), r = RankOf(s);
  SetMask[s] = HighestSquareMask() >> (63 - s);
  ClearMask[s] = ~SetMask[s];
  FileBelow[s] = Rectangle(f, f, 0, r - 1);
  FileAbove[s] = Rectangle(f, f, r + 1, 7);
  RanksBelow[s] = Rectangle(0, 7, 0, r - 1);
  RanksAbove[s] = Rectangle(0, 7, r + 1, 7);
  AdjacentFiles[s] = Rectangle(f - 1, f - 1, 0, 7) | Rectangle(f + 1, f + 1, 0, 7);
  SquaresAhead[s] = Rectangle(f - 1, f + 1, r + 1, r + 1);
  SquaresBehind[s] = Rectangle(f - 1, f + 1, r - 1, r - 1);
  // Neighbours of a pawn stay on the ranks pawns can stand on (2-7).
  uint64_t pawnRanks = Rectangle(0, 7, 1, 6);
  uint64_t sides = SquareAt(f - 1, r) | SquareAt(f + 1, r);
  bool pawnRank = r >= 1 && r <= 6;
  PawnNeighbourAhead[s] = pawnRank ? (sides | SquareAt(f - 1, r + 1) | SquareAt(f + 1, r + 1)) & pawnRanks : 0;
  PawnNeighbourBehind[s] = pawnRank ? (sides | SquareAt(f - 1, r - 1) | SquareAt(f + 1, r - 1)) & pawnRanks : 0;
}

// The rule of the square: variant 0 with the pawn's side to move, variant 1
// with the defender to move (one file wider each way and one rank longer).
void BuildRaceMasks(int s) {
  int f = FileOf(s), r = RankOf(s);
  for (int variant = 0; variant < 2; variant++) {
    PawnRaceMasks[WHITE][variant][s] = 0;
    PawnRaceMasks[BLACK][variant][s] = 0;
  }
  if (r < 1 || r > 6) return;
  int white = r < 2 ? 2 : r;  // a pawn on its second rank counts from its third
  int n = 7 - white;
  PawnRaceMasks[WHITE][0][s] = Rectangle(f - n, f + n, white, 7);
  PawnRaceMasks[WHITE][1][s] = Rectangle(f - n - 1, f + n + 1, white - 1, 7);
  int black = r > 5 ? 5 : r;
  n = black;
  PawnRaceMasks[BLACK][0][s] = Rectangle(f - n, f + n, 0, black);
  PawnRaceMasks[BLACK][1][s] = Rectangle(f - n - 1, f + n + 1, 0, black + 1);
}

// Relations of own pawn files j with enemy pawn files i; needs LowBit8/HighBit8.
void BuildPawnFileRow(int j) {
  for (int i = 0; i < 256; i++) {
    int first = 0, second = 0;
    if (j) {
      int t = LowBit8[j], u = HighBit8[j];
      int v = LowBit8[i & ~(1 << t)], w = HighBit8[i & ~(1 << u)];
      first = (t < v - 1) + (w + 1 < u);
      second = (v >= t - 1) + (w <= u + 1);
      if (t == u) {
        first = first > 0;
        second = second > 0;
      }
    }
    PawnFileTable1[j][i] = static_cast<uint8_t>(first);
    PawnFileTable2[j][i] = static_cast<uint8_t>(second);
  }
}

// Bit 63 - o for each square o where the other king stands in opposition
// across one square from a king on the edge square k.
uint64_t OppositionPattern(int k) {
  static const int CORNERS[4][5] = {{A1, A1 + 16, B1 + 16, C1, C1 + 8},
                                    {H1, H1 + 16, G1 + 16, F1, F1 + 8},
                                    {A8, A8 - 16, B8 - 16, C8, C8 - 8},
                                    {H8, H8 - 16, G8 - 16, F8, F8 - 8}};
  uint64_t set = 0;
  for (const int(&corner)[5] : CORNERS)
    if (corner[0] == k) {
      for (int i = 1; i < 5; i++) set |= uint64_t(1) << (63 - corner[i]);
      return set;
    }
  int f = FileOf(k), r = RankOf(k);
  int other = -1;
  if (r == 0) other = k + 16;
  else if (r == 7) other = k - 16;
  else if (f == 0) other = k + 2;
  else if (f == 7) other = k - 2;
  return other < 0 ? 0 : uint64_t(1) << (63 - other);
}

uint64_t SquaresOf(const int *squares, int count) {
  uint64_t set = 0;
  for (int i = 0; i < count; i++) set |= uint64_t(1) << squares[i];
  return set;
}

}  // namespace

void InitializeBitMasks() {
  // 1. Byte tables, files of a file byte and the case map.
  QR_PARALLEL_FOR
  for (int byte = 0; byte < 256; byte++) BuildByteTables(byte);

  // 2. Square, file, rank and pawn-neighbour masks, the square of a passer
  //    and the edge opposition patterns.
  QR_PARALLEL_FOR
  for (int s = 0; s < 64; s++) {
    BuildSquareMasks(s);
    BuildRaceMasks(s);
    PatternMasks[s] = OppositionPattern(s);
  }
  for (int f = 0; f < 8; f++) NotFileMask[f] = ~Rectangle(f, f, 0, 7);

  // 3. Pawn-file relations (read the byte tables of step 1).
  QR_PARALLEL_FOR
  for (int j = 0; j < 256; j++) BuildPawnFileRow(j);

  // 4. Square colours and corner masks.
  DarkSquares = 0;
  for (int s = 0; s < 64; s++)
    if ((FileOf(s) + RankOf(s)) % 2 == 0) DarkSquares |= uint64_t(1) << s;
  LightSquares = ~DarkSquares;
  static const int CORNER_SQUARES[12][3] = {
      {A2}, {A1, A2}, {A1, B1, A2}, {H2}, {H1, H2}, {G1, H1, H2},
      {A7}, {A7, A8}, {A7, A8, B8}, {H7}, {H7, H8}, {G8, H8, H7}};
  static const int CORNER_COUNTS[12] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
  for (int i = 0; i < 12; i++) CornerMasks[i] = SquaresOf(CORNER_SQUARES[i], CORNER_COUNTS[i]);
}
