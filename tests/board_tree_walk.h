// Test helper: walks every node of a move tree, for checks that must hold at
// every position a game can reach (generators, attack tests, make/unmake).
#ifndef QUILLRAND_TESTS_BOARD_TREE_WALK_H
#define QUILLRAND_TESTS_BOARD_TREE_WALK_H

#include <vector>

#include "board/board.h"

// The pseudo-legal moves of the side to move in the search's order: captures
// and capture-promotions and en passant, promotions, quiet moves.
inline std::vector<Move> PseudoLegalMoves() {
  const int base = MoveListTop;
  GenerateCaptures(Occupied[SideToMove ^ 1]);
  GeneratePromotions();
  GenerateQuietMoves(1);
  std::vector<Move> moves;
  for (int i = base; i < MoveListTop; i++) moves.push_back(MoveList[i].move);
  MoveListTop = base;
  return moves;
}

inline std::vector<Move> LegalMoves() {
  const int base = MoveListTop;
  GenerateLegalMoves(base);
  std::vector<Move> moves;
  for (int i = base; i < MoveListTop; i++) moves.push_back(MoveList[i].move);
  MoveListTop = base;
  return moves;
}

// Calls visit() at the root and at every position reached by up to depth legal
// moves; stops early when visit answers false. Answers false when stopped.
template <class Visit>
bool WalkTree(int depth, Visit &&visit) {
  if (!visit()) return false;
  if (depth <= 0) return true;
  for (Move m : LegalMoves()) {
    make_move(m, 1);
    const bool go = WalkTree(depth - 1, visit);
    unmake_move();
    if (!go) return false;
  }
  return true;
}

#endif
