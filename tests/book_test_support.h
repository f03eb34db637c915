// Test helpers for the opening book and the learning file: a scratch
// directory, books written by the make-book tool (keys of its own), whole
// files as bytes, and the book and learning settings put back after a test.
#ifndef QUILLRAND_TESTS_BOOK_TEST_SUPPORT_H
#define QUILLRAND_TESTS_BOOK_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A directory of its own for each test, removed afterwards.
class TestDirectory {
 public:
  TestDirectory() {
    char pattern[] = "/tmp/quillrand-book-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~TestDirectory() {
    if (!path_.empty()) {
      std::string command = "rm -rf '" + path_ + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path_.c_str());
    }
  }
  TestDirectory(const TestDirectory &) = delete;
  TestDirectory &operator=(const TestDirectory &) = delete;
  std::string File(const std::string &name) const { return path_ + "/" + name; }
  const std::string &Path() const { return path_; }

 private:
  std::string path_;
};

// Writes a book with the make-book tool from "FEN;move;for;against" lines.
inline bool MakeBook(const std::string &path, int version, const std::vector<std::string> &lines) {
  std::string input = path + ".txt";
  {
    std::ofstream file(input, std::ios::binary);
    for (const std::string &line : lines) file << line << "\n";
  }
  std::string command = "'" QR_BINARY_DIR "/tools/make-book' '" + path + "' " +
                        std::to_string(version) + " < '" + input + "' > /dev/null";
  return std::system(command.c_str()) == 0;
}

inline std::string BookLine(const std::string &fen, const char *move, int pointsFor,
                            int pointsAgainst) {
  return fen + ";" + move + ";" + std::to_string(pointsFor) + ";" + std::to_string(pointsAgainst);
}

inline std::vector<uint8_t> FileBytes(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string FileText(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline uint32_t BytesLE32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

inline void PutBytesLE32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

// Opens a book quietly; true when it loaded.
inline bool OpenBookQuietly(const std::string &path) {
  ::testing::internal::CaptureStdout();
  OpenBook(path.c_str());
  ::testing::internal::GetCapturedStdout();
  return BookLoaded == 1;
}

// Plays coordinate moves from the current position; false at the first
// move that is not legal.
inline bool PlayMoves(const std::vector<const char *> &moves) {
  for (const char *text : moves) {
    const Move m = ParseMoveText(text);
    if (m == 0 || !IsLegalMove(m)) return false;
    make_move(m, 1);
  }
  return true;
}

// The book and learning state of start-up, restored around each test.
class BookStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    CloseBook();
    CloseLearnFile();
    Reset();
  }
  static void Reset() {
    CloseBook();
    BookOldFormat = 0;
    UseBookLearning = 1;
    UseBookWeights = 1;
    BookLearningMode = 0;
    VarietyOfPlay = DEFAULT_VARIETY_OF_PLAY;
    BookLearningBound = DEFAULT_BOOK_LEARNING_BOUND;
    BookLearningDone = 1;
    UseLearning = 0;
    UseLearningData = 0;
    LogLearningIntoFile = 0;
    PendingLearnCount = 0;
    OwnBook = 1;
    UciMode = 0;
    FritzMode = 0;
    NewGame();
  }
  TestDirectory dir_;
};

#endif
