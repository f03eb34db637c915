// Start-up tables of the board: masks, geometry, line attacks and the
// per-step x-ray and pin tests, against worked examples and naive board walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"

namespace {

// Square index is file plus eight times rank, so a1 is 0, h1 is 7, a8 is 56 and h8 is 63; only the
// first two characters are read and nothing is checked.
int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

uint64_t Bit(int s) { return uint64_t(1) << s; }

// "e4" one square, "a3:f8" the rectangle with those corners; space-separated.
uint64_t Squares(const std::string &text) {
  // Each range is filled rank by rank from the first corner's rank and file up to the second's, so
  // the first corner must be the lower-left one: "d5:f8" gives three files by four ranks, twelve
  // squares, while "f8:d5" gives none. An empty text gives the empty set.
  uint64_t set = 0;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      at++;
      continue;
    }
    int a = Sq(text.c_str() + at);
    int b = a;
    // Skips the two characters of the square name; the range branch below skips the colon and the
    // second name as well.
    at += 2;
    if (at < text.size() && text[at] == ':') {
      b = Sq(text.c_str() + at + 1);
      at += 3;
    }
    for (int r = RankOf(a); r <= RankOf(b); r++)
      for (int f = FileOf(a); f <= FileOf(b); f++) set |= Bit(8 * r + f);
  }
  return set;
}

// Squares come out in ascending index order, so two sets give equal text exactly when they are
// equal, and a failed comparison prints readable square names instead of a 64-bit number.
std::string Names(uint64_t set) {
  std::string text;
  for (int s = 0; s < 64; s++)
    if (set >> s & 1) {
      if (!text.empty()) text += ' ';
      text += char('a' + FileOf(s));
      text += char('1' + RankOf(s));
    }
  return text;
}

// The eight line steps with their file and rank movement.
struct Step {
  // The delta is always file + 8 * rank, for example {9, 1, 1} steps one file right and one rank
  // up; entries are sorted by delta.
  int delta, file, rank;
};
const Step STEPS[8] = {{-9, -1, -1}, {-8, 0, -1}, {-7, 1, -1}, {-1, -1, 0},
                       {1, 1, 0},    {7, -1, 1},  {8, 0, 1},   {9, 1, 1}};

bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Squares from s along (df, dr) up to and including the first occupied one.
uint64_t Walk(int s, int df, int dr, uint64_t occupied) {
  // Steps by file and rank rather than by delta, so a ray stops at the board edge instead of
  // wrapping from the h-file to the a-file. With no occupied squares it runs to the edge, which
  // the Rays test relies on.
  uint64_t set = 0;
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; OnBoard(f, r); f += df, r += dr) {
    set |= Bit(8 * r + f);
    if (occupied >> (8 * r + f) & 1) break;
  }
  return set;
}

// First occupied square from s along (df, dr), or -1.
int FirstMan(int s, int df, int dr, uint64_t occupied) {
  // Returns only occupied squares, which is what lets the callers below pass the result to
  // ColourOn and SliderOfLine.
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; OnBoard(f, r); f += df, r += dr)
    if (occupied >> (8 * r + f) & 1) return 8 * r + f;
  return -1;
}

uint64_t AllMen() { return Occupied[WHITE] | Occupied[BLACK]; }

// Any square not in Occupied[BLACK] counts as white, empty ones included; callers only pass
// squares already known to be occupied.
int ColourOn(int s) { return Occupied[BLACK] >> s & 1 ? BLACK : WHITE; }

bool StraightStep(int d) { return d == 1 || d == -1 || d == 8 || d == -8; }

// Colour plays no part, only the piece code on s: rook or queen for a straight step, bishop or
// queen for a diagonal one.
bool SliderOfLine(int s, int d) {
  int code = Board[s];
  return StraightStep(d) ? code == ROOK || code == QUEEN : code == BISHOP || code == QUEEN;
}

// Positions built from nothing; the initial position comes back afterwards.
class BoardTablesPosition : public ::testing::Test {
 protected:
  // Every test begins on an empty board; TearDown restores the initial position so tests run
  // afterwards do not see these men.
  void SetUp() override { ClearBoard(); }
  void TearDown() override { NewGame(); }

  struct Man {
    const char *square;
    int colour, code;
  };
  // Adds men to whatever is already on the board, so repeated calls build up one position unless
  // ClearBoard runs in between.
  static void Place(std::initializer_list<Man> men) {
    for (const Man &m : men) PutPiece(Sq(m.square), m.colour, m.code);
  }

  // One king per colour and up to 30 further men on random squares.
  static void PlaceRandomMen(std::mt19937_64 &random) {
    // KING is left out so that the two kings placed first are the only ones.
    static const int KINDS[5] = {KNIGHT, PAWN, ROOK, BISHOP, QUEEN};
    ClearBoard();
    int squares[64];
    for (int s = 0; s < 64; s++) squares[s] = s;
    // Shuffling all 64 squares and taking them in order keeps every man on a square of its own.
    std::shuffle(squares, squares + 64, random);
    // Between 2 and 32 men: the two kings plus 0 to 30 others.
    int men = 2 + int(random() % 31);
    for (int i = 0; i < men; i++) {
      // The first two men get colours 0 and 1 and the king code, so each side has one king; pawns
      // may land on any rank.
      int colour = i < 2 ? i : int(random() % 2);
      int code = i < 2 ? KING : KINDS[random() % 5];
      PutPiece(squares[i], colour, code);
    }
  }
};

// ---------------------------------------------------------------- LinePattern

TEST(BoardTablesLinePattern, RowsOfTheNumbering) {
  // occ is an 8-bit occupancy of one line and numbers holds the expected pattern number for each
  // slider position p on it.
  struct Row {
    int occ;
    uint8_t numbers[8];
  };
  const Row rows[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7}},
                      {2, {8, 1, 9, 10, 11, 12, 13, 14}},
                      {255, {8, 16, 29, 39, 52, 69, 45, 59}}};
  for (const Row &row : rows)
    for (int p = 0; p < 8; p++) EXPECT_EQ(LinePattern[row.occ][p], row.numbers[p]) << row.occ << " " << p;
}

TEST(BoardTablesLinePattern, SliderBitDoesNotMatter) {
  // Flipping the bit of the slider's own position p must not change the number, so the pattern
  // depends only on the other seven squares.
  for (int occ = 0; occ < 256; occ++)
    for (int p = 0; p < 8; p++) ASSERT_EQ(LinePattern[occ][p], LinePattern[occ ^ (1 << p)][p]);
}

// ------------------------------------------------------------------ Geometry

TEST(BoardTablesGeometry, DirectionExamples) {
  // Direction[a][b] is the step that leads from b to a: a1 from b1 is -1, and h8 from a1 is +9.
  // Pairs on no common line, such as a1 and b3, a square with itself, and h1 with a2, whose
  // indices differ by one across the board edge, all give 0.
  struct Case {
    const char *a, *b;
    int direction;
  };
  const Case cases[] = {{"a1", "b1", -1}, {"b1", "a1", 1},  {"a1", "b3", 0},  {"h8", "a1", 9},
                        {"a1", "h8", -9}, {"a8", "h1", 7},  {"h1", "a8", -7}, {"e8", "e1", 8},
                        {"e1", "e8", -8}, {"e4", "e4", 0},  {"a1", "a1", 0},  {"h1", "a2", 0}};
  for (const Case &c : cases) EXPECT_EQ(Direction[Sq(c.a)][Sq(c.b)], c.direction) << c.a << " " << c.b;
}

// Between[a][b] holds the squares from a up to but not including b, and StrictlyBetween leaves out
// both ends; for neighbours a1 and b1 that is "a1" and nothing.
TEST(BoardTablesGeometry, BetweenExamples) {
  struct Case {
    const char *a, *b, *between, *strictly;
  };
  const Case cases[] = {
      {"a1", "h8", "a1 b2 c3 d4 e5 f6 g7", "b2 c3 d4 e5 f6 g7"},
      {"h8", "a1", "b2 c3 d4 e5 f6 g7 h8", "b2 c3 d4 e5 f6 g7"},
      {"a1", "b3", "", ""},
      {"a1", "b1", "a1", ""},
      {"e4", "e4", "", ""},
      {"h1", "a8", "b7 c6 d5 e4 f3 g2 h1", "b7 c6 d5 e4 f3 g2"},
      {"a2", "h1", "", ""},  // no common line across the file edge
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Names(Between[Sq(c.a)][Sq(c.b)]), Names(Squares(c.between))) << c.a << " " << c.b;
    EXPECT_EQ(Names(StrictlyBetween[Sq(c.a)][Sq(c.b)]), Names(Squares(c.strictly))) << c.a << " " << c.b;
  }
}

// Every pair against a geometry written from the file and rank differences.
TEST(BoardTablesGeometry, AllPairsMatchNaiveLines) {
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      // Signs of the file and rank differences give the unit step from b toward a; for a = h8 and
      // b = a1, dx = dy = 7 and the expected direction is 1 + 8 = 9.
      int dx = FileOf(a) - FileOf(b), dy = RankOf(a) - RankOf(b);
      int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
      bool line = a != b && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
      int expected = line ? sx + 8 * sy : 0;
      ASSERT_EQ(Direction[a][b], expected) << a << " " << b;
      uint64_t strictly = 0;
      if (line)
        for (int f = FileOf(b) + sx, r = RankOf(b) + sy; 8 * r + f != a; f += sx, r += sy) strictly |= Bit(8 * r + f);
      ASSERT_EQ(StrictlyBetween[a][b], strictly) << a << " " << b;
      // Between is the strict set plus a itself, and stays empty for pairs on no common line.
      ASSERT_EQ(Between[a][b], line ? strictly | Bit(a) : 0) << a << " " << b;
      // Distance is the king distance, the larger of the file and rank differences.
      ASSERT_EQ(Distance[a][b], std::max(std::abs(dx), std::abs(dy)));
    }
}

TEST(BoardTablesGeometry, RaysWalkToTheEdge) {
  for (int s = 0; s < 64; s++) {
    // Rays is indexed by the signed delta, and each of the eight line steps must match a walk to
    // the edge of an empty board.
    for (const Step &step : STEPS) ASSERT_EQ(Rays[step.delta][s], Walk(s, step.file, step.rank, 0)) << s;
    // Every other delta from -6 to 6, zero included, must give an empty ray; only ±1 among these
    // are line steps.
    for (int d = -6; d <= 6; d++)
      if (d < -1 || d > 1 || d == 0) {
        ASSERT_EQ(Rays[d][s], 0u) << d;
      }
  }
}

// Move counts on an empty board that every chess programmer knows.
TEST(BoardTablesGeometry, EmptyBoardMoveTotals) {
  struct Total {
    const char *name;
    const uint64_t *table;
    int total;
  };
  // Totals follow from counting: a rook sees 14 squares from any square, 64 × 14 = 896. A pawn
  // attacks from its 56 squares that have a rank ahead, one square on each edge file and two on
  // the others, so 7 × (2 + 6 × 2) = 98 for each colour.
  const Total totals[] = {{"king", KingAttacks, 420},         {"knight", KnightAttacks, 336},
                          {"rook", RookLines, 896},           {"bishop", BishopLines, 560},
                          {"white pawn", PawnAttacks[WHITE], 98}, {"black pawn", PawnAttacks[BLACK], 98}};
  for (const Total &t : totals) {
    int sum = 0;
    // Sums the squares of each of the 64 entries in the table.
    for (int s = 0; s < 64; s++) sum += PopCount64(t.table[s]);
    EXPECT_EQ(sum, t.total) << t.name;
  }
}

// ------------------------------------------------------------ Fixed masks

TEST(BoardTablesMasks, Examples) {
  struct Case {
    const char *name;
    uint64_t value;
    const char *squares;
  };
  // Each row names the table entry for the failure message, its value and the squares expected in
  // it; empty texts mark entries that must be empty, such as a pawn already on its last rank.
  const Case cases[] = {
      {"KingAttacks[a1]", KingAttacks[Sq("a1")], "b1 a2 b2"},
      {"KnightAttacks[g1]", KnightAttacks[Sq("g1")], "e2 f3 h3"},
      {"PawnAttacks[WHITE][a2]", PawnAttacks[WHITE][Sq("a2")], "b3"},
      {"PawnAttacks[WHITE][e1]", PawnAttacks[WHITE][Sq("e1")], "d2 f2"},
      {"PawnAttacks[WHITE][e8]", PawnAttacks[WHITE][Sq("e8")], ""},
      {"PawnAttacks[BLACK][h7]", PawnAttacks[BLACK][Sq("h7")], "g6"},
      {"RookLines[a1]", RookLines[Sq("a1")], "b1:h1 a2:a8"},
      {"BishopLines[b1]", BishopLines[Sq("b1")], "a2 c2 d3 e4 f5 g6 h7"},
      {"PassedPawnMask[WHITE][e4]", PassedPawnMask[WHITE][Sq("e4")], "d5:f8"},
      {"PassedPawnMask[BLACK][a2]", PassedPawnMask[BLACK][Sq("a2")], "a1:b1"},
      {"PassedPawnMask[WHITE][h8]", PassedPawnMask[WHITE][Sq("h8")], ""},
      {"InnerRank7", InnerRank7, "b7:g7"},
      {"InnerRank2", InnerRank2, "b2:g2"},
      {"SetMask[e4]", SetMask[Sq("e4")], "e4"},
      {"ClearMask[h8]", ClearMask[Sq("h8")], "a1:h7 a8:g8"},
      {"NotFileMask[a]", NotFileMask[0], "b1:h8"},
      {"FilesOfSet[0b10000001]", FilesOfSet[0x81], "a1:a8 h1:h8"},
      {"FileBelow[c4]", FileBelow[Sq("c4")], "c1:c3"},
      {"FileAbove[c4]", FileAbove[Sq("c4")], "c5:c8"},
      {"FileAbove[c8]", FileAbove[Sq("c8")], ""},
      {"RanksBelow[c3]", RanksBelow[Sq("c3")], "a1:h2"},
      {"RanksAbove[c6]", RanksAbove[Sq("c6")], "a7:h8"},
      {"AdjacentFiles[a5]", AdjacentFiles[Sq("a5")], "b1:b8"},
      {"AdjacentFiles[e5]", AdjacentFiles[Sq("e5")], "d1:d8 f1:f8"},
      {"SquaresAhead[h4]", SquaresAhead[Sq("h4")], "g5:h5"},
      {"SquaresAhead[d8]", SquaresAhead[Sq("d8")], ""},
      {"SquaresBehind[d4]", SquaresBehind[Sq("d4")], "c3:e3"},
      {"SquaresBehind[d1]", SquaresBehind[Sq("d1")], ""},
      {"PawnNeighbourAhead[d2]", PawnNeighbourAhead[Sq("d2")], "c2 e2 c3 e3"},
      {"PawnNeighbourAhead[d7]", PawnNeighbourAhead[Sq("d7")], "c7 e7"},
      {"PawnNeighbourAhead[d1]", PawnNeighbourAhead[Sq("d1")], ""},
      {"PawnNeighbourBehind[a2]", PawnNeighbourBehind[Sq("a2")], "b2"},
      {"PawnNeighbourBehind[h5]", PawnNeighbourBehind[Sq("h5")], "g5 g4"},
      {"PawnNeighbourBehind[h8]", PawnNeighbourBehind[Sq("h8")], ""},
      {"DarkSquares&rank1", DarkSquares & Squares("a1:h1"), "a1 c1 e1 g1"},
      {"LightSquares&rank8", LightSquares & Squares("a8:h8"), "a8 c8 e8 g8"},
      {"CornerMasks[0]", CornerMasks[0], "a2"},
      {"CornerMasks[2]", CornerMasks[2], "a1 b1 a2"},
      {"CornerMasks[5]", CornerMasks[5], "g1 h1 h2"},
      {"CornerMasks[7]", CornerMasks[7], "a7 a8"},
      {"CornerMasks[9]", CornerMasks[9], "h7"},
      {"CornerMasks[11]", CornerMasks[11], "g8 h8 h7"},
  };
  for (const Case &c : cases) EXPECT_EQ(Names(c.value), Names(Squares(c.squares))) << c.name;
  // Dark and light squares together cover all 64 squares and never overlap.
  EXPECT_EQ(DarkSquares | LightSquares, ~uint64_t(0));
  EXPECT_EQ(DarkSquares & LightSquares, 0u);
  // h8 is dark, like a1 on the same long diagonal.
  EXPECT_TRUE(DarkSquares >> Sq("h8") & 1);
}

TEST(BoardTablesMasks, ByteTables) {
  // An empty byte has no lowest or highest bit, so both tables give 8, one past the bit positions
  // 0 to 7.
  EXPECT_EQ(LowBit8[0], 8);
  EXPECT_EQ(HighBit8[0], 8);
  // The gap counts the empty bits between two set bits: 0b10010001 has three between bits 0 and 4
  // and two between bits 4 and 7, so 3. A single bit, no bits or a full byte give 0.
  EXPECT_EQ(LargestGap8[0b10010001], 3);
  EXPECT_EQ(LargestGap8[0b00010000], 0);
  EXPECT_EQ(LargestGap8[0], 0);
  EXPECT_EQ(LargestGap8[0b10000001], 6);
  EXPECT_EQ(LargestGap8[0b11111111], 0);
  // Starts at 1 because the entry for zero is the value 8 checked above, which the 64-bit
  // functions are not compared on.
  for (int byte = 1; byte < 256; byte++) {
    ASSERT_EQ(PopCount8[byte], PopCount64(uint64_t(byte)));
    ASSERT_EQ(LowBit8[byte], LowestBit(uint64_t(byte)));
    ASSERT_EQ(HighBit8[byte], HighestBit(uint64_t(byte)));
  }
}

TEST(BoardTablesMasks, CaseFold) {
  EXPECT_EQ(CaseFold[int('Q')], 'q');
  EXPECT_EQ(CaseFold[int('A')], 'a');
  EXPECT_EQ(CaseFold[int('Z')], 'z');
  // Only the uppercase letters change; every other byte value, lowercase letters included, maps to
  // itself.
  for (int c = 0; c < 256; c++)
    if (c < 'A' || c > 'Z') {
      ASSERT_EQ(CaseFold[c], c) << c;
    }
}

// File bytes: bit 0 is file a.
TEST(BoardTablesMasks, PawnFileRelations) {
  struct Case {
    int own, enemy, table1, table2;
  };
  const Case cases[] = {
      {0x01, 0x00, 1, 1},  // {a} vs nothing
      {0x80, 0x00, 0, 1},  // {h} vs nothing: two terms clipped to one
      {0x81, 0x08, 2, 2},  // {a, h} vs {d}
      {0x81, 0x42, 0, 2},  // {a, h} vs {b, g}
      {0x24, 0x81, 0, 0},  // {c, f} vs {a, h}
      {0x00, 0xFF, 0, 0},  // no own pawns
      {0x00, 0x00, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PawnFileTable1[c.own][c.enemy], c.table1) << c.own << " " << c.enemy;
    EXPECT_EQ(PawnFileTable2[c.own][c.enemy], c.table2) << c.own << " " << c.enemy;
  }
  // Over all 65536 pairs, neither table exceeds 1 when the own byte has exactly one file, nor 2
  // otherwise.
  for (int j = 0; j < 256; j++)
    for (int i = 0; i < 256; i++) {
      ASSERT_LE(PawnFileTable1[j][i], PopCount8[j] == 1 ? 1 : 2);
      ASSERT_LE(PawnFileTable2[j][i], PopCount8[j] == 1 ? 1 : 2);
    }
}

TEST(BoardTablesMasks, SquareOfThePawn) {
  struct Case {
    int colour, variant;
    const char *pawn, *squares;
  };
  // Variant 1 of a square reaches one rank and file further than variant 0: a white a2 pawn gives
  // a3:f8 against a2:g8. Masks are clipped at the board edge, so e7 gives only d7:f8. A pawn on
  // its colour's first or last rank gives an empty mask.
  const Case cases[] = {
      {WHITE, 0, "a2", "a3:f8"}, {WHITE, 1, "a2", "a2:g8"}, {BLACK, 0, "a7", "a1:f6"},
      {WHITE, 0, "e7", "d7:f8"}, {WHITE, 1, "e7", "c6:g8"}, {BLACK, 1, "h2", "f1:h3"},
      {WHITE, 0, "d3", "a3:h8"}, {BLACK, 0, "d2", "c1:e2"},
      {WHITE, 0, "e1", ""},      {WHITE, 1, "e8", ""},      {BLACK, 0, "e8", ""}, {BLACK, 1, "e1", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Names(PawnRaceMasks[c.colour][c.variant][Sq(c.pawn)]), Names(Squares(c.squares)))
        << c.colour << " " << c.variant << " " << c.pawn;
}

TEST(BoardTablesMasks, EdgeOppositionPatterns) {
  struct Case {
    const char *king, *flipped;
  };
  const Case cases[] = {{"a1", "h6 g6 f7 f8"}, {"b1", "g6"},        {"h1", "a6 b6 c7 c8"},
                        {"a8", "h3 g3 f2 f1"}, {"h8", "a3 b3 c2 c1"}, {"e8", "d3"},
                        {"a4", "f5"},          {"h5", "c4"},          {"e4", ""},
                        {"b2", ""}};
  // Inner squares such as e4 and b2 have no pattern.
  for (const Case &c : cases) EXPECT_EQ(Names(PatternMasks[Sq(c.king)]), Names(Squares(c.flipped))) << c.king;
  int edge = 0;
  for (int s = 0; s < 64; s++) edge += PatternMasks[s] != 0;
  // 28 squares with a pattern, the same as the number of edge squares on the board.
  EXPECT_EQ(edge, 28);
}

// ------------------------------------------------------------- Line attacks

TEST_F(BoardTablesPosition, RookAndBishopExamples) {
  Place({{"d4", WHITE, ROOK}});
  // With only the rook on the board, the set holds the whole rank except d4 itself.
  EXPECT_EQ(Names(RankSet(Sq("d4"))), Names(Squares("a4:c4 e4:h4")));
  // Added to the rook already on d4; each set stops at the first man on each side and includes
  // that man's square, whatever its colour.
  Place({{"b4", BLACK, PAWN}, {"f4", WHITE, KNIGHT}});
  EXPECT_EQ(Names(RankSet(Sq("d4"))), Names(Squares("b4 c4 e4 f4")));
  EXPECT_EQ(Names(FileSet(Sq("d4"))), Names(Squares("d1:d3 d5:d8")));

  // Needed because Place adds to the board rather than replacing it.
  ClearBoard();
  Place({{"h1", WHITE, BISHOP}, {"a1", BLACK, BISHOP}});
  EXPECT_EQ(Names(AntiDiagSet(Sq("h1"))), Names(Squares("g2 f3 e4 d5 c6 b7 a8")));
  EXPECT_EQ(Names(BishopAttackSet(Sq("h1"))), Names(Squares("g2 f3 e4 d5 c6 b7 a8")));
  EXPECT_EQ(Names(DiagSet(Sq("a1"))), Names(Squares("b2 c3 d4 e5 f6 g7 h8")));
  // Only a1 lies on a1's anti-diagonal, so the set is empty.
  EXPECT_EQ(AntiDiagSet(Sq("a1")), 0u);  // the one-square diagonal
  EXPECT_EQ(Names(QueenAttackSet(Sq("a1"))), Names(Squares("b1:g1 h1 a2:a8 b2 c3 d4 e5 f6 g7 h8")));
}

// Every square of random positions against a walk over the occupied squares.
TEST_F(BoardTablesPosition, LookupsMatchWalksOnRandomBoards) {
  // A fixed seed makes any failing round the same on every run.
  std::mt19937_64 random(20240611);
  for (int round = 0; round < 1500; round++) {
    PlaceRandomMen(random);
    uint64_t men = AllMen();
    for (int s = 0; s < 64; s++) {
      // Each line is the union of the walks in its two opposite directions, stopping at the first
      // man in each.
      uint64_t rank = Walk(s, -1, 0, men) | Walk(s, 1, 0, men);
      uint64_t file = Walk(s, 0, -1, men) | Walk(s, 0, 1, men);
      uint64_t anti = Walk(s, -1, 1, men) | Walk(s, 1, -1, men);
      uint64_t diag = Walk(s, 1, 1, men) | Walk(s, -1, -1, men);
      // Every square is checked, empty ones included, with the board's current men as blockers.
      ASSERT_EQ(RankSet(s), rank) << round << " " << s;
      ASSERT_EQ(FileSet(s), file) << round << " " << s;
      ASSERT_EQ(AntiDiagSet(s), anti) << round << " " << s;
      ASSERT_EQ(DiagSet(s), diag) << round << " " << s;
      ASSERT_EQ(RookAttackSet(s), rank | file);
      ASSERT_EQ(BishopAttackSet(s), anti | diag);
      ASSERT_EQ(QueenAttackSet(s), rank | file | anti | diag);
    }
  }
}

// ------------------------------------------------------- Direction functions

TEST_F(BoardTablesPosition, TablesHoldOnlyTheLineSteps) {
  for (int d = -9; d <= 9; d++) {
    // True for 0, ±1, ±7, ±8 and ±9, the only deltas from -9 to 9 that get an entry.
    bool line = d == 0 || (d >= -1 && d <= 1) || d <= -7 || d >= 7;
    EXPECT_EQ(SliderBehindFn[d] != nullptr, line) << d;
    // LineExposesKingFn has no entry for delta 0, unlike SliderBehindFn.
    for (int c = WHITE; c <= BLACK; c++) EXPECT_EQ(LineExposesKingFn[c][d] != nullptr, line && d != 0) << d;
  }
  NewGame();
  // On the full initial position the zero-step entry still gives nothing for any square.
  for (int s = 0; s < 64; s++) EXPECT_EQ(SliderBehindFn[0](s), 0u);
}

TEST_F(BoardTablesPosition, SliderBehindExamples) {
  struct Case {
    std::vector<Man> men;
    const char *expected;
  };
  // Behind a5 for step -8 means upward toward a8. The cases show a blocker on a7 hiding the rook,
  // a bishop not counting on a file, a slider of the same colour counting, and a rook below on a1
  // lying in front of the step.
  const Case cases[] = {
      {{{"a5", WHITE, ROOK}, {"a8", BLACK, ROOK}}, "a8"},
      {{{"a5", WHITE, ROOK}, {"a8", BLACK, ROOK}, {"a7", BLACK, KNIGHT}}, ""},
      {{{"a5", WHITE, ROOK}, {"a8", BLACK, BISHOP}}, ""},
      {{{"a5", WHITE, ROOK}, {"a8", WHITE, QUEEN}}, "a8"},
      {{{"a5", WHITE, ROOK}, {"a1", BLACK, ROOK}}, ""},  // in front, not behind
  };
  for (const Case &c : cases) {
    ClearBoard();
    for (const Man &m : c.men) PutPiece(Sq(m.square), m.colour, m.code);
    EXPECT_EQ(Names(SliderBehindFn[-8](Sq("a5"))), Names(Squares(c.expected))) << c.men.size();
    // Direction[a1][a5] is -8, since a1 is a5 minus 8, so indexing by Direction reaches the same
    // function.
    EXPECT_EQ(SliderBehindFn[-8](Sq("a5")), SliderBehindFn[Direction[Sq("a1")][Sq("a5")]](Sq("a5")));
  }
}

TEST_F(BoardTablesPosition, LineExposesKingExamples) {
  struct Case {
    std::vector<Man> men;
    int colour;
    const char *square;
    std::vector<int> steps;
    int expected;
  };
  // colour is the king's side; the result is 1 when the man on the square stands between that king
  // and an enemy slider of the line, checked for both d and -d. The fourth case shows the colour
  // of the man on the square itself plays no part: a white bishop still shields the black king.
  const Case cases[] = {
      {{{"e1", WHITE, KING}, {"e4", WHITE, KNIGHT}, {"e8", BLACK, QUEEN}, {"a8", BLACK, KING}}, WHITE, "e4", {8, -8}, 1},
      {{{"e1", WHITE, KING}, {"e4", WHITE, KNIGHT}, {"e8", BLACK, BISHOP}, {"a8", BLACK, KING}}, WHITE, "e4", {8, -8}, 0},
      {{{"e1", WHITE, KING}, {"e4", WHITE, KNIGHT}, {"e8", BLACK, QUEEN}, {"e6", BLACK, PAWN}, {"a8", BLACK, KING}},
       WHITE, "e4", {8, -8}, 0},
      {{{"a8", BLACK, KING}, {"b7", WHITE, BISHOP}, {"h1", WHITE, QUEEN}, {"e1", WHITE, KING}}, BLACK, "b7", {7, -7}, 1},
      {{{"a8", BLACK, KING}, {"b7", WHITE, BISHOP}, {"h1", WHITE, ROOK}, {"e1", WHITE, KING}}, BLACK, "b7", {7, -7}, 0},
      // own slider beyond the piece pins nothing
      {{{"a8", BLACK, KING}, {"b7", WHITE, BISHOP}, {"h1", BLACK, QUEEN}, {"e1", WHITE, KING}}, BLACK, "b7", {7, -7}, 0},
      // a rank: king a4, piece c4, enemy rook h4
      {{{"a4", WHITE, KING}, {"c4", BLACK, PAWN}, {"h4", BLACK, ROOK}, {"h8", BLACK, KING}}, WHITE, "c4", {1, -1}, 1},
  };
  for (const Case &c : cases) {
    ClearBoard();
    for (const Man &m : c.men) PutPiece(Sq(m.square), m.colour, m.code);
    for (int d : c.steps) EXPECT_EQ(LineExposesKingFn[c.colour][d](Sq(c.square)), c.expected) << c.square << " " << d;
  }
}

// Both families against scans of the board on random positions.
TEST_F(BoardTablesPosition, FunctionsMatchScansOnRandomBoards) {
  // A different fixed seed gives positions other than those of the lookup test.
  std::mt19937_64 random(77031);
  for (int round = 0; round < 1500; round++) {
    PlaceRandomMen(random);
    uint64_t men = AllMen();
    for (int s = 0; s < 64; s++)
      for (const Step &step : STEPS) {
        int d = step.delta;
        // The first man on the side opposite the step is the one behind s; it counts if it is a
        // slider of that line, whichever its colour.
        int behind = FirstMan(s, -step.file, -step.rank, men);
        uint64_t expected = behind >= 0 && SliderOfLine(behind, d) ? Bit(behind) : 0;
        ASSERT_EQ(SliderBehindFn[d](s), expected) << round << " " << s << " " << d;

        int one = FirstMan(s, step.file, step.rank, men);
        // Both directions from s are scanned once and used for every colour, with the king on
        // either side and the enemy slider on the other.
        int other = behind;
        for (int c = WHITE; c <= BLACK; c++) {
          // t is -1 when the scan found no man, and both lambdas reject that before reading the
          // board.
          auto king = [&](int t) { return t >= 0 && Board[t] == KING && ColourOn(t) == c; };
          auto enemy = [&](int t) { return t >= 0 && ColourOn(t) != c && SliderOfLine(t, d); };
          int exposed = (king(one) && enemy(other)) || (king(other) && enemy(one));
          ASSERT_EQ(LineExposesKingFn[c][d](s), exposed) << round << " " << s << " " << d << " " << c;
        }
      }
  }
}

// The builders give the same tables when run again (no state carried over).
TEST(BoardTablesBuilders, RebuildIsIdentical) {
  // Static arrays keep these large copies off the stack.
  static uint64_t between[64][64];
  static uint8_t fileTable[256][256];
  static uint64_t diag[LINE_PATTERN_COUNT * DIAGONAL_LINES];
  std::memcpy(between, Between, sizeof between);
  std::memcpy(fileTable, PawnFileTable2, sizeof fileTable);
  std::memcpy(diag, DiagAttacks, sizeof diag);
  // Rebuilding writes over the live tables, and every byte must come out as before.
  InitializeBitMasks();
  InitializeBitBoards();
  EXPECT_EQ(std::memcmp(between, Between, sizeof between), 0);
  EXPECT_EQ(std::memcmp(fileTable, PawnFileTable2, sizeof fileTable), 0);
  EXPECT_EQ(std::memcmp(diag, DiagAttacks, sizeof diag), 0);
}

}  // namespace
