// Perft counts against well-known values (checked with an independent
// program), and the legal-move list built from the same generators.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "tests/board_tree_walk.h"

namespace {

struct PerftCase {
  const char *name;
  const char *fen;
  int depth;
  uint64_t leaves;
};

// Depths keep the whole table well under a second in a release build; the
// deepest counts of these positions run in tools/bench-perft.
const PerftCase PerftCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"rook_ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"promotions_mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333},
    {"promotion_bug", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     89890},
    // En passant that would expose the own king, or that gives check.
    {"ep_pin_rank", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 5, 185429},
    {"ep_discovered", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 5, 135655},
    {"ep_gives_check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5, 206379},
    // Castling that gives check, through attacked squares, and rights lost.
    {"short_castle_check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 5, 120330},
    {"long_castle_check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 5, 141077},
    {"castle_rights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
    {"castle_prevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509},
    // Promotions out of and into check, discovered and double checks, mates.
    {"promote_out_of_check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 5, 266199},
    {"discovered_check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 31961},
    {"promote_to_check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"underpromote_to_check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"self_stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"stalemate_and_mate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"double_check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

class PerftCount_ : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftCount_, MatchesKnownLeafCount) {
  const PerftCase &c = GetParam();
  LoadFen(c.fen);
  const int top = MoveListTop;
  PerftCount = 0;
  EXPECT_EQ(Perft(c.depth), 1);
  EXPECT_EQ(PerftCount, c.leaves);
  EXPECT_EQ(MoveListTop, top);
}

INSTANTIATE_TEST_SUITE_P(Board, PerftCount_, ::testing::ValuesIn(PerftCases),
                         [](const ::testing::TestParamInfo<PerftCase> &param) {
                           return std::string(param.param.name);
                         });

TEST(BoardPerft, StartPositionShallowCounts) {
  const uint64_t expected[] = {1, 20, 400, 8902};
  for (int depth = 0; depth <= 3; depth++) {
    NewGame();
    PerftCount = 0;
    EXPECT_EQ(Perft(depth), 1);
    EXPECT_EQ(PerftCount, expected[depth]) << "depth " << depth;
  }
  // The counter is wide enough for depth 7 of the start position (3.2e9).
  static_assert(std::is_same<decltype(PerftCount), uint64_t>::value, "64-bit leaf counter");
}

TEST(BoardPerft, PositionWithTheSideNotToMoveInCheckCountsNothing) {
  // The side to move can take the other king: the last move was illegal.
  for (const char *fen : {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K2r b - - 0 1",
                          "4k3/8/8/8/8/5n2/8/4K3 b - - 0 1", "4k3/8/8/8/8/8/3p4/4K3 b - - 0 1"}) {
    LoadFen(fen);
    for (int depth = 0; depth <= 3; depth++) {
      PerftCount = 0;
      EXPECT_EQ(Perft(depth), 1);
      EXPECT_EQ(PerftCount, 0u) << fen << " depth " << depth;
    }
  }
}

std::vector<std::string> LegalMoveTexts() {
  std::vector<std::string> texts;
  char buffer[8];
  for (Move m : LegalMoves()) texts.push_back(MoveToText(buffer, m));
  return texts;
}

bool Contains(const std::vector<std::string> &list, const char *text) {
  for (const std::string &s : list)
    if (s == text) return true;
  return false;
}

TEST(BoardLegal, NoCastlingOutOfCheck) {
  // Both rights kept, the king checked by a rook on the e-file.
  LoadFen("r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1");
  ASSERT_EQ(CastlingFlags, 15);
  const std::vector<std::string> moves = LegalMoveTexts();
  EXPECT_FALSE(Contains(moves, "e1g1"));
  EXPECT_FALSE(Contains(moves, "e1c1"));
  EXPECT_TRUE(Contains(moves, "e1d1"));
  PerftCount = 0;
  Perft(1);
  EXPECT_EQ(PerftCount, moves.size());
  // Out of check both castlings are there.
  LoadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const std::vector<std::string> free = LegalMoveTexts();
  EXPECT_TRUE(Contains(free, "e1g1"));
  EXPECT_TRUE(Contains(free, "e1c1"));
}

TEST(BoardLegal, EnPassantExposingTheKingAlongTheRankIsNotLegal) {
  // After ...d7-d5, e5xd6 would leave a rank open between the king on a5 and
  // the rook on h5.
  LoadFen("8/8/8/K2pP2r/8/8/8/7k w - d6 0 1");
  ASSERT_EQ(GameLength, 1);
  const std::vector<std::string> moves = LegalMoveTexts();
  EXPECT_FALSE(Contains(moves, "e5d6"));
  // Without the rook it is legal.
  LoadFen("8/8/8/K2pP3/8/8/8/7k w - d6 0 1");
  EXPECT_TRUE(Contains(LegalMoveTexts(), "e5d6"));
}

TEST(BoardLegal, IsLegalMoveNeedsEveryFieldAndKeepsTheListBelow) {
  NewGame();
  // Fill the list below the legal-move area with a pattern.
  for (int i = 0; i < LEGAL_TEST_START; i++) MoveList[i] = {i * 7 + 1, -i};
  MoveListTop = 123;
  const Move e2e4 = MakeMove(12, 28, PAWN, EMPTY, EMPTY);
  EXPECT_EQ(IsLegalMove(e2e4), 1);
  EXPECT_EQ(IsLegalMove(MakeMove(12, 28, KNIGHT, EMPTY, EMPTY)), 0);
  EXPECT_EQ(IsLegalMove(MakeMove(12, 28, PAWN, PAWN, EMPTY)), 0);
  EXPECT_EQ(IsLegalMove(MakeMove(12, 28, PAWN, EMPTY, QUEEN)), 0);
  EXPECT_EQ(IsLegalMove(MakeMove(12, 36, PAWN, EMPTY, EMPTY)), 0);
  EXPECT_EQ(IsLegalMove(0), 0);
  EXPECT_EQ(MoveListTop, 123);
  for (int i = 0; i < LEGAL_TEST_START; i++) {
    ASSERT_EQ(MoveList[i].move, i * 7 + 1);
    ASSERT_EQ(MoveList[i].score, -i);
  }
  MoveListTop = 0;
}

TEST(BoardLegal, KingCapturesAreNeverLegal) {
  // Black's king stands in check with White to move: Rxe8 takes the king.
  LoadFen("4k3/8/8/8/8/8/8/4RK2 w - - 0 1");
  EXPECT_EQ(IsLegalMove(MakeMove(4, 60, ROOK, KING, EMPTY)), 0);
}

TEST(BoardLegal, LegalListMatchesPerftOverTrees) {
  // The list GenerateLegalMoves builds has exactly the moves Perft counts.
  for (const char *fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"}) {
    LoadFen(fen);
    WalkTree(2, [&] {
      const size_t legal = LegalMoves().size();
      PerftCount = 0;
      Perft(1);
      EXPECT_EQ(PerftCount, legal);
      return PerftCount == legal;
    });
  }
}

// Set-ups with far more men than a game can have must not run the shared
// move list or the game history past their ends.
TEST(BoardLegal, CrowdedSetUpsStayInsideTheMoveList) {
  // Twenty-three white queens: more moves than any game position can have.
  const char *crowded = "kQ1QQQQ1/Q6Q/Q1Q4Q/Q6Q/Q6Q/Q6Q/Q6Q/1QQQQQQK w - - 0 1";
  LoadFen(crowded);
  // Plenty of room at the legal-test start.
  GenerateLegalMoves(LEGAL_TEST_START);
  const int count = MoveListTop - LEGAL_TEST_START;
  EXPECT_GT(count, MAX_MOVES_PER_POSITION);
  // At the driver's list, with fewer entries left than moves, nothing is written.
  GenerateLegalMoves(SAVED_MOVES_START);
  EXPECT_EQ(MoveListTop, SAVED_MOVES_START);
  GenerateLegalMoves(MOVE_LIST_SIZE);
  EXPECT_EQ(MoveListTop, MOVE_LIST_SIZE);
  GenerateLegalMoves(MOVE_LIST_SIZE + 1000);
  EXPECT_EQ(MoveListTop, MOVE_LIST_SIZE);
  GenerateLegalMoves(-5);
  EXPECT_EQ(MoveListTop, MOVE_LIST_SIZE);
  // Perft near the end of the list refuses instead of overflowing.
  MoveListTop = MOVE_LIST_SIZE - 100;
  PerftCount = 0;
  EXPECT_EQ(Perft(1), 0);
  EXPECT_EQ(PerftCount, 0u);
  EXPECT_EQ(MoveListTop, MOVE_LIST_SIZE - 100);
  // An ordinary position still fits there.
  NewGame();
  MoveListTop = MOVE_LIST_SIZE - 100;
  PerftCount = 0;
  EXPECT_EQ(Perft(1), 1);
  EXPECT_EQ(PerftCount, 20u);
  MoveListTop = 0;
}

TEST(BoardLegal, FullGameHistoryIsNeverWrittenPast) {
  NewGame();
  GameLength = GAME_HISTORY_SIZE;
  PerftCount = 0;
  EXPECT_EQ(Perft(2), 0);
  EXPECT_EQ(PerftCount, 0u);
  GenerateLegalMoves(0);
  EXPECT_EQ(MoveListTop, 0);
  // One record left: depth 1 fits, depth 2 does not.
  GameLength = GAME_HISTORY_SIZE - 1;
  PerftCount = 0;
  EXPECT_EQ(Perft(1), 1);
  EXPECT_EQ(PerftCount, 20u);
  PerftCount = 0;
  EXPECT_EQ(Perft(2), 0);
  EXPECT_EQ(GameLength, GAME_HISTORY_SIZE - 1);
  NewGame();
}

}  // namespace
