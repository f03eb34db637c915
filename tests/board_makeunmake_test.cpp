// make_move and unmake_move over whole move trees: after every make the
// incremental globals equal a rebuild from scratch, and after every unmake
// they equal what they were before. A walk of depth d makes every
// pseudo-legal move of the first d + 1 plies.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "frontend/frontend.h"
#include "tests/board_tree_walk.h"
#include "tests/position_snapshot.h"

namespace {

struct TreeCase {
  const char *name;
  const char *fen;
  int depth;
};

const TreeCase Trees[] = {
    {"rook_takes_rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2},
    {"queen_takes_rook_and_bishop", "4k3/8/8/r2b4/8/8/8/Q2QK3 w - - 0 1", 2},
    {"black_queen_takes", "3qk2q/8/8/8/8/8/8/R2BK3 b - - 0 1", 2},
    {"en_passant_both_sides", "4k3/p2p1p2/8/1P2P3/1p2p3/8/P2P1P2/4K3 w - - 0 1", 3},
    {"en_passant_set_up", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 2},
    {"every_promotion", "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1", 2},
    {"third_knight_by_promotion", "4k3/P7/8/8/8/q7/8/NN2K3 w - - 0 1", 3},
    {"third_knight_captured", "4k3/8/8/8/8/q7/8/NNN1K3 b - - 0 1", 3},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
    {"promotion_bug", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
};

class MakeUnmakeTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(MakeUnmakeTree, EveryMoveRestoresAndMatchesARebuild) {
  const TreeCase &t = GetParam();
  LoadFen(t.fen);
  long moves = 0;
  WalkTree(t.depth, [&] {
    const std::vector<Move> list = PseudoLegalMoves();
    for (size_t i = 0; i < list.size(); i++) {
      const Move m = list[i];
      if (MoveCaptured(m) == KING) continue;
      const PositionSnapshot before = PositionSnapshot::Take();
      // The search stores the restore fields once per node and shares them.
      make_move(m, i == 0 ? 1 : 0);
      const PositionSnapshot made = PositionSnapshot::Take();
      RebuildPosition();
      const std::string rebuilt = PositionSnapshot::Take().Difference(made);
      unmake_move();
      const std::string restored = PositionSnapshot::Take().Difference(before);
      moves++;
      if (!rebuilt.empty() || !restored.empty()) {
        char text[8];
        BuildFen(0);
        ADD_FAILURE() << MoveToText(text, m) << " in " << FenText << ": after make " << rebuilt
                      << " differs from a rebuild; after unmake " << restored << " differs";
        return false;
      }
    }
    return true;
  });
  EXPECT_GT(moves, 1000);
}

// The keys the search prefetches with are the keys the made move gives:
// castling rights lost, rooks of a castling, en passant taken and made
// possible, the fifty-move count.
TEST_P(MakeUnmakeTree, KeysAfterMoveAreTheKeysOfTheMadeMove) {
  const TreeCase &t = GetParam();
  LoadFen(t.fen);
  long moves = 0;
  WalkTree(t.depth, [&] {
    for (Move m : PseudoLegalMoves()) {
      if (MoveCaptured(m) == KING) continue;
      const KeysAfter predicted = KeysAfterMove(m);
      make_move(m, 1);
      const bool same = predicted.placement == (PositionKey ^ CastlingKeys[CastlingFlags]) &&
                        (predicted.placement ^ predicted.enPassant) == HashKeyWithState() &&
                        predicted.fifty == FiftyMoveCounter;
      unmake_move();
      moves++;
      if (!same) {
        char text[8];
        BuildFen(0);
        ADD_FAILURE() << MoveToText(text, m) << " in " << FenText;
        return false;
      }
    }
    return true;
  });
  EXPECT_GT(moves, 1000);
}

INSTANTIATE_TEST_SUITE_P(Board, MakeUnmakeTree, ::testing::ValuesIn(Trees),
                         [](const ::testing::TestParamInfo<TreeCase> &param) {
                           return std::string(param.param.name);
                         });

}  // namespace
