// Quiet checking moves: the quiescence search's check stage and the quiet
// stage of futile nodes. Fast and selective: direct checks and the usual
// discovered checks are read off the enemy king's line and knight sets.
#include "board/board.h"
#include "search/search.h"

namespace {

// The enemy king's check sets, computed once per call.
struct CheckSets {
  int side;             // colour giving check
  int king;             // enemy king square
  uint64_t empty;       // empty squares
  uint64_t rankSet;     // rank lookup of the king square
  uint64_t rookSet;     // squares from which a rook or queen would see the king
  uint64_t bishopSet;   // the same for a bishop or queen
  uint64_t knightSet;   // squares from which a knight would attack it
  uint64_t ownRooks;    // own rooks and queens
  uint64_t ownBishops;  // own bishops and queens
  int table;            // history table of the scores
};

inline uint64_t SquareBit(int square) { return uint64_t(1) << square; }
inline uint64_t RankBits(int rank) { return uint64_t(0xFF) << (8 * rank); }

// Pawn geometry seen from the side to move: up is towards its promotion rank.
inline uint64_t ShiftUp(uint64_t set, int side) { return side == WHITE ? set << 8 : set >> 8; }
inline uint64_t ShiftDown(uint64_t set, int side) { return side == WHITE ? set >> 8 : set << 8; }
inline int RelativeRank(int rank, int side) { return side == WHITE ? rank : 7 - rank; }

// A man on a line of the king with nothing between shields one of these
// sliders of the mover standing right behind it: moving it off the line
// uncovers check.
inline int InFrontOf(const CheckSets &k, int square, uint64_t sliders) {
  return (RayAttacks(square, Direction[k.king][square]) & sliders) != 0;
}

void AppendCheck(const CheckSets &k, int from, int to, int piece) {
  if (MoveListTop >= MOVE_LIST_SIZE) return;  // never past the shared stack
  if (!CaptureIsSafe(to, from, piece, EMPTY, EMPTY)) return;
  const Move m = MakeMove(from, to, piece, EMPTY, EMPTY);
  MoveList[MoveListTop].move = m;
  MoveList[MoveListTop].score = HistoryScore(m, k.table);
  MoveListTop++;
}

void AppendAll(const CheckSets &k, int from, uint64_t targets, int piece) {
  while (targets) AppendCheck(k, from, PopLowestBit(targets), piece);
}

// 1. Queens (direct checks only), then rooks.
void HeavyPieceChecks(const CheckSets &k) {
  if (HeavyPieces[k.side] == 0) return;
  uint64_t queens = PieceBitBoards[2 * QUEEN + k.side];
  while (queens) {
    const int from = PopLowestBit(queens);
    const uint64_t reach = QueenAttackSet(from) & k.empty;
    AppendAll(k, from, reach & k.bishopSet, QUEEN);
    AppendAll(k, from, reach & k.rookSet, QUEEN);
  }
  uint64_t rooks = PieceBitBoards[2 * ROOK + k.side];
  while (rooks) {
    const int from = PopLowestBit(rooks);
    uint64_t reach = RookAttackSet(from) & k.empty;
    // A rook never moves along a diagonal: off it, every move uncovers.
    const int uncovers = (k.bishopSet & SquareBit(from)) && InFrontOf(k, from, k.ownBishops);
    if (!uncovers) reach &= k.rookSet;
    AppendAll(k, from, reach, ROOK);
  }
}

// 2. Bishops, then knights.
void MinorPieceChecks(const CheckSets &k) {
  if (MinorPieces[k.side] == 0) return;
  uint64_t bishops = PieceBitBoards[2 * BISHOP + k.side];
  while (bishops) {
    const int from = PopLowestBit(bishops);
    uint64_t reach = BishopAttackSet(from) & k.empty;
    const int uncovers = (k.rookSet & SquareBit(from)) && InFrontOf(k, from, k.ownRooks);
    if (!uncovers) reach &= k.bishopSet;
    AppendAll(k, from, reach, BISHOP);
  }
  uint64_t knights = PieceBitBoards[2 * KNIGHT + k.side];
  while (knights) {
    const int from = PopLowestBit(knights);
    uint64_t reach = KnightAttacks[from] & k.empty;
    const uint64_t bit = SquareBit(from);
    const int uncovers = ((k.bishopSet & bit) && InFrontOf(k, from, k.ownBishops)) ||
                         ((k.rookSet & bit) && InFrontOf(k, from, k.ownRooks));
    if (!uncovers) reach &= k.knightSet;
    AppendAll(k, from, reach, KNIGHT);
  }
}

// Pushes of pawns that stand in front of one of the sliders: the single step,
// and the double step from the second rank whether or not the single one
// passed the exchange test.
void DiscoveringPawnPushes(const CheckSets &k, uint64_t pawns, uint64_t sliders) {
  const int up = k.side == WHITE ? 8 : -8;
  while (pawns) {
    const int from = PopLowestBit(pawns);
    if (!InFrontOf(k, from, sliders)) continue;
    AppendCheck(k, from, from + up, PAWN);
    if (RelativeRank(RankOf(from), k.side) == 1 && (k.empty & SquareBit(from + 2 * up)))
      AppendCheck(k, from, from + 2 * up, PAWN);
  }
}

// 3. Pawn pushes. Pawns on the seventh rank would promote, which the
// promotion generators cover.
void PawnChecks(const CheckSets &k) {
  const int side = k.side;
  if (PieceCount[2 * PAWN + side] == 0) return;
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  const int up = side == WHITE ? 8 : -8;
  const uint64_t belowEmpty = ShiftDown(k.empty, side);  // pawns free to step
  const uint64_t seventh = RankBits(side == WHITE ? 6 : 1);
  // Squares from which an own pawn would attack the king.
  const uint64_t attackSquares = PawnAttacks[side ^ 1][k.king];

  // 3.1 Single pushes onto those squares.
  uint64_t single = ShiftDown(attackSquares, side) & pawns & belowEmpty;
  while (single) {
    const int from = PopLowestBit(single);
    AppendCheck(k, from, from + up, PAWN);
  }
  // 3.2 Double pushes onto them, possible only with the king on the fifth rank.
  if (RelativeRank(RankOf(k.king), side) == 4) {
    uint64_t twice = ShiftDown(ShiftDown(attackSquares, side), side) & pawns &
                     RankBits(side == WHITE ? 1 : 6) & belowEmpty &
                     ShiftDown(belowEmpty, side);
    while (twice) {
      const int from = PopLowestBit(twice);
      AppendCheck(k, from, from + 2 * up, PAWN);
    }
  }
  const uint64_t movable = pawns & ~seventh & belowEmpty;
  // 3.3 Along the king's rank, in front of a rook or queen.
  if (HeavyPieces[side] != 0) DiscoveringPawnPushes(k, movable & k.rankSet, k.ownRooks);
  // 3.4 Along a diagonal of the king, in front of a bishop or queen.
  DiscoveringPawnPushes(k, movable & k.bishopSet, k.ownBishops);
}

// 4. King steps off the line of a slider it shields.
void KingChecks(const CheckSets &k) {
  const int from = KingSquare[k.side];
  const uint64_t bit = SquareBit(from);
  if (!(PieceBitBoards[2 * KING + k.side] & bit)) return;  // no king in a set-up position
  const int uncovers = ((k.rookSet & bit) && InFrontOf(k, from, k.ownRooks)) ||
                       ((k.bishopSet & bit) && InFrontOf(k, from, k.ownBishops));
  if (!uncovers) return;
  const int line = Direction[from][k.king] < 0 ? -Direction[from][k.king] : Direction[from][k.king];
  uint64_t steps = KingAttacks[from] & k.empty;
  while (steps) {
    const int to = PopLowestBit(steps);
    const int step = Direction[to][k.king] < 0 ? -Direction[to][k.king] : Direction[to][k.king];
    if (step != line) AppendCheck(k, from, to, KING);
  }
}

// 5.-6. Castling whose rook lands with a line to the king, through the square
// the king vacates included.
void CastlingChecks(const CheckSets &k) {
  const int side = k.side, enemy = side ^ 1;
  const int base = side == WHITE ? 0 : 56;
  const int e = base + 4;
  const uint64_t enemyKing = PieceBitBoards[2 * KING + enemy];
  if (CastlingFlags & (side == WHITE ? 1 : 4)) {
    const int f = base + 5, g = base + 6;
    if ((k.empty & SquareBit(f)) && (k.empty & SquareBit(g)) &&
        ((FileSet(f) | RankSet(e)) & enemyKing) && !IsAttacked(enemy, f) && !IsAttacked(enemy, g))
      AppendCheck(k, e, g, KING);
  }
  if (CastlingFlags & (side == WHITE ? 2 : 8)) {
    const int d = base + 3, c = base + 2, b = base + 1;
    if ((k.empty & SquareBit(d)) && (k.empty & SquareBit(c)) && (k.empty & SquareBit(b)) &&
        ((FileSet(d) | RankSet(e)) & enemyKing) && !IsAttacked(enemy, d) && !IsAttacked(enemy, c))
      AppendCheck(k, e, c, KING);
  }
}

// The steps in the order their moves lie in the list.
typedef void (*CheckStep)(const CheckSets &k);
const CheckStep CheckSteps[] = {HeavyPieceChecks, MinorPieceChecks, PawnChecks, KingChecks,
                                CastlingChecks};

}  // namespace

void GenerateChecks(int table) {
  CheckSets k;
  k.side = SideToMove;
  k.king = KingSquare[k.side ^ 1];
  // A set-up position may lack the king to check; its square is then stale.
  if (!(PieceBitBoards[2 * KING + (k.side ^ 1)] & SquareBit(k.king))) return;
  k.empty = ~(Occupied[WHITE] | Occupied[BLACK]);
  k.rankSet = RankSet(k.king);
  k.rookSet = k.rankSet | FileSet(k.king);
  k.bishopSet = AntiDiagSet(k.king) | DiagSet(k.king);
  k.knightSet = KnightAttacks[k.king];
  k.ownRooks = RooksQueens & Occupied[k.side];
  k.ownBishops = BishopsQueens & Occupied[k.side];
  k.table = table;
  for (CheckStep step : CheckSteps) step(k);
}
