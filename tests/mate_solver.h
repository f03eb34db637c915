// A small brute-force mate solver, independent of the engine's search: it
// knows only the legal moves, the check test and make/unmake.
#ifndef QUILLRAND_TESTS_MATE_SOLVER_H
#define QUILLRAND_TESTS_MATE_SOLVER_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/board.h"

class MateSolver {
 public:
  // 1 when the side to move mates in at most n of its own moves.
  bool MatesWithin(int n) {
    if (n <= 0) return false;
    const uint64_t key = Key(n, 0);
    auto known = memo_.find(key);
    if (known != memo_.end()) return known->second;
    bool result = false;
    std::vector<Move> moves = Moves();
    // Checks first: they settle most proofs quickly.
    std::vector<Move> ordered;
    for (Move m : moves)
      if (GivesCheckAfter(m)) ordered.push_back(m);
    if (n > 1)
      for (Move m : moves)
        if (!GivesCheckAfter(m)) ordered.push_back(m);
    for (Move m : ordered) {
      make_move(m, 1);
      const bool mates = IsLostWithin(n - 1);
      unmake_move();
      if (mates) {
        result = true;
        break;
      }
    }
    memo_[key] = result;
    return result;
  }

  // 1 when the side to move is mated at once or, with every move, lets the
  // other side mate within n of its moves.
  bool IsLostWithin(int n) {
    const uint64_t key = Key(n, 1);
    auto known = memo_.find(key);
    if (known != memo_.end()) return known->second;
    std::vector<Move> moves = Moves();
    bool result;
    if (moves.empty()) {
      result = InCheck();
    } else {
      result = n > 0;
      for (Move m : moves) {
        if (!result) break;
        make_move(m, 1);
        result = MatesWithin(n);
        unmake_move();
      }
    }
    memo_[key] = result;
    return result;
  }

  // The side to move mates in exactly n moves.
  bool MatesInExactly(int n) { return MatesWithin(n) && !MatesWithin(n - 1); }

  // After move m the other side is mated within n - 1 of the mover's moves.
  bool MoveMatesWithin(Move m, int n) {
    make_move(m, 1);
    const bool mates = IsLostWithin(n - 1);
    unmake_move();
    return mates;
  }

  static bool InCheck() { return IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]) != 0; }

 private:
  static std::vector<Move> Moves() {
    const int base = MoveListTop;
    GenerateLegalMoves(base);
    std::vector<Move> moves;
    for (int i = base; i < MoveListTop; i++) moves.push_back(MoveList[i].move);
    MoveListTop = base;
    return moves;
  }

  static bool GivesCheckAfter(Move m) {
    make_move(m, 1);
    const bool check = InCheck();
    unmake_move();
    return check;
  }

  // The position with its rights and en-passant state, the side, the depth
  // and the question asked.
  static uint64_t Key(int n, int question) {
    return HashKeyWithState() ^ (uint64_t(SideToMove) * 0x9E3779B97F4A7C15ULL) ^
           (uint64_t(n) * 0xC2B2AE3D27D4EB4FULL) ^ (uint64_t(question) * 0x165667B19E3779F9ULL);
  }

  std::unordered_map<uint64_t, bool> memo_;
};

#endif
