// Console and xboard commands through ProcessCommand, the way the main loop
// hands them over, with their printed output.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "frontend_command_fixture.h"

namespace {

using FrontendCommandsTest = CommandTest;

// Which entry of the chain a line reaches: the order decides between
// keywords that share a start, and either one may be the shorter.
struct ChainCase {
  // Each pair pins the entry a line reaches. Blanks in front are skipped before a keyword ("
  // new") but not before a move (" e2e4"), and case is ignored for both ("NEW", "E2E4").
  const char *line;
  const char *entry;  // nullptr: no entry, the line is ignored
};

// A one-letter line can reach a longer keyword ("s" reaches "sd") and a longer line can reach a
// shorter one ("goodbye" reaches "go"), so reordering the chain or changing how keywords are
// compared shows up here first.
const ChainCase CHAIN_CASES[] = {
    {"quit", "q"},          {"Quit", "q"},           {"q", "q"},
    {"e2e4", "move"},       {"E2E4", "move"},        {"a1a1", "move"},
    {" e2e4", nullptr},     {"0000", nullptr},       {"c3 10", "c3"},
    {"stop", "st"},         {"st 5", "st"},          {"s", "sd"},
    {"se", "setoption"},    {"l", "level"},          {"le", "level"},
    {"lo", "loadfen"},      {"bk", "bkm"},           {"b", "black"},
    {"br", "brd"},          {"e", "edit"},           {"ev", "evl"},
    {"eg", "egtbstat"},     {"n", "new"},            {"NEW", "new"},
    {"   new", "new"},      {"new game", "new"},     {"no", "nopost"},
    {"p", "pgneval"},       {"po", "post"},          {"pe", "perft"},
    {"ponderhit", "ponderhit"}, {"position startpos", "position"},
    {"w", "writevalues"},   {"wh", "white"},         {"r", "reload"},
    {"res", "reset"},       {"rem", "remove"},       {"m", "moves"},
    {"m3 5", "m3"},         {"c", "clean"},          {"c1 3", "c1"},
    {"h", "help"},          {"ha", "hard"},          {"t", "time"},
    {"o", "otim"},          {"f", "force"},          {"fr", "fritz"},
    {"a", "analyze"},       {"u", "undo"},           {"uci", "uci"},
    {"ucin", "uci"},        {"ucinewgame", "ucinewgame"}, {"UCINEWGAME", "ucinewgame"},
    {"ucinewgame now", "ucinewgame"}, {"go", "go"},  {"goodbye", "go"},
    {"g", "go"},            {"d", "demo"},           {"debug on", "debug"},
    {"x", "xboard"},        {"i", "isready"},        {"mvd", "mvd"},
    {"protover 2", nullptr}, {"ping 1", nullptr},    {"accepted", nullptr},
    {"random", nullptr},    {"", nullptr},           {"   ", nullptr},
};

// MatchingCommand is called instead of Run, so no entry is executed; "quit" among the cases would
// otherwise end the test program.
TEST_F(FrontendCommandsTest, AmbiguousPrefixesReachTheFirstEntryOfTheChain) {
  for (const ChainCase &c : CHAIN_CASES) {
    strcpy(CommandLine, c.line);
    const char *entry = MatchingCommand();
    if (c.entry == nullptr) {
      // gtest builds the message only when the check fails, that is only when entry is not null,
      // so streaming it is never a null string.
      EXPECT_EQ(entry, nullptr) << "line \"" << c.line << "\" reached " << entry;
    } else {
      // An assert stops at the first line that reaches no entry, before STREQ compares against
      // nothing.
      ASSERT_NE(entry, nullptr) << "line \"" << c.line << "\"";
      EXPECT_STREQ(entry, c.entry) << "line \"" << c.line << "\"";
    }
  }
}

TEST_F(FrontendCommandsTest, PerftCountsTheKnownLeaves) {
  // The whole output must be this one line: the count, then the time with exactly two decimals and
  // a newline.
  std::regex form("total moves = ([0-9]+) time = [0-9]+\\.[0-9][0-9]\n");
  struct {
    const char *setup;
    const char *command;
    const char *count;
  } cases[] = {
      {"new", "perft 1", "20"},
      {"new", "perft 3", "8902"},
      {"loadfen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", "perft 2", "2039"},
      {"loadfen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", "perft 3", "2812"},
      {"new", "perft 0", "1"},
  };
  // Each setup runs first so perft starts from its own position, not the one the case before left.
  for (const auto &c : cases) {
    Run(c.setup);
    std::smatch match;
    std::string out = Run(c.command);
    ASSERT_TRUE(std::regex_match(out, match, form)) << c.command << ": " << out;
    // Depth 0 counts the position itself as a single leaf, hence "1".
    EXPECT_EQ(match[1].str(), c.count) << c.setup << " / " << c.command;
    // After perft the move list is back at its bottom.
    EXPECT_EQ(MoveListTop, 0);
  }
  // Without a depth only the move list is emptied.
  MoveListTop = 7;
  // With no depth nothing is printed, yet the list set to 7 still drops to 0.
  EXPECT_EQ(Run("perft"), "");
  EXPECT_EQ(MoveListTop, 0);
}

TEST_F(FrontendCommandsTest, BrdDrawsBlackMenWithAStar) {
  // Rank 8 comes first; a '*' marks a black man, a blank a white one, and '.' an empty square.
  std::string out = Run("brd");
  EXPECT_EQ(out,
            "*R*N*B*Q*K*B*N*R\n"
            "*P*P*P*P*P*P*P*P\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " . . . . . . . .\n"
            " P P P P P P P P\n"
            " R N B Q K B N R\n");
}

TEST_F(FrontendCommandsTest, MovesListsTheLegalMovesAndRestoresTheList) {
  // A nonzero top shows that "moves" puts the list back where it found it, unlike perft, which
  // leaves it at 0.
  MoveListTop = 3;
  std::string out = Run("moves");
  const std::string header = "-------------- Legal moves: ----------------\n\n";
  ASSERT_EQ(out.compare(0, header.size(), header), 0) << out;
  std::string list = out.substr(header.size());
  // Each entry is the piece letter, the two squares and the ranking priority in parentheses,
  // closed by "; ".
  std::regex entry("[KQRBNP][a-h][1-8][a-h][1-8] \\(-?[0-9]+\\); ");
  auto begin = std::sregex_iterator(list.begin(), list.end(), entry);
  // The initial position has 20 legal moves: 16 pawn moves and 4 knight moves.
  EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 20);
  EXPECT_NE(list.find("Ng1f3 ("), std::string::npos);
  EXPECT_NE(list.find("Pe2e4 ("), std::string::npos);
  EXPECT_EQ(list.back(), '\n');
  EXPECT_EQ(MoveListTop, 3);
}

TEST_F(FrontendCommandsTest, MvdShowsTheCastlingFlags) {
  // The flags are printed as one number: 15 with all four rights, 9 with only "Kq".
  EXPECT_EQ(Run("mvd"), "castling flags = 15\n");
  Run("loadfen r3k3/8/8/8/8/8/8/4K2R w Kq -");
  EXPECT_EQ(Run("mvd"), "castling flags = 9\n");
}

TEST_F(FrontendCommandsTest, HelpWaitsForOneLineBetweenItsPages) {
  // The line that continues the listing is consumed, not executed.
  Send("sd 3\n");
  // 998 is the value "new" and "xboard" give DepthLimit; a run "sd 3" would change it.
  DepthLimit = 998;
  std::string out = Run("help");
  std::string expected =
      "Quillrand commands:\n" + std::string(78, '-') +
      "\n\n"
      "analyze ................... Enters analyze mode\n"
      "black ..................... Sets black to move and engine side to white\n"
      "brd ....................... Prints a board\n"
      "bkm ....................... Prints book moves for current position\n"
      "easy ...................... Toggles pondering off\n"
      "edit ...................... Edit board position\n"
      "egtbstat .................. Displays current EGTB status\n"
      "epdevl <f> ................ Produces static evaluations for EPD-file <f>\n"
      "evl ....................... Shows static evaluation for current position\n"
      "force ..................... Toggles autoplay off\n"
      "go ........................ Starts search\n"
      "hard ...................... Toggles pondering on\n"
      "help ...................... Displays this help\n"
      "level <m> <t> <i> ......... Sets ICS time controls\n"
      "loadfen <e> ............... Sets FEN-position <e>\n"
      "moves ..................... Displays all legal moves with ranking priorities\n"
      "mvd ....................... Shows position flags\n"
      "new ....................... Starts a new game\n"
      "nopost .................... Toggles silent mode on\n"
      "\nPress <enter> to continue....\n"
      "perft <d> ................. Tests the move generator/make_move with depth <d>\n"
      "post ...................... Toggles silent mode off\n"
      "q[uit] .................... Exits Quillrand\n"
      "remove .................... Un-makes last moves of each side\n"
      "sd <d> .................... Sets max search depth to <d>\n"
      "st <t> .................... Sets max search time to <t>\n"
      "time <t> .................. Sets remaining game time in milliseconds to <t>\n"
      "uci ....................... UCI mode\n"
      "undo ...................... Un-makes last move of one side\n"
      "white ..................... Sets white to move and engine side to black\n\n";
  // The first page ends after "nopost", followed by the pause prompt; the second page ends with a
  // blank line.
  EXPECT_EQ(out, expected);
  EXPECT_EQ(DepthLimit, 998);
  // The pause emptied the input buffer instead of leaving "sd 3" for the main loop.
  EXPECT_STREQ(InputBuffer, "");
}

// The time control of "level": moves, minutes or minutes:seconds, increment.
TEST_F(FrontendCommandsTest, LevelReadsMovesBaseAndIncrement) {
  struct {
    const char *line;
    int moves, base, increment;
  } cases[] = {
      {"level 40 5 0", 40, 30000, 0},
      {"level 40 0:30 0", 40, 3000, 0},
      {"level 0 2 12", 0, 12000, 1200},
      {"level 40 5", 40, 30000, 777},      // the increment stays
      {"level 40 5 0 ", 40, 30000, 0},     // a blank at the end adds no token
      {"level 30", 30, 4321, 777},          // only the moves
      {"level 40 1:05 3 9", 40, 6500, 300}, // tokens after the increment ignored
      {"level", 5, 4321, 777},              // nothing
      {"level 40 99999999 0", 40, INT_MAX, 0},  // saturates instead of wrapping
  };
  // Each case starts from the markers 5, 4321 and 777, so a field the line leaves alone stays
  // visible.
  for (const auto &c : cases) {
    MovesPerControl = 5;
    BaseTime = 4321;
    OwnIncrement = 777;
    EXPECT_EQ(Run(c.line), "");
    EXPECT_EQ(MovesPerControl, c.moves) << c.line;
    EXPECT_EQ(BaseTime, c.base) << c.line;
    EXPECT_EQ(OwnIncrement, c.increment) << c.line;
  }
}

// Every target is set to -5 first, so a command that reads no number shows by leaving it there.
TEST_F(FrontendCommandsTest, NumberCommandsSetTheirValueOnlyWithANumber) {
  struct {
    const char *line;
    int *target;
    int expected;
  } cases[] = {
      {"st 10", &FixedMoveTime, 1000},  {"st", &FixedMoveTime, -5},
      // A fraction of a second is a limit too: rounded up, never to 0.
      {"st 0.5", &FixedMoveTime, 50},   {"st 0.001", &FixedMoveTime, 1},
      {"st 1.25", &FixedMoveTime, 125}, {"st 0.999", &FixedMoveTime, 100},
      {"st 0", &FixedMoveTime, 0},      {"st 0.000", &FixedMoveTime, 0},
      {"st -1", &FixedMoveTime, -100},  {"st 3x", &FixedMoveTime, 300},
      {"stop", &FixedMoveTime, -5},     {"sd 7", &DepthLimit, 7},
      {"sd x", &DepthLimit, 0},         {"time 5000", &OwnTime, 5000},
      {"time", &OwnTime, -5},           {"otim 1234", &OpponentTime, 1234},
      {"m1 90", &FutilityM1, 90},       {"c1 2", &FutilityC1, 2},
      {"m2 300", &FutilityM2, 300},     {"c2 4", &FutilityC2, 4},
      {"m3 500", &FutilityM3, 500},     {"c3 6", &FutilityC3, 6},
  };
  // ResetProgramState does not restore the futility values, so the test saves and restores them
  // itself.
  int saved[6] = {FutilityM1, FutilityC1, FutilityM2, FutilityC2, FutilityM3, FutilityC3};
  for (const auto &c : cases) {
    *c.target = -5;
    EXPECT_EQ(Run(c.line), "") << c.line;
    EXPECT_EQ(*c.target, c.expected) << c.line;
  }
  FutilityM1 = saved[0], FutilityC1 = saved[1], FutilityM2 = saved[2];
  FutilityC2 = saved[3], FutilityM3 = saved[4], FutilityC3 = saved[5];
}

TEST_F(FrontendCommandsTest, FlagCommandsSwitchTheirFlags) {
  Run("nopost");
  EXPECT_EQ(PostMode, 0);
  Run("post");
  EXPECT_EQ(PostMode, 1);
  Run("force");
  EXPECT_EQ(ForceMode, 1);
  Run("hard");
  EXPECT_EQ(PonderEnabled, 1);
  Run("easy");
  EXPECT_EQ(PonderEnabled, 0);
  // With Pondering cleared, "hard" no longer turns pondering on.
  Pondering = 0;
  Run("hard");
  EXPECT_EQ(PonderEnabled, 0);
  Run("black");
  EXPECT_EQ(SideToMove, BLACK);
  Run("white");
  EXPECT_EQ(SideToMove, WHITE);
  // "xboard" drops the UCI limits and prints nothing.
  UciMode = 1;
  NodeLimit = 10;
  DepthLimit = 4;
  MovesPerControl = 40;
  FixedMoveTime = 300;
  OwnTime = 5000;
  Pondering = 1;
  // After "xboard", pondering is on again here because Pondering was set just before.
  EXPECT_EQ(Run("xboard"), "");
  EXPECT_EQ(UciMode, 0);
  EXPECT_EQ(NodeLimit, 0);
  EXPECT_EQ(DepthLimit, 998);
  EXPECT_EQ(MovesPerControl, 0);
  EXPECT_EQ(FixedMoveTime, 0);
  // The clock survives the reset while the move, depth, node and time limits are cleared, depth
  // back to 998.
  EXPECT_EQ(OwnTime, 5000);
  EXPECT_EQ(PonderEnabled, 1);
}

TEST_F(FrontendCommandsTest, TypedMovesAreMadeOrReportedIllegal) {
  // Force mode keeps the engine from answering, so each typed move adds exactly one ply.
  Run("force");
  EXPECT_EQ(Run("e2e4"), "");
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(SideToMove, BLACK);
  // Characters after the four squares are ignored.
  EXPECT_EQ(Run("e7e6x"), "");  // whatever follows the four squares
  EXPECT_EQ(GameLength, 2);
  EXPECT_EQ(Run("e2e5"), "Illegal move: e2e5\n");
  // An upper-case line reaches the move entry too and is echoed as typed in the message.
  EXPECT_EQ(Run("E4E6"), "Illegal move: E4E6\n");
  EXPECT_EQ(GameLength, 2);
  // With a blank in front the line reaches no entry, so neither a move nor a message follows.
  EXPECT_EQ(Run(" d2d4"), "");  // a blank in front: no command at all
  EXPECT_EQ(GameLength, 2);
  // Promotion letters: only lower-case q, r, b, n promote.
  Run("loadfen 4k3/1P6/8/8/8/8/8/4K3 w - -");
  // Upper-case "Q" is refused while lower-case "n" promotes to a knight on b8.
  EXPECT_EQ(Run("b7b8Q"), "Illegal move: b7b8Q\n");
  EXPECT_EQ(Run("b7b8n"), "");
  EXPECT_EQ(Board[B8], KNIGHT);
}

TEST_F(FrontendCommandsTest, UndoAndRemoveNeverTakeBackMoreThanTheGameHas) {
  Run("force");
  // "undo" with no moves leaves the length at 0 rather than going below it.
  EXPECT_EQ(Run("undo"), "");
  EXPECT_EQ(GameLength, 0);
  Run("e2e4");
  // "remove" after a single ply takes back only that one, again stopping at 0.
  Run("remove");
  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(Board[E2], PAWN);
  Run("e2e4");
  Run("e7e5");
  Run("g1f3");
  Run("undo");
  EXPECT_EQ(GameLength, 2);
  Run("remove");
  // From 2 plies "remove" takes back both, so white is to move again.
  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(SideToMove, WHITE);
}

TEST_F(FrontendCommandsTest, NewSetsUpTheInitialPositionAndClearsLimits) {
  Run("force");
  Run("e2e4");
  Run("sd 5");
  Run("st 3");
  // "new" also leaves force mode and clears the depth and time limits set just before.
  Run("new");
  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(ForceMode, 0);
  EXPECT_EQ(DepthLimit, 998);
  EXPECT_EQ(FixedMoveTime, 0);
  EXPECT_EQ(Board[E2], PAWN);
}

TEST_F(FrontendCommandsTest, GoAndATypedMoveMakeTheEnginePlay) {
  // The final thinking line comes whatever "nopost" says, then the move.
  Run("nopost");
  Run("sd 2");
  // With "nopost" the final thinking line at depth 2 still comes (score, time, nodes, principal
  // variation), then the move.
  std::regex answer("2 -?[0-9]+ [0-9]+ [0-9]+( [a-h][1-8][a-h][1-8][qrbn]?)+\n"
                    "move [a-h][1-8][a-h][1-8][qrbn]?\n");
  std::string out = Run("go");
  EXPECT_TRUE(std::regex_match(out, answer)) << out;
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(SideToMove, BLACK);
  // The engine answers a typed move unless in force mode.
  Run("new");
  Run("sd 2");
  // Outside force mode a typed move gets an answer, so the game grows by two plies.
  out = Run("e2e4");
  EXPECT_TRUE(std::regex_match(out, answer)) << out;
  EXPECT_EQ(GameLength, 2);
  // "go" leaves force mode.
  Run("force");
  out = Run("go");
  EXPECT_TRUE(std::regex_match(out, answer)) << out;
  EXPECT_EQ(ForceMode, 0);
  EXPECT_EQ(GameLength, 3);
}

// "st" is a limit of its own: no clock is needed for the search to end.
TEST_F(FrontendCommandsTest, StLimitsTheSearchWithoutAClock) {
  Run("nopost");
  Run("st 1");
  // The reset leaves no clock (-1), so only the "st" limit can end the search.
  ASSERT_EQ(OwnTime, -1);
  int64_t start = ClockMilliseconds();
  std::string out = Run("go");
  // One second of "st 1" must finish well within three seconds.
  EXPECT_LT(ClockMilliseconds() - start, 3000);
  // rfind with position 0 checks that the last line starts with "move ".
  EXPECT_EQ(LastLine(out).rfind("move ", 0), 0u) << out;
  EXPECT_EQ(GameLength, 1);
}

// A legal game of 700 plies: pawn moves often enough for the fifty-move rule,
// knights to and fro in between.
std::vector<std::string> LongGame(int plies) {
  const char *white[] = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3",
                         "a3a4", "b3b4", "c3c4", "d3d4", "e3e4", "f3f4", "g3g4"};
  const char *black[] = {"a7a6", "b7b6", "c7c6", "d7d6", "e7e6", "f7f6", "g7g6",
                         "a6a5", "b6b5", "c6c5", "d6d5", "e6e5", "f6f5", "g6g5"};
  const char *knights[] = {"g1h3", "g8h6", "h3g1", "h6g8"};
  std::vector<std::string> moves;
  // Each block is one white and one black pawn push plus 48 knight plies, twelve full round trips
  // that bring both knights home; 50 plies per block keeps the fifty-move counter below 100.
  for (int block = 0; int(moves.size()) < plies; block++) {
    // 700 plies are exactly 14 blocks, so each of the 14 pushes is played once and none repeats.
    moves.push_back(white[block % 14]);
    moves.push_back(black[block % 14]);
    for (int i = 0; i < 48 && int(moves.size()) < plies; i++) moves.push_back(knights[i % 4]);
  }
  // The inner loop stops at plies, but a block's two pawn pushes can pass it; resize cuts the list
  // back.
  moves.resize(size_t(plies));
  return moves;
}

TEST_F(FrontendCommandsTest, ASevenHundredPlyGameIsPlayedOnAndAnswered) {
  const std::vector<std::string> game = LongGame(700);
  Run("force");
  for (const std::string &m : game) ASSERT_EQ(Run(m), "") << m << " at ply " << GameLength;
  ASSERT_EQ(GameLength, 700);
  // Below 100 the fifty-move rule has not ended the game before the engine is asked to move.
  ASSERT_LT(FiftyMoveCounter, 100);
  // The engine answers with a legal move of its own.
  Run("nopost");
  Run("sd 3");
  std::string out = Run("go");
  EXPECT_TRUE(std::regex_match(LastLine(out), std::regex("move [a-h][1-8][a-h][1-8][qrbn]?"))) << out;
  EXPECT_EQ(GameLength, 701);
  // And the game goes on.
  Run("force");
  // The black h-pawn is never moved in LongGame, so this push is a legal continuation.
  EXPECT_EQ(Run("h7h6"), "");
  EXPECT_EQ(GameLength, 702);
}

TEST_F(FrontendCommandsTest, TheGameStopsGrowingAtItsLongest) {
  Run("force");
  const char *cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  // The knight cycle fills the game to MAX_GAME_PLIES without ending it by captures or pawn moves.
  for (int i = 0; i < MAX_GAME_PLIES; i++) ASSERT_EQ(Run(cycle[i % 4]), "") << i;
  EXPECT_EQ(GameLength, MAX_GAME_PLIES);
  // At the cap even a legal move is reported illegal.
  EXPECT_EQ(Run("e2e4"), "Illegal move: e2e4\n");
  EXPECT_EQ(GameLength, MAX_GAME_PLIES);
  // Neither does the engine add a move.
  EXPECT_EQ(Run("go"), "");
  EXPECT_EQ(GameLength, MAX_GAME_PLIES);
  UciMode = 1;
  // In UCI mode a capped game answers with the null move "0000".
  EXPECT_EQ(Run("go depth 1"), "bestmove 0000\n");
  EXPECT_EQ(GameLength, MAX_GAME_PLIES);
  // Taking back still works at the cap.
  Run("remove");
  EXPECT_EQ(GameLength, MAX_GAME_PLIES - 2);
}

TEST_F(FrontendCommandsTest, LoadfenNeverReadsBeyondTheLine) {
  Run("loadfen 8/8/8/8/8/8/8/K6k b - -");
  EXPECT_EQ(SideToMove, BLACK);
  EXPECT_EQ(KingSquare[WHITE], A1);
  // A stale position text behind the end of a short line is not read.
  const char *shortLines[] = {"loadfen", "lo", "loadfen "};
  for (const char *line : shortLines) {
    // A full FEN line is written first so its text stays in the buffer behind the terminator of
    // the shorter line copied next.
    strcpy(CommandLine, "loadfen 8/8/8/8/8/8/8/K6k w - -");
    memcpy(CommandLine, line, strlen(line) + 1);
    ProcessCommand();
    // A short "loadfen" leaves an empty board and no game, not the stale position.
    EXPECT_EQ(MenCount, 0) << line;
    EXPECT_EQ(GameLength, 0) << line;
  }
}

TEST_F(FrontendCommandsTest, ResetClearsThePerGameState) {
  // Every per-game value gets a nonzero marker so that "reset" clearing it is visible.
  BookLearningDone = 1;
  SearchCount = 4;
  LastScore = 50;
  LastScoreSide = 1;
  HistoryTable[0][0][5] = 99;
  PlyStack[3].killer1[WHITE] = 1234;
  Run("force");
  Run("e2e4");
  EXPECT_EQ(Run("reset"), "");
  EXPECT_EQ(GameLength, 1);  // no book: the position stays
  EXPECT_EQ(BookLearningDone, 0);
  EXPECT_EQ(SearchCount, 0);
  EXPECT_EQ(LastScore, 0);
  EXPECT_EQ(LastScoreSide, 0);
  EXPECT_EQ(HistoryTable[0][0][5], 0);
  EXPECT_EQ(PlyStack[3].killer1[WHITE], 0);
}

TEST_F(FrontendCommandsTest, EvlPrintsTheEvaluationTerms) {
  std::string out = Run("evl");
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = out.find('\n', start)) != std::string::npos) {
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  // The evaluation is 13 lines in a fixed order; each is checked by its start.
  ASSERT_EQ(lines.size(), 13u) << out;
  const char *prefixes[] = {"Heuristic = ",
                            "PassedVector[BLACK] = 00000000 PassedVector[WHITE] = 00000000",
                            "current_phase = 0, black_phase = ",
                            "optimism[BLACK] = ",
                            "Material[WHITE] = 3900 Material[BLACK] = 3900 EvaluateMaterial() = ",
                            "ENDING(WHITE) = 0 ENDING(BLACK) = 0",
                            "black_defects_k = ",
                            "shelter_penalty[BLACK] = ",
                            "Danger[BLACK] = ",
                            "Attacks[ChangeSide(SideToMove)] = ",
                            "Attacks[SideToMove] = ",
                            "Shelter[BLACK] = ",
                            "Dng = "};
  for (size_t i = 0; i < lines.size(); i++)
    EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << lines[i];
  // After "evl", EngineSide equals the side to move of the position, white here and black after
  // the next loadfen.
  EXPECT_EQ(EngineSide, WHITE);
  // Bare kings: both sides in the ending.
  Run("loadfen 4k3/8/8/8/8/8/8/4K3 b - -");
  out = Run("evl");
  EXPECT_NE(out.find("ENDING(WHITE) = 1 ENDING(BLACK) = 1\n"), std::string::npos) << out;
  EXPECT_EQ(EngineSide, BLACK);
}

TEST_F(FrontendCommandsTest, UnknownCommandsPrintNothing) {
  // "edit", "analyze", "epdevl", "pgneval", "bkm" and "egtbstat" have tests of
  // their own.
  const char *lines[] = {"protover 2", "ping 1", "accepted setboard", "random", ""};
  // These lines reach no entry of the chain, so they print nothing and leave the game empty.
  for (const char *line : lines) {
    EXPECT_EQ(Run(line), "") << line;
    EXPECT_EQ(GameLength, 0) << line;
  }
}

TEST_F(FrontendCommandsTest, QuitEndsTheProgramWithStatusZero) {
  const char *lines[] = {"quit", "Quit", "q"};
  for (const char *line : lines) {
    strcpy(CommandLine, line);
    // EXPECT_EXIT runs ProcessCommand in a child process, so the exit ends only that child; the
    // empty pattern accepts any error output.
    EXPECT_EXIT(ProcessCommand(), ::testing::ExitedWithCode(0), "") << line;
  }
}

}  // namespace
