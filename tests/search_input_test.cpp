// Input during a search: lines arrive through a pipe in place of standard
// input, the way an interface sends them, and CheckInput acts on them through
// the search's flags.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/search_test_support.h"

namespace {

// Snapshot of the fourteen search flags that input during a search can change. The fields are
// filled by position, both by Take and by the Baseline initializer, so their order must match.
struct Flags {
  int abort, uciPonder, pondering, pending, miss, newGame, undo, exitRequest, post, force,
      ponderEnabled, ownTime, opponentTime, stop;

  // Reads the live globals. Set writes them back, so a test can Set a known start, run CheckInput,
  // then Take the result and compare it.
  static Flags Take() {
    return {AbortSearch,   UciPonder,  PonderingNow, PendingMove, PonderMiss,
            NewGameRequested, UndoRequested, ExitRequested, PostMode, ForceMode,
            PonderEnabled, OwnTime,    OpponentTime, StopReceived};
  }
  void Set() const {
    AbortSearch = abort;
    UciPonder = uciPonder;
    PonderingNow = pondering;
    PendingMove = pending;
    PonderMiss = miss;
    NewGameRequested = newGame;
    UndoRequested = undo;
    ExitRequested = exitRequest;
    PostMode = post;
    ForceMode = force;
    PonderEnabled = ponderEnabled;
    OwnTime = ownTime;
    OpponentTime = opponentTime;
    StopReceived = stop;
  }
  // Compares every field, so a stray change to any flag fails a case. The EXPECT_EQ in the test
  // relies on it.
  bool operator==(const Flags &o) const {
    return abort == o.abort && uciPonder == o.uciPonder && pondering == o.pondering &&
           pending == o.pending && miss == o.miss && newGame == o.newGame && undo == o.undo &&
           exitRequest == o.exitRequest && post == o.post && force == o.force &&
           ponderEnabled == o.ponderEnabled && ownTime == o.ownTime &&
           opponentTime == o.opponentTime && stop == o.stop;
  }
};

// Lets gtest print both sides of a failed Flags comparison field by field.
std::ostream &operator<<(std::ostream &out, const Flags &f) {
  return out << "abort " << f.abort << " uciPonder " << f.uciPonder << " pondering " << f.pondering
             << " pending " << f.pending << " miss " << f.miss << " new " << f.newGame << " undo "
             << f.undo << " exit " << f.exitRequest << " post " << f.post << " force " << f.force
             << " ponderEnabled " << f.ponderEnabled << " time " << f.ownTime << " otim "
             << f.opponentTime << " stop " << f.stop;
}

// A pending move no test sends, to see whether a line cleared it.
const int SENTINEL_MOVE = 7;

// The starting flags for every table row. uciPonder starts at 1 so a stop visibly clears it,
// pending holds SENTINEL_MOVE, and both clocks are 100 so a time or otim line shows up as a new
// value.
const Flags Baseline = {0, 1, 0, SENTINEL_MOVE, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0};

struct InputCase {
  const char *name;
  int pondering;
  const char *input;
  // Applied to a copy of the start flags; any field it leaves alone must come out of CheckInput
  // unchanged.
  std::function<void(Flags &)> expect; // changes to the baseline
  const char *output;
  const char *left; // InputBuffer afterwards
};

// What a line that ends pondering without a move does to the flags.
void Missed(Flags &f) {
  // The pending move is dropped and a miss recorded only when the row starts pondering. For
  // example, "New" with pondering 1 expects pending 0 and miss 1, while "LoneNIsNew" with
  // pondering 0 keeps pending at 7.
  if (f.pondering) {
    f.pending = 0;
    f.miss = 1;
  }
}

// One row per kind of line. Order matters in two rows: in "IsReadyThenStop" the readyok is printed
// before the stop is taken, while in "LinesBehindAStopWait" the isready after a stop stays in
// InputBuffer. A time line sets abort only when the row is not pondering.
const InputCase InputCases[] = {
    {"Stop", 0, "stop\n", [](Flags &f) { f.uciPonder = 0, f.abort = 1, f.stop = 1; }, "", ""},
    {"StopWhilePondering", 1, "stop\n",
     [](Flags &f) { f.uciPonder = 0, f.abort = 1, f.stop = 1, Missed(f); }, "", ""},
    {"QuestionMarkWhilePondering", 1, "?\n",
     [](Flags &f) { f.uciPonder = 0, f.abort = 1, f.stop = 1, Missed(f); }, "", ""},
    {"LoneSIsStop", 0, "s\n", [](Flags &f) { f.uciPonder = 0, f.abort = 1, f.stop = 1; }, "", ""},
    {"IsReadyThenStop", 0, "isready\nstop\n",
     [](Flags &f) { f.uciPonder = 0, f.abort = 1, f.stop = 1; }, "readyok\n", ""},
    {"LinesBehindAStopWait", 0, "stop\nisready\n",
     [](Flags &f) { f.uciPonder = 0, f.abort = 1, f.stop = 1; }, "", "isready\n"},
    {"PonderHitGoesOn", 0, "ponderhit\n", [](Flags &f) { f.uciPonder = 0; }, "", ""},
    {"Undo", 0, "undo\n", [](Flags &f) { f.undo = 1, f.abort = 1; }, "", ""},
    {"Exit", 0, "exit\n", [](Flags &f) { f.exitRequest = 1, f.abort = 1; }, "", ""},
    {"New", 1, "new\n", [](Flags &f) { f.newGame = 1, f.abort = 1, Missed(f); }, "", ""},
    {"LoneNIsNew", 0, "n\n", [](Flags &f) { f.newGame = 1, f.abort = 1; }, "", ""},
    {"Result", 1, "result 1-0 {White mates}\n", [](Flags &f) { f.abort = 1, Missed(f); }, "", ""},
    {"Post", 1, "post\n", [](Flags &f) { f.post = 1, f.abort = 1, Missed(f); }, "", ""},
    {"NoPost", 0, "nopost\n", [](Flags &f) { f.post = 0, f.abort = 1; }, "", ""},
    {"Force", 1, "force\n", [](Flags &f) { f.force = 1, f.abort = 1, Missed(f); }, "", ""},
    {"Hard", 0, "hard\n", [](Flags &f) { f.ponderEnabled = 1, f.abort = 1; }, "", ""},
    {"Easy", 1, "easy\n", [](Flags &f) { f.ponderEnabled = 0, f.abort = 1, Missed(f); }, "", ""},
    {"TimeEndsTheOwnSearch", 0, "time 3000\n", [](Flags &f) { f.ownTime = 3000, f.abort = 1; }, "",
     ""},
    {"TimeWhilePonderingGoesOn", 1, "time 3000\notim 2500\n",
     [](Flags &f) { f.ownTime = 3000, f.opponentTime = 2500; }, "", ""},
    {"TimeWithoutNumber", 0, "time\n", [](Flags &f) { f.abort = 1; }, "", ""},
    {"OpponentTime", 0, "otim 2500\n", [](Flags &f) { f.opponentTime = 2500; }, "", ""},
    {"OtherCommandsAreDropped", 0,
     "go depth 5\nposition startpos\nsetoption name Hash value 1\nQuit\n\n",
     [](Flags &) {}, "", ""},
    {"NothingWaiting", 1, "", [](Flags &) {}, "", ""},
};

class SearchInput : public ::testing::TestWithParam<InputCase> {
 protected:
  // Set in the test overwrites the fourteen flags afterwards; this only gives the rest of the
  // search state a clean start.
  void SetUp() override {
    ResetSearch();
    NewGame();
    Pondering = 1;
  }
  // The Undo and Exit rows leave these at 1, so they are cleared here by hand before the next row.
  void TearDown() override {
    ResetSearch();
    Pondering = 1;
    UndoRequested = ExitRequested = 0;
    NewGame();
  }
  // A pipe that takes the place of standard input while the fixture lives; Send writes what
  // CheckInput will read.
  PipedStdin input_;
};

TEST_P(SearchInput, ActsThroughTheFlags) {
  const InputCase &c = GetParam();
  Flags start = Baseline;
  start.pondering = c.pondering;
  start.Set();
  input_.Send(c.input);
  // A single poll. Every line already waiting is handled in this one call, up to a line that stops
  // the search.
  std::string output = CaptureOutput([] { CheckInput(); });
  Flags expected = start;
  c.expect(expected);
  EXPECT_EQ(Flags::Take(), expected);
  EXPECT_EQ(output, c.output);
  EXPECT_STREQ(InputBuffer, c.left);
}

// Gives each instance its row name; gtest accepts only letters, digits and underscores there, so
// row names must stay that way and be unique.
std::string InputCaseName(const ::testing::TestParamInfo<InputCase> &param) {
  return param.param.name;
}

// Instantiates the test once per row of InputCases.
INSTANTIATE_TEST_SUITE_P(Table, SearchInput, ::testing::ValuesIn(InputCases), InputCaseName);

// The end of input during a search: a search that stops by itself goes on to
// its limit; one that would wait for a line for ever is stopped as "stop"
// stops it. Lines sent before the end are acted on first.
struct EndCase {
  const char *name;
  // Sets the limits of the search before the input ends; an empty function leaves the search
  // without a limit.
  std::function<void()> limits;
  const char *input;
  // Expected value of both AbortSearch and StopReceived.
  int stopped;
  const char *output;
};

// "LinesFirstThenOn" sends its last isready without a newline, yet still expects two readyok
// lines, so the end of input completes an unfinished line.
const EndCase EndCases[] = {
    {"DepthGoesOn", [] { DepthLimit = 6; }, "", 0, ""},
    {"NodesGoOn", [] { NodeLimit = 20000; }, "", 0, ""},
    {"MoveTimeGoesOn", [] { FixedMoveTime = 100; }, "", 0, ""},
    {"ClockGoesOn", [] { OwnTime = 3000; }, "", 0, ""},
    {"LinesFirstThenOn", [] { DepthLimit = 6; }, "isready\nisready", 0, "readyok\nreadyok\n"},
    {"NoLimitStops", [] {}, "", 1, ""},
    {"InfiniteStops", [] { OwnTime = INFINITE_TIME; }, "", 1, ""},
    {"UciPonderStops", [] { OwnTime = 3000, UciPonder = 1; }, "", 1, ""},
    {"PonderingStops", [] { OwnTime = 3000, PonderingNow = 1, PendingMove = SENTINEL_MOVE; }, "", 1, ""},
    {"AnalysisStops", [] { DepthLimit = 6, Analyzing = 1; }, "", 1, ""},
    {"LinesFirstThenStops", [] {}, "isready\n", 1, "readyok\n"},
};

class SearchInputEnd : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override { ResetSearch(); }
  void TearDown() override {
    // AnalysisStops sets Analyzing, so it is cleared here.
    Analyzing = 0;
    ResetSearch();
  }
  PipedStdin input_;
};

TEST_P(SearchInputEnd, StopsOnlyASearchWithoutLimit) {
  const EndCase &c = GetParam();
  c.limits();
  // Read after limits() has run, so only "PonderingStops" expects PonderMiss 1 and a cleared
  // PendingMove.
  const int pondering = PonderingNow;
  input_.Send(c.input);
  // Closing the write end is what makes the next poll see the end of input.
  input_.Close();
  // Every later poll finds the end again and never waits.
  std::string output = CaptureOutput([] {
    CheckInput();
    CheckInput();
  });
  EXPECT_EQ(output, c.output);
  EXPECT_EQ(AbortSearch, c.stopped);
  EXPECT_EQ(StopReceived, c.stopped);
  // Expected in every row, including UciPonderStops, where it starts at 1.
  EXPECT_EQ(UciPonder, 0);
  EXPECT_EQ(PonderMiss, pondering);
  if (pondering) {
    EXPECT_EQ(PendingMove, 0);
  }
  EXPECT_STREQ(InputBuffer, "");
}

INSTANTIATE_TEST_SUITE_P(Table, SearchInputEnd, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase> &p) { return std::string(p.param.name); });

class SearchInputMoves : public NewGameTest {
 protected:
  // The opponent's legal moves saved as think saves them, then the board
  // moved on as a ponder search moves it.
  void SaveMovesOf(const char *fen) {
    // The legal moves are generated into the saved area starting at SAVED_MOVES_START, and
    // SavedMovesEnd marks their end.
    LoadFen(fen);
    GenerateLegalMoves(SAVED_MOVES_START);
    SavedMovesEnd = MoveListTop;
    // Resetting the list top leaves the node lists empty, while the saved moves stay beyond them.
    MoveListTop = 0;
  }
  // Sends the text and returns whatever one CheckInput prints.
  std::string Feed(const char *text) {
    input_.Send(text);
    return CaptureOutput([] { CheckInput(); });
  }
  PipedStdin input_;
};

// A reply equal to PredictedMove becomes the pending move and ends pondering without aborting, so
// the ponder search can go on as the real search.
TEST_F(SearchInputMoves, PredictedMoveIsAPonderHit) {
  SaveMovesOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  const Move predicted = MoveFromText("e7e5");
  PredictedMove = predicted;
  make_move(predicted, 1);
  PonderingNow = 1;
  EXPECT_EQ(Feed("e7e5\n"), "");
  EXPECT_EQ(PonderingNow, 0);
  EXPECT_EQ(PendingMove, predicted);
  EXPECT_EQ(AbortSearch, 0);
  EXPECT_EQ(PonderMiss, 0);
}

// d7d5 is built before the board moves on, and after two moves the board no longer matches the
// saved position. The pending move must therefore get its pieces from the saved list. The
// upper-case text shows that letter case is ignored.
TEST_F(SearchInputMoves, AnotherLegalMoveIsAMissWithThePiecesOfTheSavedList) {
  SaveMovesOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  const Move d7d5 = MoveFromText("d7d5");
  PredictedMove = MoveFromText("e7e5");
  make_move(PredictedMove, 1); // the board no longer shows black's pawn on e7
  make_move(MoveFromText("g1f3"), 1);
  PonderingNow = 1;
  EXPECT_EQ(Feed("D7D5\n"), "");
  EXPECT_EQ(PendingMove, d7d5);
  EXPECT_EQ(PonderMiss, 1);
  EXPECT_EQ(AbortSearch, 1);
  EXPECT_EQ(PonderingNow, 1);
}

TEST_F(SearchInputMoves, IllegalMoveIsReportedAndEndsPondering) {
  SaveMovesOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  PonderingNow = 1;
  PredictedMove = MoveFromText("e7e5");
  // Only the first word of the line appears in the message.
  EXPECT_EQ(Feed("e7e4 and more\n"), "Illegal move: e7e4\n");
  EXPECT_EQ(PendingMove, 0);
  EXPECT_EQ(PonderMiss, 1);
  EXPECT_EQ(AbortSearch, 1);
}

TEST_F(SearchInputMoves, LegalMoveEndsASearchThatIsNotPondering) {
  SaveMovesOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  PonderingNow = 0;
  EXPECT_EQ(Feed("g8f6\n"), "");
  EXPECT_EQ(PendingMove, MoveFromText("g8f6"));
  EXPECT_EQ(AbortSearch, 1);
  EXPECT_EQ(PonderMiss, 0);
}

// Matching ignores the moving and captured pieces given to MatchSavedMove, since KING and ROOK
// still find the knight promotion, but the promotion piece must agree. A bare e7e8 matches nothing
// and is reported as illegal.
TEST_F(SearchInputMoves, PromotionLettersMustMatch) {
  SaveMovesOf("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  const Move queen = MakeMove(E7, E8, PAWN, EMPTY, QUEEN);
  const Move knight = MakeMove(E7, E8, PAWN, EMPTY, KNIGHT);
  EXPECT_EQ(MatchSavedMove(MakeMove(E7, E8, EMPTY, EMPTY, QUEEN)), queen);
  EXPECT_EQ(MatchSavedMove(MakeMove(E7, E8, KING, ROOK, KNIGHT)), knight);
  EXPECT_EQ(MatchSavedMove(MakeMove(E7, E8, PAWN, EMPTY, EMPTY)), 0);
  PonderingNow = 1;
  PredictedMove = queen;
  EXPECT_EQ(Feed("e7e8q\n"), "");
  EXPECT_EQ(PonderingNow, 0);
  EXPECT_EQ(PendingMove, queen);
  PonderingNow = 1;
  EXPECT_EQ(Feed("e7e8\n"), "Illegal move: e7e8\n");
  EXPECT_EQ(PendingMove, 0);
}

TEST_F(SearchInputMoves, NothingSavedMatchesNothing) {
  // With an empty saved list every lookup gives 0.
  SavedMovesEnd = 0;
  EXPECT_EQ(MatchSavedMove(MakeMove(E2, E4, PAWN, EMPTY, EMPTY)), 0);
}

TEST_F(SearchInputMoves, StatusLineDuringAnAnalysis) {
  // The third of 20 root moves at depth 7 (Iteration 6), the root move made.
  RootGameLength = GameLength;
  make_move(MoveFromText("g1f3"), 1);
  RootMoveCount = 20;
  RootMoveIndex = 2;
  Iteration = 6;
  Nodes = 4321;
  SearchStartTime = ClockCentiseconds();
  std::string line = Feed(".\nisready\n");
  int elapsed = -1;
  char rest[64] = {0};
  // The elapsed time depends on the clock, so only its presence and sign are checked. The rest
  // must be exactly nodes 4321, depth 7 from Iteration 6, the two counts taken from 20 root moves
  // at index 2, and then the root move.
  ASSERT_EQ(sscanf(line.c_str(), "stat01: %d %63[^\n]", &elapsed, rest), 2) << line;
  EXPECT_GE(elapsed, 0);
  EXPECT_STREQ(rest, "4321 7 18 21 g1f3");
  // The search goes on, and the line behind waits.
  EXPECT_EQ(AbortSearch, 0);
  EXPECT_STREQ(InputBuffer, "isready\n");
}

TEST_F(SearchInputMoves, QuitEndsTheProgram) {
  // Runs in a child process, which must end with exit code 0; nothing is required on standard
  // error.
  EXPECT_EXIT(
      {
        input_.Send("quit\n");
        CheckInput();
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
