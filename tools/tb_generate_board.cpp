// tb-generate: materials, board geometry, attacks and the canonical
// numbering of positions.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/tb_generate.h"

namespace tbgen {

namespace {

// Attack sets per square, filled by InitGeometry; PawnAttack[c][s] holds the squares a pawn of
// colour c on s attacks.
uint64_t KingMask[64], KnightMask[64], PawnAttack[2][64];
// BetweenMask[a][b] holds the squares strictly between a and b when they share a line, and is
// empty otherwise.
uint64_t BetweenMask[64][64];
int LineKind[64][64];  // 0 none, 1 rank or file, 2 diagonal
// These are the ten squares of the a1-d1-d4 triangle; TriangleIndex maps each back to its place
// here and holds -1 for every other square.
const int TRIANGLE[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
int TriangleIndex[64];

inline uint64_t Bit(int s) { return uint64_t(1) << s; }
inline int FileOf(int s) { return s & 7; }
inline int RankOf(int s) { return s >> 3; }
// Reflects in the a1-h8 diagonal by exchanging file and rank, so 17 (b3) becomes 10 (c2).
inline int Transpose(int s) { return 8 * FileOf(s) + RankOf(s); }

int PieceOfLetter(char c) {
  for (int p = KING; p <= PAWN; p++)
    if (PIECE_LETTERS[p] == c) return p;
  fprintf(stderr, "tb-generate: unknown piece letter '%c'\n", c);
  exit(2);
}

// Like men (same colour and piece) stand next to each other: ascending squares.
void SortLikeMen(const Material &m, int *sq) {
  // Only neighbouring like men are swapped, so colours and pieces stay put; n passes are enough
  // for this bubble sort.
  for (int pass = 0; pass < m.n; pass++)
    for (int i = 1; i < m.n; i++)
      if (m.colour[i] == m.colour[i - 1] && m.piece[i] == m.piece[i - 1] && sq[i] < sq[i - 1])
        std::swap(sq[i], sq[i - 1]);
}

uint32_t Encode(const Material &m, const int *sq) {
  // The first field assumes the white king is already on files a-d (0-31) or in the triangle
  // (0-9), as StateOf arranges. Every other man adds six bits: sq {9, 60, 0} in a pawnless table
  // gives 4, then 316, then 20224.
  uint32_t id = uint32_t(m.pawns ? FileOf(sq[0]) + 4 * RankOf(sq[0]) : TriangleIndex[sq[0]]);
  for (int i = 1; i < m.n; i++) id = id * 64 + uint32_t(sq[i]);
  return id;
}

} // namespace

// Must run before Attacks, InCheck, Valid and StateOf, which read the tables it fills.
void InitGeometry() {
  for (int i = 0; i < 64; i++) TriangleIndex[i] = -1;
  for (int i = 0; i < 10; i++) TriangleIndex[TRIANGLE[i]] = i;
  for (int a = 0; a < 64; a++) {
    KingMask[a] = KnightMask[a] = PawnAttack[0][a] = PawnAttack[1][a] = 0;
    for (int b = 0; b < 64; b++) {
      const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
      const int adf = std::abs(df), adr = std::abs(dr);
      if (a != b && adf <= 1 && adr <= 1) KingMask[a] |= Bit(b);
      // A sum of squares of 5 arises only from steps (1,2) and (2,1).
      if (adf * adf + adr * adr == 5) KnightMask[a] |= Bit(b);
      if (adf == 1 && dr == 1) PawnAttack[WHITE_SIDE][a] |= Bit(b);
      if (adf == 1 && dr == -1) PawnAttack[BLACK_SIDE][a] |= Bit(b);
      LineKind[a][b] = a == b ? 0 : (df == 0 || dr == 0) ? 1 : adf == adr ? 2 : 0;
      BetweenMask[a][b] = 0;
      if (LineKind[a][b] != 0) {
        // The step is -1, 0 or 1 per axis; the walk stops before b, so neither end square is
        // marked.
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(b) || r != RankOf(b); f += sf, r += sr)
          BetweenMask[a][b] |= Bit(8 * r + f);
      }
    }
  }
}

Material MakeMaterial(const std::string &name) {
  std::vector<PlacedMan> men;
  int colour = -1;
  for (char c : name) {
    const int p = PieceOfLetter(c);
    // Each 'k' opens the next colour: "kkr" gives White a bare king and Black a king and rook.
    if (p == KING) colour++;
    if (colour < 0 || colour > 1) {
      fprintf(stderr, "tb-generate: bad table name %s\n", name.c_str());
      exit(2);
    }
    men.push_back({colour, p, 0});
  }
  // A colour other than 1 means the name did not hold exactly two kings.
  if (colour != 1 || men.size() > size_t(MAX_MEN)) {
    fprintf(stderr, "tb-generate: bad table name %s (two kings, at most %d men)\n", name.c_str(), MAX_MEN);
    exit(2);
  }
  int squares[MAX_MEN];
  return MaterialOf(men, squares);
}

std::string ReversedName(const std::string &name) {
  // The search for the second king starts at 1: for "kqkr", second is 2, giving "kr" + "kq".
  const size_t second = name.find('k', 1);
  return name.substr(second) + name.substr(0, second);
}

Material MaterialOf(std::vector<PlacedMan> men, int *squares) {
  // Kings first, then White's men, then Black's, each in name order.
  std::stable_sort(men.begin(), men.end(), [](const PlacedMan &a, const PlacedMan &b) {
    const int ka = a.piece == KING ? 0 : 1, kb = b.piece == KING ? 0 : 1;
    if (ka != kb) return ka < kb;
    if (a.colour != b.colour) return a.colour < b.colour;
    return a.piece < b.piece;
  });
  Material m;
  m.n = int(men.size());
  bool pawn[2] = {false, false};
  for (int i = 0; i < m.n; i++) {
    m.colour[i] = men[i].colour;
    m.piece[i] = men[i].piece;
    squares[i] = men[i].square;
    if (men[i].piece == PAWN) pawn[men[i].colour] = true;
  }
  m.pawns = pawn[0] || pawn[1];
  m.pawnsBothSides = pawn[0] && pawn[1];
  m.name = "k";
  for (int c = 0; c < 2; c++) {
    if (c == 1) m.name += 'k';
    // Starts at 2 because indices 0 and 1 are the white and black kings after the sort.
    for (int i = 2; i < m.n; i++)
      if (m.colour[i] == c) m.name += PIECE_LETTERS[m.piece[i]];
  }
  return m;
}

bool Attacks(const Material &m, const int *sq, int colour, int target) {
  uint64_t occupied = 0;
  for (int i = 0; i < m.n; i++) occupied |= Bit(sq[i]);
  for (int i = 0; i < m.n; i++) {
    if (m.colour[i] != colour) continue;
    const int s = sq[i];
    switch (m.piece[i]) {
      case KING: if (KingMask[s] & Bit(target)) return true; break;
      case KNIGHT: if (KnightMask[s] & Bit(target)) return true; break;
      case PAWN: if (PawnAttack[colour][s] & Bit(target)) return true; break;
      default: {
        const int line = LineKind[s][target];
        const bool moves = m.piece[i] == QUEEN || (m.piece[i] == ROOK ? line == 1 : line == 2);
        // The target's own occupant is not in BetweenMask, so a man standing on the target does
        // not block the attack.
        if (line != 0 && moves && !(BetweenMask[s][target] & occupied)) return true;
      }
    }
  }
  return false;
}

// sq[colour] is that side's king, because the white king sits at index 0 and the black king at 1.
bool InCheck(const Material &m, const int *sq, int colour) { return Attacks(m, sq, colour ^ 1, sq[colour]); }

bool Valid(const Material &m, const int *sq, int side) {
  for (int i = 0; i < m.n; i++) {
    // Squares below 8 or above 55 are the first and last ranks.
    if (m.piece[i] == PAWN && (sq[i] < 8 || sq[i] > 55)) return false;
    for (int j = 0; j < i; j++)
      if (sq[i] == sq[j]) return false;
  }
  // The side that has just moved may not be left in check.
  return !InCheck(m, sq, side ^ 1);
}

uint32_t StateCount(const Material &m) {
  // 32 counts files a-d times 8 ranks; for example kqkr gives 10 * 64^3 = 2621440.
  uint32_t count = m.pawns ? 32 : 10;
  for (int i = 1; i < m.n; i++) count *= 64;
  return count;
}

uint32_t StateOf(const Material &m, const int *sq) {
  int t[MAX_MEN] = {};
  if (m.pawns) {
    // XOR with 7 mirrors the file, h becomes a; mirroring can reorder like men, hence the sort.
    const int mirror = FileOf(sq[0]) > 3 ? 7 : 0;
    for (int i = 0; i < m.n; i++) t[i] = sq[i] ^ mirror;
    SortLikeMen(m, t);
    return Encode(m, t);
  }
  // The white king into a1-d4, then into the triangle; on the diagonal both
  // orientations are tried and the smaller number taken.
  const int q = (FileOf(sq[0]) > 3 ? 7 : 0) | (RankOf(sq[0]) > 3 ? 56 : 0);
  for (int i = 0; i < m.n; i++) t[i] = sq[i] ^ q;
  const int k = t[0];
  uint32_t best = UINT32_MAX;
  for (int transposed = 0; transposed < 2; transposed++) {
    int u[MAX_MEN] = {};
    for (int i = 0; i < m.n; i++) u[i] = transposed ? Transpose(t[i]) : t[i];
    if (TriangleIndex[u[0]] < 0) continue;
    SortLikeMen(m, u);
    best = std::min(best, Encode(m, u));
    // Off the diagonal only one orientation puts the king in the triangle: c1 stops at once, while
    // b3 fails and is transposed to c2.
    if (FileOf(k) != RankOf(k)) break;
  }
  return best;
}

// Inverts Encode by taking six bits per man from the last man back. Any state gives squares
// without checks; Run drops those whose StateOf differs.
void SquaresOf(const Material &m, uint32_t state, int *sq) {
  for (int i = m.n - 1; i >= 1; i--) {
    sq[i] = int(state % 64);
    state /= 64;
  }
  sq[0] = m.pawns ? int(state % 4 + 8 * (state / 4)) : TRIANGLE[state];
}

} // namespace tbgen
