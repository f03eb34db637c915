// Keyword matching, the tokenizer and the saturating number reader.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "frontend/frontend.h"

namespace {

struct MatchCase {
  const char *keyword;
  const char *text;
  int expected;
};

const MatchCase MATCH_CASES[] = {
    {"new", "   NEW", 1},     // leading blanks skipped, case folded
    {"new", "new game", 1},   // more words after the keyword
    {"new", "n", 1},          // the text may abbreviate the keyword
    {"new", "", 0},           // empty text
    {"", "new", 0},           // empty keyword
    {"   ", "new", 0},        // keyword of blanks only
    {"new", "    ", 0},       // text of blanks only
    {"level", "lev", 1},
    {"level", "levelx", 1},   // nothing marks the end of a word
    {"level", "lexel", 0},
    {"q", "Quit", 1},
    {"st", "stop", 1},
    {"nopost", "no", 1},
    {"go", "goodbye", 1},
    {"go", "\tgo", 0},        // only blanks are skipped, not tabs
    {"go on", "go  on", 0},   // a blank inside is compared like any character
    {"stop", "\xe9stop", 0},  // bytes above 127 equal only themselves
    {"\xc9", "\xe9", 0},
    {"\xe9", "\xe9x", 1},
    {"isready", "ISREADY\r", 1},
};

TEST(FrontendTokenizerTest, MatchKeywordCases) {
  for (const MatchCase &c : MATCH_CASES) {
    EXPECT_EQ(MatchKeyword(c.keyword, c.text), c.expected)
        << "keyword \"" << c.keyword << "\" text \"" << c.text << "\"";
  }
}

struct SplitCase {
  const char *text;
  const char *separators;
  std::vector<std::string> tokens;
  std::vector<int> offsets;
};

const SplitCase SPLIT_CASES[] = {
    {"level 40 5 0", " ", {"level", "40", "5", "0"}, {0, 6, 9, 11}},
    {"level 40 5 0 ", " ", {"level", "40", "5", "0"}, {0, 6, 9, 11}},
    {"level 40 5:30 0", " :", {"level", "40", "5", "30", "0"}, {0, 6, 9, 11, 14}},
    {"  go   depth  5", " ", {"go", "depth", "5"}, {2, 7, 14}},
    {"", " ", {""}, {}},
    {"     ", " ", {""}, {}},
    {"EGTBPath = \"d:\\my tb\",e:\\tb", " =\r\n,\"", {"EGTBPath", "d:\\my", "tb", "e:\\tb"},
     {0, 12, 18, 22}},
    {"Hash=64\r\n", " =\r\n,\"", {"Hash", "64"}, {0, 5}},
};

TEST(FrontendTokenizerTest, SplitLineCases) {
  for (const SplitCase &c : SPLIT_CASES) {
    int count = SplitLine(c.text, c.separators);
    ASSERT_EQ(count, int(c.tokens.size())) << c.text;
    for (int i = 0; i < count; i++) {
      EXPECT_STREQ(Tokens[i], c.tokens[i].c_str()) << c.text << " token " << i;
      if (i < int(c.offsets.size())) {
        EXPECT_EQ(TokenOffsets[i], c.offsets[i]) << c.text;
      }
    }
    // Every token the text did not fill reads as the empty text.
    for (int i = count; i < TOKEN_COUNT; i++) ASSERT_STREQ(Tokens[i], "") << c.text << " " << i;
  }
}

TEST(FrontendTokenizerTest, EarlierTokensAreClearedBySplit) {
  SplitLine("a b c d e", " ");
  EXPECT_EQ(SplitLine("x y z", " "), 3);
  EXPECT_STREQ(Tokens[3], "");
  EXPECT_STREQ(Tokens[4], "");
}

// A long "position ... moves ..." line: the short buffers hold the moves, and
// what does not fit is dropped without writing outside any buffer.
TEST(FrontendTokenizerTest, LongTokensAndTooManyTokensStayInsideTheBuffers) {
  std::string text = std::string(600, 'a') + " ";
  for (int i = 1; i < 70; i++) text += "x ";
  text += std::string(40, 'b') + " e2e4 e7e8q";
  int count = SplitLine(text.c_str(), " ");
  ASSERT_EQ(count, 73);
  EXPECT_EQ(std::string(Tokens[0]), std::string(511, 'a'));
  EXPECT_EQ(TokenOffsets[1], 601);
  EXPECT_STREQ(Tokens[69], "x");
  EXPECT_EQ(std::string(Tokens[70]), std::string(15, 'b'));
  EXPECT_EQ(TokenOffsets[71], TokenOffsets[70] + 41);
  EXPECT_STREQ(Tokens[71], "e2e4");
  EXPECT_STREQ(Tokens[72], "e7e8q");

  std::string many;
  for (int i = 0; i < TOKEN_COUNT + 452; i++) many += "g1f3 ";
  EXPECT_EQ(SplitLine(many.c_str(), " "), TOKEN_COUNT);
  EXPECT_STREQ(Tokens[TOKEN_COUNT - 1], "g1f3");
  EXPECT_EQ(TokenOffsets[TOKEN_COUNT - 1], 5 * (TOKEN_COUNT - 1));
}

TEST(FrontendTokenizerTest, TextToIntReadsLikeAtoiWithinTheIntRange) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"64", 64},         {"  -1", -1},      {"+7x", 7},         {"abc", 0},
      {"", 0},            {"- 5", 0},        {"12 34", 12},      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},               {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},    {"99999999999999999999", INT_MAX},
  };
  for (const auto &c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

} // namespace
