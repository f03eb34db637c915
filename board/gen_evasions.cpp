// Check evasions: every move that answers a check, in one list, for the
// search's in-check nodes and the root.
#include "board/board.h"
#include "search/search.h"

namespace {

inline uint64_t SquareBit(int square) { return uint64_t(1) << square; }
inline uint64_t RankBits(int rank) { return uint64_t(0xFF) << (8 * rank); }
inline uint64_t ShiftUp(uint64_t set, int side) { return side == WHITE ? set << 8 : set >> 8; }

void AppendEvasion(int from, int to, int piece, int promotion) {
  if (MoveListTop >= MOVE_LIST_SIZE) return;  // never past the shared stack
  const Move m = MakeMove(from, to, piece, Board[to], promotion);
  MoveList[MoveListTop].move = m;
  MoveList[MoveListTop].score = ScoreMove(m);
  MoveListTop++;
}

// A pawn move onto the last rank comes as four promotions.
void AppendPawnEvasion(int from, int to, uint64_t lastRank) {
  if (lastRank & SquareBit(to)) {
    AppendEvasion(from, to, PAWN, QUEEN);
    AppendEvasion(from, to, PAWN, ROOK);
    AppendEvasion(from, to, PAWN, BISHOP);
    AppendEvasion(from, to, PAWN, KNIGHT);
  } else {
    AppendEvasion(from, to, PAWN, EMPTY);
  }
}

// Bit of a direction step (-9..+9) in a set of excluded king steps.
inline uint32_t StepBit(int step) { return uint32_t(1) << (step + STEP_TABLE_CENTRE); }

uint64_t KnightSet(int square) { return KnightAttacks[square]; }

// The pieces that can capture the checker or step between, in list order.
struct EvasionPiece {
  int piece;
  uint64_t (*attacks)(int square);
};
const EvasionPiece EvasionPieces[] = {
    {KNIGHT, KnightSet}, {BISHOP, BishopAttackSet}, {ROOK, RookAttackSet}, {QUEEN, QueenAttackSet}};

}  // namespace

void GenerateEvasions() {
  const int side = SideToMove, enemy = side ^ 1;
  const int king = KingSquare[side];
  const int up = side == WHITE ? 8 : -8;
  const uint64_t enemies = Occupied[enemy];
  const uint64_t empty = ~(Occupied[WHITE] | Occupied[BLACK]);
  const uint64_t pawns = PieceBitBoards[2 * PAWN + side];
  const uint64_t lastRank = RankBits(side == WHITE ? 7 : 0);
  // A set-up position may lack this king; its square is then stale.
  if (!(PieceBitBoards[2 * KING + side] & SquareBit(king))) return;

  // 1. The checkers.
  const uint64_t checkers = (PawnAttacks[side][king] & PieceBitBoards[2 * PAWN + enemy]) |
                            (KnightAttacks[king] & PieceBitBoards[2 * KNIGHT + enemy]) |
                            (RookAttackSet(king) & RooksQueens & enemies) |
                            (BishopAttackSet(king) & BishopsQueens & enemies) |
                            (KingAttacks[king] & PieceBitBoards[2 * KING + enemy]);
  // Not in check: nothing answers a check that is not there.
  if (checkers == 0) return;

  // 2. The target squares of a single check, and the line of every checking
  // slider, which the king may not step back along.
  const int single = (checkers & (checkers - 1)) == 0;
  const int checker = LowestBit(checkers);
  uint64_t targets = SquareBit(checker);
  uint32_t blockedSteps = 0;
  uint64_t scan = checkers;
  while (scan) {
    const int square = PopLowestBit(scan);
    if (Board[square] & 4) {  // a slider
      blockedSteps |= StepBit(Direction[square][king]);
      if (single) targets = Between[square][king];
    }
  }

  // 3. King steps.
  uint64_t steps = KingAttacks[king] & ~Occupied[side];
  while (steps) {
    const int to = PopLowestBit(steps);
    if (!IsAttacked(enemy, to) && !(blockedSteps & StepBit(Direction[king][to])))
      AppendEvasion(king, to, KING, EMPTY);
  }
  // 4. In double check only the king can move.
  if (!single) return;

  // 5. Captures of the checker and interpositions by unpinned pieces.
  for (const EvasionPiece &kind : EvasionPieces) {
    uint64_t pieces = PieceBitBoards[2 * kind.piece + side];
    while (pieces) {
      const int from = PopLowestBit(pieces);
      uint64_t reach = kind.attacks(from) & targets;
      if (reach == 0 || IsPinned(from)) continue;
      while (reach) AppendEvasion(from, PopLowestBit(reach), kind.piece, EMPTY);
    }
  }

  // 6. Pawn pushes onto the empty target squares: double steps, then single.
  const uint64_t blocks = targets & empty;
  if (blocks) {
    uint64_t doubles = blocks & RankBits(side == WHITE ? 3 : 4) & ShiftUp(empty, side) &
                       ShiftUp(ShiftUp(pawns, side), side);
    while (doubles) {
      const int to = PopLowestBit(doubles);
      if (!IsPinned(to - 2 * up)) AppendEvasion(to - 2 * up, to, PAWN, EMPTY);
    }
    uint64_t singles = blocks & ShiftUp(pawns, side);
    while (singles) {
      const int to = PopLowestBit(singles);
      if (!IsPinned(to - up)) AppendPawnEvasion(to - up, to, lastRank);
    }
  }

  // 7. En passant of a checking pawn that has just made its double step.
  if (Board[checker] == PAWN && RankOf(checker) == (side == WHITE ? 4 : 3) && GameLength > 0 &&
      GameLength <= GAME_HISTORY_SIZE) {
    const Move last = GameHistory[GameLength - 1].move;
    // Taking the pawn must not open its diagonal to the king either: a
    // set-up position can hide an enemy slider right behind it.
    const uint64_t behind = SliderBehindFn[Direction[king][checker]](checker) & enemies;
    if (MoveTo(last) == checker && RankOf(MoveFrom(last)) == (side == WHITE ? 6 : 1) &&
        behind == 0) {
      const int files[2] = {FileOf(checker) != 0 ? checker - 1 : -1,
                            FileOf(checker) != 7 ? checker + 1 : -1};
      for (int from : files)
        if (from >= 0 && (pawns & SquareBit(from)) && !IsPinned(from))
          AppendEvasion(from, checker + up, PAWN, EMPTY);
    }
  }

  // 8. Pawn captures of the checker.
  uint64_t takers = PawnAttacks[enemy][checker] & pawns;
  while (takers) {
    const int from = PopLowestBit(takers);
    if (!IsPinned(from)) AppendPawnEvasion(from, checker, lastRank);
  }
}

int NextEvasionStage(int stage) {
  if (stage != STAGE_START) return STAGE_DONE;
  const int start = MoveListTop;
  GenerateEvasions();
  return MoveListTop > start ? STAGE_EVASIONS : STAGE_DONE;
}
