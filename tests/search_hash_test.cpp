// Transposition table store and probe rules, mate-score handling, and the
// allocation, sizing and clearing of the three hash tables.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

// The replacement cases run with HashAge set to CURRENT_AGE, so a slot filled with CURRENT_AGE
// belongs to this search and one filled with 5 is older.
const int16_t CURRENT_AGE = 6;
const int16_t OLD_AGE = 5;
// A slot index of -1 never equals 0, 1 or 2, so with it no slot of the bucket is expected to hold
// the new entry.
const int NO_SLOT = -1;
// Keeps the pawn and evaluation tables small; the clearing test walks each of them slot by slot.
const int SMALL_TABLE_ENTRIES = 4096;

// Slots are packed: copy a field out before a test macro binds a reference.
template <typename T> T Value(T field) { return field; }

// A key whose slot index, for White to move, is the given index.
uint64_t KeyAt(uint32_t tag, uint32_t index) { return (uint64_t(tag) << 32) | index; }

// SetUp reallocates all three tables with known sizes on a new game; TearDown restores the default
// sizes and reallocates only if tables existed before the test, so each test leaves the globals as
// it found them.
class HashTables : public ::testing::Test {
 protected:
  void SetUp() override {
    hadTables_ = TranspositionTable != nullptr;
    // The entry counts must be set between freeing and AllocateHashes, which sizes the tables from
    // them.
    FreeHashes();
    TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
    PawnHashEntries = SMALL_TABLE_ENTRIES; // the evaluation's tables only get cleared here
    EvalHashEntries = SMALL_TABLE_ENTRIES;
    AllocateHashes();
    // StoreHash, GetHashMove and ProbeHashCutoff act on the current position, so the tests rely on
    // the initial position with White to move.
    NewGame();
    // Ply 0 stores mate scores unshifted, and HashUsed starts from zero for the count checks.
    HashUsed = 0;
    Ply = 0;
  }
  void TearDown() override {
    FreeHashes();
    TranspositionEntries = DEFAULT_TRANSPOSITION_ENTRIES;
    PawnHashEntries = DEFAULT_PAWN_HASH_ENTRIES;
    EvalHashEntries = DEFAULT_EVAL_HASH_ENTRIES;
    if (hadTables_) AllocateHashes();
    HashAge = 0;
    HashUsed = 0;
    ProbedEntryFlags = 0;
    Ply = 0;
    NewGame();
  }
  // Writes a slot of a bucket directly: an occupied upper-bound entry of White.
  static void Fill(uint32_t index, int slot, uint64_t key, int depth, int16_t age) {
    HashEntry &e = TranspositionTable[index + slot];
    e.key = key;
    e.depth = int16_t(depth);
    e.score = 0;
    // The bound sits from bit 21 of packed, which leaves packed nonzero, unlike a cleared slot.
    e.packed = uint32_t(BOUND_UPPER) << 21;
    e.age = age;
    e.stageFlags = 0;
  }
  bool hadTables_ = false;
};

TEST_F(HashTables, StoredEntryIsFoundWithAllItsFields) {
  // The low 32 bits are 1234 and White's side adds nothing, so the entry lands in slot 1234.
  uint64_t key = KeyAt(7, 1234);
  Move m = MakeMove(12, 28, PAWN, EMPTY, EMPTY);
  HashAge = 4;
  StoreHashKey(key, 3 * ONE_PLY, m, 55, BOUND_EXACT, 1, 0x12);
  EXPECT_EQ(HashUsed, 1);
  HashAge = 9;
  HashEntry *e = ProbeHash(key);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, &TranspositionTable[1234]);
  EXPECT_EQ(HashEntryMove(e), m);
  EXPECT_EQ(HashEntryBound(e), BOUND_EXACT);
  EXPECT_EQ(HashEntrySide(e), WHITE);
  EXPECT_EQ(HashEntryThreat(e), 1);
  EXPECT_EQ(Value(e->depth), 3 * ONE_PLY);
  EXPECT_EQ(Value(e->score), 55);
  // Layout traced: the move in the low bits, BOUND_EXACT as 3 from bit 21, the threat flag at bit
  // 30, and no side bit for White.
  EXPECT_EQ(Value(e->packed), uint32_t(m) | (3u << 21) | (1u << 30));
  EXPECT_EQ(Value(e->age), 9) << "a hit refreshes the age";
  EXPECT_EQ(ProbedEntryFlags, 0x12);

  // Same low word, so the same bucket, but the tag differs; a miss also resets ProbedEntryFlags to
  // 0.
  EXPECT_EQ(ProbeHash(KeyAt(8, 1234)), nullptr);
  EXPECT_EQ(ProbedEntryFlags, 0);
}

TEST_F(HashTables, OtherSideToMoveUsesAnotherBucketAndNeverMatches) {
  uint64_t key = KeyAt(3, 5000);
  StoreHashKey(key, ONE_PLY, 0, 10, BOUND_LOWER, 0, 0);
  // White's index is 5000 and Black's is 5000 ^ 4 = 5004, so the buckets 5000..5002 and 5004..5006
  // do not overlap.
  EXPECT_NE(HashIndex(key, WHITE), HashIndex(key, BLACK));
  EXPECT_EQ(FindHashEntry(key, BLACK), nullptr);
  SideToMove = BLACK;
  EXPECT_EQ(ProbeHash(key), nullptr);
  // Even in the same bucket the side bit keeps them apart.
  TranspositionTable[HashIndex(key, BLACK)] = TranspositionTable[HashIndex(key, WHITE)];
  EXPECT_EQ(FindHashEntry(key, BLACK), nullptr);
  SideToMove = WHITE;
}

// Describes one three-slot bucket before a store and which slot the store should take.
struct ReplacementCase {
  const char *name;
  int16_t ages[3]; // 0 marks an empty slot
  int depths[3];   // whole plies
  int newDepth;    // whole plies
  int target;      // slot written, or NO_SLOT
  int used;        // rise of HashUsed
};

// Rules traced: among entries of this search the shallowest goes if the new depth is at least its
// depth (4 replaces the 3 in slot 1; 3 against all 4s is refused); older entries go before any of
// this search; HashUsed rises only when an empty or older slot is taken.
const ReplacementCase ReplacementCases[] = {
    {"deeper entries of this search stay", {6, 6, 6}, {5, 6, 7}, 2, NO_SLOT, 0},
    {"the shallowest entry of this search goes", {6, 6, 6}, {5, 3, 4}, 4, 1, 0},
    {"equal depths: the earlier slot goes", {6, 6, 6}, {4, 4, 4}, 4, 0, 0},
    {"a shallower store is refused", {6, 6, 6}, {4, 4, 4}, 3, NO_SLOT, 0},
    {"an older entry goes first, however deep", {6, 5, 6}, {1, 9, 1}, 0, 1, 1},
    {"among older entries the shallower goes", {5, 6, 5}, {7, 0, 3}, 0, 2, 1},
    {"all older and equal: the first goes", {5, 5, 5}, {2, 2, 2}, 0, 0, 1},
    {"an empty slot ends the walk", {6, 0, 6}, {9, 0, 9}, 0, 1, 1},
    {"an empty first slot", {0, 6, 6}, {0, 1, 1}, 0, 0, 1},
};

TEST_F(HashTables, StoreRuleChoosesItsSlot) {
  const uint32_t index = 777;
  for (const ReplacementCase &c : ReplacementCases) {
    SCOPED_TRACE(c.name);
    // ClearHash also resets HashAge to 0, so the age is set after it.
    ClearHash();
    HashAge = CURRENT_AGE;
    for (int i = 0; i < 3; i++) {
      // Tags 100 to 102 differ from the stored tag 50, so no slot matches the new position and
      // only the replacement rule decides.
      if (c.ages[i] != 0) Fill(index, i, KeyAt(100 + i, index), c.depths[i] * ONE_PLY, c.ages[i]);
    }
    HashUsed = 0;
    uint64_t key = KeyAt(50, index);
    StoreHashKey(key, c.newDepth * ONE_PLY, 0, 1, BOUND_LOWER, 0, 0);
    EXPECT_EQ(HashUsed, c.used);
    for (int i = 0; i < 3; i++) {
      const HashEntry &e = TranspositionTable[index + i];
      if (i == c.target) {
        EXPECT_EQ(Value(e.key), key);
        EXPECT_EQ(Value(e.depth), c.newDepth * ONE_PLY);
        EXPECT_EQ(Value(e.age), CURRENT_AGE);
      } else if (c.ages[i] != 0) {
        EXPECT_EQ(Value(e.key), KeyAt(100 + i, index)) << "slot " << i;
      } else {
        EXPECT_EQ(Value(e.packed), 0u) << "slot " << i;
      }
    }
  }
}

TEST_F(HashTables, SamePositionShallowerStoreOnlyMergesFlagsAndAge) {
  uint64_t key = KeyAt(9, 42);
  HashAge = 1;
  // Stage flags are ORed on every store of the same position: the shallower store keeps score,
  // depth and bound but yields 0x13 and takes the new age.
  StoreHashKey(key, 5 * ONE_PLY, 0, 77, BOUND_UPPER, 0, STAGE_FLAG_NO_CHECKS);
  HashAge = 2;
  HashUsed = 0;
  StoreHashKey(key, 2 * ONE_PLY, 0, -5, BOUND_LOWER, 1, 0x12);
  const HashEntry &e = TranspositionTable[42];
  EXPECT_EQ(Value(e.score), 77);
  EXPECT_EQ(Value(e.depth), 5 * ONE_PLY);
  EXPECT_EQ(HashEntryBound(&e), BOUND_UPPER);
  EXPECT_EQ(Value(e.stageFlags), 0x13);
  EXPECT_EQ(Value(e.age), 2);
  EXPECT_EQ(HashUsed, 0);

  // At equal or greater depth the entry is rewritten, the flags still merged.
  StoreHashKey(key, 5 * ONE_PLY, 0, -5, BOUND_LOWER, 1, STAGE_FLAG_NO_CAPTURES);
  EXPECT_EQ(Value(e.score), -5);
  EXPECT_EQ(HashEntryBound(&e), BOUND_LOWER);
  EXPECT_EQ(HashEntryThreat(&e), 1);
  EXPECT_EQ(Value(e.stageFlags), 0x13);
  EXPECT_EQ(HashUsed, 0) << "the matching slot was refreshed first";
  EXPECT_EQ(Value(TranspositionTable[43].packed), 0u) << "no second copy";
}

struct MateCase {
  int bound;
  int score;
  int ply;
  int stored;
};

// Exact mate scores are shifted by the ply, MATE - 10 at ply 5 becoming MATE - 5. A lower bound
// above MATE_BOUND is clamped to it and an upper bound below -MATE_BOUND to -MATE_BOUND; the
// opposite sides are stored unchanged.
const MateCase MateCases[] = {
    {BOUND_EXACT, MATE - 10, 5, MATE - 5},
    {BOUND_EXACT, -(MATE - 10), 5, -(MATE - 5)},
    {BOUND_EXACT, MATE_BOUND, 5, MATE_BOUND},      // not beyond the bound
    {BOUND_EXACT, 200, 7, 200},
    {BOUND_LOWER, MATE_BOUND + 500, 5, MATE_BOUND},
    {BOUND_LOWER, -(MATE_BOUND + 500), 5, -(MATE_BOUND + 500)},
    {BOUND_UPPER, -(MATE_BOUND + 500), 5, -MATE_BOUND},
    {BOUND_UPPER, MATE_BOUND + 500, 5, MATE_BOUND + 500},
};

TEST_F(HashTables, MateScoresAreStoredPlyIndependentAndBoundsClamped) {
  for (const MateCase &c : MateCases) {
    SCOPED_TRACE(std::to_string(c.bound) + " " + std::to_string(c.score));
    // An empty table puts KeyAt(1, 10) in the first slot of bucket 10, the one read back.
    ClearHash();
    Ply = c.ply;
    StoreHashKey(KeyAt(1, 10), ONE_PLY, 0, c.score, c.bound, 0, 0);
    EXPECT_EQ(Value(TranspositionTable[10].score), c.stored);
  }
  // Read back nearer the root: MATE - 5 held, seen at ply 3 as MATE - 8.
  EXPECT_EQ(HashScoreFromStore(MATE - 5, 3), MATE - 8);
  EXPECT_EQ(HashScoreFromStore(-(MATE - 5), 3), -(MATE - 8));
  EXPECT_EQ(HashScoreFromStore(150, 3), 150);
}

TEST_F(HashTables, CutoffProbeOfTheCurrentPosition) {
  // Upper bound 50 at depth 3 plies for the initial position, White to move.
  StoreHash(3 * ONE_PLY, 0, 50, BOUND_UPPER, 0, 0);
  // With enough depth the upper bound 50 cuts when it does not exceed the limit, and its score is
  // handed over even when it does not cut.
  struct {
    int depth, limit, result, score;
  } cases[] = {
      {3 * ONE_PLY, 60, 1, 50}, {2 * ONE_PLY, 50, 1, 50}, {3 * ONE_PLY, 40, 0, 50},
      {4 * ONE_PLY, 60, 0, -1}, // too shallow: the score is not handed over
  };
  for (const auto &c : cases) {
    QuickCutoffScore = -1;
    EXPECT_EQ(ProbeHashCutoff(c.depth, c.limit), c.result) << c.depth << " " << c.limit;
    EXPECT_EQ(QuickCutoffScore, c.score);
  }
  // A lower bound never cuts here; an exact mate score is read at the ply.
  ClearHash();
  StoreHash(ONE_PLY, 0, 20, BOUND_LOWER, 0, 0);
  QuickCutoffScore = -1;
  EXPECT_EQ(ProbeHashCutoff(0, 100), 0);
  EXPECT_EQ(QuickCutoffScore, -1);
  ClearHash();
  HashAge = 3;
  Ply = 5;
  StoreHash(ONE_PLY, 0, -(MATE - 10), BOUND_EXACT, 0, 0);
  HashAge = 4;
  Ply = 3;
  // Stored at ply 5 as -(MATE - 5), the score read at ply 3 is -(MATE - 8).
  EXPECT_EQ(ProbeHashCutoff(ONE_PLY, 0), 1);
  EXPECT_EQ(QuickCutoffScore, -(MATE - 8));
  EXPECT_EQ(Value(FindHashEntry(HashKeyWithState(), WHITE)->age), 3) << "no age update";
}

TEST_F(HashTables, HashMoveOfTheCurrentPosition) {
  Move m = MakeMove(6, 21, KNIGHT, EMPTY, EMPTY);
  EXPECT_EQ(GetHashMove(), 0);
  StoreHash(ONE_PLY, m, 0, BOUND_LOWER, 0, 0);
  EXPECT_EQ(GetHashMove(), m);
  SideToMove = BLACK;
  // Black's key selects another bucket and side, so no move is found.
  EXPECT_EQ(GetHashMove(), 0);
  SideToMove = WHITE;
}

TEST_F(HashTables, ClearingEmptiesEverySlotIncludingTheSpares) {
  // Buckets starting near the end reach past TranspositionEntries, so the spare slots are part of
  // what ClearHash must empty.
  const int count = TranspositionEntries + HASH_SPARE_SLOTS;
  for (int i = 0; i < count; i++) Fill(0, i, uint64_t(i) + 1, 7, 3);
  HashAge = 12;
  ClearHash();
  EXPECT_EQ(HashAge, 0);
  for (int i = 0; i < count; i++) {
    ASSERT_EQ(Value(TranspositionTable[i].key), EMPTY_HASH_KEY) << i;
    ASSERT_EQ(Value(TranspositionTable[i].packed), 0u) << i;
    ASSERT_EQ(Value(TranspositionTable[i].depth), 7) << "other fields keep their value";
  }
  // Both evaluation tables are walked two slots past their entry counts.
  for (int i = 0; i < PawnHashEntries + 2; i++) PawnHashTable[i].key = 0;
  for (int i = 0; i < EvalHashEntries + 2; i++) EvalHashTable[i].key = 0;
  ClearPawnHash();
  ClearEvalHash();
  for (int i = 0; i < PawnHashEntries + 2; i++) ASSERT_EQ(Value(PawnHashTable[i].key), EMPTY_HASH_KEY);
  for (int i = 0; i < EvalHashEntries + 2; i++) ASSERT_EQ(Value(EvalHashTable[i].key), EMPTY_HASH_KEY);
}

TEST_F(HashTables, ResizingSetsTheSlotCount) {
  struct {
    int megabytes, transposition, pawn;
  } cases[] = {
      {0, 0, 0},
      {1, 1048576 / 22, 1048576 / 26},
      {7, 7 * 1048576 / 22, 7 * 1048576 / 26},
      {10, 10 * 1048576 / 22, 10 * 1048576 / 26},
      {-3, 0, 0}, // below the option's range
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.megabytes);
    HashAge = 5;
    ResizeHash(c.megabytes);
    ResizePawnHash(c.megabytes);
    EXPECT_EQ(TranspositionEntries, c.transposition);
    EXPECT_EQ(PawnHashEntries, c.pawn);
    EXPECT_EQ(HashAge, 0);
    for (int i = 0; i < TranspositionEntries + HASH_SPARE_SLOTS; i++) {
      ASSERT_EQ(Value(TranspositionTable[i].key), EMPTY_HASH_KEY);
      ASSERT_EQ(Value(TranspositionTable[i].packed), 0u);
    }
    for (int i = 0; i < PawnHashEntries + PAWN_HASH_SPARE_SLOTS; i++)
      ASSERT_EQ(Value(PawnHashTable[i].key), EMPTY_HASH_KEY);
  }
  // Pins the truncated quotients so a change of divisor or rounding shows up.
  EXPECT_EQ(476625, 10 * 1048576 / 22);
  EXPECT_EQ(282308, 7 * 1048576 / 26);
}

// With no slots, stores write nothing, not even the spare slots, and probes return null without
// touching ProbedEntryFlags.
TEST_F(HashTables, TableWithoutSlotsIsAbsent) {
  ResizeHash(0);
  ASSERT_EQ(TranspositionEntries, 0);
  HashUsed = 0;
  StoreHash(ONE_PLY, MakeMove(12, 28, PAWN, EMPTY, EMPTY), 5, BOUND_EXACT, 0, 0);
  StoreHashKey(KeyAt(1, 0), ONE_PLY, 0, 5, BOUND_EXACT, 0, 0);
  EXPECT_EQ(HashUsed, 0);
  for (int i = 0; i < HASH_SPARE_SLOTS; i++) EXPECT_EQ(Value(TranspositionTable[i].packed), 0u);
  ProbedEntryFlags = 0x12;
  EXPECT_EQ(ProbeHash(HashKeyWithState()), nullptr);
  EXPECT_EQ(ProbedEntryFlags, 0x12) << "nothing probed, flags kept";
  EXPECT_EQ(FindHashEntry(HashKeyWithState(), WHITE), nullptr);
  EXPECT_EQ(ProbeHashCutoff(0, 32700), 0);
  EXPECT_EQ(GetHashMove(), 0);
}

// Any index modulo 1 is 0 for both sides, so every position shares the bucket of slots 0 to 2,
// held by the spare slots.
TEST_F(HashTables, SingleSlotTableKeepsItsBucketInsideTheSpares) {
  FreeHashes();
  TranspositionEntries = 1;
  AllocateHashes();
  HashAge = 1;
  for (uint32_t tag = 1; tag <= 3; tag++) {
    uint64_t key = KeyAt(tag, tag * 977);
    EXPECT_EQ(HashIndex(key, WHITE), 0u);
    EXPECT_EQ(HashIndex(key, BLACK), 0u);
    StoreHashKey(key, int(tag) * ONE_PLY, 0, int(tag), BOUND_EXACT, 0, 0);
  }
  for (uint32_t tag = 1; tag <= 3; tag++) {
    HashEntry *e = FindHashEntry(KeyAt(tag, tag * 977), WHITE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Value(e->score), int(tag));
  }
  // A fourth position replaces the shallowest of the full bucket.
  StoreHashKey(KeyAt(4, 1), 2 * ONE_PLY, 0, 4, BOUND_EXACT, 0, 0);
  EXPECT_EQ(FindHashEntry(KeyAt(1, 977), WHITE), nullptr);
  EXPECT_NE(FindHashEntry(KeyAt(4, 1), WHITE), nullptr);
}

TEST_F(HashTables, IndexIsTheKeyModuloTheSlotCount) {
  const uint64_t keys[] = {0, 1, 0x7FFFF, 0x80000, 0xFFFFFFFFull, 0x123456789ABCDEFull,
                           0xFEDCBA9876543210ull};
  for (uint64_t key : keys) {
    for (int side = 0; side < 2; side++) {
      uint32_t low = uint32_t(key ^ (4u * side));
      // With the default 524288 slots, 0x80000 maps to 0 for White and 4 for Black, and 0xFFFFFFFF
      // to 524287 for White.
      EXPECT_EQ(HashIndex(key, side), low % 524288u);
    }
  }
  FreeHashes();
  TranspositionEntries = 1000;
  AllocateHashes();
  for (uint64_t key : keys) EXPECT_EQ(HashIndex(key, BLACK), uint32_t(key ^ 4) % 1000u);
}

TEST_F(HashTables, HashUsedCountsFreshSlots) {
  HashAge = 2;
  StoreHashKey(KeyAt(1, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // empty slot
  StoreHashKey(KeyAt(2, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // empty slot
  StoreHashKey(KeyAt(1, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // same position
  EXPECT_EQ(HashUsed, 2);
  HashAge = 3;
  StoreHashKey(KeyAt(3, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // empty slot
  // Slots 300 and 301 still carry age 2 while 302 has age 3, so tags 4 and 5 replace them in
  // order.
  StoreHashKey(KeyAt(4, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // older slot
  StoreHashKey(KeyAt(5, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // older slot
  EXPECT_EQ(HashUsed, 5);
  // All three slots are now of this search at equal depth, so the first is replaced and the count
  // stays.
  StoreHashKey(KeyAt(6, 300), ONE_PLY, 0, 0, BOUND_UPPER, 0, 0); // slot of this search
  EXPECT_EQ(HashUsed, 5);
  EXPECT_NE(FindHashEntry(KeyAt(6, 300), WHITE), nullptr);
}

TEST_F(HashTables, ClearAllTablesEmptiesEveryMemory) {
  StoreHash(ONE_PLY, 0, 1, BOUND_EXACT, 0, 0);
  HashAge = 8;
  HistoryTable[1][3][77] = 500;
  CounterMoves[5][6][1] = 1234;
  PlyStack[9].killer2[BLACK] = 99;
  PawnHashTable[3].key = 17;
  EvalHashTable[4].key = 18;
  LastScore = 250;
  LastScoreSide = BLACK;
  // One call resets the transposition table, history, counter moves, killers, both evaluation
  // tables and the last score.
  ClearAllTables();
  EXPECT_EQ(GetHashMove(), 0);
  EXPECT_EQ(FindHashEntry(HashKeyWithState(), WHITE), nullptr);
  EXPECT_EQ(HashAge, 0);
  EXPECT_EQ(HistoryTable[1][3][77], 0);
  EXPECT_EQ(CounterMoves[5][6][1], 0);
  EXPECT_EQ(PlyStack[9].killer2[BLACK], 0);
  EXPECT_EQ(Value(PawnHashTable[3].key), EMPTY_HASH_KEY);
  EXPECT_EQ(Value(EvalHashTable[4].key), EMPTY_HASH_KEY);
  EXPECT_EQ(LastScore, 0);
  EXPECT_EQ(LastScoreSide, 0);
}

} // namespace
