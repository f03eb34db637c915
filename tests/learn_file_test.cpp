// The position-learning file on disk: a new file, records chained per
// bucket, rewrites in place, damaged chains and files, and the search taking
// a stored score under its gate.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/book_test_support.h"
#include "tests/search_test_support.h"

namespace {

class LearnFileTest : public BookStateTest {
 protected:
  void Open() {
    path_ = dir_.File("Learn.lr1");
    ::testing::internal::CaptureStdout();
    OpenLearnFile(path_.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_GE(LearnFile, 0);
  }
  // The record a lookup finds: offset, depth, evaluation, move.
  static std::vector<int> Find(int nhash1, int nhash2) {
    int depth = 0, evaluation = 0, move = 0, offset = 0;
    FindLearnRecord(nhash1, nhash2, &depth, &evaluation, &move, &offset);
    if (offset == 0) return {0};
    return {offset, depth, evaluation, move};
  }
  // A record of depth 600 for the position on the board: its offset and keys.
  static int StoreForBoard(int *nhash1, int *nhash2) {
    *nhash1 = int32_t(uint32_t(PositionKey));
    *nhash2 = int32_t(uint32_t(PositionKey >> 16));
    AppendLearnRecord(*nhash1, *nhash2, 600, 0, 0);
    return Find(*nhash1, *nhash2)[0];
  }
  // The node search at ply 1 of a side in check, from an empty table.
  static int SearchInCheck(int alpha, int beta, int depth) {
    ClearHash();
    Ply = 1;
    MoveListTop = 0;
    PlyStack[0].flags = 0;
    PlyStack[1].inCheck = 1;
    return search(alpha, beta, depth, 0);
  }
  std::string path_;
};

TEST_F(LearnFileTest, ANewFileIsTheHeaderAndEmptyBuckets) {
  Open();
  const std::vector<uint8_t> b = FileBytes(path_);
  ASSERT_EQ(b.size(), 262167u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 23), "Quillrand learning file");
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 23, b.end()), std::vector<uint8_t>(262144, 0));
  EXPECT_EQ(Find(12345, 678), std::vector<int>{0});
  // Opened again, the file is used as it is.
  CloseLearnFile();
  Open();
  EXPECT_EQ(FileBytes(path_), b);
}

// Two keys with the same low 16 bits share a bucket and chain in order of
// creation; a rewrite keeps the record in its place.
TEST_F(LearnFileTest, RecordsChainInTheirBucket) {
  Open();
  AppendLearnRecord(0x00010005, 77, 450, -120, 1234);
  AppendLearnRecord(0x7FFF0005, -5, 390, 35, 4321);
  AppendLearnRecord(0x00010006, 77, 60, 1, 2);
  std::vector<uint8_t> b = FileBytes(path_);
  ASSERT_EQ(b.size(), 262167u + 3 * 24);
  const uint32_t first = 262167, second = first + 24, third = second + 24;
  EXPECT_EQ(BytesLE32(b, 23 + 4 * 5), first);
  EXPECT_EQ(BytesLE32(b, 23 + 4 * 6), third);
  const uint32_t fields[3][6] = {{450, uint32_t(-120), 1234, 0x00010005, 77, second},
                                 {390, 35, 4321, 0x7FFF0005, uint32_t(-5), 0},
                                 {60, 1, 2, 0x00010006, 77, 0}};
  for (int r = 0; r < 3; r++)
    for (int f = 0; f < 6; f++) EXPECT_EQ(BytesLE32(b, first + 24 * r + 4 * f), fields[r][f]) << r << f;
  EXPECT_EQ(Find(0x00010005, 77), (std::vector<int>{int(first), 450, -120, 1234}));
  EXPECT_EQ(Find(0x7FFF0005, -5), (std::vector<int>{int(second), 390, 35, 4321}));
  EXPECT_EQ(Find(0x7FFF0005, 77), std::vector<int>{0});
  EXPECT_EQ(Find(0x00020005, 77), std::vector<int>{0});
  RewriteLearnRecord(0x7FFF0005, -5, 500, -300, 99, int(second));
  b[second] = 0xF4, b[second + 1] = 0x01, b[second + 2] = b[second + 3] = 0;
  PutBytesLE32(b, second + 4, uint32_t(-300));
  PutBytesLE32(b, second + 8, 99);
  EXPECT_EQ(FileBytes(path_), b);
  EXPECT_EQ(Find(0x7FFF0005, -5), (std::vector<int>{int(second), 500, -300, 99}));
}

// A position differing only in the side to move or castling rights has the
// same keys, and so the same record.
TEST_F(LearnFileTest, KeysComeFromThePlacementOnly) {
  Open();
  LoadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const int nhash1 = int32_t(uint32_t(PositionKey)), nhash2 = int32_t(uint32_t(PositionKey >> 16));
  AppendLearnRecord(nhash1, nhash2, 400, 10, 0);
  for (const char *fen : {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"}) {
    LoadFen(fen);
    EXPECT_EQ(Find(int32_t(uint32_t(PositionKey)), int32_t(uint32_t(PositionKey >> 16))).size(), 4u)
        << fen;
  }
  // The start position's keys.
  NewGame();
  EXPECT_EQ(int32_t(uint32_t(PositionKey)), 1719662434);
  EXPECT_EQ(int32_t(uint32_t(PositionKey >> 16)), 1336043135);
}

// Links into the header, past the end, backwards or onto themselves end the
// walk as "not found"; an append then links past the damage and leaves every
// record that was there as it was.
TEST_F(LearnFileTest, DamagedChainsEndTheWalk) {
  Open();
  AppendLearnRecord(0x00000009, 1, 400, 11, 0);
  AppendLearnRecord(0x00010009, 2, 400, 22, 0);
  CloseLearnFile();
  const std::vector<uint8_t> sound = FileBytes(path_);
  const uint32_t first = 262167, second = first + 24;
  struct {
    const char *name;
    size_t at;
    uint32_t link;
    bool firstFound;
  } cases[] = {
      {"head into the header", 23 + 4 * 9, 100, false},
      {"head past the end", 23 + 4 * 9, second + 24, false},
      {"head into the last record's tail", 23 + 4 * 9, second + 4, false},
      {"link onto itself", first + 20, first, true},
      {"link backwards", first + 20, 262000, true},
      {"link past the end", first + 20, 0xFFFFFFF0u, true},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> damaged = sound;
    PutBytesLE32(damaged, c.at, c.link);
    WriteBytes(path_, damaged);
    Open();
    EXPECT_EQ(Find(0x00000009, 1).size(), c.firstFound ? 4u : 1u) << c.name;
    EXPECT_EQ(Find(0x00010009, 2), std::vector<int>{0}) << c.name;
    EXPECT_EQ(Find(0x00020009, 3), std::vector<int>{0}) << c.name;
    AppendLearnRecord(0x00020009, 3, 400, 33, 0);
    EXPECT_EQ(Find(0x00020009, 3).size(), 4u) << c.name;
    const std::vector<uint8_t> after = FileBytes(path_);
    ASSERT_EQ(after.size(), sound.size() + 24) << c.name;
    // Only the damaged link changed.
    for (size_t i = 0; i < damaged.size(); i++) {
      if (i < c.at || i >= c.at + 4) {
        ASSERT_EQ(after[i], damaged[i]) << c.name << " byte " << i;
      }
    }
    CloseLearnFile();
  }
}

// A record cut short at the end of the file (a crash or a full disk) is not
// read. The next record goes to the next whole-record position: when its
// bucket links to the cut record, that link is taken over; when another
// bucket does, the cut record then reads as the end of that chain, and a
// record added there is linked from the cut record's link field, which lies
// before the new record.
TEST_F(LearnFileTest, ACutRecordIsNeverOverlappedByTheNextOne) {
  const uint32_t first = 262167, second = first + 24, third = second + 24, fourth = third + 24;
  struct {
    const char *name;
    int cutNhash1;  // bucket 9 behind the first record, or bucket 10 alone
    size_t kept;    // bytes of the cut record left in the file
    int newNhash1;
  } cases[] = {
      {"behind another record, 1 byte left", 0x00010009, 1, 0x00020009},
      {"behind another record, 12 bytes left", 0x00010009, 12, 0x00020009},
      {"behind another record, 20 bytes left", 0x00010009, 20, 0x00020009},
      {"behind another record, 23 bytes left", 0x00010009, 23, 0x00020009},
      {"first of its bucket, 4 bytes left", 0x0000000A, 4, 0x0001000A},
      {"first of its bucket, 21 bytes left", 0x0000000A, 21, 0x0001000A},
      {"in another bucket, 8 bytes left", 0x0000000A, 8, 0x00020009},
      {"in another bucket, 20 bytes left", 0x0000000A, 20, 0x00020009},
  };
  for (const auto &c : cases) {
    std::remove(dir_.File("Learn.lr1").c_str());
    Open();
    AppendLearnRecord(0x00000009, 1, 400, 11, 0);
    AppendLearnRecord(c.cutNhash1, 2, 400, 22, 0);
    CloseLearnFile();
    std::vector<uint8_t> cut = FileBytes(path_);
    cut.resize(second + c.kept);
    WriteBytes(path_, cut);
    Open();
    EXPECT_EQ(Find(c.cutNhash1, 2), std::vector<int>{0}) << c.name;
    AppendLearnRecord(c.newNhash1, 3, 450, -147, 1024);
    EXPECT_EQ(Find(c.newNhash1, 3), (std::vector<int>{int(third), 450, -147, 1024})) << c.name;
    EXPECT_EQ(Find(0x00000009, 1), (std::vector<int>{int(first), 400, 11, 0})) << c.name;
    std::vector<uint8_t> expected = cut;
    expected.resize(fourth, 0);
    const uint32_t fields[6] = {450, uint32_t(-147), 1024, uint32_t(c.newNhash1), 3, 0};
    for (int f = 0; f < 6; f++) PutBytesLE32(expected, third + 4 * f, fields[f]);
    // The link to the new record: where the chain of its bucket ended.
    const bool sameBucket = (c.cutNhash1 & 0xFFFF) == (c.newNhash1 & 0xFFFF);
    if ((c.newNhash1 & 0xFFFF) == 9)
      PutBytesLE32(expected, first + 20, third);
    else
      PutBytesLE32(expected, 23 + 4 * 10, third);
    EXPECT_EQ(FileBytes(path_), expected) << c.name;
    if (!sameBucket) {
      // The cut record's bucket gains a record behind it.
      AppendLearnRecord(0x0003000A, 4, 500, -200, 2048);
      EXPECT_EQ(Find(0x0003000A, 4), (std::vector<int>{int(fourth), 500, -200, 2048})) << c.name;
      EXPECT_EQ(Find(c.newNhash1, 3), (std::vector<int>{int(third), 450, -147, 1024})) << c.name;
      PutBytesLE32(expected, second + 20, fourth);
      expected.resize(fourth + 24, 0);
      const uint32_t more[5] = {500, uint32_t(-200), 2048, 0x0003000A, 4};
      for (int f = 0; f < 5; f++) PutBytesLE32(expected, fourth + 4 * f, more[f]);
      EXPECT_EQ(FileBytes(path_), expected) << c.name;
    }
    CloseLearnFile();
  }
}

TEST_F(LearnFileTest, AFileThatCannotBeUsedIsLeftAlone) {
  // Shorter than its header: refused, not written.
  const std::string shortFile = dir_.File("short.lr1");
  WriteBytes(shortFile, std::vector<uint8_t>(1000, 0));
  ::testing::internal::CaptureStdout();
  OpenLearnFile(shortFile.c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Invalid learning file \"" + shortFile + "\"\n");
  EXPECT_EQ(LearnFile, -1);
  AppendLearnRecord(1, 2, 3, 4, 5);
  EXPECT_EQ(FileBytes(shortFile), std::vector<uint8_t>(1000, 0));
  // Not readable as a file: a directory, and a path through a file.
  const std::string notDirectory = shortFile + "/Learn.lr1";
  for (const std::string &path : {dir_.Path(), notDirectory}) {
    ::testing::internal::CaptureStdout();
    OpenLearnFile(path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error opening \"" + path + "\"!\n");
    EXPECT_EQ(LearnFile, -1);
  }
  EXPECT_EQ(FileBytes(shortFile), std::vector<uint8_t>(1000, 0));
  // Without a file every position is absent and nothing is stored.
  EXPECT_EQ(Find(1, 2), std::vector<int>{0});
}

// ---- the search's probe ----

// Fool's mate: White to move is mated, so a search of the node that does not
// take the stored score answers at once with the mate score.
TEST_F(LearnFileTest, TheSearchTakesAStoredScoreUnderItsGate) {
  Open();
  ResetSearch();
  PipedStdin input;
  LoadFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  const int nhash1 = int32_t(uint32_t(PositionKey)), nhash2 = int32_t(uint32_t(PositionKey >> 16));
  AppendLearnRecord(nhash1, nhash2 + 1, 900, 4321, 0);  // same bucket, other position
  AppendLearnRecord(nhash1, nhash2, 600, 1234, 0);
  struct {
    const char *name;
    int useData, engineSide, depth, fifty;
    bool taken;
  } cases[] = {
      {"deep enough", 1, WHITE, 420, 0, true},
      {"at the stored depth", 1, WHITE, 600, 0, true},
      {"just above six plies", 1, WHITE, 361, 0, true},
      {"six plies", 1, WHITE, 360, 0, false},
      {"deeper than stored", 1, WHITE, 601, 0, false},
      {"learning data off", 0, WHITE, 420, 0, false},
      {"opponent to move", 1, BLACK, 420, 0, false},
      {"fifty-move counter 70", 1, WHITE, 420, 70, false},
  };
  for (const auto &c : cases) {
    UseLearningData = c.useData;
    EngineSide = c.engineSide;
    FiftyMoveCounter = c.fifty;
    const int score = SearchInCheck(-100, 100, c.depth);
    if (c.taken) {
      EXPECT_EQ(score, 1234) << c.name;
    } else {
      EXPECT_LT(score, -MATE_BOUND) << c.name;
    }
  }
  Ply = 0;
  UseLearningData = 0;
  EngineSide = WHITE;
  FiftyMoveCounter = 0;
}

// A stored score outside the mate bounds, which the engine never writes, is
// damage: the record counts as absent and the node is searched. Taken, the
// least int could not be negated by the parent.
TEST_F(LearnFileTest, TheSearchTakesOnlyScoresWithinTheMateBounds) {
  Open();
  ResetSearch();
  PipedStdin input;
  LoadFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  int nhash1 = 0, nhash2 = 0;
  const int offset = StoreForBoard(&nhash1, &nhash2);
  ASSERT_NE(offset, 0);
  EngineSide = WHITE;
  FiftyMoveCounter = 0;
  auto searchNode = [] { return SearchInCheck(-100, 100, 420); };
  UseLearningData = 0;
  const int searched = searchNode();
  UseLearningData = 1;
  ASSERT_LT(searched, -MATE_BOUND);
  struct {
    int stored;
    bool taken;
  } cases[] = {
      {0, true},          {-147, true},      {MATE, true},       {-MATE, true},
      {MATE + 1, false},  {-MATE - 1, false}, {INT32_MAX, false}, {INT32_MIN, false},
      {620756845, false},
  };
  for (const auto &c : cases) {
    RewriteLearnRecord(nhash1, nhash2, 600, c.stored, 0, offset);
    EXPECT_EQ(searchNode(), c.taken ? c.stored : searched) << c.stored;
  }
  Ply = 0;
  UseLearningData = 0;
}

// Through the parent, which negates the child's score: after 1.e4 f6 2.Qh5+
// Black's only move is g7g6, into the stored position with White to move.
TEST_F(LearnFileTest, AScoreOutsideTheBoundsNeverReachesTheParent) {
  Open();
  ResetSearch();
  PipedStdin input;
  LoadFen("rnbqkbnr/ppppp2p/5pp1/7Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 0 3");
  int nhash1 = 0, nhash2 = 0;
  const int offset = StoreForBoard(&nhash1, &nhash2);
  ASSERT_NE(offset, 0);
  EngineSide = WHITE;
  auto searchParent = [](int useData) {
    LoadFen("rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2");
    ResetSearch();
    UseLearningData = useData;
    return SearchInCheck(-MATE, MATE, 480);
  };
  const int searched = searchParent(0);
  struct {
    int stored;
    bool taken;
  } cases[] = {{-147, true}, {INT32_MIN, false}, {-MATE - 1, false}};
  for (const auto &c : cases) {
    RewriteLearnRecord(nhash1, nhash2, 600, c.stored, 0, offset);
    EXPECT_EQ(searchParent(1), c.taken ? -c.stored : searched) << c.stored;
  }
  Ply = 0;
  UseLearningData = 0;
}

}  // namespace
