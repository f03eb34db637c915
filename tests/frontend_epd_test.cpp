// "epdevl": one static evaluation per line of an EPD file, every tenth line
// copied to "out.epd"; long lines are read in pieces, never past a buffer.
#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "tests/frontend_command_fixture.h"
#include "tests/scratch_directory.h"

namespace {

const char *const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id \"start\";",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "8/8/4k3/8/2R5/8/4K3/8 w - -",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 b - - 0 40",
};
const int POSITION_COUNT = 5;

class FrontendEpd : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(dir_.Enter());
  }
  void TearDown() override {
    dir_.Leave();
    CommandTest::TearDown();
  }

  // The "evl" score of a position, the reference of the listing.
  static int Heuristic(const char *fen) {
    LoadFen(fen);
    std::string out = Run("evl");
    return std::stoi(out.substr(out.find("Heuristic = ") + 12));
  }

  static std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  ScratchDirectory dir_;
};

TEST_F(FrontendEpd, OneScorePerLineAndEveryTenthLineSampled) {
  // 25 lines, the positions in turn; line 10 ends in CRLF and is copied so.
  std::string file;
  std::vector<std::string> lines;
  for (int i = 0; i < 25; i++) {
    lines.push_back(std::string(POSITIONS[i % POSITION_COUNT]) + (i == 9 ? "\r\n" : "\n"));
    file += lines.back();
  }
  ScratchDirectory::Write("suite.epd", file);
  const std::vector<std::string> scores = Lines(Run("epdevl suite.epd"));
  ASSERT_EQ(scores.size(), 25u);
  for (int i = 0; i < POSITION_COUNT; i++) {
    const int expected = Heuristic(POSITIONS[i]);
    for (int j = i; j < 25; j += POSITION_COUNT) EXPECT_EQ(scores[size_t(j)], std::to_string(expected)) << j;
  }
  EXPECT_EQ(ScratchDirectory::Read("out.epd"), lines[9] + lines[19]);
  // The board holds the last position, its side the engine's side.
  EXPECT_EQ(MenCount, 6);
  EXPECT_EQ(EngineSide, BLACK);
}

TEST_F(FrontendEpd, LastLineWithoutLineEndIsNotEvaluated) {
  ScratchDirectory::Write("two.epd", std::string(POSITIONS[0]) + "\n" + POSITIONS[3]);
  EXPECT_EQ(Lines(Run("epdevl two.epd")).size(), 1u);
  ScratchDirectory::Write("two.epd", std::string(POSITIONS[0]) + "\n" + POSITIONS[3] + "\n");
  EXPECT_EQ(Lines(Run("epdevl two.epd")).size(), 2u);
}

TEST_F(FrontendEpd, EmptyFilePrintsNothingAndEmptiesTheSample) {
  ScratchDirectory::Write("out.epd", "old sample\n");
  ScratchDirectory::Write("empty.epd", "");
  EXPECT_EQ(Run("epdevl empty.epd"), "");
  EXPECT_EQ(ScratchDirectory::Read("out.epd"), "");
}

TEST_F(FrontendEpd, MissingFileGivesAMessage) {
  ScratchDirectory::Write("out.epd", "old sample\n");
  EXPECT_EQ(Run("epdevl nothing.epd"), "Error opening file nothing.epd...\n");
  EXPECT_EQ(Run("epdevl"), "Error opening file ...\n");
  // Nothing was read, so the last sample stays.
  EXPECT_EQ(ScratchDirectory::Read("out.epd"), "old sample\n");
}

TEST_F(FrontendEpd, SampleFileThatCannotBeWrittenStillLists) {
  ASSERT_EQ(mkdir("out.epd", 0700), 0);
  ScratchDirectory::Write("one.epd", std::string(POSITIONS[1]) + "\n");
  EXPECT_EQ(Run("epdevl one.epd"),
            "Error opening file out.epd...\n" + std::to_string(Heuristic(POSITIONS[1])) + "\n");
}

TEST_F(FrontendEpd, LongLinesAreReadInPiecesOfTheLineBuffer) {
  // 599 characters: pieces of 254, 254 and 91 with the line end; then a
  // line of 100000 men and blanks, and bytes of every value.
  std::string padded = POSITIONS[1];
  padded.resize(599, ' ');
  std::string men(100000, 'Q');
  for (size_t i = 7; i < men.size(); i += 9) men[i] = (i % 2) ? '/' : ' ';
  std::string bytes;
  for (int b = 1; b < 256; b++) bytes += char(b == '\n' ? 'x' : b);
  ScratchDirectory::Write("long.epd", padded + "\n" + men + "\n" + bytes + "\n");
  const std::vector<std::string> scores = Lines(Run("epdevl long.epd"));
  // Reads of a line of n characters with its line end.
  auto pieces = [](size_t n) { return (n + 1 + EPD_LINE_SIZE - 2) / (EPD_LINE_SIZE - 1); };
  const size_t reads = pieces(600 - 1) + pieces(men.size()) + pieces(bytes.size());
  ASSERT_EQ(scores.size(), reads);
  EXPECT_EQ(scores[0], std::to_string(Heuristic(POSITIONS[1])));
  // Reads 10, 20, ... 390 are pieces 7, 17, ... 387 of the line of men.
  const size_t piece = EPD_LINE_SIZE - 1, before = pieces(600 - 1);
  std::string sample;
  for (size_t r = 10; r < reads; r += 10) sample += men.substr((r - before - 1) * piece, piece);
  EXPECT_EQ(ScratchDirectory::Read("out.epd"), sample);
}

} // namespace
