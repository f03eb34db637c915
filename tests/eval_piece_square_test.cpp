// Piece-square tables: spot values of the published tables, the mirror
// symmetries every table has, and the neutral sum of the initial position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board.h"
#include "eval/eval.h"

namespace {

// Maps a lowercase algebraic name to file + 8 * rank, so "a1" is 0, "h1" is 7 and "a8" is 56; only
// the first two characters are read and neither is range-checked.
int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// PieceSquareIndex picks the slot for the man's code, colour and square, and the opening table is
// read there.
int Opening(int code, int colour, const char *square) {
  return PieceSquareOpening[PieceSquareIndex(code, colour, Sq(square))];
}
int Endgame(int code, int colour, const char *square) {
  return PieceSquareEndgame[PieceSquareIndex(code, colour, Sq(square))];
}

// These are the six codes the mirror test walks; EMPTY and code 4 are checked separately by
// UnusedCodesStayZero.
const int PieceCodes[] = {KING, KNIGHT, PAWN, ROOK, BISHOP, QUEEN};

struct SpotValue {
  int code;
  const char *square; // White's square
  int opening;
  int endgame;
};

// One or two values per table, read off the published White tables.
const SpotValue SpotValues[] = {
    {KNIGHT, "a8", -135, -40}, {KNIGHT, "h8", -135, -40}, {KNIGHT, "e4", 15, 10},
    {KNIGHT, "b1", -40, -30},  {PAWN, "d4", 25, 2},       {PAWN, "e5", 15, 5},
    {PAWN, "a7", -15, 6},      {PAWN, "d2", 5, 0},        {PAWN, "h1", -15, 0},
    {BISHOP, "a1", -18, -18},  {BISHOP, "c6", 4, 0},      {BISHOP, "b7", 0, -6},
    {ROOK, "a1", -6, 0},       {ROOK, "e8", 3, 0},        {ROOK, "g5", -3, 0},
    {QUEEN, "d1", -5, -8},     {QUEEN, "d2", 0, 0},       {QUEEN, "a8", 0, -24},
    {KING, "g1", 15, -48},     {KING, "e8", -35, -24},    {KING, "d5", -20, 24},
};

TEST(PieceSquareTables, SpotValuesOfWhiteTables) {
  for (const SpotValue &v : SpotValues) {
    // Failures are labelled with the man's letter from PieceLetters followed by the square.
    SCOPED_TRACE(std::string(1, PieceLetters[v.code]) + v.square);
    EXPECT_EQ(Opening(v.code, WHITE, v.square), v.opening);
    EXPECT_EQ(Endgame(v.code, WHITE, v.square), v.endgame);
  }
}

// Black's a1 and h1 read the same -135 as White's a8 and h8, so Black's entries are White's with
// the rank flipped.
TEST(PieceSquareTables, EdgeCasesOfTheTables) {
  EXPECT_EQ(Opening(KNIGHT, WHITE, "a8"), -135);
  EXPECT_EQ(Opening(KNIGHT, WHITE, "h8"), -135);
  EXPECT_EQ(Opening(KNIGHT, BLACK, "a1"), -135);
  EXPECT_EQ(Opening(KNIGHT, BLACK, "h1"), -135);
  EXPECT_EQ(Endgame(PAWN, BLACK, "d2"), 9);
  // d7 (51) ^ 56 is d2 (11), so this matches White's d2 endgame entry of 0 in SpotValues.
  EXPECT_EQ(Endgame(PAWN, BLACK, "d7"), 0);
}

// The rook's opening entries depend on the file alone and its endgame entries are all zero. The
// queen's opening entries are -5 on the first rank and 0 elsewhere. SpotValues agree, e.g. the
// rook on g5, file 6, gives -3.
TEST(PieceSquareTables, TablesOfOneSentence) {
  const int rookFiles[8] = {-6, -3, 0, 3, 3, 0, -3, -6};
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(PieceSquareOpening[PieceSquareIndex(ROOK, WHITE, s)], rookFiles[FileOf(s)]);
    EXPECT_EQ(PieceSquareEndgame[PieceSquareIndex(ROOK, WHITE, s)], 0);
    EXPECT_EQ(PieceSquareOpening[PieceSquareIndex(QUEEN, WHITE, s)], RankOf(s) == 0 ? -5 : 0);
  }
}

TEST(PieceSquareTables, MirroredBetweenSidesOfTheBoardAndColours) {
  for (int code : PieceCodes) {
    for (int colour = 0; colour < 2; colour++) {
      for (int s = 0; s < 64; s++) {
        int mirrorFile = s ^ 7; // file f <-> 7 - f
        int index = PieceSquareIndex(code, colour, s);
        // XOR with 7 keeps the rank, e.g. b3 (17) becomes g3 (22).
        EXPECT_EQ(PieceSquareOpening[index],
                  PieceSquareOpening[PieceSquareIndex(code, colour, mirrorFile)]);
        EXPECT_EQ(PieceSquareEndgame[index],
                  PieceSquareEndgame[PieceSquareIndex(code, colour, mirrorFile)]);
      }
    }
    // ^ 56 turns rank r into 7 - r, e.g. a1 (0) into a8 (56), so each Black entry must equal
    // White's on the rank-mirrored square.
    for (int s = 0; s < 64; s++) {
      EXPECT_EQ(PieceSquareOpening[PieceSquareIndex(code, BLACK, s)],
                PieceSquareOpening[PieceSquareIndex(code, WHITE, s ^ 56)]);
      EXPECT_EQ(PieceSquareEndgame[PieceSquareIndex(code, BLACK, s)],
                PieceSquareEndgame[PieceSquareIndex(code, WHITE, s ^ 56)]);
    }
  }
}

// Each code is taken to own the 128 entries from 128 * code on. For EMPTY and code 4, all of them
// must stay zero in both tables.
TEST(PieceSquareTables, UnusedCodesStayZero) {
  for (int code : {int(EMPTY), 4}) {
    for (int i = 0; i < 128; i++) {
      EXPECT_EQ(PieceSquareOpening[128 * code + i], 0);
      EXPECT_EQ(PieceSquareEndgame[128 * code + i], 0);
    }
  }
}

// Both tables are snapshotted, InitPieceSquareTables runs again, and the results are compared. A
// second initialisation must therefore write the same values rather than build on what is already
// there.
TEST(PieceSquareTables, RebuildingGivesTheSameTables) {
  int16_t opening[PIECE_SQUARE_SIZE], endgame[PIECE_SQUARE_SIZE];
  std::copy(PieceSquareOpening, PieceSquareOpening + PIECE_SQUARE_SIZE, opening);
  std::copy(PieceSquareEndgame, PieceSquareEndgame + PIECE_SQUARE_SIZE, endgame);
  InitPieceSquareTables();
  EXPECT_TRUE(std::equal(opening, opening + PIECE_SQUARE_SIZE, PieceSquareOpening));
  EXPECT_TRUE(std::equal(endgame, endgame + PIECE_SQUARE_SIZE, PieceSquareEndgame));
}

// Mirror-image placements cancel: Black adds its entries, White subtracts.
TEST(PieceSquareTables, ColourMirroredPositionsSumToZero) {
  // Each position is its own colour mirror: Black's men stand on White's squares with the rank
  // flipped.
  const char *fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1bq1rk1/pp2ppbp/2np1np1/8/8/2NP1NP1/PP2PPBP/R1BQ1RK1 w - - 0 1",
      "4k3/1n4p1/8/8/8/8/1N4P1/4K3 b - - 0 1",
  };
  for (const char *fen : fens) {
    // The check relies on LoadFen leaving PieceSquareSum filled for the loaded position.
    LoadFen(fen);
    EXPECT_EQ(PieceSquareSum[0], 0) << fen;
    EXPECT_EQ(PieceSquareSum[1], 0) << fen;
  }
  // NewGame restores the start state so later tests do not inherit the last FEN.
  NewGame();
}

} // namespace
