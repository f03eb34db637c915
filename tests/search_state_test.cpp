// Ordering memories and the per-ply stack: history raising and lowering,
// killers, counter moves, losing-capture statistics, ageing and clearing.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "search/search.h"

namespace {

int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

Move Quiet(const char *from, const char *to, int piece) {
  return MakeMove(Sq(from), Sq(to), piece, EMPTY, EMPTY);
}

int32_t &Entry(Move m, int table, int side) {
  return HistoryTable[table][HistoryClass[MovePiece(m)]][(m & 0xFFF) * 2 + side];
}

class OrderingMemories : public ::testing::Test {
 protected:
  void SetUp() override {
    NewGame();
    Reset();
    Ply = 0;
  }
  void TearDown() override {
    Reset();
    Ply = 0;
    HashAge = 0;
    NewGame();
  }
  static void Reset() {
    ClearHistory();
    ClearKillers();
    ClearMoveStats();
    std::memset(CounterMoves, 0, sizeof(CounterMoves));
  }
};

struct RaiseCase {
  int start;
  int depth;
  int expected;
};

TEST_F(OrderingMemories, UpdateHistoryRaisesTowardMate) {
  const RaiseCase cases[] = {
      {0, ONE_PLY, 1820},              // (32700 * 57) >> 10
      {32700, ONE_PLY, 32700},         // a full entry stays full
      {0, 15 * ONE_PLY, 9516},         // (32700 * 298) >> 10
      {0, 20 * ONE_PLY, 9516},         // deeper than 15 plies weighs as 15
      {1000, 2 * ONE_PLY + 59, 4683},  // whole plies only: 1000 + (31700 * 119 >> 10)
  };
  Move m = Quiet("g1", "f3", KNIGHT);
  for (const RaiseCase &c : cases) {
    Entry(m, 1, WHITE) = c.start;
    UpdateHistory(c.depth, m, 1);
    EXPECT_EQ(Entry(m, 1, WHITE), c.expected) << c.start << " at depth " << c.depth;
  }
  for (int i = 0; i < 200; i++) {
    UpdateHistory(15 * ONE_PLY, m, 0);
    ASSERT_LE(Entry(m, 0, WHITE), MATE);
  }
  EXPECT_GE(Entry(m, 0, WHITE), MATE - 3); // the last steps round to nothing
}

TEST_F(OrderingMemories, LowerHistoryMovesTowardZero) {
  Move m = Quiet("a2", "a3", PAWN);
  Entry(m, 0, WHITE) = 10000;
  LowerHistory(m, ONE_PLY, 0);
  EXPECT_EQ(Entry(m, 0, WHITE), 10000 - ((10000 * 57) >> 10));
  Entry(m, 0, WHITE) = 10000;
  LowerHistory(m, 30 * ONE_PLY, 0);
  EXPECT_EQ(Entry(m, 0, WHITE), 10000 - ((10000 * 298) >> 10));
  Entry(m, 0, WHITE) = 0;
  LowerHistory(m, 5 * ONE_PLY, 0);
  EXPECT_EQ(Entry(m, 0, WHITE), 0);
}

TEST_F(OrderingMemories, HistorySlotsBySideClassAndTable) {
  // A rook and a queen on the same squares use different classes; a king and a
  // knight share one; the two tables and the two colours are apart.
  Move rook = Quiet("d1", "d4", ROOK), queen = Quiet("d1", "d4", QUEEN);
  Move king = Quiet("e1", "f2", KING), knight = Quiet("e1", "f2", KNIGHT);
  SideToMove = BLACK;
  UpdateHistory(ONE_PLY, rook, 0);
  EXPECT_EQ(HistoryTable[0][2][(rook & 0xFFF) * 2 + BLACK], 1820);
  EXPECT_EQ(HistoryTable[0][3][(queen & 0xFFF) * 2 + BLACK], 0);
  EXPECT_EQ(HistoryTable[0][2][(rook & 0xFFF) * 2 + WHITE], 0);
  EXPECT_EQ(HistoryTable[1][2][(rook & 0xFFF) * 2 + BLACK], 0);
  UpdateHistory(ONE_PLY, king, 1);
  EXPECT_EQ(Entry(knight, 1, BLACK), 1820);
}

TEST_F(OrderingMemories, UpdateHistoryKeepsTwoKillersPerColour) {
  Ply = 5;
  Move a = Quiet("g1", "f3", KNIGHT), b = Quiet("b1", "c3", KNIGHT), c = Quiet("e2", "e4", PAWN);
  UpdateHistory(ONE_PLY, a, 0);
  UpdateHistory(ONE_PLY, b, 0);
  EXPECT_EQ(PlyStack[5].killer1[WHITE], b);
  EXPECT_EQ(PlyStack[5].killer2[WHITE], a);
  UpdateHistory(ONE_PLY, b, 0); // killer 1 again: nothing moves
  EXPECT_EQ(PlyStack[5].killer1[WHITE], b);
  EXPECT_EQ(PlyStack[5].killer2[WHITE], a);
  UpdateHistory(ONE_PLY, a, 0); // killer 2: the two swap
  EXPECT_EQ(PlyStack[5].killer1[WHITE], a);
  EXPECT_EQ(PlyStack[5].killer2[WHITE], b);
  UpdateHistory(ONE_PLY, c, 0); // a new move: the old killer 2 is lost
  EXPECT_EQ(PlyStack[5].killer1[WHITE], c);
  EXPECT_EQ(PlyStack[5].killer2[WHITE], a);
  // Black's killers of the same ply are separate words.
  EXPECT_EQ(PlyStack[5].killer1[BLACK], 0);
  EXPECT_EQ(PlyStack[5].killer2[BLACK], 0);
  SideToMove = BLACK;
  Move d = Quiet("g8", "f6", KNIGHT);
  UpdateHistory(ONE_PLY, d, 0);
  EXPECT_EQ(PlyStack[5].killer1[BLACK], d);
  EXPECT_EQ(PlyStack[5].killer1[WHITE], c);
  EXPECT_EQ(PlyStack[4].killer1[WHITE], 0);
  EXPECT_EQ(PlyStack[6].killer1[WHITE], 0);
}

TEST_F(OrderingMemories, CounterMoveAnswersTheLastMove) {
  static const int32_t zero[64][64][2] = {};
  Move reply = Quiet("g8", "f6", KNIGHT);
  StoreCounterMove(reply); // no move played yet
  EXPECT_EQ(std::memcmp(CounterMoves, zero, sizeof zero), 0);

  make_move(Quiet("e2", "e4", PAWN), 1);
  StoreCounterMove(reply);
  EXPECT_EQ(CounterMoves[Sq("e4")][Sq("e8")][BLACK], reply);

  // After a null move the last move's destination reads as square 0.
  GameHistory[GameLength].move = 0;
  GameLength++;
  SideToMove = WHITE;
  Move white = Quiet("g1", "f3", KNIGHT);
  StoreCounterMove(white);
  EXPECT_EQ(CounterMoves[0][Sq("e1")][WHITE], white);
  GameLength--;
  SideToMove = BLACK;
  unmake_move();
}

TEST_F(OrderingMemories, CaptureStatisticsHalveAfterSixtyFourTries) {
  Move capture = MakeMove(Sq("d1"), Sq("d5"), QUEEN, PAWN, EMPTY);
  HashAge = 3;
  int wins = 0;
  for (int i = 0; i < 64; i++) {
    UpdateCaptureStat(capture, WHITE, i % 3 == 0);
    wins += i % 3 == 0;
  }
  int slot = MoveStatSlot(capture, WHITE);
  EXPECT_EQ(CaptureStatTries[slot], 64);
  EXPECT_EQ(CaptureStatWins[slot], wins);
  UpdateCaptureStat(capture, WHITE, 1);
  EXPECT_EQ(CaptureStatTries[slot], 32);
  EXPECT_EQ(CaptureStatWins[slot], (wins + 1) >> 1);
}

TEST_F(OrderingMemories, CaptureStatisticsSlots) {
  Move capture = MakeMove(Sq("c3"), Sq("d5"), KNIGHT, ROOK, EMPTY);
  int white = MoveStatSlot(capture, WHITE);
  int black = MoveStatSlot(capture, BLACK);
  EXPECT_NE(white, black);
  EXPECT_EQ(white, KNIGHT + 8 * ROOK + 64 * Sq("d5") + 4096 * Sq("c3"));
  EXPECT_EQ(black, white + 262144);

  // Counts of another generation restart at the next use.
  HashAge = 10;
  UpdateCaptureStat(capture, WHITE, 1);
  UpdateCaptureStat(capture, WHITE, 1);
  EXPECT_EQ(CaptureStatTries[white], 2);
  HashAge = 11;
  EXPECT_EQ(MoveStatSlot(capture, WHITE), white);
  EXPECT_EQ(CaptureStatTries[white], 0);
  EXPECT_EQ(CaptureStatWins[white], 0);
  EXPECT_EQ(CaptureStatStamp[white], 11);

  // The stamp is the sign-extended 16-bit generation.
  HashAge = -2;
  UpdateCaptureStat(capture, BLACK, 0);
  EXPECT_EQ(CaptureStatStamp[black], -2);
  EXPECT_EQ(CaptureStatTries[black], 1);
  UpdateCaptureStat(capture, BLACK, 0);
  EXPECT_EQ(CaptureStatTries[black], 2);

  ClearMoveStats();
  EXPECT_EQ(CaptureStatTries[black], 0);
  EXPECT_EQ(CaptureStatStamp[black], 0);
}

TEST_F(OrderingMemories, AgeHistoryClearsOrDividesBy256) {
  int32_t *all = &HistoryTable[0][0][0];
  const int n = 2 * 4 * HISTORY_SLOTS;
  for (int i = 0; i < n; i++) all[i] = (i * 37) % 32701;
  AgeHistory(0);
  for (int i = 0; i < n; i++) ASSERT_EQ(all[i], ((i * 37) % 32701) >> 8) << i;
  for (int i = 0; i < n; i++) all[i] = 5000;
  AgeHistory(1);
  for (int i = 0; i < n; i++) ASSERT_EQ(all[i], 0) << i;
}

TEST_F(OrderingMemories, ShiftKillersMovesTwoPliesDown) {
  for (int i = 0; i < PLY_STACK_SIZE; i++) {
    for (int c = 0; c < 2; c++) {
      PlyStack[i].killer1[c] = 1000 * i + c;
      PlyStack[i].killer2[c] = 1000 * i + 10 + c;
    }
  }
  ShiftKillers();
  for (int i = 0; i < PLY_STACK_SIZE; i++) {
    int from = i < 192 ? i + 2 : i; // the last four keep their own
    for (int c = 0; c < 2; c++) {
      EXPECT_EQ(PlyStack[i].killer1[c], 1000 * from + c) << i;
      EXPECT_EQ(PlyStack[i].killer2[c], 1000 * from + 10 + c) << i;
    }
  }
  ClearKillers();
  for (int i = 0; i < PLY_STACK_SIZE; i++) {
    for (int c = 0; c < 2; c++) {
      EXPECT_EQ(PlyStack[i].killer1[c], 0);
      EXPECT_EQ(PlyStack[i].killer2[c], 0);
    }
  }
}

TEST(SearchState, PlyStackLeavesRoomForTheDeepestNode) {
  // A node at the deepest allowed ply still has its child's record, and the
  // quiescence search's grandparent record exists from ply 2 on.
  EXPECT_EQ(PLY_STACK_SIZE, 196);
  EXPECT_LT(MAX_PLY, PLY_STACK_SIZE); // child of a node at MAX_PLY - 1
  // Killer updates at the edge of the stack stay inside it.
  int savedPly = Ply;
  Ply = PLY_STACK_SIZE; // a runaway line must not write past the stack
  UpdateHistory(ONE_PLY, Quiet("g1", "f3", KNIGHT), 0);
  Ply = savedPly;
  ClearHistory();
}

} // namespace
