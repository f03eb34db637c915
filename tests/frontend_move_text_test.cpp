// Coordinate move text: writing moves, testing the form and parsing typed
// moves against the board.
#include <gtest/gtest.h>

#include <string>

#include "frontend/frontend.h"

namespace {

class FrontendMoveTextTest : public ::testing::Test {
 protected:
  // LoadFen and NewGame change one board that every test reads, so NewGame after each test gives
  // the next one the start position, whatever this test loaded.
  void TearDown() override { NewGame(); }
};

// Eight bytes hold the longest form, a promotion such as "e7e8n", and its terminator; the text is
// copied into a std::string before the local buffer goes away.
std::string Text(Move m) {
  char buffer[8];
  return MoveToText(buffer, m);
}

std::string WithPiece(Move m) {
  char buffer[8];
  return MoveToStringWithPiece(buffer, m);
}

std::string Plain(Move m) {
  char buffer[8];
  return MoveToString(buffer, m);
}

// Move 0 writes as "0000", "a1a1" or "-" depending on the writer. Only MoveToText adds the
// promotion letter, always in lower case; the plain and piece-prefixed forms drop it, so "e7e8n"
// and "e7e8" come from the same move.
TEST_F(FrontendMoveTextTest, WritersGiveTheCoordinateForms) {
  const struct {
    Move move;
    const char *text;
    const char *plain;
    const char *withPiece;
  } cases[] = {
      {0, "0000", "a1a1", "-"},
      {MakeMove(E2, E4, PAWN, EMPTY, EMPTY), "e2e4", "e2e4", "Pe2e4"},
      {MakeMove(G1, F3, KNIGHT, EMPTY, EMPTY), "g1f3", "g1f3", "Ng1f3"},
      {MakeMove(E1, G1, KING, EMPTY, EMPTY), "e1g1", "e1g1", "Ke1g1"},
      {MakeMove(E7, E8, PAWN, EMPTY, KNIGHT), "e7e8n", "e7e8", "Pe7e8"},
      {MakeMove(B2, A1, PAWN, ROOK, QUEEN), "b2a1q", "b2a1", "Pb2a1"},
      {MakeMove(A7, B8, PAWN, BISHOP, ROOK), "a7b8r", "a7b8", "Pa7b8"},
      {MakeMove(H2, H1, PAWN, EMPTY, BISHOP), "h2h1b", "h2h1", "Ph2h1"},
      {MakeMove(H8, A1, QUEEN, BISHOP, EMPTY), "h8a1", "h8a1", "Qh8a1"},
      {MakeMove(C4, F7, BISHOP, PAWN, EMPTY), "c4f7", "c4f7", "Bc4f7"},
      {MakeMove(A1, A8, ROOK, ROOK, EMPTY), "a1a8", "a1a8", "Ra1a8"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Text(c.move), c.text);
    EXPECT_EQ(Plain(c.move), c.plain);
    EXPECT_EQ(WithPiece(c.move), c.withPiece);
  }
}

// The form is a file a-h and a rank 1-8, twice, in either case, and anything after the fourth
// character is ignored. "`" sits just below "a" and is rejected, and so is a high byte in the
// file's place. "0000" is rejected too, although MoveToText writes it for move 0.
TEST_F(FrontendMoveTextTest, IsMoveTextLooksAtTheFirstFourCharactersOnly) {
  const struct {
    const char *text;
    int expected;
  } cases[] = {
      {"e2e4", 1}, {"E2E4", 1}, {"e2e4q", 1}, {"e2e4 e7e5 g1f3", 1}, {"h8a1", 1},
      {"e9e4", 0}, {"i2i4", 0}, {"e2e", 0},   {"0000", 0},           {"", 0},
      {"e0e4", 0}, {"e2 e4", 0}, {"\xe5" "2e4", 0}, {"`2e4", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(IsMoveText(c.text), c.expected) << c.text;
}

// ParseMoveText reads the moving and captured pieces off the current board, so a position must be
// set up first. ParseMove takes the four characters one by one, plus a promotion character, 0 for
// none.
TEST_F(FrontendMoveTextTest, ParseMoveTakesThePiecesFromTheBoard) {
  NewGame();
  EXPECT_EQ(ParseMoveText("e2e4"), MakeMove(E2, E4, PAWN, EMPTY, EMPTY));
  EXPECT_EQ(ParseMoveText("E2E4"), ParseMoveText("e2e4"));
  EXPECT_EQ(ParseMoveText("e2e4 e7e5"), ParseMoveText("e2e4"));
  EXPECT_EQ(ParseMoveText("g1f3"), MakeMove(G1, F3, KNIGHT, EMPTY, EMPTY));
  EXPECT_EQ(ParseMove('g', '1', 'f', '3', 0), MakeMove(G1, F3, KNIGHT, EMPTY, EMPTY));
  // An empty from-square gives moving piece EMPTY, which no legal move has.
  Move empty = ParseMoveText("e4e5");
  EXPECT_EQ(MovePiece(empty), EMPTY);
  EXPECT_EQ(IsLegalMove(empty), 0);
  EXPECT_EQ(IsLegalMove(ParseMoveText("e2e4")), 1);
}

TEST_F(FrontendMoveTextTest, ParsePromotionsCapturesEnPassantAndCastling) {
  LoadFen("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  // Only lower-case letters promote; e7e8Q reads as a move without promotion.
  EXPECT_EQ(ParseMoveText("b7a8q"), MakeMove(B7, A8, PAWN, ROOK, QUEEN));
  EXPECT_EQ(ParseMoveText("b7b8n"), MakeMove(B7, B8, PAWN, EMPTY, KNIGHT));
  EXPECT_EQ(ParseMoveText("b7b8r"), MakeMove(B7, B8, PAWN, EMPTY, ROOK));
  EXPECT_EQ(ParseMoveText("b7b8b"), MakeMove(B7, B8, PAWN, EMPTY, BISHOP));
  // Upper-case Q gives no promotion piece, so this is a pawn stepping onto the last rank without
  // promoting, and the legality check refuses it.
  Move upper = ParseMoveText("b7b8Q");
  EXPECT_EQ(upper, MakeMove(B7, B8, PAWN, EMPTY, EMPTY));
  EXPECT_EQ(IsLegalMove(upper), 0);
  EXPECT_EQ(IsLegalMove(ParseMoveText("b7a8q")), 1);
  // En passant: a pawn move to another file that captures nothing.
  Move enPassant = ParseMoveText("e5d6");
  EXPECT_EQ(enPassant, MakeMove(E5, D6, PAWN, EMPTY, EMPTY));
  EXPECT_EQ(IsLegalMove(enPassant), 1);
  // Castling is the king's two-square move.
  EXPECT_EQ(ParseMoveText("e1g1"), MakeMove(E1, G1, KING, EMPTY, EMPTY));
  EXPECT_EQ(IsLegalMove(ParseMoveText("e1g1")), 1);
  // Queenside castling is legal here because b1, c1 and d1 are empty and the FEN gives white the
  // queenside right.
  EXPECT_EQ(IsLegalMove(ParseMoveText("e1c1")), 1);
}

// Text that names no square must not reach the board array.
TEST_F(FrontendMoveTextTest, TextOffTheBoardGivesNoMove) {
  // Each text is too short, has a file past h, has a rank of 0 or 9, or is made of high bytes. The
  // null-move text "0000" also parses to 0.
  const char *texts[] = {"", "e", "e2", "e2e", "i2i4", "e9e1", "e2e0", "\xff\xff\xff\xff", "0000"};
  for (const char *text : texts) EXPECT_EQ(ParseMoveText(text), 0) << text;
  EXPECT_EQ(ParseMove('z', '1', 'a', '1', 'q'), 0);
  EXPECT_EQ(ParseMove('a', '1', 'a', '9', 'q'), 0);
}

TEST_F(FrontendMoveTextTest, ParseOfWrittenTextRoundTripsEveryLegalMove) {
  const char *fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
  };
  for (const char *fen : fens) {
    LoadFen(fen);
    // Every generated move, including the promotions, castling and the en passant capture in these
    // positions, must survive writing and parsing back unchanged.
    GenerateLegalMoves(0);
    int count = MoveListTop;
    ASSERT_GT(count, 0) << fen;
    for (int i = 0; i < count; i++) {
      Move m = MoveList[i].move;
      std::string text = Text(m);
      EXPECT_EQ(IsMoveText(text.c_str()), 1) << text;
      EXPECT_EQ(ParseMoveText(text.c_str()), m) << fen << " " << text;
    }
    // MoveList is shared, so it is emptied before the next position is generated.
    MoveListTop = 0;
  }
}

} // namespace
