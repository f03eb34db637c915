// King shelter: the shelter defects of both wings (kept with the pawn facts,
// since they depend on the pawns alone) and the shelter score of each king.
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

int shelter_penalty[2];

// Base penalty of the king's square, White's view; Black reads 63 - square.
const int ShelterBase[64] = {
    1, 0, 2, 3, 3, 2, 0, 1, // rank 1
    1, 1, 2, 3, 3, 2, 1, 1, // rank 2
    3, 3, 3, 3, 3, 3, 3, 3, // rank 3
    4, 4, 4, 4, 4, 4, 4, 4, // rank 4
    5, 5, 5, 5, 5, 5, 5, 5, // rank 5
    6, 6, 6, 6, 6, 6, 6, 6, // rank 6
    6, 6, 6, 6, 6, 6, 6, 6, // rank 7
    6, 6, 6, 6, 6, 6, 6, 6, // rank 8
};

const int ShelterTable[64] = {
    0,   4,   15,  24,  36,  42,  54,  72,  81,  90,  99,  108, 117, 126, 135, 144,
    148, 152, 156, 160, 164, 168, 172, 175, 180, 180, 180, 180, 180, 180, 180, 180,
    180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180,
    180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180,
};

namespace {

inline uint64_t Bit(int s) { return uint64_t(1) << s; }
inline uint64_t FileMask(int f) { return FilesOfSet[1 << f]; }
inline uint64_t Pawns(int c) { return PieceBitBoards[2 * PAWN + c]; }
inline bool HasQueen(int c) { return PieceBitBoards[2 * QUEEN + c] != 0; }

// Rank index of a colour's second and third ranks.
inline int SecondRank(int c) { return c == WHITE ? 1 : 6; }
inline int ThirdRank(int c) { return c == WHITE ? 2 : 5; }

// Placement value of one shelter file for colour c, by the file's place in
// the wing (first = h or a, middle, third = f or c).
const int PlacementNoneOfColour[3] = {1, 1, 0};
const int PlacementThirdRank[3] = {1, 2, 1};
const int PlacementFurther[3] = {2, 3, 2};

// Shelter defects of both colours on one wing, files in the order given.
void WingDefects(const int files[3], uint8_t *defectsWhite, uint8_t *defectsBlack) {
  int open = 0, missing[2] = {0, 0}, placement[2] = {0, 0};
  for (int i = 0; i < 3; i++) {
    const uint64_t file = FileMask(files[i]);
    const bool empty = !((Pawns(WHITE) | Pawns(BLACK)) & file);
    // the third file counts for a colour only when the first two show a defect
    bool counts[2] = {true, true};
    if (i == 2)
      for (int c = 0; c < 2; c++) counts[c] = open + missing[WHITE] + missing[BLACK] + placement[c] > 0;
    if (empty) {
      open++;
      continue;
    }
    for (int c = 0; c < 2; c++) {
      if (!counts[c]) continue;
      const uint64_t own = Pawns(c) & file;
      if (!own) {
        missing[c]++;
        placement[c] += PlacementNoneOfColour[i];
      } else if (own & Bit(8 * SecondRank(c) + files[i])) {
        // a pawn on its home square
      } else if (own & Bit(8 * ThirdRank(c) + files[i])) {
        placement[c] += PlacementThirdRank[i];
      } else {
        placement[c] += PlacementFurther[i];
      }
    }
  }
  // two neighbouring pawns one step up still form a wall
  for (int c = 0; c < 2; c++) {
    if (placement[c] <= 0) continue;
    const int third = 8 * ThirdRank(c);
    const uint64_t p = Pawns(c);
    const uint64_t pairA = Bit(third + files[2]) | Bit(third + files[1]);
    const uint64_t pairB = Bit(third + files[1]) | Bit(third + files[0]);
    if ((p & pairA) == pairA || (p & pairB) == pairB) placement[c]--;
  }
  for (int c = 0; c < 2; c++) {
    const int v = ShelterOpenFileDefect[open] + ShelterMissingPawnDefect[missing[c]] +
                  (ShelterMissingPawnDefect[missing[c ^ 1]] >> 1) + ShelterPawnDefect[placement[c]];
    const uint8_t byte = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    *(c == WHITE ? defectsWhite : defectsBlack) = byte;
  }
}

// Defect of one file in front of a king of colour c that stayed in the centre.
int CentreFileDefect(int c, int file, int weight) {
  const uint64_t mask = FileMask(file);
  const uint64_t own = Pawns(c) & mask;
  if (!((Pawns(WHITE) | Pawns(BLACK)) & mask)) return weight;
  if (!own) return weight >> 1;
  if (own & Bit(8 * SecondRank(c) + file)) return 0;
  if (own & Bit(8 * ThirdRank(c) + file)) return 1;
  return 2;
}

// Outer, middle, outer defects of the three files centred on middle.
int CentreDefects(int c, int middle) {
  return CentreFileDefect(c, middle - 1, CentreFileOuterDefect) +
         CentreFileDefect(c, middle, CentreFileMiddleDefect) +
         CentreFileDefect(c, middle + 1, CentreFileOuterDefect);
}

// The shelter score of colour c's king; the two public functions are this
// rule for each colour.
int KingShelter(int c) {
  const int o = c ^ 1;
  const int k = KingSquare[c];
  const int f = k & 7;
  const int homeRank = c == WHITE ? 0 : 56;
  const PawnHashEntry &e = LastPawnEntry;
  const int defectsK = c == WHITE ? e.white_defects_k : e.black_defects_k;
  const int defectsQ = c == WHITE ? e.white_defects_q : e.black_defects_q;
  const int rights = c == WHITE ? CastlingFlags & 3 : (CastlingFlags >> 2) & 3;

  // 1. the square itself
  int penalty = ShelterBase[c == WHITE ? k : 63 - k];
  int result = 0;
  if (rights) {
    // 2. still free to castle: the centre files and the wings it may go to
    if (!(PieceBitBoards[2 * QUEEN + c] & Bit(homeRank + 3))) result = -QueenLeftHomePenalty;
    const int g = CentreDefects(c, 4);
    int h = g;
    if ((rights & 2) && defectsQ < h) h = defectsQ;
    if ((rights & 1) && defectsK < h) h = defectsK;
    if (c == BLACK && h < 0) h = 0;
    penalty += (g >> 1) + (h >> 1);
  } else {
    // 3. the wing the king lives on, an intruder on the third rank, the centre
    const int third = c == WHITE ? 16 : 40;
    const int second = c == WHITE ? 8 : 48;
    const bool kingSide = f >= 4;
    const int gFile = kingSide ? 6 : 1, intruderFile = kingSide ? 5 : 2;
    penalty += kingSide ? defectsK : defectsQ;
    const uint64_t intruders = Pawns(o) | PieceBitBoards[2 * BISHOP + o];
    if (!(Pawns(c) & Bit(second + gFile)) && (intruders & Bit(third + intruderFile)) && HasQueen(o))
      penalty += ShelterIntruderDefect;
    if (f == 4 || f == 3) penalty += CentreDefects(c, f) + 1;
  }
  // 4. without the enemy queen the shelter matters less
  if (!HasQueen(o)) penalty = (penalty * ShelterNoQueenScale) >> 8;
  // Weights from a file could push the penalty off the tables it indexes.
  if (penalty < 0) penalty = 0;
  if (penalty > SHELTER_PENALTY_MAX) penalty = SHELTER_PENALTY_MAX;
  // 5-7.
  shelter_penalty[c] = penalty;
  const int factor = EngineSide == o ? AggressivityFactor : CowardiceFactor;
  return result - (factor * ShelterTable[penalty]) / 100;
}

} // namespace

void ComputeShelterDefects() {
  static const int kingWing[3] = {7, 6, 5};
  static const int queenWing[3] = {0, 1, 2};
  PawnHashEntry &e = LastPawnEntry;
  WingDefects(kingWing, &e.white_defects_k, &e.black_defects_k);
  WingDefects(queenWing, &e.white_defects_q, &e.black_defects_q);
}

int WhiteKingShelter() { return KingShelter(WHITE); }

int BlackKingShelter() { return KingShelter(BLACK); }
