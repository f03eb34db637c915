// The material trie: from piece counts to the catalogue row and the colour
// orientation of its table.
#include <gtest/gtest.h>

#include <cstring>

#include "tablebases/tablebases.h"
#include "tests/tb_test_support.h"

namespace {

// Counts: white P N B R Q, black P N B R Q.
struct LookupCase {
  const char *name;
  int counts[TB_COUNTS];
  int row;
};

class TbTrieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMaterialTrie();
    // Every catalogue material, as registration enters it.
    for (int r = 1; r < TB_ROWS; r++) ASSERT_TRUE(RegisterTablebaseMaterial(tb_desc[r])) << r;
  }
};

TEST_F(TbTrieTest, LookupGivesTheRowAndTheOrientation) {
  const LookupCase cases[] = {
      {"white queen against black rook", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 19},
      {"white rook against black queen", {0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, -19},
      {"knkn from either side", {0, 1, 0, 0, 0, 0, 1, 0, 0, 0}, 8},
      {"kpkp always reversed", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}, -6},
      {"a white rook alone", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 4},
      {"a black pawn alone", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, -1},
      {"kings only", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"kqqkq", {0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, tbtest::RowOf("kqqkq")},
      {"kbnkbn, six men", {0, 1, 1, 0, 0, 0, 1, 1, 0, 0}, tbtest::RowOf("kbnkbn")},
      {"reversed krbknp", {1, 1, 0, 0, 0, 0, 0, 1, 1, 0}, -tbtest::RowOf("krbknp")},
      {"five men besides the kings", {3, 0, 0, 0, 0, 2, 0, 0, 0, 0}, 0},
      {"four of one kind", {0, 0, 0, 0, 4, 0, 0, 0, 0, 0}, 0},
      {"a count far beyond the trie", {0, 0, 0, 0, 0, 0, 0, 0, 0, 99}, 0},
      {"a material no table covers", {0, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 0},
  };
  for (const LookupCase &c : cases) EXPECT_EQ(LookupMaterialTrie(c.counts), c.row) << c.name;
}

TEST_F(TbTrieTest, NamesAreParsedSideBySide) {
  const struct {
    const char *name;
    int counts[TB_COUNTS];
  } cases[] = {{"kqqkq", {0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
               {"kpk", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
               {"krbknp", {0, 0, 1, 1, 0, 1, 1, 0, 0, 0}},
               {"kk", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
               {"kxk", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};  // any other letter counts as a pawn
  for (const auto &c : cases) {
    int counts[TB_COUNTS];
    ParseTablebaseName(counts, c.name);
    for (int i = 0; i < TB_COUNTS; i++) EXPECT_EQ(counts[i], c.counts[i]) << c.name << " count " << i;
  }
  int five[5];
  EXPECT_STREQ(CountNamePieces(five, "qrkb"), "kb");
  EXPECT_EQ(five[3], 1);
  EXPECT_EQ(five[4], 1);
}

TEST_F(TbTrieTest, StoresBeyondTheTrieAreRefused) {
  const int tooMany[TB_COUNTS] = {2, 2, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(StoreMaterialTrie(7, tooMany));
  EXPECT_EQ(LookupMaterialTrie(tooMany), 0);
  const int negative[TB_COUNTS] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(StoreMaterialTrie(7, negative));
  EXPECT_EQ(LookupMaterialTrie(negative), 0);
}

// Rows stay in the trie after a registration that finds nothing: the probe
// asks whether the table is registered now.
TEST(TbTrieRegistrationTest, RowsOutliveTheirRegistration) {
  tbtest::ScratchDir dir;
  dir.CopyGenerated("krk.nbw");
  dir.CopyGenerated("krk.nbb");
  const int rook[TB_COUNTS] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(InitTablebases(dir.path().c_str()), 3);
  EXPECT_EQ(LookupMaterialTrie(rook), 4);
  EXPECT_TRUE(TablebaseRegistered(4, 0));
  EXPECT_EQ(InitTablebases((dir.path() + "/none").c_str()), 0);
  EXPECT_EQ(LookupMaterialTrie(rook), 4);
  EXPECT_FALSE(TablebaseRegistered(4, 0));
  tbtest::ForgetTablebases();
}

} // namespace
