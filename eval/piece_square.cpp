// Constant piece-square tables of the evaluation. Only White's a-d half is
// written out: every table is symmetric between the a-side and the h-side,
// and Black's entry of a square is White's entry of the square mirrored top to
// bottom (square ^ 56).
#include "eval/eval.h"

// Fills the global opening and endgame piece-square arrays from half tables that hold files a-d of
// White's ranks. InitPieceSquareTables visits every square and each of the six entries of
// TablesByPiece. For each one, HalfTableValue reads White's value, folding files e-h onto d-a.
// That value is stored at White's index and copied to Black's index of the square mirrored top to
// bottom. The arrays hold zeros until this has run, so it must come before any read of them.
int16_t PieceSquareOpening[PIECE_SQUARE_SIZE];
int16_t PieceSquareEndgame[PIECE_SQUARE_SIZE];

namespace {

// White's values by rank (index 0 = first rank) and file a-d.
typedef int16_t HalfTable[8][4];

const HalfTable PawnOpening = {
    {-15, -5, 0, 5}, {-15, -5, 0, 5}, {-15, -5, 0, 15}, {-15, -5, 0, 25},
    {-15, -5, 0, 15}, {-15, -5, 0, 5}, {-15, -5, 0, 5}, {-15, -5, 0, 5}};
const HalfTable PawnEndgame = {
    {0, 0, 0, 0}, {-3, -2, -1, 0}, {-3, -2, -1, 0}, {-1, 0, 1, 2},
    {2, 3, 4, 5}, {6, 7, 8, 9}, {6, 7, 8, 9}, {0, 0, 0, 0}};
const HalfTable KnightOpening = {
    {-50, -40, -30, -25}, {-35, -25, -15, -10}, {-20, -10, 0, 5}, {-10, 0, 10, 15},
    {-5, 5, 15, 20}, {-5, 5, 15, 20}, {-20, -10, 0, 5}, {-135, -25, -15, -10}};
const HalfTable KnightEndgame = {
    {-40, -30, -20, -15}, {-30, -20, -10, -5}, {-20, -10, 0, 5}, {-15, -5, 5, 10},
    {-15, -5, 5, 10}, {-20, -10, 0, 5}, {-30, -20, -10, -5}, {-40, -30, -20, -15}};
const HalfTable BishopOpening = {
    {-18, -18, -16, -14}, {-8, 0, -2, 0}, {-6, -2, 4, 2}, {-4, 0, 2, 8},
    {-4, 0, 2, 8}, {-6, -2, 4, 2}, {-8, 0, -2, 0}, {-8, -8, -6, -4}};
const HalfTable BishopEndgame = {
    {-18, -12, -9, -6}, {-12, -6, -3, 0}, {-9, -3, 0, 3}, {-6, 0, 3, 6},
    {-6, 0, 3, 6}, {-9, -3, 0, 3}, {-12, -6, -3, 0}, {-18, -12, -9, -6}};
const HalfTable RookOpening = {
    {-6, -3, 0, 3}, {-6, -3, 0, 3}, {-6, -3, 0, 3}, {-6, -3, 0, 3},
    {-6, -3, 0, 3}, {-6, -3, 0, 3}, {-6, -3, 0, 3}, {-6, -3, 0, 3}};
// Empty braces zero every entry, so a rook's endgame value is the same on every square.
const HalfTable RookEndgame = {};
// Only the first rank is given (-5 on each file); every later rank is zero-initialised.
const HalfTable QueenOpening = {{-5, -5, -5, -5}};
const HalfTable QueenEndgame = {
    {-24, -16, -12, -8}, {-16, -8, -4, 0}, {-12, -4, 0, 4}, {-8, 0, 4, 8},
    {-8, 0, 4, 8}, {-12, -4, 0, 4}, {-16, -8, -4, 0}, {-24, -16, -12, -8}};
const HalfTable KingOpening = {
    {12, 15, 10, 5}, {7, 10, 5, 0}, {-2, 0, -5, -10}, {-7, -5, -10, -15},
    {-12, -10, -15, -20}, {-17, -15, -20, -25}, {-22, -20, -25, -30}, {-27, -25, -30, -35}};
const HalfTable KingEndgame = {
    {-72, -48, -36, -24}, {-48, -24, -12, 0}, {-36, -12, 0, 12}, {-24, 0, 12, 24},
    {-24, 0, 12, 24}, {-36, -12, 0, 12}, {-48, -24, -12, 0}, {-72, -48, -36, -24}};

// Ties a piece code to its two half tables, so the loop needs no case per piece.
struct PieceTables {
  int code;
  const HalfTable *opening;
  const HalfTable *endgame;
};

// Entry order carries no meaning: each entry names its own piece code, and PieceSquareIndex places
// it.
const PieceTables TablesByPiece[] = {
    {KING, &KingOpening, &KingEndgame},       {KNIGHT, &KnightOpening, &KnightEndgame},
    {PAWN, &PawnOpening, &PawnEndgame},       {ROOK, &RookOpening, &RookEndgame},
    {BISHOP, &BishopOpening, &BishopEndgame}, {QUEEN, &QueenOpening, &QueenEndgame}};

// Derived from the array, so adding an entry to TablesByPiece extends the init loop with no other
// change.
const int PIECE_KINDS = int(sizeof(TablesByPiece) / sizeof(TablesByPiece[0]));

// White's value of a square from a half table: files e-h mirror d-a.
int HalfTableValue(const HalfTable &table, int square) {
  int file = FileOf(square);
  // Example: file g (6) becomes 7 - 6 = 1 and reads column b.
  if (file > 3) file = 7 - file;
  return table[RankOf(square)][file];
}

} // namespace

void InitPieceSquareTables() {
  QR_PARALLEL_FOR
  for (int square = 0; square < 64; square++) {
    for (int kind = 0; kind < PIECE_KINDS; kind++) {
      const PieceTables &t = TablesByPiece[kind];
      int white = PieceSquareIndex(t.code, WHITE, square);
      // Example: square 8 (a2) gives 8 ^ 56 = 48 (a7), so a black man on a7 gets White's a2 value.
      int black = PieceSquareIndex(t.code, BLACK, square ^ 56);
      PieceSquareOpening[white] = int16_t(HalfTableValue(*t.opening, square));
      PieceSquareEndgame[white] = int16_t(HalfTableValue(*t.endgame, square));
      // Copies the values just written, so both colours always match under the mirror.
      PieceSquareOpening[black] = PieceSquareOpening[white];
      PieceSquareEndgame[black] = PieceSquareEndgame[white];
    }
  }
}
