// Drives ProcessCommand as the main loop does: a line in CommandLine, standard
// output caught in a temporary file, standard input a pipe the test writes
// (kept open, so that a search polling it never sees the end of input).
#ifndef QUILLRAND_TESTS_FRONTEND_COMMAND_FIXTURE_H
#define QUILLRAND_TESTS_FRONTEND_COMMAND_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "book/book.h"
#include "frontend/frontend.h"
#include "tests/stdin_pipe.h"
#include "search/search.h"

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stdin_.Open());
    InputBuffer[0] = 0;
    InputEnded = 0;
    if (TranspositionTable == nullptr) AllocateHashes();
    ResetProgramState();
  }

  void TearDown() override {
    ResetProgramState();
    InputBuffer[0] = 0;
    InputEnded = 0;
    stdin_.Restore();
  }

  // The state start-up leaves, for the flags and limits the commands change.
  static void ResetProgramState() {
    UciMode = 0;
    FritzMode = 0;
    ForceMode = 0;
    PostMode = 1;
    PonderEnabled = 0;  // a search must never go on to ponder here
    Pondering = 1;
    UciPonder = 0;
    ClearSearchLimits();
    SearchMovesCount = 0;
    MultiPV = 1;
    OwnBook = 1;
    Aggressivity = Cowardice = Tropism = DEFAULT_PERSONALITY;
    AggressivityFactor = CowardiceFactor = DEFAULT_PERSONALITY / 2;
    TropismFactor = DEFAULT_PERSONALITY * 2;
    EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
    // Tables a test resized go back to the sizes of start-up.
    if (TranspositionEntries != DEFAULT_TRANSPOSITION_ENTRIES) {
      TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
      AllocHash();
      ClearHash();
    }
    if (PawnHashEntries != DEFAULT_PAWN_HASH_ENTRIES) {
      PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
      AllocPawnHash();
      ClearPawnHash();
    }
    SetTablebasePath(DEFAULT_TB_PATH);
    UseEGTB = 1;
    NewGame();
  }

  // Queues text on standard input.
  void Send(const std::string &text) { ASSERT_TRUE(stdin_.Send(text)); }

  // Runs one command line and returns what it printed.
  static std::string Run(const std::string &line) {
    EXPECT_LT(line.size(), sizeof CommandLine);
    memcpy(CommandLine, line.c_str(), line.size() + 1);
    fflush(stdout);
    int savedStdout = dup(STDOUT_FILENO);
    FILE *capture = tmpfile();
    dup2(fileno(capture), STDOUT_FILENO);
    ProcessCommand();
    fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::string text;
    rewind(capture);
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, capture)) > 0) text.append(chunk, n);
    fclose(capture);
    return text;
  }

  // The last complete line of a text, without its newline.
  static std::string LastLine(const std::string &text) {
    if (text.empty()) return "";
    size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
    size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start);
  }

  StdinPipe stdin_;
};

#endif
