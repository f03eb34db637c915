// The probe the search calls: the table of the material in either colour
// orientation, the en-passant argument taken from the last move, the score
// of an entry, and the positions it must refuse. The generated tables are
// checked against a brute-force mate search and against the known longest
// wins.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frontend/frontend.h"
#include "tablebases/tablebases.h"
#include "tests/mate_solver.h"
#include "tests/tb_positions.h"
#include "tests/tb_test_support.h"

namespace {

using tbtest::RowOf;
using tbtest::ScratchDir;

class TbProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TbMaxMen = InitTablebases(tbtest::GeneratedTables().c_str());
    AllocTbCache();
    ASSERT_EQ(TbMaxMen, 4);
  }
  void TearDown() override {
    tbtest::ForgetTablebases();
    NewGame();
  }

  // 1 and the score, or 0, for a position given as FEN.
  static int Probe(const std::string &fen, int *score) {
    LoadFen(fen.c_str());
    return ProbeTablebase(1 - SideToMove, score);
  }
};

TEST(TbScoreTest, TableValuesBecomeSearchScores) {
  const struct {
    int value, score;
  } cases[] = {{32766, 32698}, {32640, 32446}, {-32766, -32700}, {-32640, -32448},
               {-32639, -32446}, {0, 0},       {32765, 32696},   {-32765, -32698}};
  for (const auto &c : cases) EXPECT_EQ(TbScoreToSearch(c.value), c.score) << c.value;
}

// Positions with their scores: mates from the side to move's view, both
// colour orientations of every table.
TEST_F(TbProbeTest, ScoresOfKnownPositions) {
  const struct {
    const char *fen;
    int score;
  } cases[] = {
      {"8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", MATE - 20},         // the longest KQK win
      {"8/8/8/8/8/2k5/1R6/K7 w - - 0 1", MATE - 32},         // the longest KRK win
      {"8/8/8/8/8/4k3/8/KQ6 b - - 0 1", -MATE + 18},         // lost in 9
      {"8/8/8/8/8/8/8/KRk5 b - - 0 1", -MATE + 30},          // lost in 15
      {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", MATE - 2},          // mate in 1
      {"7k/4Q3/6K1/8/8/8/8/8 b - - 0 1", -MATE + 2},         // lost in 1
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", -MATE},             // checkmated
      {"7k/5Q2/5K2/8/8/8/8/8 b - - 0 1", 0},                 // stalemate
      {"k7/1q6/8/8/5K2/8/8/8 b - - 0 1", MATE - 20},         // colours reversed
      {"8/8/8/8/8/3k4/8/3K1N2 w - - 0 1", 0},                // knk: a draw
      {"8/8/8/8/8/4k3/4P3/4K3 w - - 0 1", 0},                // kpk: the king in front
  };
  for (const auto &c : cases) {
    int score = 12345;
    EXPECT_EQ(Probe(c.fen, &score), 1) << c.fen;
    EXPECT_EQ(score, c.score) << c.fen;
  }
}

// Every KQK, KRK and KPK position with a short win or loss agrees with a
// brute-force mate search (a sample of the table, both sides to move).
TEST_F(TbProbeTest, ShortMatesAgreeWithABruteForceSearch) {
  int checked = 0;
  for (const char *pieces : {"Q", "R", "P"})
    for (int wk = 0; wk < 64; wk += 3)
      for (int x = 8; x < 56; x += 5)
        for (int bk = 0; bk < 64; bk += 2)
          for (const char *side : {"w", "b"}) {
            if (wk == x || wk == bk || x == bk) continue;
            char board[64] = {};
            board[wk] = 'K';
            board[x] = pieces[0];
            board[bk] = 'k';
            std::string fen;
            for (int r = 7; r >= 0; r--) {
              for (int f = 0; f < 8; f++) fen += board[8 * r + f] ? board[8 * r + f] : '1';
              if (r) fen += '/';
            }
            fen += std::string(" ") + side + " - - 0 1";
            int score = 0;
            if (!Probe(fen, &score)) continue;  // not a legal position
            const int plies = score > 0 ? MATE - score - 1 : score < 0 ? score + MATE : -1;
            if (plies < 0 || plies > 4) continue;
            MateSolver solver;
            if (score > 0) {
              const int moves = (plies + 1) / 2;
              EXPECT_TRUE(solver.MatesWithin(moves)) << fen;
              EXPECT_FALSE(solver.MatesWithin(moves - 1)) << fen;
            } else {
              const int moves = plies / 2;
              EXPECT_TRUE(solver.IsLostWithin(moves)) << fen;
              if (moves > 0) {
                EXPECT_FALSE(solver.IsLostWithin(moves - 1)) << fen;
              }
            }
            checked++;
          }
  EXPECT_GT(checked, 50);
}

// The generator's report: the longest wins of the tables are the known ones.
TEST(TbGeneratedTablesTest, LongestWinsAreTheKnownOnes) {
  std::ifstream report(tbtest::GeneratedTables() + "/generated.txt");
  std::stringstream text;
  text << report.rdbuf();
  for (const char *line : {"kqk.nbw: 25629 entries, longest win 10 moves", "krk.nbw: 27030 entries, longest win 16 moves",
                           "kpk.nbw: 81664 entries, longest win 28 moves", "kqkr.nbw: 1563735 entries, longest win 35 moves",
                           "kbk.nbw: 27243 entries, longest win 0 moves", "knk.nbb: 28644 entries, longest win 0 moves"})
    EXPECT_NE(text.str().find(line), std::string::npos) << line;
}

// Colour orientation: a white queen against a black rook is kqkr as it
// stands; a white rook against a black queen is kqkr with colours reversed.
TEST_F(TbProbeTest, TheTableIsReadInTheColoursItWasMadeFor) {
  const struct {
    const char *fen, *swapped;
  } cases[] = {
      {"7k/6r1/8/8/8/8/8/2KQ4 b - - 0 1", "2kq4/8/8/8/8/8/6R1/7K w - - 0 1"},
      {"7k/6r1/8/8/8/8/8/2KQ4 w - - 0 1", "2kq4/8/8/8/8/8/6R1/7K b - - 0 1"},
      {"8/8/3k4/8/8/3K4/3P4/8 w - - 0 1", "8/3p4/3k4/8/8/3K4/8/8 b - - 0 1"},
  };
  for (const auto &c : cases) {
    int a = 0, b = 1;
    ASSERT_EQ(Probe(c.fen, &a), 1) << c.fen;
    ASSERT_EQ(Probe(c.swapped, &b), 1) << c.swapped;
    EXPECT_EQ(a, b) << c.fen;
  }
  // The value read is the entry of the member of that side.
  LoadFen("7k/6r1/8/8/8/8/8/2KQ4 b - - 0 1");
  TbPieceList white, black;
  tbtest::MakeLists(tbtest::Parse("Kc1 Qd1 / Kh8 Rg7"), &white, &black);
  int score = 0;
  ASSERT_EQ(ProbeTablebase(WHITE, &score), 1);
  EXPECT_EQ(score, TbScoreToSearch(ReadTbValue(19, 1, IndexKqkrB(&white, &black, TB_NO_EP, 0))));
}

TEST_F(TbProbeTest, PositionsWithoutAValue) {
  const char *fens[] = {
      "8/8/8/8/8/8/8/K6k w - - 0 1",       // kings only
      "8/8/8/8/8/2k5/1B6/KN6 w - - 0 1",   // kbnk: no file
      "8/8/8/8/8/8/8/KQk5 w - - 0 1",      // the other king in check: not a table position
      "8/8/8/8/8/8/8/KkQ5 w - - 0 1",      // kings side by side
      "P7/8/8/8/8/2k5/8/K7 w - - 0 1",     // a pawn on the last rank
      "p7/8/8/8/8/2k5/8/K7 b - - 0 1",
      "7P/8/8/8/8/2k5/8/K7 b - - 0 1",
      "8/8/8/8/8/2k5/1Q6/KQ6 w - - 0 1",   // kqqk: no file
  };
  for (const char *fen : fens) {
    int score = 777;
    EXPECT_EQ(Probe(fen, &score), 0) << fen;
    EXPECT_EQ(score, 777) << fen;
  }
}

// A table side whose file cannot be read answers nothing and leaves the
// score alone.
TEST_F(TbProbeTest, AnUnreadableTableAnswersNothing) {
  ScratchDir dir;
  ScratchDir::MakeFile(dir / "krk.nbw", tb_desc[RowOf("krk")].entries[0]);
  TbMaxMen = InitTablebases(dir.path().c_str());
  AllocTbCache();
  ASSERT_EQ(unlink((dir / "krk.nbw").c_str()), 0);
  int score = 777;
  EXPECT_EQ(Probe("8/8/8/8/8/2k5/1R6/K7 w - - 0 1", &score), 0);
  EXPECT_EQ(score, 777);
  // A five-man table of zeros is read: a draw.
  ScratchDir::MakeFile(dir / "kppkp.nbw", tb_desc[RowOf("kppkp")].entries[0]);
  TbMaxMen = InitTablebases(dir.path().c_str());
  AllocTbCache();
  EXPECT_EQ(TbMaxMen, 5);
  EXPECT_EQ(Probe("8/8/8/3k4/2p5/8/3PP3/3K4 w - - 0 1", &score), 1);
  EXPECT_EQ(score, 0);
}

// kpkp is always read with the colours reversed; a pawn's double step beside
// an enemy pawn moves the index into the en-passant region. A table of zeros
// with one marked entry shows which index the probe reads.
class TbProbeEnPassantTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tbtest::ForgetTablebases();
    NewGame();
  }

  // The score read after the move from the position, with the entry of the
  // given en-passant square marked.
  int ScoreAfter(const std::string &fen, Move m, int ep, bool nullMove = false) {
    const int row = RowOf("kpkp");
    for (const char *file : {"kpkp.nbw", "kpkp.nbb"}) ScratchDir::MakeFile(dir_ / file, tb_desc[row].entries[0]);
    LoadFen(fen.c_str());
    make_move(m, 1);
    if (nullMove) {
      GameHistory[GameLength].move = 0;
      GameLength += 1;
      SideToMove ^= 1;
    }
    const int lastMover = SideToMove ^ 1;
    TbPieceList white, black;
    tbtest::MakeLists({}, &white, &black);
    for (int colour = 0; colour < 2; colour++) {
      TbPieceList &list = colour == WHITE ? white : black;
      list.square[TB_KING_SLOT] = KingSquare[colour];
      list.square[TB_PAWN_SLOT] = LowestBit(PieceBitBoards[PieceIndex(PAWN, colour)]);
    }
    const uint64_t index = tb_desc[row].fn[lastMover](&black, &white, ep, 1);
    const std::string file = dir_ / (lastMover == WHITE ? "kpkp.nbw" : "kpkp.nbb");
    ScratchDir::MakeFile(file, tb_desc[row].entries[0], {{index, "\x64"}});
    TbMaxMen = InitTablebases(dir_.path().c_str());
    AllocTbCache();
    int score = 0;
    EXPECT_EQ(ProbeTablebase(lastMover, &score), 1);
    return score;
  }

  ScratchDir dir_;
};

const int MARKED = 2 * (32640 + 100) - TB_WIN_BASE;

TEST_F(TbProbeEnPassantTest, TheDoubleStepGivesTheSquarePassedOver) {
  const struct {
    const char *name, *fen;
    int from, to, ep;
  } cases[] = {
      {"e2-e4 beside d4", "8/8/8/8/3p4/8/4P3/K6k w - - 0 1", E2, E4, E3},
      {"e2-e4 beside f4", "8/8/8/8/5p2/8/4P3/K6k w - - 0 1", E2, E4, E3},
      {"b2-b4 beside a4", "8/8/8/8/p7/8/1P6/K6k w - - 0 1", B2, B4, B3},
      {"a7-a5 beside b5", "k7/p7/8/1P6/8/8/8/7K b - - 0 1", A7, A5, A6},
      {"g2-g4 beside h4", "8/8/8/8/7p/8/6P1/K6k w - - 0 1", G2, G4, G3},
  };
  for (const auto &c : cases) {
    const Move m = MakeMove(c.from, c.to, PAWN, EMPTY, EMPTY);
    EXPECT_EQ(ScoreAfter(c.fen, m, c.ep), MARKED) << c.name;
    // The normal entry is not the one read.
    EXPECT_EQ(ScoreAfter(c.fen, m, TB_NO_EP), 0) << c.name;
  }
}

TEST_F(TbProbeEnPassantTest, OtherMovesGiveNoSquare) {
  const struct {
    const char *name, *fen;
    int from, to;
    bool nullMove;
  } cases[] = {
      {"e2-e4 with no pawn beside", "8/8/8/8/2p5/8/4P3/K6k w - - 0 1", E2, E4, false},
      {"a pawn beside on another rank", "8/8/8/3p4/8/8/4P3/K6k w - - 0 1", E2, E4, false},
      {"a one-square move", "8/8/8/8/8/3p4/4P3/K6k w - - 0 1", E2, E3, false},
      {"a null move after the double step", "8/8/8/8/3p4/8/4P3/K6k w - - 0 1", E2, E4, true},
  };
  for (const auto &c : cases) {
    const Move m = MakeMove(c.from, c.to, PAWN, EMPTY, EMPTY);
    EXPECT_EQ(ScoreAfter(c.fen, m, TB_NO_EP, c.nullMove), MARKED) << c.name;
  }
}

} // namespace
