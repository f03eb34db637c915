// The opening-book file: its keys (checked against the values the format
// fixes and against the make-book tool), opening and its messages, finding
// positions, the "bkm" listing and damaged books.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/book_test_support.h"
#include "tests/frontend_command_fixture.h"

namespace {

using BookFileTest = BookStateTest;

const char AFTER_E4[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

TEST(BookKeysTest, TablesAndKeysHaveTheFixedValues) {
  EXPECT_EQ(BookKeys.key2[0], 0x2923BE84u);
  EXPECT_EQ(BookKeys.key1[0], 0xE16CD6AEu);
  EXPECT_EQ(BookKeys.key1[KING * 64 + A1], 0x4C73E605u);
  NewGame();
  uint32_t key1 = 0, key2 = 0;
  ComputeBookKeys(&key1, &key2);
  EXPECT_EQ(key1, 0xDEEA69CDu);
  EXPECT_EQ(key2, 0x9B8639E0u);
}

TEST(BookKeysTest, TheToolWritesTheFixedKeysSortedAsSignedNumbers) {
  TestDirectory dir;
  const std::string book = dir.File("keys.obk");
  ASSERT_TRUE(MakeBook(book, 1,
                       {BookLine("8/8/8/8/8/8/8/K7 w - -", "a1a2", 0, 0),
                        BookLine(START_FEN, "e2e4", 0, 0),
                        BookLine("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", "e7e5", 0, 0)}));
  const std::vector<uint8_t> b = FileBytes(book);
  ASSERT_EQ(b.size(), 36u + 3 * 12 + 3 * 5);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 24), "~Quillrand openings book");
  EXPECT_EQ(BytesLE32(b, 24), 1u);
  EXPECT_EQ(BytesLE32(b, 32), 3u);
  // Black to move: key1 XOR 0x07D3ADEB, key2 the same; keys with the top bit
  // set come first.
  const uint32_t expected[3][2] = {
      {0xD939C426u, 0x9B8639E0u}, {0xDEEA69CDu, 0x9B8639E0u}, {0x4C73E605u, 0}};
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(BytesLE32(b, 36 + 12 * k), expected[k][0]) << k;
    if (k < 2) {
      EXPECT_EQ(BytesLE32(b, 40 + 12 * k), expected[k][1]) << k;
    }
  }
}

// The engine finds every position the tool wrote, over a whole game's worth
// of placements with both sides to move, and finds none it did not write.
TEST_F(BookFileTest, TheEngineFindsWhatTheToolWrote) {
  const std::vector<const char *> game = {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4",
                                          "g8f6", "b1c3", "a7a6", "c1e3", "e7e5", "d4b3", "c8e6",
                                          "f2f3", "f8e7", "d1d2", "e8g8", "e1c1", "b8d7"};
  std::vector<std::string> lines;
  for (size_t i = 0; i < game.size(); i += 2) {
    NewGame();
    ASSERT_TRUE(PlayMoves(std::vector<const char *>(game.begin(), game.begin() + long(i))));
    BuildFen(0);
    lines.push_back(BookLine(FenText, game[i], 0, 0));
  }
  const std::string book = dir_.File("game.obk");
  ASSERT_TRUE(MakeBook(book, 1, lines));
  ASSERT_TRUE(OpenBookQuietly(book));
  NewGame();
  for (size_t i = 0; i < game.size(); i++) {
    uint32_t offset = 0;
    EXPECT_EQ(FindBookPosition(&offset), i % 2 == 0 ? 1 : 0) << i;
    ASSERT_TRUE(PlayMoves({game[i]}));
  }
}

TEST_F(BookFileTest, OpenReportsEachOutcome) {
  const std::string good = dir_.File("good.obk");
  ASSERT_TRUE(MakeBook(good, 1, {BookLine(START_FEN, "e2e4", 0, 0), BookLine(AFTER_E4, "e7e5", 0, 0)}));
  std::vector<uint8_t> bytes = FileBytes(good);
  std::vector<uint8_t> badHeader = bytes, version2 = bytes, versionMinus1 = bytes;
  badHeader[1] = 'q';
  PutBytesLE32(version2, 24, 2);
  PutBytesLE32(versionMinus1, 24, 0xFFFFFFFFu);
  WriteBytes(dir_.File("header.obk"), badHeader);
  WriteBytes(dir_.File("v2.obk"), version2);
  WriteBytes(dir_.File("vm1.obk"), versionMinus1);
  WriteBytes(dir_.File("short.obk"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10));
  const std::string empty = dir_.File("empty.obk");
  ASSERT_TRUE(MakeBook(empty, 1, {}));
  struct {
    std::string path, output;
    int loaded;
  } cases[] = {
      {good, "2 nodes in openings book\n", 1},
      {empty, "0 nodes in openings book\n", 1},
      {dir_.File("missing.obk"), "Error opening \"" + dir_.File("missing.obk") + "\"!\n", 0},
      {dir_.Path(), "Error opening \"" + dir_.Path() + "\"!\n", 0},
      {dir_.File("header.obk"), "Invalid book format\n", 0},
      {dir_.File("short.obk"), "Invalid book format\n", 0},
      {dir_.File("v2.obk"), "Book version 2 not supported\n", 0},
      {dir_.File("vm1.obk"), "Book version -1 not supported\n", 0},
  };
  for (const auto &c : cases) {
    // Every open first closes the book loaded before, whatever its outcome.
    ASSERT_TRUE(OpenBookQuietly(good));
    ::testing::internal::CaptureStdout();
    OpenBook(c.path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.path;
    EXPECT_EQ(BookLoaded, c.loaded) << c.path;
    EXPECT_EQ(BookFile >= 0, c.loaded == 1) << c.path;
    EXPECT_EQ(UseBookLearning, 1) << c.path;
  }
  // An empty index finds nothing.
  ASSERT_TRUE(OpenBookQuietly(empty));
  uint32_t offset = 0;
  EXPECT_EQ(FindBookPosition(&offset), 0);
}

TEST_F(BookFileTest, AVersionZeroBookTurnsLearningAndWeightsOffForGood) {
  const std::string old = dir_.File("old.obk"), current = dir_.File("new.obk");
  ASSERT_TRUE(MakeBook(old, 0, {BookLine(START_FEN, "e2e4", 7, 0)}));
  ASSERT_TRUE(MakeBook(current, 1, {BookLine(START_FEN, "e2e4", 0, 0)}));
  ::testing::internal::CaptureStdout();
  OpenBook(old.c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "NG: Book learning not supported for book version 0\n1 nodes in openings book\n");
  EXPECT_EQ(BookLoaded, 1);
  EXPECT_EQ(BookOldFormat, 1);
  EXPECT_EQ(UseBookLearning, 0);
  EXPECT_EQ(UseBookWeights, 0);
  ASSERT_TRUE(OpenBookQuietly(current));
  EXPECT_EQ(BookOldFormat, 0);
  EXPECT_EQ(UseBookLearning, 0);
  EXPECT_EQ(UseBookWeights, 0);
}

// Castling rights and en passant are not part of the book keys.
TEST_F(BookFileTest, CastlingAndEnPassantShareTheRecord) {
  const std::string book = dir_.File("rights.obk");
  ASSERT_TRUE(MakeBook(book, 1,
                       {BookLine("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6", "e1g1", 0, 0)}));
  ASSERT_TRUE(OpenBookQuietly(book));
  const char *fens[] = {"r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1",
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w - - 0 1",
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq - 0 1"};
  for (const char *fen : fens) {
    LoadFen(fen);
    uint32_t offset = 0;
    EXPECT_EQ(FindBookPosition(&offset), 1) << fen;
  }
  LoadFen("r3k2r/8/8/3pP3/8/8/8/R3K2R b KQkq - 0 1");
  uint32_t offset = 0;
  EXPECT_EQ(FindBookPosition(&offset), 0);
}

// ---- the "bkm" command ----

class BookListingTest : public CommandTest {
 protected:
  void TearDown() override {
    CloseBook();
    UseBookLearning = 1;
    UseBookWeights = 1;
    BookOldFormat = 0;
    CommandTest::TearDown();
  }
  TestDirectory dir_;
};

TEST_F(BookListingTest, ListsTheMovesOfThePosition) {
  EXPECT_EQ(Run("bkm"), "Current nhash1 = 1719662434, nhash2 = 1336043135\nNo book loaded...\n");
  const std::string book = dir_.File("list.obk");
  ASSERT_TRUE(MakeBook(book, 1,
                       {BookLine(START_FEN, "e2e4", 3, 1), BookLine(START_FEN, "d2d4", 0, 0),
                        BookLine(START_FEN, "c2c4", 255, 255), BookLine(START_FEN, "g1f3", 1, 1),
                        BookLine(START_FEN, "b1c3", 2, 0), BookLine(START_FEN, "g2g3", 0, 2),
                        BookLine(START_FEN, "b2b3", 254, 254)}));
  ASSERT_TRUE(OpenBookQuietly(book));
  const std::string listing =
      "Current nhash1 = 1719662434, nhash2 = 1336043135\n"
      "7 moves from current pos in book:\n"
      "e2e4 75% (not less than 2 game(s))\n"
      "d2d4 ?\n"
      "c2c4 -\n"
      "g1f3 50% (not less than 1 game(s))\n"
      "b1c3 100% (not less than 1 game(s))\n"
      "g2g3 0% (not less than 1 game(s))\n"
      "b2b3 50% (not less than 254 game(s))\n";
  EXPECT_EQ(Run("bkm"), listing);
  // xboard's "bk" reaches the same entry.
  EXPECT_EQ(Run("bk"), listing);
  Run("force");
  Run("a2a3");
  const std::string keys = "Current nhash1 = " + std::to_string(int32_t(uint32_t(PositionKey))) +
                           ", nhash2 = " + std::to_string(int32_t(uint32_t(PositionKey >> 16))) + "\n";
  EXPECT_EQ(Run("bkm"), keys + "No moves from current pos in book\n");
}

TEST_F(BookListingTest, ListsAVersionZeroBookWithItsWeights) {
  const std::string book = dir_.File("v0.obk");
  ASSERT_TRUE(MakeBook(book, 0, {BookLine(START_FEN, "e2e4", 12, 0), BookLine(START_FEN, "d2d4", 255, 0)}));
  ASSERT_TRUE(OpenBookQuietly(book));
  EXPECT_EQ(Run("bkm"), "Current nhash1 = 1719662434, nhash2 = 1336043135\n"
                        "2 moves from current pos in book:\ne2e4 12\nd2d4 255\n");
}

// ---- damaged books ----

// Square bytes above 63, a list or an index past the end of the file, a
// count near 2^32: read without a fault, no move from them, nothing written.
TEST_F(BookFileTest, DamagedBooksAreReadSafely) {
  const std::string good = dir_.File("good.obk");
  ASSERT_TRUE(MakeBook(good, 1, {BookLine(START_FEN, "e2e4", 2, 0), BookLine(AFTER_E4, "e7e5", 0, 0)}));
  const std::vector<uint8_t> bytes = FileBytes(good);
  // The start position's record is the second one (its key1 sorts higher).
  ASSERT_EQ(BytesLE32(bytes, 48), 0xDEEA69CDu);
  const size_t list = BytesLE32(bytes, 56);
  struct Damage {
    const char *name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> damages;
  damages.push_back({"from square 200", bytes});
  damages.back().bytes[list + 1] = 200;
  damages.push_back({"to square 255", bytes});
  damages.back().bytes[list + 2] = 255;
  damages.push_back({"list offset past the end", bytes});
  PutBytesLE32(damages.back().bytes, 56, 0xFFFFFFF0u);
  damages.push_back({"huge count", bytes});
  PutBytesLE32(damages.back().bytes, 32, 0xFFFFFFFFu);
  damages.push_back({"count past the index", bytes});
  PutBytesLE32(damages.back().bytes, 32, 1000);
  damages.push_back({"truncated list", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(list) + 1)});
  damages.push_back({"truncated index", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)});
  for (Damage &d : damages) {
    const std::string path = dir_.File("damaged.obk");
    WriteBytes(path, d.bytes);
    ASSERT_TRUE(OpenBookQuietly(path)) << d.name;
    NewGame();
    const Move m = ChooseBookMove();
    EXPECT_TRUE(m == 0 || IsLegalMove(m)) << d.name;
    ::testing::internal::CaptureStdout();
    PrintBookMoves();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(PlayMoves({"e2e4", "e7e5"}));
    BookLearningDone = 0;
    LearnBookGame(1);
    CloseBook();
    // Credits go only to sound entries: e2e4 where its squares were not hit.
    std::vector<uint8_t> after = FileBytes(path);
    ASSERT_EQ(after.size(), d.bytes.size()) << d.name;
    for (size_t i = 0; i < after.size(); i++) {
      if (i != list + 3) {
        EXPECT_EQ(after[i], d.bytes[i]) << d.name << " byte " << i;
      }
    }
  }
}

// A move list that overlaps the header or the index, or runs past the end of
// the file, is not the position's list: no move is chosen from it or listed,
// and book learning writes nothing there (it used to raise the record count
// in the header). The hand-made book has two index records, the start
// position's and one whose key bytes read as an e2e4 entry, with the reserved
// header bytes and the count reading as one too; its sound list lies right
// behind the index and ends with the file.
TEST_F(BookFileTest, AMoveListOutsideItsPlaceIsNeitherPlayedNorWritten) {
  std::vector<uint8_t> book(BOOK_HEADER_TEXT, BOOK_HEADER_TEXT + 24);
  book.resize(65, 0);
  PutBytesLE32(book, 24, 1);
  book[29] = 1, book[30] = 12, book[31] = 28;  // reserved: n = 1, e2e4
  PutBytesLE32(book, 32, 2);
  PutBytesLE32(book, 36, 0xDEEA69CDu);
  PutBytesLE32(book, 40, 0x9B8639E0u);
  PutBytesLE32(book, 48, 0x001C0C01u);  // n = 1, e2e4, no games
  PutBytesLE32(book, 56, 60);
  const uint8_t list[5] = {1, 12, 28, 2, 0};  // e2e4, one win
  std::copy(list, list + 5, book.begin() + 60);
  struct {
    const char *name;
    uint32_t listOffset;
    size_t length;
    bool sound;
  } cases[] = {
      {"behind the index, up to the end", 60, 65, true},
      {"in the reserved header bytes", 29, 65, false},
      {"at the header's first byte", 0, 65, false},
      {"in the index", 48, 65, false},
      {"one byte short at the end", 60, 64, false},
      {"at the end of the file", 65, 65, false},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> bytes = book;
    PutBytesLE32(bytes, 44, c.listOffset);
    bytes.resize(c.length);
    const std::string path = dir_.File("lists.obk");
    WriteBytes(path, bytes);
    ASSERT_TRUE(OpenBookQuietly(path)) << c.name;
    NewGame();
    char text[8];
    EXPECT_STREQ(MoveToText(text, ChooseBookMove()), c.sound ? "e2e4" : "0000") << c.name;
    ::testing::internal::CaptureStdout();
    ListBookMoves();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              c.sound ? "1 moves from current pos in book:\ne2e4 100% (not less than 1 game(s))\n"
                      : "No moves from current pos in book\n")
        << c.name;
    ASSERT_TRUE(PlayMoves({"e2e4", "e7e5"}));
    BookLearningDone = 0;
    LearnBookGame(1);
    CloseBook();
    if (c.sound) bytes[63] = 4;
    EXPECT_EQ(FileBytes(path), bytes) << c.name;
  }
}

}  // namespace
