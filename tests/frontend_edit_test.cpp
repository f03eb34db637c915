// xboard edit mode: the characters after "edit" set up the position the
// interface shows, with castling rights from the placement.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>

#include "tests/frontend_command_fixture.h"
#include "tests/position_snapshot.h"

namespace {

struct EditCase {
  const char *name;
  const char *before;   // the position the edit starts from
  const char *input;    // what follows the "edit" line
  const char *expected; // FEN of the result; side to move as before the edit
  const char *output;
};

const EditCase EditCases[] = {
    // As xboard sends a position: clear, white men, colour switch, black men.
    {"XboardSequence", nullptr,
     "#\nRa1\nNc3\nBc1\nQd1\nKe1\nBf1\nRh1\nPa2\nPb2\nPc2\nPd4\nPe4\nPf2\nPg2\nPh2\n"
     "c\nRa8\nNb8\nBc8\nQd8\nKe8\nRf8\nPa7\nPb7\nPc7\nPd6\nPe5\nPf7\nPg7\nPh7\nBg4\nNf6\n.\n",
     "rnbqkr2/ppp2ppp/3p1n2/4p3/3PP1b1/2N5/PPP2PPP/R1BQKB1R w KQq -", ""},
    {"RightsNeedKingAndRookAtHome", nullptr, "#\nKe1\nRa1\nRh1\nc\nke8\n.\n",
     "4k3/8/8/8/8/8/8/R3K2R w KQ -", ""},
    {"BlackRightsOnly", nullptr, "#\nKf1\nRa1\nRh1\nc\nke8\nra8\nrh8\n.\n",
     "r3k2r/8/8/8/8/8/8/R4K1R w kq -", ""},
    {"EmptiedSquareLeavesNoTrace", nullptr, "#\nKe1\nPe4\nxe4\nc\nKe8\n.\n",
     "4k3/8/8/8/8/8/8/4K3 w - -", ""},
    {"NewManReplacesTheOldOne", nullptr, "#\nKe1\nBf3\nNf3\nc\nKe8\nQd1\n.\n",
     "4k3/8/8/8/8/5N2/8/3qK3 w - -", ""},
    // Without a '#' the edit changes the position it finds.
    {"EditsTheCurrentPosition", nullptr, "xe2\nPe4\nc\nxe7\nPe5\n.\n",
     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", ""},
    {"BadFileAndStrayDigit", nullptr, "#\nKe1\nPz4\nc\nKe8\n.\n", "4k3/8/8/8/8/8/8/4K3 w - -",
     "Error\nError\n"},
    {"UnknownCharacterAndShortPlacement", nullptr, "#\nKe1\nZ\nPe\nc\nKe8\n.\n",
     "4k3/8/8/8/8/8/8/4K3 w - -", "Error\nError\n"},
    // An incomplete placement swallows the "." it read as its rank.
    {"IncompletePlacementEatsTheDot", nullptr, "#\nKe1\nc\nKe8\nPe.\n.\n",
     "4k3/8/8/8/8/8/8/4K3 w - -", "Error\n"},
    // The side to move stays: xboard sets it apart (here black, from "a2a3").
    {"SideToMoveStays", "rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - 0 1",
     "#\nKe1\nc\nKe8\nRh8\n.\n", "4k2r/8/8/8/8/8/8/4K3 b k -", ""},
    // A rook at home without its king on the board: no right. KingSquare
    // still names e1 from the position before the edit.
    {"NoRightsForAKingThatIsNotThere", nullptr, "#\nRa1\nRh1\nc\nKe8\nRa8\n.\n",
     "r3k3/8/8/8/8/8/8/R6R w q -", ""},
};

class FrontendEdit : public CommandTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FrontendEdit, SetsUpThePositionSent) {
  const EditCase &c = GetParam();
  if (c.before != nullptr) LoadFen(c.before);
  GameLength = 3;  // a game behind the position
  const int16_t age = HashAge;
  HistoryTable[0][0][5] = 77;
  Send(c.input);
  EXPECT_EQ(Run("edit"), c.output);
  const PositionSnapshot edited = PositionSnapshot::Take();

  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(HashAge, int16_t(age + 3));
  EXPECT_EQ(HistoryTable[0][0][5], 0);
  EXPECT_STREQ(InputBuffer, "\n");

  // The same position read from its FEN, the king squares aside: an edit
  // without a king keeps the square of the last one.
  LoadFen(c.expected);
  PositionSnapshot loaded = PositionSnapshot::Take();
  for (int colour = 0; colour < 2; colour++)
    if (PieceBitBoards[2 * KING + colour] == 0) loaded.kingSquare[colour] = edited.kingSquare[colour];
  EXPECT_EQ(edited.Difference(loaded), "");
  BuildFen(0);
  const std::string fen = FenText;
  LoadFen(c.expected);
  BuildFen(0);
  EXPECT_EQ(fen, std::string(FenText));
}

INSTANTIATE_TEST_SUITE_P(Table, FrontendEdit, ::testing::ValuesIn(EditCases),
                         [](const ::testing::TestParamInfo<EditCase> &p) { return std::string(p.param.name); });

class FrontendEditStream : public CommandTest {};

TEST_F(FrontendEditStream, LinesArrivingWithTheEditLineAreConsumedByIt) {
  // "edit" and its lines in one read, as a pipe may deliver them; the main
  // loop then goes on with what follows the ".".
  Send("edit\n#\nKe1\nke8\n.\nmvd\n");
  ASSERT_EQ(ReadInputLine(CommandLine, int(sizeof CommandLine)), 1);
  ASSERT_STREQ(CommandLine, "edit");
  std::string out = Run(CommandLine);
  EXPECT_EQ(out, "");
  ASSERT_EQ(ReadInputLine(CommandLine, int(sizeof CommandLine)), 1);
  EXPECT_STREQ(CommandLine, "");
  ASSERT_EQ(ReadInputLine(CommandLine, int(sizeof CommandLine)), 1);
  EXPECT_STREQ(CommandLine, "mvd");
  EXPECT_EQ(MenCount, 2);
  EXPECT_EQ(Run("undo"), "");
  EXPECT_EQ(GameLength, 0);
}

TEST_F(FrontendEditStream, CharactersArrivingLaterAreWaitedFor) {
  // The edit reads on as the pipe brings more, a character at a time.
  std::thread writer([this] {
    for (const char *piece : {"#\nK", "e1", "\nc\nk", "e8\nQd", "8\n", "."}) {
      usleep(2000);
      stdin_.Send(piece);
    }
  });
  Run("edit");
  writer.join();
  EXPECT_EQ(MenCount, 3);
  EXPECT_EQ(Board[D8], QUEEN);
  EXPECT_EQ(Occupied[BLACK], (uint64_t(1) << E8) | (uint64_t(1) << D8));
}

} // namespace
