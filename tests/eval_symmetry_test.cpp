// Whole-evaluation properties over positions of random games: colour-mirror
// symmetry, agreement of the cache with the full evaluation for both sides to
// move, independence of the pawn hash, and agreement along make/unmake walks
// with the same positions set up from FEN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/eval_main_helpers.h"

namespace {

class EvalSymmetry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareEvaluation();
    positions_ = RandomGamePositions(20240611, 40, 160);
    std::mt19937 rng(99);
    for (int i = 0; i < 3000; i++) positions_.push_back({RandomSparseFen(rng, 4, 2), int(rng() % 12)});
  }
  void SetUp() override {
    savedAggressivity_ = AggressivityFactor;
    savedCowardice_ = CowardiceFactor;
    savedEngineSide_ = EngineSide;
    // Different personality factors make the king shelter depend on EngineSide.
    AggressivityFactor = 70;
    CowardiceFactor = 35;
    OpenLazyWindow();
  }
  void TearDown() override {
    AggressivityFactor = savedAggressivity_;
    CowardiceFactor = savedCowardice_;
    EngineSide = savedEngineSide_;
    NewGame();
  }
  static std::vector<GamePosition> positions_;
  int savedAggressivity_ = 0, savedCowardice_ = 0, savedEngineSide_ = 0;
};
std::vector<GamePosition> EvalSymmetry::positions_;

uint64_t Men(int code, int colour) { return PieceBitBoards[PieceIndex(code, colour)]; }

// The evaluation is colour-symmetric except for three classes that the rules
// make asymmetric on purpose; each is bounded by its known size:
// 1. score-only endgame scaling rounds down (one pawn or three pawns on the
//    board, a side at most EndingBoundNoQueen): at most 1;
// 2. the damping shifts of the out-of-table material term round down: at most 1;
// 3. against a knight-only defender Black's passers use the exchange test for
//    their next step, White's the pawn-push test: at most the safe-step terms,
//    1.5 PasserSafePushBonus in the endgame part plus 0.75 of it in the
//    opening part, per passer;
// 4. in a race of passers against at most knights, "Black queens first" counts
//    Black's moves without the side-to-move correction that "White queens
//    first" gets: at most one move of the race term, 8.
int AllowedAsymmetry() {
  int allowed = 0;
  const int pawns = PopCount64(Men(PAWN, WHITE) | Men(PAWN, BLACK));
  const bool scaled = !(PieceMaterial[WHITE] > EndingBoundNoQueen && PieceMaterial[BLACK] > EndingBoundNoQueen);
  if (scaled && (pawns == 1 || pawns == 3)) allowed += 1;
  if (MaterialIndex == MATERIAL_TABLE_SIZE) allowed += 1;
  for (int defender = WHITE; defender <= BLACK; defender++) {
    const bool knightsOnly = Men(KNIGHT, defender) != 0 &&
                             (Men(BISHOP, defender) | Men(ROOK, defender) | Men(QUEEN, defender)) == 0;
    if (knightsOnly) {
      const int passers = PopCount64(PassedPawns[defender ^ 1]);
      allowed += passers * (PasserSafePushBonus * 3 / 2 + PasserSafePushBonus * 3 / 4 + 2);
    }
  }
  const bool racersOnly = (Men(BISHOP, WHITE) | Men(ROOK, WHITE) | Men(QUEEN, WHITE) |
                          Men(BISHOP, BLACK) | Men(ROOK, BLACK) | Men(QUEEN, BLACK)) == 0;
  if (racersOnly && PassedPawns[WHITE] && PassedPawns[BLACK]) allowed += 8;
  return allowed;
}

TEST_F(EvalSymmetry, MirroredPositionScoresTheSame) {
  int checked = 0, asymmetric = 0, failures = 0;
  for (const GamePosition &p : positions_) {
    SetPosition(p.fen, p.fifty);
    EngineSide = (p.fifty & 1) ? SideToMove : SideToMove ^ 1;
    const int score = EvaluateNow();
    const int allowed = AllowedAsymmetry();
    const std::string mirror = MirroredFen();
    SetPosition(mirror, p.fifty);
    EngineSide ^= 1;
    const int mirrored = EvaluateNow();
    const int allowedMirror = AllowedAsymmetry();
    const int bound = std::max(allowed, allowedMirror);
    EXPECT_LE(std::abs(score - mirrored), bound) << p.fen << " fifty " << p.fifty << " / " << mirror;
    if (std::abs(score - mirrored) > bound && ++failures > 10) break;
    if (score != mirrored) asymmetric++;
    checked++;
  }
  EXPECT_GT(checked, 6000);
  // The exceptions stay exceptions.
  RecordProperty("asymmetric", asymmetric);
  EXPECT_LT(asymmetric * 20, checked);
}

TEST_F(EvalSymmetry, LazyEvaluateWithOpenWindowAndEmptyCacheEqualsEvaluate) {
  ClearEvalHash();
  for (size_t i = 0; i < positions_.size(); i += 3) {
    const GamePosition &p = positions_[i];
    SetPosition(p.fen, p.fifty);
    EngineSide = int(i & 1);
    ForgetCurrentEvaluation();
    const int lazy = LazyEvaluate();
    ASSERT_EQ(lazy, EvaluateNow()) << p.fen;
  }
}

// The cache derives the score with the other side to move from one full
// evaluation; it must equal the full evaluation with that side to move.
TEST_F(EvalSymmetry, CacheGivesTheOtherSidesScoreExactly) {
  int derived = 0;
  for (size_t i = 0; i < positions_.size(); i += 2) {
    const GamePosition &p = positions_[i];
    SetPosition(p.fen, p.fifty);
    EngineSide = int(i & 2) >> 1;
    ForgetCurrentEvaluation();
    const int first = LazyEvaluate();
    const bool symmetric = EvalSymmetric && !EvalAnswerFinal;
    ASSERT_EQ(first, EvaluateNow()) << p.fen;
    SideToMove ^= 1;
    Danger[WHITE] = -12345;  // untouched unless Evaluate runs
    const int second = LazyEvaluate();
    if (symmetric) {
      EXPECT_EQ(Danger[WHITE], -12345) << "evaluated again: " << p.fen;
      derived++;
    }
    ASSERT_EQ(second, EvaluateNow()) << p.fen << " with the other side to move";
  }
  EXPECT_GT(derived, 1000);
}

TEST_F(EvalSymmetry, PawnHashSizeZeroGivesTheSameScores) {
  std::vector<int> withTable;
  for (size_t i = 0; i < positions_.size(); i += 5) {
    SetPosition(positions_[i].fen, positions_[i].fifty);
    withTable.push_back(EvaluateNow());
  }
  const int entries = PawnHashEntries;
  PawnHashEntries = 0;
  size_t k = 0;
  for (size_t i = 0; i < positions_.size(); i += 5, k++) {
    SetPosition(positions_[i].fen, positions_[i].fifty);
    const int without = EvaluateNow();
    if (without != withTable[k]) {
      PawnHashEntries = entries;
      FAIL() << positions_[i].fen << ": " << without << " without a pawn hash, " << withTable[k] << " with";
    }
  }
  PawnHashEntries = entries;
}

// Random games played forward and taken back: every position scores as it did
// on the way forward and as the same position set up from FEN.
TEST_F(EvalSymmetry, MakeUnmakeWalksAgreeWithPositionsFromFen) {
  std::mt19937 rng(7);
  for (int game = 0; game < 12; game++) {
    NewGame();
    EngineSide = game & 1;
    std::vector<int> forward;
    std::vector<GamePosition> seen;
    int made = 0;
    for (int ply = 0; ply < 120; ply++) {
      forward.push_back(EvaluateNow());
      seen.push_back({CurrentFen(), FiftyMoveCounter});
      const std::vector<Move> moves = LegalMoves();
      if (moves.empty()) break;
      make_move(moves[rng() % moves.size()], 1);
      made++;
    }
    // forward[k] was taken before move k was made
    while (made > 0) {
      unmake_move();
      made--;
      ASSERT_EQ(EvaluateNow(), forward[size_t(made)]) << "after unmake: " << seen[size_t(made)].fen;
    }
    for (size_t i = 0; i < seen.size(); i++) {
      SetPosition(seen[i].fen, seen[i].fifty);
      ASSERT_EQ(EvaluateNow(), forward[i]) << seen[i].fen;
    }
  }
}

}  // namespace
