// Position learning after an engine move: which falls queue the position of
// the engine's previous move, when the queue is written or dropped, what the
// learning file and "learn.log" receive, and the game left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/book_test_support.h"
#include "tests/position_snapshot.h"
#include "tests/search_test_support.h"

namespace {

const char START_WITH_E4[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - e2e4";
const int START_NHASH1 = 1719662434, START_NHASH2 = 1336043135;

struct Searches {
  int previous = 30, now = -20;  // root scores of the last two searches
  int older = 0;                 // the one before them
  int iteration = 7;
  int previousBook = 0, nowBook = 0;
  bool previousKeyMatches = true, nowKeyMatches = true;
};

class PositionLearningTest : public BookStateTest {
 protected:
  void SetUp() override {
    BookStateTest::SetUp();
    ASSERT_EQ(getcwd(savedDirectory_, sizeof savedDirectory_), savedDirectory_);
    // "learn.log" is written in the working directory.
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    ::testing::internal::CaptureStdout();
    OpenLearnFile("Learn.lr1");
    ::testing::internal::GetCapturedStdout();
    ASSERT_GE(LearnFile, 0);
    UseLearning = 1;
    logStart_ = LearnLogCount;
  }
  void TearDown() override {
    ResetSearchHistory();
    BookMovePlayed = 0;
    RootScores[0] = 0;
    EXPECT_EQ(chdir(savedDirectory_), 0);
    BookStateTest::TearDown();
  }

  // The engine (White) played e2e4, Black e7e5, the engine g1f3; the search
  // history holds the two searches that chose those moves.
  static void Play(const Searches &s, const char *fen = START_FEN,
                   const std::vector<const char *> &moves = {"e2e4", "e7e5", "g1f3"},
                   int fifty = 0) {
    LoadFen(fen);
    FiftyMoveCounter = fifty;
    ASSERT_TRUE(PlayMoves({moves[0]}));
    SearchHistoryKeys[7] = 0;
    SearchHistoryScores[7] = s.older;
    SearchHistoryKeys[8] = s.previousKeyMatches ? PositionKey : PositionKey ^ 1;
    SearchHistoryScores[8] = s.previous;
    SearchHistoryBook[8] = s.previousBook;
    ASSERT_TRUE(PlayMoves({moves[1], moves[2]}));
    SearchHistoryKeys[9] = s.nowKeyMatches ? PositionKey : PositionKey ^ 1;
    SearchHistoryScores[9] = s.now;
    SearchHistoryBook[9] = s.nowBook;
    Iteration = s.iteration;
    RootScores[0] = s.now;
    BookMovePlayed = s.nowBook;
  }

  std::string Log() const { return FileText("learn.log"); }
  static std::string LogLine(int number, const char *tag, int depth, int oldScore, int newScore,
                             const char *fen) {
    return std::to_string(number) + "\t" + tag + " Depth = " + std::to_string(depth) +
           "\tOldEvaluation = " + std::to_string(oldScore) + "\tEvaluaton = " +
           std::to_string(newScore) + "\tFEN = " + fen + "\n";
  }

  char savedDirectory_[4096];
  int logStart_ = 0;
};

TEST_F(PositionLearningTest, AFallQueuesThePositionOfThePreviousMove) {
  Play(Searches());
  const PositionSnapshot position = PositionSnapshot::Take();
  UpdateLearning();
  EXPECT_EQ(PositionSnapshot::Take().Difference(position), "");
  ASSERT_EQ(PendingLearnCount, 1);
  const PendingLearnRecord &r = PendingLearn[0];
  EXPECT_EQ(r.nhash1, START_NHASH1);
  EXPECT_EQ(r.nhash2, START_NHASH2);
  EXPECT_EQ(r.depth, 60 * 7 + 30);
  EXPECT_EQ(r.oldEvaluation, 30);
  EXPECT_EQ(r.newEvaluation, -20);
  EXPECT_EQ(TextOfMove(r.move), "e2e4");
  EXPECT_STREQ(r.text, START_WITH_E4);
  // Queued only: nothing on disk yet.
  EXPECT_EQ(FileBytes("Learn.lr1").size(), 262167u);
}

TEST_F(PositionLearningTest, OnlyASharpFallOnTheGameLineQueues) {
  struct Case {
    const char *name;
    Searches s;
    int queued;
  };
  auto with = [](auto change) {
    Searches s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"fall of 41", with([](Searches &s) { s.now = -11; }), 1},
      {"fall of exactly 40", with([](Searches &s) { s.now = -10; }), 0},
      {"previous -179", with([](Searches &s) { s.previous = -179; s.now = -400; }), 1},
      {"previous -180", with([](Searches &s) { s.previous = -180; s.now = -400; }), 0},
      {"now 519", with([](Searches &s) { s.previous = 600; s.now = 519; }), 1},
      {"now 520", with([](Searches &s) { s.previous = 600; s.now = 520; }), 0},
      {"six iterations", with([](Searches &s) { s.iteration = 6; }), 0},
      {"previous move from the book", with([](Searches &s) { s.previousBook = 1; }), 0},
      {"latest move from the book", with([](Searches &s) { s.nowBook = 1; }), 0},
      {"previous search off the game line", with([](Searches &s) { s.previousKeyMatches = false; }), 0},
      {"latest search off the game line", with([](Searches &s) { s.nowKeyMatches = false; }), 0},
  };
  for (const Case &c : cases) {
    PendingLearnCount = 0;
    Play(c.s);
    UpdateLearning();
    EXPECT_EQ(PendingLearnCount, c.queued) << c.name;
  }
  // Too few pieces for one side, or too many quiet plies before the move.
  PendingLearnCount = 0;
  Play(Searches(), "4k3/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1");
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
  Play(Searches(), START_FEN, {"g1f3", "g8f6", "b1c3"}, 70);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
  Play(Searches(), START_FEN, {"g1f3", "g8f6", "b1c3"}, 69);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 1);
  // Fewer than three plies in the game.
  PendingLearnCount = 0;
  Play(Searches());
  unmake_move();
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
}

TEST_F(PositionLearningTest, AStoredDeeperResultIsNotQueuedAgain) {
  AppendLearnRecord(START_NHASH1, START_NHASH2, 450, -20, 0);
  Play(Searches());
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
  Searches deeper;
  deeper.iteration = 8;
  Play(deeper);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 1);
}

TEST_F(PositionLearningTest, TheQueueHoldsThreeUntilWrittenOrDropped) {
  for (int i = 0; i < 4; i++) {
    Play(Searches());
    UpdateLearning();
  }
  EXPECT_EQ(PendingLearnCount, 3);
  // Recovery: three searches in a row above -10.
  Searches recovered;
  recovered.older = -9, recovered.previous = -9, recovered.now = 100, recovered.iteration = 3;
  Play(recovered);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
  // -10 is no recovery; a book move is.
  Play(Searches());
  UpdateLearning();
  Searches notYet = recovered;
  notYet.older = -10;
  Play(notYet);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 1);
  Searches book = notYet;
  book.nowBook = 1;
  Play(book);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
  EXPECT_EQ(FileBytes("Learn.lr1").size(), 262167u);
}

// A later search below -400 writes the queue, with each record's own scores;
// a position already stored is rewritten in place. The log shows both.
TEST_F(PositionLearningTest, AConfirmedFallIsWrittenAndLogged) {
  LogLearningIntoFile = 1;
  Play(Searches());
  UpdateLearning();
  ASSERT_EQ(PendingLearnCount, 1);
  Searches lost;
  lost.previous = -300, lost.now = -450, lost.iteration = 3;
  Play(lost);
  UpdateLearning();
  EXPECT_EQ(PendingLearnCount, 0);
  std::vector<uint8_t> b = FileBytes("Learn.lr1");
  ASSERT_EQ(b.size(), 262167u + 24);
  NewGame();
  const uint32_t expected[6] = {450, uint32_t(-20), uint32_t(ParseMoveText("e2e4")),
                                uint32_t(START_NHASH1), uint32_t(START_NHASH2), 0};
  for (int f = 0; f < 6; f++) EXPECT_EQ(BytesLE32(b, 262167 + 4 * f), expected[f]) << f;
  EXPECT_EQ(BytesLE32(b, 23 + 4 * (START_NHASH1 & 0xFFFF)), 262167u);
  EXPECT_EQ(Log(), LogLine(logStart_, "Add:", 450, 30, -20, START_WITH_E4));

  // Deeper, the same position again: rewritten where it stands.
  Searches deeper;
  deeper.previous = 100, deeper.now = 0, deeper.iteration = 9;
  Play(deeper);
  UpdateLearning();
  ASSERT_EQ(PendingLearnCount, 1);
  Play(lost);
  UpdateLearning();
  b = FileBytes("Learn.lr1");
  ASSERT_EQ(b.size(), 262167u + 24);
  EXPECT_EQ(BytesLE32(b, 262167), 570u);
  EXPECT_EQ(BytesLE32(b, 262167 + 4), 0u);
  EXPECT_EQ(Log(), LogLine(logStart_, "Add:", 450, 30, -20, START_WITH_E4) +
                       LogLine(logStart_ + 1, "Refresh:", 570, 100, 0, START_WITH_E4));
  EXPECT_EQ(LearnLogCount, logStart_ + 2);
}

// "learn.log" tells only of records that reached the file, and each reads
// back as logged: behind a record cut short at the end of the file, near the
// 2^31 offset limit, and past it, where nothing is stored.
TEST_F(PositionLearningTest, TheLogTellsOfWhatWasStored) {
  LogLearningIntoFile = 1;
  const int64_t lastFit = 2147483607;  // the last record position below 2^31
  struct {
    const char *name;
    int64_t length;     // the file made this long first (0: a cut record instead)
    int64_t stored;     // where the record lands, 0 when nowhere
  } cases[] = {
      {"behind a cut record of its bucket", 0, 262167 + 24},
      {"at the last position", lastFit, lastFit},
      {"rounded up to the last position", lastFit - 7, lastFit},
      {"past the last position", lastFit + 1, 0},
      {"at 2^31", int64_t(1) << 31, 0},
  };
  for (const auto &c : cases) {
    CloseLearnFile();
    ASSERT_EQ(std::remove("Learn.lr1"), 0) << c.name;
    std::remove("learn.log");
    ::testing::internal::CaptureStdout();
    OpenLearnFile("Learn.lr1");
    ::testing::internal::GetCapturedStdout();
    if (c.length == 0) {
      // Another position of the start position's bucket, cut after 20 bytes.
      AppendLearnRecord(START_NHASH1 ^ 0x10000, 5, 600, 70, 0);
      ASSERT_EQ(truncate("Learn.lr1", 262167 + 20), 0);
    } else {
      ASSERT_EQ(truncate("Learn.lr1", c.length), 0);
    }
    struct stat before;
    ASSERT_EQ(stat("Learn.lr1", &before), 0);
    const int count = LearnLogCount;
    NewGame();
    QueueLearnRecord(START_NHASH1, START_NHASH2, ParseMoveText("e2e4"), 30, -20, 450);
    FlushLearnQueue();
    int depth = 0, evaluation = 0, move = 0, offset = 0;
    FindLearnRecord(START_NHASH1, START_NHASH2, &depth, &evaluation, &move, &offset);
    struct stat after;
    ASSERT_EQ(stat("Learn.lr1", &after), 0);
    EXPECT_EQ(offset, c.stored) << c.name;
    if (c.stored != 0) {
      EXPECT_EQ(Log(), LogLine(count, "Add:", 450, 30, -20, START_WITH_E4)) << c.name;
      EXPECT_EQ(LearnLogCount, count + 1) << c.name;
      EXPECT_EQ(depth, 450) << c.name;
      EXPECT_EQ(evaluation, -20) << c.name;
      EXPECT_EQ(move, ParseMoveText("e2e4")) << c.name;
      EXPECT_EQ(int64_t(after.st_size), c.stored + 24) << c.name;
    } else {
      EXPECT_NE(access("learn.log", F_OK), 0) << c.name;
      EXPECT_EQ(LearnLogCount, count) << c.name;
      EXPECT_EQ(after.st_size, before.st_size) << c.name;
    }
  }
}

TEST_F(PositionLearningTest, WithoutLoggingNoLogIsWritten) {
  Play(Searches());
  UpdateLearning();
  Searches lost;
  lost.now = -401, lost.iteration = 3;
  Play(lost);
  UpdateLearning();
  EXPECT_EQ(FileBytes("Learn.lr1").size(), 262167u + 24);
  EXPECT_NE(access("learn.log", F_OK), 0);
  EXPECT_EQ(LearnLogCount, logStart_);
}

}  // namespace
