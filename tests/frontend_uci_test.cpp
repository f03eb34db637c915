// UCI commands through ProcessCommand: identification, options, positions,
// the limits of "go" and the answers of a UCI dialogue.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "frontend_command_fixture.h"
#include "tablebases/tablebases.h"

namespace {

using FrontendUciTest = CommandTest;

// White to move and checkmated (fool's mate), and Black to move and
// checkmated: "go" there answers at once, so its limits can be read.
const char WHITE_MATED[] = "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
const char BLACK_MATED[] = "position fen rnbqkbnr/ppppp2p/5p2/6pQ/4P3/2N5/PPPP1PPP/R1B1KBNR b KQkq - 1 3";

TEST_F(FrontendUciTest, UciAnnouncesTheEngineAndItsOptions) {
  Aggressivity = 150;
  std::string out = Run("uci");
  EXPECT_EQ(out,
            "id name Quillrand 1.40\n"
            "id author Quillrand team\n"
            "option name Hash type spin min 0 max 1024 default 10\n"
            "option name PawnHash type spin min 0 max 1024 default 7\n"
            "option name NalimovPath type string default tablebases\n"
            "option name OpeningsBook type string default Book.obk\n"
            "option name OwnBook type check default true\n"
            "option name NalimovCache type spin min 1 max 128 default 1\n"
            "option name MultiPV type spin min 1 max 1024 default 1\n"
            "option name Aggressivity type spin min 0 max 300 default 150\n"
            "option name Defensivity type spin min 0 max 300 default 100\n"
            "option name Tropism type spin min 0 max 300 default 100\n"
            "option name Clear Hash type button\n"
            "uciok\n");
  EXPECT_EQ(UciMode, 1);
  EXPECT_EQ(PonderEnabled, 0);
  // ucinewgame does not repeat the block; it resets the per-game state.
  SearchCount = 3;
  BookLearningDone = 1;
  LastBestMove = 77;
  HistoryTable[1][2][3] = 5;
  EXPECT_EQ(Run("ucinewgame"), "");
  EXPECT_EQ(SearchCount, 0);
  EXPECT_EQ(BookLearningDone, 0);
  EXPECT_EQ(LastBestMove, 0);
  EXPECT_EQ(HistoryTable[1][2][3], 0);
  EXPECT_EQ(Run("isready"), "readyok\n");
  EXPECT_EQ(Run("debug on"), "");
  EXPECT_EQ(UciDebug, 1);
  EXPECT_EQ(Run("debug off"), "");
  EXPECT_EQ(UciDebug, 0);
}

// Spin values are kept inside the range each option line announces.
TEST_F(FrontendUciTest, SetoptionClampsToTheAnnouncedRanges) {
  struct {
    const char *line;
    int *value;
    int expected;
    int *factor;
    int expectedFactor;
  } cases[] = {
      {"setoption name Aggressivity value 101", &Aggressivity, 101, &AggressivityFactor, 50},
      {"setoption name Aggressivity value -3", &Aggressivity, 0, &AggressivityFactor, 0},
      {"setoption name Aggressivity value 301", &Aggressivity, 300, &AggressivityFactor, 150},
      {"setoption name Tropism value 50", &Tropism, 50, &TropismFactor, 100},
      {"setoption name Tropism value 9999999", &Tropism, 300, &TropismFactor, 600},
      {"setoption name Defensivity value 77", &Cowardice, 77, &CowardiceFactor, 38},
      {"setoption name Defensivity value -1", &Cowardice, 0, &CowardiceFactor, 0},
      {"setoption name MultiPV value 4", &MultiPV, 4, nullptr, 0},
      {"setoption name MultiPV value 0", &MultiPV, 1, nullptr, 0},
      {"setoption name MultiPV value 5000", &MultiPV, 1024, nullptr, 0},
      {"setoption name NalimovCache value 2", &EGTBHashSize, 2097152, nullptr, 0},
      {"setoption name NalimovCache value 0", &EGTBHashSize, 1048576, nullptr, 0},
      {"setoption name NalimovCache value 3000", &EGTBHashSize, 134217728, nullptr, 0},
      {"setoption name Hash value 1", &TranspositionEntries, 47662, nullptr, 0},
      {"setoption name Hash value -8", &TranspositionEntries, 0, nullptr, 0},
      {"setoption name PawnHash value 1", &PawnHashEntries, 40329, nullptr, 0},
      {"setoption name PawnHash value -2", &PawnHashEntries, 0, nullptr, 0},
      {"setoption name OwnBook value False", &OwnBook, 0, nullptr, 0},
      {"setoption name OwnBook value yes", &OwnBook, 0, nullptr, 0},
      {"setoption name OwnBook value true", &OwnBook, 1, nullptr, 0},
      // Lines that do nothing: no "name", no "value", or an unknown name.
      {"setoption Hash value 64", &TranspositionEntries, 0, nullptr, 0},
      {"setoption name MultiPV 3", &MultiPV, 1024, nullptr, 0},
      {"setoption name Foo value 3", &MultiPV, 1024, nullptr, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Run(c.line), "") << c.line;
    EXPECT_EQ(*c.value, c.expected) << c.line;
    if (c.factor != nullptr) {
      EXPECT_EQ(*c.factor, c.expectedFactor) << c.line;
    }
  }
  // A search on tables without slots still answers.
  UciMode = 1;
  Run("position startpos");
  std::string out = Run("go depth 2");
  EXPECT_EQ(LastLine(out).rfind("bestmove ", 0), 0u) << out;
}

TEST_F(FrontendUciTest, ClearHashEmptiesTheTableAndOtherButtonsDoNothing) {
  HashAge = 9;
  Run("setoption name Clear Pawn");
  EXPECT_EQ(HashAge, 9);
  Run("setoption name Clear Hash");
  EXPECT_EQ(HashAge, 0);
}

TEST_F(FrontendUciTest, PathOptionsTakeTheRestOfTheLine) {
  Run("setoption name NalimovPath value d:\\tb one;e:\\tb");
  EXPECT_STREQ(tb_path, "d:\\tb one;e:\\tb");
  EXPECT_EQ(EGTBHashSize, 1048576);
  EXPECT_EQ(TbMaxMen, 0);
  // Nothing after "value": the empty path, never an older token's text.
  Run("setoption name NalimovPath value");
  EXPECT_STREQ(tb_path, "");
  UseEGTB = 0;
  Run("setoption name NalimovPath value e:\\tb");
  EXPECT_STREQ(tb_path, "");
  Run("setoption name NalimovCache value 8");
  EXPECT_EQ(EGTBHashSize, 1048576);
}

TEST_F(FrontendUciTest, PositionSetsUpTheBoardAndPlaysItsMoves) {
  LastBestMove = 5;
  Run("position");
  EXPECT_EQ(LastBestMove, 5);
  Run("position startpos moves e2e4 e7e5 g1f3");
  EXPECT_EQ(LastBestMove, 0);
  EXPECT_EQ(GameLength, 3);
  EXPECT_EQ(SideToMove, BLACK);
  EXPECT_EQ(Board[F3], KNIGHT);
  // Illegal moves and words that are not moves are skipped.
  Run("position startpos moves e2e4 e2e4 xx 0000 e7e5");
  EXPECT_EQ(GameLength, 2);
  EXPECT_EQ(Board[E5], PAWN);
  Run("position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2");
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(KingSquare[WHITE], A2);
  EXPECT_EQ(KingSquare[BLACK], H1);
  // An en-passant square and a promotion in the moves.
  Run("position fen 4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6 e8f7 b7b8q");
  EXPECT_EQ(Board[D6], PAWN);
  EXPECT_EQ(Board[D5], EMPTY);
  EXPECT_EQ(Board[B8], QUEEN);
  EXPECT_EQ(SideToMove, BLACK);
  // Without "moves" nothing is played; an unknown set-up keeps the position.
  Run("position startpos e2e4");
  EXPECT_EQ(GameLength, 0);
  Run("position nowhere moves e2e4");
  EXPECT_EQ(GameLength, 1);
}

TEST_F(FrontendUciTest, PositionFenNeverReadsBeyondTheLine) {
  Run("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
  const char *shortLines[] = {"position fen", "position f", "position fe"};
  for (const char *line : shortLines) {
    strcpy(CommandLine, "position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
    memcpy(CommandLine, line, strlen(line) + 1);
    ProcessCommand();
    EXPECT_EQ(MenCount, 0) << line;
  }
}

// "go movetime 5" ends by itself; should it not, "stop" ends it after a
// while and the test fails.
TEST_F(FrontendUciTest, GoMovetimeFiveEndsByItself) {
  UciMode = 1;
  Run("position startpos moves e2e4 e7e5 g1f3");
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false, stopped = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) {
      stopped = true;
      Send("stop\n");
    }
  });
  std::string out = Run("go movetime 5");
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  done.notify_all();
  watchdog.join();
  EXPECT_FALSE(stopped) << "the search ran until stopped";
  EXPECT_TRUE(std::regex_match(LastLine(out), std::regex("bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder .*)?"))) << out;
  EXPECT_EQ(GameLength, 4);
}

// A legal game of 700 plies sent whole, and the engine's answer to it.
TEST_F(FrontendUciTest, ASevenHundredPlyGameIsAcceptedAndAnswered) {
  const char *white[] = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3",
                         "a3a4", "b3b4", "c3c4", "d3d4", "e3e4", "f3f4", "g3g4"};
  const char *black[] = {"a7a6", "b7b6", "c7c6", "d7d6", "e7e6", "f7f6", "g7g6",
                         "a6a5", "b6b5", "c6c5", "d6d5", "e6e5", "f6f5", "g6g5"};
  const char *knights[] = {"g1h3", "g8h6", "h3g1", "h6g8"};
  std::string line = "position startpos moves";
  int plies = 0;
  for (int block = 0; plies < 700; block++) {
    line += std::string(" ") + white[block % 14] + " " + black[block % 14];
    plies += 2;
    for (int i = 0; i < 48 && plies < 700; i++, plies++) line += std::string(" ") + knights[i % 4];
  }
  UciMode = 1;
  Run(line);
  ASSERT_EQ(GameLength, 700);
  ASSERT_LT(FiftyMoveCounter, 100);
  std::string out = Run("go depth 3");
  EXPECT_TRUE(std::regex_match(LastLine(out), std::regex("bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder .*)?"))) << out;
  EXPECT_EQ(GameLength, 701);
}

// A long game sent whole: every move of the line is played.
TEST_F(FrontendUciTest, ATenKilobyteMovesLineIsPlayedThroughStandardInput) {
  std::string line = "position startpos moves";
  const char *cycle[4] = {" g1f3", " g8f6", " f3g1", " f6g8"};
  int moves = 0;
  for (; line.size() < 10240; moves++) line += cycle[moves % 4];
  Send(line + "\r\n");
  ASSERT_EQ(ReadInputLine(CommandLine, int(sizeof CommandLine)), 1);
  EXPECT_EQ(strlen(CommandLine), line.size() + 1);  // the carriage return is a blank
  ProcessCommand();
  EXPECT_EQ(GameLength, moves);
  EXPECT_EQ(Board[G1], KNIGHT);
  EXPECT_EQ(Board[G8], KNIGHT);
  EXPECT_EQ(SideToMove, WHITE);
}

// The longest game record in one line: every move until the record is full.
TEST_F(FrontendUciTest, AWholeGameRecordInOneLineIsPlayedThroughStandardInput) {
  std::string line = "position startpos moves";
  const char *cycle[4] = {" g1f3", " g8f6", " f3g1", " f6g8"};
  for (int i = 0; i < MAX_GAME_PLIES + 4; i++) line += cycle[i % 4];
  ASSERT_LT(line.size() + 2, size_t(INPUT_BUFFER_SIZE));
  Send(line + "\n");
  ASSERT_EQ(ReadInputLine(CommandLine, int(sizeof CommandLine)), 1);
  EXPECT_EQ(strlen(CommandLine), line.size());
  ProcessCommand();
  EXPECT_EQ(GameLength, MAX_GAME_PLIES);
  EXPECT_EQ(Board[G1], KNIGHT);
  EXPECT_EQ(SideToMove, WHITE);
  // The program then answers with a move: the game has no room for one.
  UciMode = 1;
  EXPECT_EQ(Run("go depth 1"), "bestmove 0000\n");
}

// Limits of "go", read on positions where the search answers at once.
TEST_F(FrontendUciTest, GoReadsItsLimitsForTheSideToMove) {
  UciMode = 1;
  struct {
    const char *position;
    const char *go;
    int ownTime, baseTime, opponentTime, increment, moves, depth, nodes, moveTime;
  } cases[] = {
      {WHITE_MATED, "go wtime 60000 btime 30000 winc 1000 binc 0", 6000, 6000, 3000, 100, 0, 998, 0, 0},
      {BLACK_MATED, "go wtime 60000 btime 30000 winc 1000 binc 0", 3000, 3000, 6000, 0, 0, 998, 0, 0},
      {WHITE_MATED, "go movetime 2500", -1, 1000, 0, 0, 0, 998, 0, 250},
      // A positive move time is rounded up: never the 0 that means none.
      {WHITE_MATED, "go movetime 5", -1, 1000, 0, 0, 0, 998, 0, 1},
      {WHITE_MATED, "go movetime 1", -1, 1000, 0, 0, 0, 998, 0, 1},
      {WHITE_MATED, "go movetime 10", -1, 1000, 0, 0, 0, 998, 0, 1},
      {WHITE_MATED, "go movetime 11", -1, 1000, 0, 0, 0, 998, 0, 2},
      {WHITE_MATED, "go movetime 0", -1, 1000, 0, 0, 0, 998, 0, 0},
      {WHITE_MATED, "go depth 6", -1, 1000, 0, 0, 0, 6, 0, 0},
      {WHITE_MATED, "go nodes 5000", -1, 1000, 0, 0, 0, 998, 5000, 0},
      {WHITE_MATED, "go movestogo 12 wtime 1009 btime 9", 100, 100, 0, 0, 12, 998, 0, 0},
      {WHITE_MATED, "go wtime -500 btime 70", 0, 0, 7, 0, 0, 998, 0, 0},
      {WHITE_MATED, "go depth", -1, 1000, 0, 0, 0, 0, 0, 0},
      {WHITE_MATED, "go searchmoves e2e4 d2d4 wtime 1000", -1, 1000, 0, 0, 0, 998, 0, 0},
  };
  for (const auto &c : cases) {
    Run(c.position);
    // Leftovers of an earlier search must not leak into this one.
    OwnTime = 123;
    OpponentTime = 456;
    BaseTime = 789;
    OwnIncrement = 11;
    MovesPerControl = 40;
    DepthLimit = 3;
    NodeLimit = 99;
    FixedMoveTime = 77;
    ForceMode = 1;
    EXPECT_EQ(Run(c.go), "bestmove 0000\n") << c.go;
    EXPECT_EQ(OwnTime, c.ownTime) << c.go;
    EXPECT_EQ(BaseTime, c.baseTime) << c.go;
    EXPECT_EQ(OpponentTime, c.opponentTime) << c.go;
    EXPECT_EQ(OwnIncrement, c.increment) << c.go;
    EXPECT_EQ(MovesPerControl, c.moves) << c.go;
    EXPECT_EQ(DepthLimit, c.depth) << c.go;
    EXPECT_EQ(NodeLimit, c.nodes) << c.go;
    EXPECT_EQ(FixedMoveTime, c.moveTime) << c.go;
    EXPECT_EQ(ForceMode, 0) << c.go;
  }
  Run(WHITE_MATED);
  Run("go searchmoves e2e4 d2d4 wtime 1000");
  ASSERT_EQ(SearchMovesCount, 2);
  EXPECT_EQ(MoveFrom(SearchMoves[0]), E2);
  EXPECT_EQ(MoveTo(SearchMoves[1]), D4);
}

TEST_F(FrontendUciTest, InfiniteAndPonderWaitForTheirEndAndDoNotLeak) {
  UciMode = 1;
  Run(WHITE_MATED);
  Send("stop\n");
  EXPECT_EQ(Run("go infinite"), "bestmove 0000\n");
  EXPECT_EQ(OwnTime, 999999999);
  Send("stop\n");
  EXPECT_EQ(Run("go ponder wtime 1000"), "bestmove 0000\n");
  EXPECT_EQ(OwnTime, 100);
  EXPECT_EQ(UciPonder, 0);
  // The next search starts without the infinite clock.
  Run("go depth 4");
  EXPECT_EQ(OwnTime, -1);
  EXPECT_STREQ(InputBuffer, "");
}

TEST_F(FrontendUciTest, XboardGoKeepsTheClocks) {
  Run("position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  Run("time 5000");
  Run("otim 4000");
  Run("go");
  EXPECT_EQ(OwnTime, 5000);
  EXPECT_EQ(OpponentTime, 4000);
}

TEST_F(FrontendUciTest, SearchesEndWithABestmoveLine) {
  UciMode = 1;
  std::regex bestmove("bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?");
  const char *goLines[] = {"go depth 3", "go nodes 3000", "go movetime 50",
                           "go wtime 2000 btime 2000 movestogo 30"};
  for (const char *go : goLines) {
    Run("position startpos moves e2e4");
    std::string out = Run(go);
    EXPECT_TRUE(std::regex_match(LastLine(out), bestmove)) << go << ":\n" << out;
    EXPECT_EQ(GameLength, 2) << go;
    EXPECT_NE(LastBestMove, 0) << go;
  }
  // "stop" while idle is taken by "st" and changes nothing.
  FixedMoveTime = 0;
  EXPECT_EQ(Run("stop"), "");
  EXPECT_EQ(FixedMoveTime, 0);
}

TEST_F(FrontendUciTest, IdlePonderhitPlaysOnlyALegalMove) {
  UciMode = 1;
  // Nothing pending: nothing printed.
  EXPECT_EQ(Run("ponderhit"), "");
  Run("position startpos");
  UciPonder = 1;
  MoveList[0].move = MakeMove(E2, E4, PAWN, EMPTY, EMPTY);
  PonderMove = MakeMove(E7, E5, PAWN, EMPTY, EMPTY);
  EXPECT_EQ(Run("ponderhit"), "bestmove e2e4 ponder e7e5\n");
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(UciPonder, 0);
  EXPECT_EQ(LastBestMove, MakeMove(E2, E4, PAWN, EMPTY, EMPTY));
  // A move left over that does not fit this position is never made.
  UciPonder = 1;
  MoveList[0].move = MakeMove(D2, D4, PAWN, EMPTY, EMPTY);
  EXPECT_EQ(Run("ponderhit"), "bestmove 0000\n");
  EXPECT_EQ(GameLength, 1);
  EXPECT_EQ(UciPonder, 0);
}

}  // namespace
