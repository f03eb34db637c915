// Whole searches: legality of the answer and a board left exactly as found
// over many positions and limits, the same answer twice from a cleared state,
// and the draws the search must recognise.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/board_tree_walk.h"
#include "tests/position_snapshot.h"
#include "tests/search_test_support.h"
#include "tests/shipped_weights.h"

namespace {

// Positions full of checks, promotions, en passant and castling rights.
const char *const SeedPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "4k3/8/8/8/8/8/6q1/7K w - - 0 1",     // a single legal reply
    "k7/8/8/8/8/8/5q2/7K b - - 0 1",      // a check answered by a single queen capture
    "8/8/8/8/8/4k3/4p3/4K3 w - - 0 1",    // stalemate-prone pawn ending
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

struct Record {
  uint64_t key;
  int fifty, move, castling, material, psOpening, psEndgame;
  bool operator==(const Record &o) const {
    return key == o.key && fifty == o.fifty && move == o.move && castling == o.castling &&
           material == o.material && psOpening == o.psOpening && psEndgame == o.psEndgame;
  }
};

std::vector<Record> GameRecords() {
  std::vector<Record> records;
  for (int i = 0; i < GameLength; i++) {
    const UndoRecord &u = GameHistory[i];
    records.push_back({u.key, u.fifty, u.move, u.castling, u.materialIndex, u.psOpening,
                       u.psEndgame});
  }
  return records;
}

// Whole searches run with the weights the program ships, as a user's do.
class SearchIntegration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(weights_.Loaded());
    ResetSearch();
  }
  void TearDown() override {
    ResetSearch();
    NewGame();
  }
  ShippedWeights weights_;
  PipedStdin input_;
};

// Plays random legal moves from a seed position, so that the game history
// holds real moves (repetition tests and en passant read it).
void RandomPosition(std::mt19937 &rng, int index) {
  LoadFen(SeedPositions[index % (sizeof SeedPositions / sizeof SeedPositions[0])]);
  const int plies = int(rng() % 24);
  for (int p = 0; p < plies; p++) {
    std::vector<Move> moves = LegalMoves();
    if (moves.empty()) break;
    make_move(moves[rng() % moves.size()], 1);
  }
}

TEST_F(SearchIntegration, AnswerIsLegalAndTheBoardIsRestoredOverManyPositions) {
  std::mt19937 rng(20240611);
  const int positions = 2000;
  int aborted = 0, searched = 0;
  for (int i = 0; i < positions; i++) {
    RandomPosition(rng, i);
    const std::vector<Move> legal = LegalMoves();
    const PositionSnapshot before = PositionSnapshot::Take();
    const std::vector<Record> history = GameRecords();

    // Depths 1-6, and every fourth search cut short by a node limit in the
    // middle of an iteration; the others are capped to keep the test fast.
    const int depth = 1 + i % 6;
    NodeLimit = i % 4 == 1 ? 150 + int(rng() % 2500) : 12000;
    MoveListTop = 0;
    int result = 0;
    CaptureOutput([&] { result = RunCompute(depth); });
    if (AbortSearch) aborted++;
    searched++;

    ASSERT_EQ(before.Difference(PositionSnapshot::Take()), "") << "position " << i;
    ASSERT_TRUE(GameRecords() == history) << "position " << i;
    ASSERT_EQ(MoveListTop, int(legal.size())) << "position " << i;
    ASSERT_EQ(Ply, legal.size() >= 2 ? 1 : 0) << "position " << i;
    if (legal.empty()) {
      ASSERT_EQ(result, 1) << "position " << i;
    } else {
      ASSERT_EQ(result, 0) << "position " << i;
      ASSERT_TRUE(IsLegalMove(MoveList[0].move)) << "position " << i;
    }
  }
  EXPECT_EQ(searched, positions);
  // The limits really cut searches short.
  EXPECT_GT(aborted, positions / 10);
}

struct DeterminismCase {
  const char *fen;
  int depth;
};

TEST_F(SearchIntegration, SameMoveScoreAndNodesTwiceFromAClearedState) {
  const DeterminismCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 9},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5},
  };
  for (const DeterminismCase &c : cases) {
    Move moves[2];
    int scores[2];
    int64_t nodes[2];
    for (int run = 0; run < 2; run++) {
      ResetSearch();
      LoadFen(c.fen);
      CaptureOutput([&] { ASSERT_EQ(RunCompute(c.depth), 0); });
      moves[run] = MoveList[0].move;
      scores[run] = RootScores[0];
      nodes[run] = Nodes;
    }
    EXPECT_EQ(moves[0], moves[1]) << c.fen;
    EXPECT_EQ(scores[0], scores[1]) << c.fen;
    EXPECT_EQ(nodes[0], nodes[1]) << c.fen;
    EXPECT_GT(nodes[0], 100) << c.fen;
  }
}

// The node search called at the first ply below the root, as the root
// drivers call it, with an open window.
int SearchBelowRoot(int engineSide, int drawScore) {
  EngineSide = engineSide;
  DrawScore = drawScore;
  Iteration = 1;
  Ply = 1;
  MoveListTop = 0;
  PlyStack[0].flags = 0;
  PlyStack[1].inCheck = IsAttacked(SideToMove ^ 1, KingSquare[SideToMove]) ? 1 : 0;
  RootScores[0] = 0;
  SetLazyWindow(1);
  PollCountdown = PollInterval;
  AbortSearch = 0;
  return search(-MATE, MATE, 2 * ONE_PLY, 1);
}

struct DrawCase {
  const char *name;
  const char *fen;
  const char *moves; // played before the search, in coordinate text
  int fifty;         // FiftyMoveCounter set after the moves (-1 keeps it)
  int scoresZero;    // a stalemate with moves that are all illegal scores 0 for both
};

class SearchDraws : public ::testing::TestWithParam<DrawCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(weights_.Loaded());
    ResetSearch();
  }
  void TearDown() override {
    ResetSearch();
    NewGame();
  }
  ShippedWeights weights_;
  PipedStdin input_;
};

void PlayMoves(const char *text) {
  std::string all = text;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find(' ', at);
    if (end == std::string::npos) end = all.size();
    std::string word = all.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    Move m = MoveFromText(word.c_str());
    ASSERT_NE(m, 0) << word;
    make_move(m, 1);
  }
}

TEST_P(SearchDraws, ScoresTheDrawForEitherSide) {
  const DrawCase &c = GetParam();
  LoadFen(c.fen);
  PlayMoves(c.moves);
  if (c.fifty >= 0) FiftyMoveCounter = c.fifty;
  const int side = SideToMove;
  // Seen from the engine the draw is DrawScore, from its opponent -DrawScore.
  EXPECT_EQ(SearchBelowRoot(side, 13), c.scoresZero ? 0 : 13);
  EXPECT_EQ(SearchBelowRoot(side ^ 1, 13), c.scoresZero ? 0 : -13);
  EXPECT_EQ(Ply, 1);
  EXPECT_EQ(MoveListTop, 0);
}

const DrawCase DrawCases[] = {
    {"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", -1, 1},
    {"Repetition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "g1f3 g8f6 f3g1 f6g8", -1, 0},
    {"RepetitionWithFewPieces", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a1 d8e8", -1, 0},
    {"FiftyMoves", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "", 100,
     0},
    {"FiftyMovesFewPieces", "4k3/8/8/8/8/8/3R4/4K3 w - - 0 1", "", 100, 0},
    {"KnightAgainstKing", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "", -1, 0},
    {"BishopAgainstKing", "4k3/8/8/8/8/8/8/2B1K3 b - - 0 1", "", -1, 0},
};

std::string DrawCaseName(const ::testing::TestParamInfo<DrawCase> &param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SearchDraws, ::testing::ValuesIn(DrawCases), DrawCaseName);

// Game ends the xboard dialect announces before the search; the draws still
// get a move, mate and stalemate do not.
struct AnnouncementCase {
  const char *fen;
  const char *moves;
  int fifty;
  const char *expected;
  int noMove;
};

TEST_F(SearchIntegration, GameEndsAreAnnouncedOutsideUciOnly) {
  const AnnouncementCase cases[] = {
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "", -1,
       "1/2-1/2 {Draw by insufficient material}\n", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", -1,
       "1/2-1/2 {Draw by insufficient material}\n1/2-1/2 {Draw by insufficient material}\n", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", -1, "1/2-1/2 {Draw by repetition}\n", 0},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "", 100,
       "1/2-1/2 {Draw by the 50-moves rule}\n", 0},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", -1, "1/2-1/2 {Stalemate}\n", 1},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", -1, "1-0 {White mates}\n", 1},
  };
  for (const AnnouncementCase &c : cases) {
    ResetSearch();
    LoadFen(c.fen);
    if (c.fifty >= 0) {
      // The counter before the last move is what counts: make one more move.
      FiftyMoveCounter = c.fifty;
      PlayMoves("f3g1");
    }
    PlayMoves(c.moves);
    int result = -1;
    std::string xboard = CaptureOutput([&] { result = RunCompute(3); });
    EXPECT_EQ(result, c.noMove) << c.fen;
    EXPECT_EQ(xboard, c.expected) << c.fen;
    UciMode = 1;
    std::string uci = CaptureOutput([&] { RunCompute(3); });
    EXPECT_EQ(uci.find("1/2-1/2"), std::string::npos) << c.fen;
    EXPECT_EQ(uci.find("mates"), std::string::npos) << c.fen;
    UciMode = 0;
  }
}

TEST_F(SearchIntegration, SingleQueenCaptureReplyRightAfterASetUp) {
  // Black's queen check leaves White a single reply that captures the queen,
  // with no earlier move of White in the game record to look at.
  LoadFen("k7/8/8/8/8/8/5q2/7K b - - 0 1");
  ASSERT_EQ(GameLength, 0);
  CaptureOutput([&] { ASSERT_EQ(RunCompute(4), 0); });
  EXPECT_TRUE(IsLegalMove(MoveList[0].move));
  EXPECT_EQ(GameLength, 0);
}

} // namespace
