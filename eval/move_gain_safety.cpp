// The exchange test for a piece of either colour: the king attack counts only
// the squares a piece can occupy without loss.
#include "eval/eval.h"
#include "search/search.h"

int PieceMoveIsSafe(int to, int from) {
  const int mover = Board[from];
  if (mover == EMPTY) return 1;
  const int side = SideToMove;
  SideToMove = (Occupied[WHITE] >> from) & 1 ? WHITE : BLACK;
  const int safe = CaptureIsSafe(to, from, mover, Board[to], EMPTY);
  SideToMove = side;
  return safe;
}
