// Pawn structure and pawn hash: worked cases, cache equivalence, colour mirror.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/pawn_eval_helpers.h"

namespace {

// Everything EvaluatePawns leaves behind, for comparisons.
struct PawnFacts {
  int opening, endgame;
  PawnHashEntry entry;
  uint64_t passed[2];
};

PawnFacts FactsOf(const std::string &fen) {
  PawnFacts f;
  RunPawnEvaluation(fen, &f.opening, &f.endgame);
  f.entry = LastPawnEntry;
  f.passed[WHITE] = PassedPawns[WHITE];
  f.passed[BLACK] = PassedPawns[BLACK];
  return f;
}

void ExpectSameFacts(const PawnFacts &a, const PawnFacts &b, const std::string &fen) {
  SCOPED_TRACE(fen);
  EXPECT_EQ(a.opening, b.opening);
  EXPECT_EQ(a.endgame, b.endgame);
  EXPECT_EQ(0, std::memcmp(&a.entry, &b.entry, sizeof a.entry));
  EXPECT_EQ(a.passed[WHITE], b.passed[WHITE]);
  EXPECT_EQ(a.passed[BLACK], b.passed[BLACK]);
}

// Gives every test the pawn hash it asks for and puts back a real one after.
class EvalPawnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEvalTables();
    ResizePawnHash(1);
  }
  void TearDown() override { ResizePawnHash(1); }
};

struct StructureCase {
  const char *name;
  const char *fen;
  int opening, endgame;
  uint8_t passedWhite, passedBlack, candidateWhite, weakWhite, weakBlack;
  uint8_t majority;
};

// Scores by hand from the built-in weights (Black's advantage).
const StructureCase kStructureCases[] = {
    // d5 doubled, both isolated; d5 passed and open (half-open isolated), d4 closed
    {"doubled isolated passer", "4k3/8/8/3P4/3P4/8/8/4K3 w - -", 12 + 22 + 12, 20 + 22 + 22, 0x08, 0, 0, 0x08, 0, 1},
    // d5 candidate (one supporter c4 against sentry e6, defender c4 against
    // attacker e6) on the fifth rank: 5 + 15 and 10 + 30; c4 passed; e6
    // isolated on a file open in front of it
    {"candidate", "4k3/8/4p3/3P4/2P5/8/8/4K3 w - -", -20 - 22, -40 - 22, 0x04, 0, 0x08, 0, 0x10, 1},
    // each side has an outside passer: no majority code; h7 isolated, open
    {"two outside passers", "4k3/7p/8/8/8/8/PP6/4K3 w - -", -18, -18, 0x03, 0x80, 0, 0, 0x80, 0},
};

TEST_F(EvalPawnsTest, WorkedStructures) {
  for (const StructureCase &c : kStructureCases) {
    SCOPED_TRACE(c.name);
    const PawnFacts f = FactsOf(c.fen);
    EXPECT_EQ(c.opening, f.opening);
    EXPECT_EQ(c.endgame, f.endgame);
    EXPECT_EQ(c.passedWhite, f.entry.PassedVector[WHITE]);
    EXPECT_EQ(c.passedBlack, f.entry.PassedVector[BLACK]);
    EXPECT_EQ(c.candidateWhite, f.entry.CandidateFiles[WHITE]);
    EXPECT_EQ(c.weakWhite, f.entry.WeakFiles[WHITE]);
    EXPECT_EQ(c.weakBlack, f.entry.WeakFiles[BLACK]);
    EXPECT_EQ(c.majority, f.entry.MajorityCode);
  }
}

TEST_F(EvalPawnsTest, DoubledPassersMarkBothPawnsOfTheFile) {
  const PawnFacts f = FactsOf("4k3/8/8/3P4/3P4/8/8/4K3 w - -");
  EXPECT_EQ((uint64_t(1) << 27) | (uint64_t(1) << 35), f.passed[WHITE]);
  EXPECT_EQ(0u, f.passed[BLACK]);
  EXPECT_EQ(0x08, f.entry.PawnFiles[WHITE]);
  EXPECT_EQ(0, f.entry.ProtectedPasserFlags);
}

TEST_F(EvalPawnsTest, NoPawns) {
  const PawnFacts f = FactsOf("4k3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(0u, PawnKey);
  EXPECT_EQ(0, f.opening);
  EXPECT_EQ(0, f.endgame);
  for (int c = 0; c < 2; c++) {
    EXPECT_EQ(0, f.entry.PassedVector[c]);
    EXPECT_EQ(0, f.entry.PawnFiles[c]);
    EXPECT_EQ(0, f.entry.CandidateFiles[c]);
    EXPECT_EQ(0, f.entry.WeakFiles[c]);
  }
  EXPECT_EQ(0, f.entry.MajorityCode);
  EXPECT_EQ(0, f.entry.ProtectedPasserFlags);
  EXPECT_EQ(16, f.entry.white_defects_k);
  EXPECT_EQ(16, f.entry.white_defects_q);
  EXPECT_EQ(16, f.entry.black_defects_k);
  EXPECT_EQ(16, f.entry.black_defects_q);
}

struct WeakCase {
  const char *name;
  const char *fen;
  uint8_t weakWhite;
};

// Backward pawns on files open in front of them show in WeakFiles.
const WeakCase kBackwardCases[] = {
    // e2 joins d4 with its double step: not backward
    {"double step joins", "4k3/8/8/8/3P4/8/4P3/4K3 w - -", 0x00},
    // a black pawn on f4 attacks e3: backward
    {"e3 attacked", "4k3/8/8/8/3P1p2/8/4P3/4K3 w - -", 0x10},
    // a black pawn on f5 attacks e4: backward
    {"e4 attacked", "4k3/8/8/5p2/3P4/8/4P3/4K3 w - -", 0x10},
    // h3 with its neighbour on g5 and an own pawn on a5: a5 is no diagonal
    // neighbour of h3 (no wrap around the board edge), so h3 is backward;
    // a5 is isolated
    {"no wrap at the h-file", "4k3/8/8/P5P1/8/7P/8/4K3 w - -", 0x81},
    // an own pawn diagonally in front (g4) with h4 free and unattacked: not backward
    {"supported from the front", "4k3/8/8/8/6P1/7P/8/4K3 w - -", 0x00},
};

TEST_F(EvalPawnsTest, BackwardPawns) {
  for (const WeakCase &c : kBackwardCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.weakWhite, FactsOf(c.fen).entry.WeakFiles[WHITE]);
  }
}

struct BreakthroughCase {
  const char *name;
  const char *fen;
  bool breaks;
};

const BreakthroughCase kBreakthroughCases[] = {
    {"right lever", "4k3/4p3/4P3/5P2/8/8/8/4K3 w - -", true},
    {"left lever", "4k3/4p3/4P3/3P4/8/8/8/4K3 w - -", true},
    {"lever file held", "4k3/4pp2/4P3/5P2/8/8/8/4K3 w - -", false},
    {"next file held, left free", "4k3/4p1p1/4P3/3P1P2/8/8/8/4K3 w - -", true},
    {"h-file, left lever", "4k3/7p/7P/6P1/8/8/8/4K3 w - -", true},
    // a6 is no lever of h6: no wrap around the board edge
    {"h-file, no wrap", "4k3/7p/P6P/8/8/8/8/4K3 w - -", false},
    {"black, mirrored", "4k3/8/8/8/3p4/4p3/4P3/4K3 b - -", true},
};

TEST_F(EvalPawnsTest, BreakthroughLevers) {
  const int saved5 = BreakthroughEndgame[5], saved6 = BreakthroughEndgame[6];
  for (const BreakthroughCase &c : kBreakthroughCases) {
    SCOPED_TRACE(c.name);
    int op0, eg0, op1, eg1;
    BreakthroughEndgame[5] = 0;
    ResizePawnHash(0);
    RunPawnEvaluation(c.fen, &op0, &eg0);
    BreakthroughEndgame[5] = 7;
    RunPawnEvaluation(c.fen, &op1, &eg1);
    EXPECT_EQ(op0, op1);
    const int bonus = eg0 - eg1; // in the pawn owner's favour, sign by colour
    EXPECT_EQ(c.breaks ? 7 : 0, std::abs(bonus));
  }
  BreakthroughEndgame[5] = saved5;
  BreakthroughEndgame[6] = saved6;
}

// A hit must hand back exactly what the computation left, and a table of size
// 0 must give the results of a real table.
TEST_F(EvalPawnsTest, SizeZeroEqualsRealTable) {
  std::vector<std::string> fens = RandomGameFens(7, 12, 80);
  std::mt19937 rng(11);
  for (int i = 0; i < 400; i++) fens.push_back(RandomFen(rng, 2));
  std::vector<PawnFacts> plain;
  ResizePawnHash(0);
  for (const std::string &fen : fens) plain.push_back(FactsOf(fen));
  ResizePawnHash(1);
  for (int pass = 0; pass < 2; pass++) // computed, then answered by the table
    for (size_t i = 0; i < fens.size(); i++) ExpectSameFacts(plain[i], FactsOf(fens[i]), fens[i]);
  for (size_t i = 0; i < fens.size(); i++) { // the one-entry cache
    const PawnFacts first = FactsOf(fens[i]);
    int op = 0, eg = 0;
    EvaluatePawns(&op, &eg);
    EXPECT_EQ(first.opening, op);
    EXPECT_EQ(first.endgame, eg);
  }
}

// Sums beyond the 16-bit fields of a slot: the computation answers what a
// later hit will answer, with or without a table.
TEST_F(EvalPawnsTest, OversizedSumsAgreeWithTheCache) {
  const int saved = IsolatedPawnEndgame[3];
  IsolatedPawnEndgame[3] = 20000;
  const std::string fen = "4k3/8/8/8/3P4/3P4/3P4/4K3 w - -";
  ResizePawnHash(0);
  const PawnFacts plain = FactsOf(fen);
  ResizePawnHash(1);
  const PawnFacts computed = FactsOf(fen);
  const PawnFacts cached = FactsOf(fen);
  IsolatedPawnEndgame[3] = saved;
  ResizePawnHash(1);
  EXPECT_EQ(32767, plain.endgame);
  ExpectSameFacts(plain, computed, fen);
  ExpectSameFacts(plain, cached, fen);
}

// A pawn key equal to the mark of a cleared slot must not read that slot.
TEST_F(EvalPawnsTest, KeyEqualToClearedMarkIsComputed) {
  const std::string fen = "4k3/pp6/8/8/8/8/5PPP/4K3 w - -";
  ResizePawnHash(0);
  const PawnFacts expected = FactsOf(fen);
  ResizePawnHash(1);
  LoadFen(fen.c_str());
  PawnKey = EMPTY_HASH_KEY;
  PawnHashEntry *slot = PawnHashTable + uint32_t(EMPTY_HASH_KEY) % uint32_t(PawnHashEntries);
  std::memset(slot, 0x5A, sizeof *slot);
  slot->key = EMPTY_HASH_KEY;
  AllPawns = BothPawns();
  int op = 0, eg = 0;
  EvaluatePawns(&op, &eg);
  EXPECT_EQ(expected.opening, op);
  EXPECT_EQ(expected.endgame, eg);
  EXPECT_EQ(expected.entry.PassedVector[WHITE], LastPawnEntry.PassedVector[WHITE]);
  EXPECT_EQ(expected.entry.white_defects_k, LastPawnEntry.white_defects_k);
}

uint8_t MirrorMajority(uint8_t code) {
  static const uint8_t swap[33] = {0, 4, 8, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 32,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16};
  return swap[code];
}

TEST_F(EvalPawnsTest, ColourMirrorSwapsEveryTerm) {
  std::vector<std::string> fens = RandomGameFens(3, 10, 90);
  std::mt19937 rng(5);
  for (int i = 0; i < 600; i++) fens.push_back(RandomFen(rng, 2));
  for (const std::string &fen : fens) {
    const PawnFacts a = FactsOf(fen);
    const PawnFacts b = FactsOf(MirrorFen(fen));
    SCOPED_TRACE(fen);
    EXPECT_EQ(a.opening, -b.opening);
    EXPECT_EQ(a.endgame, -b.endgame);
    for (int c = 0; c < 2; c++) {
      EXPECT_EQ(a.entry.PassedVector[c], b.entry.PassedVector[c ^ 1]);
      EXPECT_EQ(a.entry.PawnFiles[c], b.entry.PawnFiles[c ^ 1]);
      EXPECT_EQ(a.entry.CandidateFiles[c], b.entry.CandidateFiles[c ^ 1]);
      EXPECT_EQ(a.entry.WeakFiles[c], b.entry.WeakFiles[c ^ 1]);
      EXPECT_EQ(a.passed[c], FlipSet(b.passed[c ^ 1]));
    }
    EXPECT_EQ(a.entry.MajorityCode, MirrorMajority(b.entry.MajorityCode));
    EXPECT_EQ(a.entry.ProtectedPasserFlags & 1, (b.entry.ProtectedPasserFlags >> 1) & 1);
    EXPECT_EQ((a.entry.ProtectedPasserFlags >> 1) & 1, b.entry.ProtectedPasserFlags & 1);
    EXPECT_EQ(a.entry.white_defects_k, b.entry.black_defects_k);
    EXPECT_EQ(a.entry.white_defects_q, b.entry.black_defects_q);
    EXPECT_EQ(a.entry.black_defects_k, b.entry.white_defects_k);
    EXPECT_EQ(a.entry.black_defects_q, b.entry.white_defects_q);
  }
}

// Pawns on the first or last rank come only from a broken set-up; they must
// not lead the evaluation off the board.
TEST_F(EvalPawnsTest, PawnsOnBackRanksAreIgnored) {
  int op = 0, eg = 0;
  RunPawnEvaluation("P3k2p/8/8/8/8/8/8/p3K2P w - -", &op, &eg);
  EXPECT_EQ(0, LastPawnEntry.PawnFiles[WHITE]);
  EXPECT_EQ(0, LastPawnEntry.PawnFiles[BLACK]);
  EXPECT_EQ(0u, PassedPawns[WHITE] | PassedPawns[BLACK]);
}

}  // namespace
