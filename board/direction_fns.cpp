// Per-step x-ray and pin tests, reached through tables indexed by the step that
// Direction gives, so that callers need no switch over the eight steps.
#include "board/board.h"

SliderBehindFunction SliderBehindTable[STEP_TABLE_SIZE];
SliderBehindFunction *const SliderBehindFn = SliderBehindTable + STEP_TABLE_CENTRE;
LineExposesKingFunction LineExposesKingTable[2][STEP_TABLE_SIZE];
LineExposesKingFunction *const LineExposesKingFn[2] = {LineExposesKingTable[WHITE] + STEP_TABLE_CENTRE,
                                                       LineExposesKingTable[BLACK] + STEP_TABLE_CENTRE};

// The first man beyond s in the direction -d, when it is a slider of that
// line; each member is named after the side of s where that man stands.
static uint64_t NoSliderBehind(int) { return 0; }
static uint64_t SliderBehindLeft(int s) { return RankSet(s) & RooksQueens & Rays[-1][s]; }           // d = +1
static uint64_t SliderBehindRight(int s) { return RankSet(s) & RooksQueens & Rays[1][s]; }           // d = -1
static uint64_t SliderBehindBelow(int s) { return FileSet(s) & RooksQueens & Rays[-8][s]; }          // d = +8
static uint64_t SliderBehindAbove(int s) { return FileSet(s) & RooksQueens & Rays[8][s]; }           // d = -8
static uint64_t SliderBehindDownRight(int s) { return AntiDiagSet(s) & BishopsQueens & Rays[-7][s]; } // d = +7
static uint64_t SliderBehindUpLeft(int s) { return AntiDiagSet(s) & BishopsQueens & Rays[7][s]; }     // d = -7
static uint64_t SliderBehindDownLeft(int s) { return DiagSet(s) & BishopsQueens & Rays[-9][s]; }      // d = +9
static uint64_t SliderBehindUpRight(int s) { return DiagSet(s) & BishopsQueens & Rays[9][s]; }        // d = -9

static uint64_t KingOf(int colour) { return PieceBitBoards[PieceIndex(KING, colour)]; }
// Enemy rooks and queens, or bishops and queens, of the king of colour c.
static uint64_t StraightEnemies(int c) {
  return PieceBitBoards[PieceIndex(ROOK, c ^ 1)] | PieceBitBoards[PieceIndex(QUEEN, c ^ 1)];
}
static uint64_t DiagonalEnemies(int c) {
  return PieceBitBoards[PieceIndex(BISHOP, c ^ 1)] | PieceBitBoards[PieceIndex(QUEEN, c ^ 1)];
}

// The line lookup holds only the first man each way, so a king in it and an
// enemy slider in it stand on opposite sides of s with nothing else between.
static int Exposes(uint64_t line, int c, uint64_t enemies) { return (line & KingOf(c)) && (line & enemies); }

static int WhiteRankExposed(int s) { return Exposes(RankSet(s), WHITE, StraightEnemies(WHITE)); }
static int WhiteFileExposed(int s) { return Exposes(FileSet(s), WHITE, StraightEnemies(WHITE)); }
static int WhiteAntiDiagExposed(int s) { return Exposes(AntiDiagSet(s), WHITE, DiagonalEnemies(WHITE)); }
static int WhiteDiagExposed(int s) { return Exposes(DiagSet(s), WHITE, DiagonalEnemies(WHITE)); }
static int BlackRankExposed(int s) { return Exposes(RankSet(s), BLACK, StraightEnemies(BLACK)); }
static int BlackFileExposed(int s) { return Exposes(FileSet(s), BLACK, StraightEnemies(BLACK)); }
static int BlackAntiDiagExposed(int s) { return Exposes(AntiDiagSet(s), BLACK, DiagonalEnemies(BLACK)); }
static int BlackDiagExposed(int s) { return Exposes(DiagSet(s), BLACK, DiagonalEnemies(BLACK)); }

// The families by step; steps ±2..±6 are never produced by Direction.
namespace {
struct SliderBehindEntry {
  int step;
  SliderBehindFunction function;
};
}  // namespace
static const SliderBehindEntry SLIDER_BEHIND_FAMILY[9] = {
    {0, NoSliderBehind},         {1, SliderBehindLeft},    {-1, SliderBehindRight},
    {8, SliderBehindBelow},      {-8, SliderBehindAbove},  {7, SliderBehindDownRight},
    {-7, SliderBehindUpLeft},    {9, SliderBehindDownLeft}, {-9, SliderBehindUpRight}};

// One member per line kind and king colour, entered under d and -d.
static const LineExposesKingFunction LINE_EXPOSES_KING_FAMILY[2][4] = {
    {WhiteRankExposed, WhiteFileExposed, WhiteAntiDiagExposed, WhiteDiagExposed},
    {BlackRankExposed, BlackFileExposed, BlackAntiDiagExposed, BlackDiagExposed}};
static const int LINE_KIND_STEPS[4] = {1, 8, 7, 9};

void InitSliderBehindTable() {
  for (SliderBehindFunction &entry : SliderBehindTable) entry = nullptr;
  for (const SliderBehindEntry &entry : SLIDER_BEHIND_FAMILY) SliderBehindFn[entry.step] = entry.function;
}

void InitLineExposesKingTable() {
  for (int colour = WHITE; colour <= BLACK; colour++) {
    for (LineExposesKingFunction &entry : LineExposesKingTable[colour]) entry = nullptr;
    for (int kind = 0; kind < 4; kind++) {
      int step = LINE_KIND_STEPS[kind];
      LineExposesKingFn[colour][step] = LINE_EXPOSES_KING_FAMILY[colour][kind];
      LineExposesKingFn[colour][-step] = LINE_EXPOSES_KING_FAMILY[colour][kind];
    }
  }
}
