// Test helpers for whole searches: the tables a search needs, a cleared
// search state with quiet protocol flags, a pipe in place of standard input
// (a search polls it), and a conversation with think through pipes on both
// standard input and standard output.
#ifndef QUILLRAND_TESTS_SEARCH_TEST_SUPPORT_H
#define QUILLRAND_TESTS_SEARCH_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "tests/stdin_pipe.h"
#include "search/search.h"

// The evaluation's tables and all three hash tables, built once; a test that
// frees them restores them itself.
inline void PrepareSearchTables() {
  if (KnightDistance[0][63] != 6) {
    InitKnightDistance();
    InitKnightIntercept();
  }
  if (MaterialTable[MATERIAL_TABLE_SIZE].current_phase != -1) InitMaterialTable();
  if (TranspositionTable == nullptr || PawnHashTable == nullptr || EvalHashTable == nullptr) {
    FreeHashes();
    TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
    PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
    EvalHashEntries = DEFAULT_EVAL_HASH_ENTRIES;
    AllocateHashes();
  }
}

// Everything a search remembers from earlier searches forgotten, and the
// limits and flags of a quiet console search to the given depth.
inline void ResetSearch(int depthLimit = 998) {
  PrepareSearchTables();
  ClearAllTables();
  ClearMoveStats();
  ResetSearchHistory();
  SearchCount = 0;
  BookLearningDone = 1;
  UciMode = 0;
  UciPonder = 0;
  PostMode = 0;
  PonderEnabled = 0;
  ForceMode = 0;
  PonderingNow = 0;
  HintSearch = 0;
  ClearSearchLimits();
  DepthLimit = depthLimit;
  SearchMovesCount = 0;
  MultiPV = 1;
  OwnBook = 0;
  UseLearning = 0;
  UseLearningData = 0;
  DrawScore = 0;
  AbortSearch = 0;
  StopReceived = 0;
  NewGameRequested = 0;
  PendingMove = 0;
  PonderMiss = 0;
  SavedMovesEnd = 0;
  SetTimeBudget();
  SearchStartTime = ClockCentiseconds();
  InputBuffer[0] = 0;
  InputEnded = 0;
}

// What think does before compute, for tests that call compute themselves.
inline int RunCompute(int depthLimit) {
  DrawScore = 0;
  SearchStartTime = ClockCentiseconds();
  AbortSearch = 0;
  PendingMove = 0;
  NewGameRequested = 0;
  SetTimeBudget();
  return compute(depthLimit, 0);
}

// An empty pipe in place of standard input, so that the polls of a search
// find nothing waiting (and never read the test runner's own input).
class PipedStdin {
 public:
  PipedStdin() {
    stdin_.Open();
    InputBuffer[0] = 0;
    InputEnded = 0;
  }
  ~PipedStdin() {
    stdin_.Restore();
    InputBuffer[0] = 0;
    InputEnded = 0;
  }
  PipedStdin(const PipedStdin &) = delete;
  PipedStdin &operator=(const PipedStdin &) = delete;

  void Send(const std::string &text) { stdin_.Send(text); }
  // The engine then reads the end of its input.
  void Close() { stdin_.CloseWriteEnd(); }

 private:
  StdinPipe stdin_;
};

// A test that starts and ends on a new game with a search that remembers
// nothing.
class NewGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearch();
    NewGame();
  }
  void TearDown() override {
    ResetSearch();
    NewGame();
  }
};

// Runs a piece of engine code with standard output going to a pipe read by a
// second thread, which hands each complete line to a reply function that may
// send input. The lines are kept for the test to inspect.
class Conversation {
 public:
  using Reply = std::function<void(const std::string &line, PipedStdin &input)>;

  // waiting: input already there when the engine starts.
  std::vector<std::string> Run(const std::function<void()> &engine, Reply reply,
                               const std::string &waiting = "") {
    PipedStdin input;
    input.Send(waiting);
    fflush(stdout);
    int savedOut = dup(STDOUT_FILENO);
    int ends[2];
    if (pipe(ends) != 0) return {};
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    std::vector<std::string> lines;
    std::thread reader([&] {
      std::string pending;
      char chunk[4096];
      ssize_t n;
      while ((n = read(ends[0], chunk, sizeof chunk)) > 0) {
        pending.append(chunk, size_t(n));
        size_t cut;
        while ((cut = pending.find('\n')) != std::string::npos) {
          std::string line = pending.substr(0, cut);
          pending.erase(0, cut + 1);
          lines.push_back(line);
          if (reply) reply(line, input);
        }
      }
      if (!pending.empty()) lines.push_back(pending);
    });
    engine();
    fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    reader.join();
    close(ends[0]);
    return lines;
  }
};

// Lines of text captured from standard output while f runs.
inline std::string CaptureOutput(const std::function<void()> &f) {
  ::testing::internal::CaptureStdout();
  f();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

inline Move MoveFromText(const char *text) {
  Move m = ParseMoveText(text);
  return IsLegalMove(m) ? m : 0;
}

inline std::string TextOfMove(Move m) {
  char text[8];
  return MoveToText(text, m);
}

#endif
