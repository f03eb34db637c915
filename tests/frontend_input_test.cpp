// Standard input framing: lines are fed through a pipe put in place of
// descriptor 0, the way a chess interface writes them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "frontend/frontend.h"
#include "tests/stdin_pipe.h"

namespace {

class FrontendInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stdin_.Open());
    InputBuffer[0] = 0;
    InputEnded = 0;
    InputDiscarding = 0;
  }

  void TearDown() override {
    stdin_.Restore();
    InputBuffer[0] = 0;
    InputEnded = 0;
    InputDiscarding = 0;
  }

  void Send(const std::string &text) { ASSERT_TRUE(stdin_.Send(text)); }

  void CloseInput() { stdin_.CloseWriteEnd(); }

  // The next line as every reader takes it.
  std::string NextLine(int size = INPUT_BUFFER_SIZE) {
    std::vector<char> line(size_t(size) + 1, 'X');
    EXPECT_EQ(ReadInputLine(line.data(), size), 1);
    return std::string(line.data());
  }

  StdinPipe stdin_;
};

TEST_F(FrontendInputTest, SeveralCommandsInOneWriteAreTakenInOrder) {
  Send("uci\nisready\nucinewgame\n");
  EXPECT_EQ(NextLine(), "uci");
  EXPECT_EQ(NextLine(), "isready");
  EXPECT_EQ(NextLine(), "ucinewgame");
  EXPECT_STREQ(InputBuffer, "");
  EXPECT_EQ(InputAvailable(), 0);
}

TEST_F(FrontendInputTest, LineSplitAcrossWritesIsHandedOverOnceWhole) {
  char line[64];
  Send("posi");
  ASSERT_EQ(ReadInput(), 1);
  EXPECT_EQ(TakeInputLine(line, sizeof line), 0);
  EXPECT_STREQ(InputBuffer, "posi");
  Send("tion start");
  ASSERT_EQ(ReadInput(), 1);
  Send("pos\ngo");
  EXPECT_EQ(NextLine(), "position startpos");
  EXPECT_EQ(TakeInputLine(line, sizeof line), 0);
  EXPECT_STREQ(InputBuffer, "go");
  Send(" depth 3\n");
  EXPECT_EQ(NextLine(), "go depth 3");
}

TEST_F(FrontendInputTest, OnlyTheFirstCarriageReturnOfALineBecomesABlank) {
  Send("go\r\nstop\r\na\rb\rc\n\r\n");
  EXPECT_EQ(NextLine(), "go ");
  EXPECT_EQ(NextLine(), "stop ");
  EXPECT_EQ(NextLine(), "a b\rc");
  EXPECT_EQ(NextLine(), " ");
}

TEST_F(FrontendInputTest, NulBytesInTheInputAreDropped) {
  Send(std::string("is\0ready\n\0quit\n", 15));
  EXPECT_EQ(NextLine(), "isready");
  EXPECT_EQ(NextLine(), "quit");
}

// A very long game arrives as one "position ... moves ..." line.
TEST_F(FrontendInputTest, TenKilobytePositionLineArrivesWhole) {
  const char *cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string position = "position startpos moves";
  for (int i = 0; position.size() < 12000; i++) position += std::string(" ") + cycle[i % 4];
  std::thread writer([&] {
    for (size_t at = 0; at < position.size(); at += 1000) Send(position.substr(at, 1000));
    Send("\r\nisready\n");
  });
  std::string first = NextLine();
  writer.join();
  EXPECT_EQ(first, position + " ");
  EXPECT_EQ(NextLine(), "isready");
}

// The longest line that fits arrives whole; one character more and the line
// is dropped whole, and the line after it is read normally.
TEST_F(FrontendInputTest, OverlongLinesAreDroppedWholeAndTheNextLineIsRead) {
  const size_t longest = size_t(INPUT_BUFFER_SIZE) - 2;
  const std::string fits(longest, 'a');
  const std::string tooLong(longest + 1, 'b');
  const std::string huge(200000, 'c');
  std::thread writer([&] {
    Send(fits + "\n" + tooLong + "\nisready\n" + huge + "\nstop\n");
    Send(huge);
    Send("\nquit\n");
  });
  EXPECT_EQ(NextLine(), fits);
  EXPECT_EQ(NextLine(), "isready");
  EXPECT_EQ(NextLine(), "stop");
  EXPECT_EQ(NextLine(), "quit");
  writer.join();
  EXPECT_EQ(InputDiscarding, 0);
  EXPECT_STREQ(InputBuffer, "");
}

// A line longer than the caller's buffer is consumed and reads as empty.
TEST_F(FrontendInputTest, LineLongerThanTheCallersBufferReadsAsEmpty) {
  Send("0123456789\n0123456\nok\n");
  EXPECT_EQ(NextLine(8), "");
  EXPECT_EQ(NextLine(8), "0123456");
  EXPECT_EQ(NextLine(8), "ok");
}

TEST_F(FrontendInputTest, InputAvailableNeverWaits) {
  EXPECT_EQ(InputAvailable(), 0);
  Send("st");
  EXPECT_NE(InputAvailable(), 0); // a read would not wait
  ASSERT_EQ(ReadInput(), 1);
  EXPECT_EQ(InputAvailable(), 0); // only a partial line is buffered
  Send("op\n");
  EXPECT_NE(InputAvailable(), 0);
  ASSERT_EQ(ReadInput(), 1);
  EXPECT_EQ(InputAvailable(), 1);
  EXPECT_EQ(NextLine(), "stop");
  EXPECT_EQ(InputAvailable(), 0);
  EXPECT_EQ(InputIsPipe, 1);
}

TEST_F(FrontendInputTest, BufferedLineAnswersBeforeTheInputIsProbed) {
  InputProbed = 0;
  strcpy(InputBuffer, "stop\n");
  EXPECT_EQ(InputAvailable(), 1);
  EXPECT_EQ(InputProbed, 0);
  EXPECT_EQ(NextLine(), "stop");
  EXPECT_EQ(InputAvailable(), 0);
  EXPECT_EQ(InputProbed, 1);
}

TEST_F(FrontendInputTest, HungUpInputCountsAsAvailable) {
  CloseInput();
  EXPECT_EQ(InputAvailable(), 1);
}

void IgnoreSignal(int) {}

TEST_F(FrontendInputTest, InterruptedReadIsRepeated) {
  struct sigaction action = {};
  struct sigaction previous = {};
  action.sa_handler = IgnoreSignal;
  action.sa_flags = 0; // no automatic restart: the read itself sees EINTR
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  pthread_t reader = pthread_self();
  std::thread writer([&] {
    usleep(50000);
    pthread_kill(reader, SIGUSR1);
    usleep(50000);
    Send("isready\n");
  });
  EXPECT_EQ(NextLine(), "isready");
  writer.join();
  sigaction(SIGUSR1, &previous, nullptr);
}

// Standard input of a child process made from a file: its end is the end of input.
void InputFromFile(const std::string &text) {
  char name[] = "/tmp/quillrand-input-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(6);
  unlink(name);
  lseek(fd, 0, SEEK_SET);
  dup2(fd, STDIN_FILENO);
  close(fd);
  InputBuffer[0] = 0;
  InputEnded = 0;
}

// At the end of input the lines still waiting are handed over, a last line
// without newline completed, and then every reader learns of the end, again
// and again (a terminal would go on reading after Ctrl-D). Each case runs in
// a child process whose input is a file; status 0 is a pass.
TEST_F(FrontendInputTest, EndOfInputIsReportedAfterTheLastLine) {
  EXPECT_EXIT(
      {
        InputFromFile("uci\nquit");
        char line[64];
        if (ReadInputLine(line, sizeof line) != 1 || strcmp(line, "uci") != 0) _exit(3);
        if (ReadInputLine(line, sizeof line) != 1 || strcmp(line, "quit") != 0) _exit(4);
        strcpy(line, "stale");
        if (ReadInputLine(line, sizeof line) != -1 || line[0] != 0) _exit(5);
        if (ReadInput() != 0 || ReadInputLine(line, sizeof line) != -1) _exit(6);
        if (InputAvailable() == 0) _exit(7);  // a read would not wait
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        InputFromFile("");
        if (ReadInput() != 0 || InputBuffer[0] != 0) _exit(3);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        InputFromFile("");
        strcpy(InputBuffer, "isready\nsto");
        char line[64];
        if (ReadInput() != 1) _exit(3);
        if (ReadInputLine(line, sizeof line) != 1 || strcmp(line, "isready") != 0) _exit(4);
        if (ReadInputLine(line, sizeof line) != 1 || strcmp(line, "sto") != 0) _exit(5);
        if (ReadInput() != 0) _exit(6);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        // An over-long last line is dropped whole.
        InputFromFile(std::string(INPUT_BUFFER_SIZE + 100, 'x'));
        char line[64];
        if (ReadInputLine(line, sizeof line) != -1) _exit(3);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A pipe whose writer went away, as when a script's input runs out.
TEST_F(FrontendInputTest, ClosedPipeEndsAfterItsLines) {
  Send("go\nstop");
  CloseInput();
  EXPECT_EQ(NextLine(), "go");
  EXPECT_EQ(NextLine(), "stop");
  char line[8] = "x";
  EXPECT_EQ(ReadInputLine(line, sizeof line), -1);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(InputEnded, 1);
  EXPECT_NE(InputAvailable(), 0);
}

} // namespace
