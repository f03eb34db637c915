// King shelter: the shelter defects of a wing, the shelter score of each king,
// the personality factors and the colour mirror.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "tests/pawn_eval_helpers.h"

namespace {

class EvalShelterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEvalTables();
    ResizePawnHash(0); // weights change in some tests: compute every time
    savedEngineSide = EngineSide;
    savedAggressivity = AggressivityFactor;
    savedCowardice = CowardiceFactor;
  }
  void TearDown() override {
    EngineSide = savedEngineSide;
    AggressivityFactor = savedAggressivity;
    CowardiceFactor = savedCowardice;
    ResizePawnHash(1);
  }
  int savedEngineSide = 0, savedAggressivity = 0, savedCowardice = 0;
};

void LoadPawns(const std::string &fen) {
  int op, eg;
  RunPawnEvaluation(fen, &op, &eg);
}

struct DefectCase {
  const char *name;
  const char *fen;
  int whiteK, whiteQ, blackK, blackQ;
};

// Defects with the built-in weights: open files 0 8 13 16, missing pawns
// 0 3 7 9, placement 0..7.
const DefectCase kDefectCases[] = {
    {"full walls", "4k3/ppp2ppp/8/8/8/8/PPP2PPP/4K3 w - -", 0, 0, 0, 0},
    {"h-file open", "4k3/ppp2pp1/8/8/8/8/PPP2PP1/4K3 w - -", 8, 0, 8, 0},
    // g3 counts 2 (middle file, third rank); f2 adds nothing
    {"g-pawn pushed", "4k3/5ppp/8/8/8/6P1/5P1P/4K3 w - -", 2, 16, 0, 16},
    // f3 g3 h2: 1 + 2 less one for the pair on the third rank
    {"f- and g-pawns pushed", "4k3/5ppp/8/8/8/5PP1/7P/4K3 w - -", 2, 16, 0, 16},
    // White misses the g-file; the f-file then counts for both colours, and
    // Black's f3 pawn stands far up (2) for Black; White's missing file
    // costs Black half of 3
    {"missing g-pawn, intruder", "4k3/6pp/8/8/8/5p2/5P1P/4K3 w - -", 4, 16, 1 + 2, 16},
    // the third file is not looked at while the first two are perfect
    {"third file ignored", "4k3/5ppp/8/8/8/8/6PP/4K3 w - -", 0, 16, 0, 16},
};

TEST_F(EvalShelterTest, WingDefects) {
  for (const DefectCase &c : kDefectCases) {
    SCOPED_TRACE(c.name);
    LoadPawns(c.fen);
    EXPECT_EQ(c.whiteK, LastPawnEntry.white_defects_k);
    EXPECT_EQ(c.whiteQ, LastPawnEntry.white_defects_q);
    EXPECT_EQ(c.blackK, LastPawnEntry.black_defects_k);
    EXPECT_EQ(c.blackQ, LastPawnEntry.black_defects_q);
  }
}

struct ShelterCase {
  const char *name;
  const char *fen;
  int engineSide, aggressivity, cowardice;
  int penalty, score;
};

const ShelterCase kWhiteShelterCases[] = {
    {"perfect cover", "3q2k1/5ppp/8/8/8/8/5PPP/6K1 w - -", WHITE, 50, 50, 0, 0},
    {"h-files gone", "3q2k1/5pp1/8/8/8/8/5PP1/6K1 w - -", WHITE, 50, 50, 8, -(50 * 81) / 100},
    {"no black queen halves", "6k1/5pp1/8/8/8/8/5PP1/6K1 w - -", WHITE, 50, 50, 4, -(50 * 36) / 100},
    {"cowardice 300", "3q2k1/5pp1/8/8/8/8/5PP1/6K1 w - -", WHITE, 50, 150, 8, -(150 * 81) / 100},
    {"aggressivity 0", "3q2k1/5pp1/8/8/8/8/5PP1/6K1 w - -", BLACK, 0, 50, 8, 0},
    {"engine plays Black", "3q2k1/5pp1/8/8/8/8/5PP1/6K1 w - -", BLACK, 100, 20, 8, -81},
    {"engine plays White", "3q2k1/5pp1/8/8/8/8/5PP1/6K1 w - -", WHITE, 100, 20, 8, -(20 * 81) / 100},
    {"castling, queen home", "r2qk2r/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w KQkq -", WHITE, 50, 50, 3, -12},
    {"castling, queen out", "r2qk2r/pppppppp/8/8/Q7/8/PPPPPPPP/R3K2R w KQkq -", WHITE, 50, 50, 3, -12 - 12},
    // no rights: the queen term goes; king on the e-file adds the centre + 1
    {"no rights, queen out", "r2qk2r/pppppppp/8/8/Q7/8/PPPPPPPP/R3K2R w kq -", WHITE, 50, 50, 4, -18},
    // centre files empty: g = 6 + 8 + 6; the wings: queen side 0, king side 16
    {"both rights", "r2qk2r/ppp5/8/8/8/8/PPP5/R2QK2R w KQkq -", WHITE, 50, 50, 3 + 10 + 0, -63},
    {"queen-side right only", "r2qk2r/ppp5/8/8/8/8/PPP5/R2QK2R w Qkq -", WHITE, 50, 50, 13, -63},
    // the lost queen-side right ignores the perfect queen wing
    {"king-side right only", "r2qk2r/ppp5/8/8/8/8/PPP5/R2QK2R w Kkq -", WHITE, 50, 50, 3 + 10 + 8, -84},
    {"intruder on f3", "3q2k1/6pp/8/8/8/5p2/5P1P/6K1 w - -", WHITE, 50, 50, 4 + 3, -36},
    {"king in the centre", "3qk3/8/8/8/8/8/8/4K3 w - -", WHITE, 50, 50, 3 + 16 + 20 + 1, -90},
};

TEST_F(EvalShelterTest, WhiteKingCases) {
  for (const ShelterCase &c : kWhiteShelterCases) {
    SCOPED_TRACE(c.name);
    LoadPawns(c.fen);
    EngineSide = c.engineSide;
    AggressivityFactor = c.aggressivity;
    CowardiceFactor = c.cowardice;
    EXPECT_EQ(c.score, WhiteKingShelter());
    EXPECT_EQ(c.penalty, shelter_penalty[WHITE]);
  }
}

// The black king of the mirrored position gets what the white king got.
TEST_F(EvalShelterTest, BlackKingCasesMirrored) {
  for (const ShelterCase &c : kWhiteShelterCases) {
    SCOPED_TRACE(c.name);
    LoadPawns(MirrorFen(c.fen));
    EngineSide = c.engineSide ^ 1;
    AggressivityFactor = c.aggressivity;
    CowardiceFactor = c.cowardice;
    EXPECT_EQ(c.score, BlackKingShelter());
    EXPECT_EQ(c.penalty, shelter_penalty[BLACK]);
  }
}

// Weights from a file may push a defect past a byte or the penalty past the
// 64-entry tables: both are held at their limits.
TEST_F(EvalShelterTest, OversizedWeightsAreClamped) {
  const int savedMiddle = CentreFileMiddleDefect, savedOpen = ShelterOpenFileDefect[3];
  CentreFileMiddleDefect = 1000;
  ShelterOpenFileDefect[3] = 400;
  LoadPawns("3qk3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(255, LastPawnEntry.white_defects_k);
  EngineSide = WHITE;
  AggressivityFactor = CowardiceFactor = 50;
  EXPECT_EQ(-(50 * 180) / 100, WhiteKingShelter());
  EXPECT_EQ(63, shelter_penalty[WHITE]);
  CentreFileMiddleDefect = -1000;
  LoadPawns("3qk3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(0, WhiteKingShelter());
  EXPECT_EQ(0, shelter_penalty[WHITE]);
  CentreFileMiddleDefect = savedMiddle;
  ShelterOpenFileDefect[3] = savedOpen;
}

TEST_F(EvalShelterTest, ColourMirrorSwapsTheKings) {
  std::vector<std::string> fens = RandomGameFens(17, 12, 60);
  std::mt19937 rng(23);
  for (int i = 0; i < 500; i++) fens.push_back(RandomFen(rng, 3));
  AggressivityFactor = 70;
  CowardiceFactor = 35;
  for (const std::string &fen : fens) {
    SCOPED_TRACE(fen);
    for (int engine = 0; engine < 2; engine++) {
      LoadPawns(fen);
      EngineSide = engine;
      const int white = WhiteKingShelter(), black = BlackKingShelter();
      const int whitePenalty = shelter_penalty[WHITE], blackPenalty = shelter_penalty[BLACK];
      LoadPawns(MirrorFen(fen));
      EngineSide = engine ^ 1;
      EXPECT_EQ(white, BlackKingShelter());
      EXPECT_EQ(black, WhiteKingShelter());
      EXPECT_EQ(whitePenalty, shelter_penalty[BLACK]);
      EXPECT_EQ(blackPenalty, shelter_penalty[WHITE]);
    }
  }
}

}  // namespace
