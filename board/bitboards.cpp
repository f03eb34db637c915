// Piece attack sets, line geometry, the line-attack tables indexed by pattern
// number, and distances: every table of InitializeBitBoards.
#include <cstdlib>

#include "board/board.h"

uint64_t KingAttacks[64];
uint64_t KnightAttacks[64];
uint64_t PawnAttacks[2][64];
int8_t Direction[64][64];
uint64_t Between[64][64];
uint64_t StrictlyBetween[64][64];
uint64_t RaysStorage[STEP_TABLE_SIZE][64];
uint64_t (*const Rays)[64] = RaysStorage + STEP_TABLE_CENTRE;
uint64_t RankAttacks[LINE_PATTERN_COUNT * 8];
uint64_t FileAttacks[LINE_PATTERN_COUNT * 8];
uint64_t AntiDiagAttacks[LINE_PATTERN_COUNT * DIAGONAL_LINES];
uint64_t DiagAttacks[LINE_PATTERN_COUNT * DIAGONAL_LINES];
uint64_t RookLines[64];
uint64_t BishopLines[64];
uint64_t PassedPawnMask[2][64];
uint8_t Distance[64][64];
uint64_t InnerRank7;
uint64_t InnerRank2;

namespace {

struct Offset {
  int file, rank;
};

// The eight line steps with their file and rank movement; a step never wraps
// around a file edge because the walk checks file and rank separately.
struct LineStep {
  int delta, file, rank;
};
const LineStep LINE_STEPS[8] = {{-9, -1, -1}, {-8, 0, -1}, {-7, 1, -1}, {-1, -1, 0},
                                {1, 1, 0},    {7, -1, 1},  {8, 0, 1},   {9, 1, 1}};
const Offset KING_OFFSETS[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
const Offset KNIGHT_OFFSETS[8] = {{-2, -1}, {-1, -2}, {1, -2}, {2, -1}, {-2, 1}, {-1, 2}, {1, 2}, {2, 1}};

// The set of square (file, rank), empty when it lies off the board.
uint64_t SquareAt(int file, int rank) {
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
  return uint64_t(1) << (8 * rank + file);
}

uint64_t OffsetTargets(int s, const Offset (&offsets)[8]) {
  uint64_t set = 0;
  for (const Offset &o : offsets) set |= SquareAt(FileOf(s) + o.file, RankOf(s) + o.rank);
  return set;
}

// Files f - 1 .. f + 1 on the ranks from..to.
uint64_t ThreeFilesOnRanks(int f, int from, int to) {
  uint64_t set = 0;
  for (int r = from; r <= to; r++)
    for (int file = f - 1; file <= f + 1; file++) set |= SquareAt(file, r);
  return set;
}

// Everything that depends on square s alone.
void BuildSquareTables(int s) {
  int f = FileOf(s), r = RankOf(s);
  // 1. Leaper attacks.
  KingAttacks[s] = OffsetTargets(s, KING_OFFSETS);
  KnightAttacks[s] = OffsetTargets(s, KNIGHT_OFFSETS);
  PawnAttacks[WHITE][s] = SquareAt(f - 1, r + 1) | SquareAt(f + 1, r + 1);
  PawnAttacks[BLACK][s] = SquareAt(f - 1, r - 1) | SquareAt(f + 1, r - 1);
  // 2. Rays to the board edge, and the rook and bishop lines made of them.
  for (const LineStep &step : LINE_STEPS) {
    uint64_t ray = 0;
    for (int k = 1; k < 8; k++) ray |= SquareAt(f + k * step.file, r + k * step.rank);
    Rays[step.delta][s] = ray;
  }
  RookLines[s] = Rays[-1][s] | Rays[1][s] | Rays[-8][s] | Rays[8][s];
  BishopLines[s] = Rays[-9][s] | Rays[9][s] | Rays[-7][s] | Rays[7][s];
  // 3. King distance to every square.
  for (int t = 0; t < 64; t++) {
    int fileGap = std::abs(FileOf(t) - f), rankGap = std::abs(RankOf(t) - r);
    Distance[s][t] = static_cast<uint8_t>(fileGap > rankGap ? fileGap : rankGap);
  }
  // 4. Squares in front of a pawn on its own and the neighbouring files.
  PassedPawnMask[WHITE][s] = ThreeFilesOnRanks(f, r + 1, 7);
  PassedPawnMask[BLACK][s] = ThreeFilesOnRanks(f, 0, r - 1);
}

// Row a of Direction, Between and StrictlyBetween; reads the finished rays.
void BuildLineGeometry(int a) {
  for (int b = 0; b < 64; b++) Direction[a][b] = 0;
  // 1. Every square t on the ray from a in step -d is reached from t by step d.
  for (const LineStep &step : LINE_STEPS) {
    uint64_t ray = Rays[-step.delta][a];
    while (ray) Direction[a][PopLowestBit(ray)] = static_cast<int8_t>(step.delta);
  }
  // 2. Between the two squares: walk from a towards b and from b towards a.
  for (int b = 0; b < 64; b++) {
    int d = Direction[a][b];
    uint64_t inside = d ? Rays[-d][a] & Rays[d][b] : 0;
    StrictlyBetween[a][b] = inside;
    Between[a][b] = d ? inside | (uint64_t(1) << a) : 0;
  }
}

// The attack class (position, lower end, upper end) of each pattern number.
struct PatternClass {
  int position, low, high;
};

void FindPatternClasses(PatternClass (&classes)[LINE_PATTERN_COUNT]) {
  for (int occ = 0; occ < 256; occ++)
    for (int p = 0; p < 8; p++) {
      int low = 0, high = 7;
      for (int k = 0; k < p; k++)
        if (occ & (1 << k)) low = k;
      for (int k = 7; k > p; k--)
        if (occ & (1 << k)) high = k;
      classes[LinePattern[occ][p]] = PatternClass{p, low, high};
    }
}

// The squares of one line at positions low..high except the slider's own.
// squareOf gives (file, rank) of the line's square at a position.
template <typename SquareOf>
uint64_t LineSpan(const PatternClass &c, SquareOf squareOf) {
  uint64_t set = 0;
  for (int k = c.low; k <= c.high; k++)
    if (k != c.position) {
      Offset o = squareOf(k);
      set |= SquareAt(o.file, o.rank);
    }
  return set;
}

// All four line-attack tables for pattern number n.
void BuildLineAttacks(int n, const PatternClass &c) {
  // 1. Ranks: the position is the file.
  for (int r = 0; r < 8; r++) RankAttacks[r + 8 * n] = LineSpan(c, [r](int k) { return Offset{k, r}; });
  // 2. Files: the position is the rank.
  for (int f = 0; f < 8; f++) FileAttacks[8 * n + f] = LineSpan(c, [f](int k) { return Offset{f, k}; });
  // 3. Diagonals by line number; the position is the rank, off-board squares drop out.
  for (int line = 0; line < DIAGONAL_LINES - 1; line++) {
    AntiDiagAttacks[line + DIAGONAL_LINES * n] = LineSpan(c, [line](int k) { return Offset{line - k, k}; });
    DiagAttacks[line + DIAGONAL_LINES * n] = LineSpan(c, [line](int k) { return Offset{line - 7 + k, k}; });
  }
  AntiDiagAttacks[DIAGONAL_LINES - 1 + DIAGONAL_LINES * n] = 0;
  DiagAttacks[DIAGONAL_LINES - 1 + DIAGONAL_LINES * n] = 0;
}

uint64_t InnerSquaresOfRank(int r) {
  uint64_t set = 0;
  for (int f = 1; f <= 6; f++) set |= SquareAt(f, r);
  return set;
}

}  // namespace

void InitializeBitBoards() {
  // 1. Per-square tables (leapers, rays, lines, distances, passed-pawn masks).
  QR_PARALLEL_FOR
  for (int s = 0; s < 64; s++) BuildSquareTables(s);

  // 2. Line geometry from the rays built above.
  QR_PARALLEL_FOR
  for (int a = 0; a < 64; a++) BuildLineGeometry(a);

  // 3. Line attacks, one pattern number per iteration.
  PatternClass classes[LINE_PATTERN_COUNT];
  FindPatternClasses(classes);
  QR_PARALLEL_FOR
  for (int n = 0; n < LINE_PATTERN_COUNT; n++) BuildLineAttacks(n, classes[n]);

  // 4. b7-g7 and b2-g2.
  InnerRank7 = InnerSquaresOfRank(6);
  InnerRank2 = InnerSquaresOfRank(1);
}
