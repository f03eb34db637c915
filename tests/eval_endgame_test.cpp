// Endgame knowledge: the worked examples, one case per known ending, each also
// checked on the colour-mirrored board.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "eval/eval.h"
#include "search/search.h"

namespace {

// The same position with colours exchanged and the board turned top to bottom.
std::string MirrorFen(const std::string &fen) {
  const size_t space = fen.find(' ');
  std::string placement = fen.substr(0, space), rest = fen.substr(space + 1);
  std::string ranks[8], out;
  int n = 0;
  for (char c : placement) {
    if (c == '/') n++;
    else ranks[n] += std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
  }
  for (int i = 7; i >= 0; i--) out += ranks[i] + (i ? "/" : "");
  return out + (rest[0] == 'w' ? " b" : " w") + rest.substr(1);
}

class EvalEndgame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitKnightDistance();
    InitKnightIntercept();
    InitMaterialTable();
  }
  void SetUp() override {
    EngineSide = WHITE;
    DrawScore = 0;
    Ply = 3;
  }
  // EvaluateEndgame on the position; returns its result, *score and *done.
  int Run(const std::string &fen, int *score, int *done) {
    LoadFen(fen.c_str());
    EvalSymmetric = 1;
    OtherSideEval = 0;
    EvalScale = EVAL_SCALE_START;
    MaterialScore = Material[BLACK] - Material[WHITE];
    *score = -32700;
    return EvaluateEndgame(score, 32700, done);
  }
};

struct FinalCase {
  const char *what, *fen;
  int score;  // side to move's view; MATE_AT_PLY stands for Ply - 32700
};
const int MATE_AT_PLY = 99999;

TEST_F(EvalEndgame, FinalAnswers) {
  const FinalCase cases[] = {
      {"KP-K e6 won, White to move", "8/8/4P3/4K3/8/8/8/k7 w - - 0 1", 750},
      {"KP-K e6 won, Black to move", "8/8/4P3/4K3/8/8/8/k7 b - - 0 1", -750},
      {"KP-K rook pawn drawn", "7k/8/7P/8/8/8/8/K7 w - - 0 1", 0},
      {"lone pawn blocked, h-pawn runs", "8/8/1k6/7p/8/1P6/8/K7 b - - 0 1", 650},
      {"opposite bishops, a- and b-pawn fortress", "7k/8/8/4b3/1p6/pK6/8/5B2 w - - 0 1", 0},
      {"bishop and pawn, the knight catches it", "1n6/8/3k4/P7/8/8/7B/7K w - - 0 1", 0},
      {"opposite bishops, one pawn held on its file", "7k/8/3b4/4P3/8/3B4/8/1K6 w - - 0 1", 0},
      {"bare king mated on the edge", "k6R/8/K7/8/8/8/8/8 b - - 0 1", MATE_AT_PLY},
      {"edge king stalemated, other side blocked", "k7/2K5/2N5/8/8/8/7P/8 b - - 0 1", 0},
      {"rook against one pawn that holds", "8/3KP3/8/8/8/8/8/r6k b - - 0 1", 0},
      {"queen against a2 pawn, king far", "7K/8/8/6Q1/8/8/p7/1k6 w - - 0 1", 0},
      {"queen against f2 pawn, king on f1 too far", "K7/8/8/8/8/1Q6/5p2/5k2 b - - 0 1", 0},
      {"wrong bishop with the rook pawn", "8/1k6/8/8/8/8/P7/2B1K3 w - - 0 1", 0},
  };
  for (const FinalCase &c : cases) {
    for (int mirrored = 0; mirrored < 2; mirrored++) {
      const std::string fen = mirrored ? MirrorFen(c.fen) : std::string(c.fen);
      int score, done;
      Run(fen, &score, &done);
      EXPECT_EQ(done, 1) << c.what << " | " << fen;
      EXPECT_EQ(score, c.score == MATE_AT_PLY ? Ply - MATE : c.score) << c.what << " | " << fen;
    }
  }
}

TEST_F(EvalEndgame, DrawAnswersUseTheDrawScoreOfTheSideToMove) {
  DrawScore = 12;
  int score, done;
  for (int engine = WHITE; engine <= BLACK; engine++) {
    EngineSide = engine;
    Run("8/8/8/4k3/8/8/8/4K3 w - - 0 1", &score, &done);  // kings only
    EXPECT_EQ(done, 1);
    EXPECT_EQ(score, engine == WHITE ? 12 : -12);
    EXPECT_TRUE(CannotWin[WHITE] && CannotWin[BLACK]);
    Run("k7/2K5/2N5/8/8/8/7P/8 b - - 0 1", &score, &done);  // stalemate of Black
    EXPECT_EQ(score, engine == BLACK ? 12 : -12);
  }
}

TEST_F(EvalEndgame, NotAnsweredCasesAndTheirTerms) {
  int score, done;
  // Mate pattern, but White to move: only the side to move is examined.
  Run("k6R/8/K7/8/8/8/8/8 w - - 0 1", &score, &done);
  EXPECT_EQ(done, 0);
  // A stalemate pattern, but Black's blocked pawn can still capture: no answer
  // (a blocked pawn is not a pawn without moves).
  for (const char *fen : {"k7/2K5/2N5/4p3/3PP3/8/8/8 b - - 0 1", "k7/2K5/2N5/8/3Pp3/8/8/8 b - - 0 1"}) {
    Run(fen, &score, &done);
    EXPECT_EQ(done, 0) << fen;
    Run(MirrorFen(fen), &score, &done);
    EXPECT_EQ(done, 0) << MirrorFen(fen);
  }
  // Opposite bishops fortress, but the pawns' king attacks the bishop.
  Run("8/8/8/4b3/1p6/pK6/6k1/5B2 b - - 0 1", &score, &done);
  EXPECT_EQ(done, 0);
  // King, bishop and knight against king: bonuses and the corner term.
  int r = Run("7k/8/6n1/8/4K3/8/8/1b6 w - - 0 1", &score, &done);
  ASSERT_EQ(done, 0);
  const int corner = 3;  // e4 to the nearer light corner (h1)
  EXPECT_EQ(r - MaterialScore, PawnlessWinBonus + PawnlessWinExtraBonus + PawnlessNoHeavyBonus -
                                   4 * PawnlessKingDistanceWeight + BareKingBonus + BishopKnightMateBonus -
                                   corner * BishopKnightCornerWeight);
  EXPECT_EQ(r, 420 + MaterialScore);
  int mirrored = Run(MirrorFen("7k/8/6n1/8/4K3/8/8/1b6 w - - 0 1"), &score, &done);
  EXPECT_EQ(mirrored, -r);
  // Knight with pawns on both wings, weaker and alone: 25 + 25 + 25 >> 3.
  r = Run("4k2r/3p4/8/8/8/8/P6P/2N1K3 w - - 0 1", &score, &done);
  ASSERT_EQ(done, 0);
  EXPECT_EQ(r - MaterialScore, 2 * KnightBothWingsPenalty + (KnightBothWingsPenalty >> 3));
  mirrored = Run(MirrorFen("4k2r/3p4/8/8/8/8/P6P/2N1K3 w - - 0 1"), &score, &done);
  EXPECT_EQ(mirrored, -r);
  // A lone king away from the edge, the other side a rook ahead.
  r = Run("8/8/8/3k4/8/8/8/R3K3 b - - 0 1", &score, &done);
  ASSERT_EQ(done, 0);
  EXPECT_EQ(r - MaterialScore, -(PawnlessWinBonus + PawnlessWinExtraBonus + PawnlessNoHeavyBonus -
                                 4 * PawnlessKingDistanceWeight + BareKingBonus) -
                                   LoneKingEdgeTable[KingSquare[BLACK]]);
}

TEST_F(EvalEndgame, RookAgainstThreePawnsTwoOfThemHold) {
  // Black to move, rook a1 and king h1: the pawn e7 with its king on d7 holds
  // (a bitbase example); find a second pawn that holds with the same men and
  // put a third on the second rank, which never counts.
  const int rook = A1, rookKing = H1, king = 51 /* d7 */;
  int second = -1;
  for (int s = 24; s < 56 && second < 0; s++)
    if (s != 52 && s != king && !(KingAttacks[king] >> s & 1) && FileOf(s) != 4 && FileOf(s) != 3 &&
        ProbeRookPawnBitbase(rook, rookKing, s, king) == 1)
      second = s;
  ASSERT_GE(second, 0);
  ClearBoard();
  PutPiece(king, WHITE, KING);
  PutPiece(rookKing, BLACK, KING);
  PutPiece(rook, BLACK, ROOK);
  PutPiece(52, WHITE, PAWN);
  PutPiece(second, WHITE, PAWN);
  PutPiece(15 /* h2 */, WHITE, PAWN);
  SideToMove = BLACK;
  CastlingFlags = 0;
  GameLength = 0;
  EvalSymmetric = 1;
  MaterialScore = Material[BLACK] - Material[WHITE];
  int score = -32700, done;
  const int r = EvaluateEndgame(&score, 32700, &done);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(EndgameRookTerm, -RookVsTwoFreePawns);
  EXPECT_EQ(r, -RookVsTwoFreePawns + MaterialScore);
}

TEST_F(EvalEndgame, RookAgainstPawnsTerms) {
  struct Case {
    const char *fen;
    int term;  // EndgameRookTerm with the built-in weights
  } cases[] = {
      // one pawn far back, the rook stops it: RookVsOnePawn
      {"7k/8/8/8/8/r7/4P3/4K3 b - - 0 1", 128},
      // two free pawns that do not run: RookVsPawnsPerPawn each
      {"2k5/8/8/8/8/2r5/P6P/4K3 b - - 0 1", 2 * 128},
      // two pawns whose files the king covers: RookVsPawnsStoppedPerPawn each
      {"8/8/8/8/7k/2r5/6PP/4K3 b - - 0 1", 2 * 128},
      // a free pawn that runs: no term
      {"7k/8/8/8/8/2r5/P6P/4K3 b - - 0 1", 0},
  };
  for (const Case &c : cases) {
    int score, done;
    Run(c.fen, &score, &done);
    EXPECT_EQ(done, 0) << c.fen;
    EXPECT_EQ(EndgameRookTerm, c.term) << c.fen;
    EXPECT_EQ(EvalSymmetric, 0) << c.fen;  // the verdicts depend on the side to move
    Run(MirrorFen(c.fen), &score, &done);
    EXPECT_EQ(EndgameRookTerm, -c.term) << c.fen;
  }
}

// Random small endings: the answer on the colour-mirrored board is the same
// from the side to move's view, and the endgame part of the returned term is
// negated (the material term itself is the material table's business).
TEST_F(EvalEndgame, ColourMirrorOfRandomEndings) {
  const int kinds[] = {PAWN, PAWN, PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  uint32_t seed = 2024;
  auto next = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  int compared = 0, answered = 0;
  for (int trial = 0; trial < 30000; trial++) {
    struct Man {
      int square, colour, kind;
    } men[8];
    int count = 0;
    uint64_t used = 0;
    auto place = [&](int colour, int kind) {
      for (int tries = 0; tries < 20; tries++) {
        const int s = kind == PAWN ? 8 + next(48) : next(64);
        if (used >> s & 1) continue;
        used |= uint64_t(1) << s;
        men[count++] = {s, colour, kind};
        return;
      }
    };
    place(WHITE, KING);
    place(BLACK, KING);
    if (count != 2 || (KingAttacks[men[0].square] >> men[1].square & 1)) continue;
    for (int i = 0, n = 1 + next(4); i < n; i++) place(next(2), kinds[next(7)]);
    const int side = next(2);
    for (int mirrored = 0; mirrored < 2; mirrored++) {
      ClearBoard();
      for (int i = 0; i < count; i++)
        PutPiece(men[i].square ^ (mirrored ? 56 : 0), men[i].colour ^ mirrored, men[i].kind);
      SideToMove = side ^ mirrored;
      CastlingFlags = 0;
      GameLength = 0;
      if (mirrored == 0 && IsAttacked(SideToMove, KingSquare[ChangeSide(SideToMove)])) break;
      if (PieceMaterial[WHITE] >= EndingBound && PieceMaterial[BLACK] >= EndingBound) break;
      EvalSymmetric = 1;
      MaterialScore = Material[BLACK] - Material[WHITE];
      static int first[2];
      int score = -32700, done;
      const int r = EvaluateEndgame(&score, 32700, &done);
      if (mirrored == 0) {
        first[0] = done;
        first[1] = done ? score : r - MaterialScore;
        continue;
      }
      compared++;
      answered += done;
      ASSERT_EQ(done, first[0]) << "trial " << trial;
      ASSERT_EQ(done ? score : MaterialScore - r, first[1]) << "trial " << trial;
    }
  }
  EXPECT_GT(compared, 10000);
  EXPECT_GT(answered, 100);
}

TEST_F(EvalEndgame, ScaleScoreTruncatesAndScalesEvalScale) {
  EvalScale = 6300;
  EXPECT_EQ(ScaleScore(-100, 128), -50);
  EXPECT_EQ(EvalScale, 3150);
  EXPECT_EQ(ScaleScore(-3, 128), -1);
  EXPECT_EQ(ScaleScore(7, 64), 1);
}

TEST_F(EvalEndgame, SymmetryFlagClearedWhenTheKpkAnswerDependsOnTheMover) {
  int score, done;
  // Black's lone pawn always clears it.
  Run("8/8/8/8/8/4p3/8/K3k3 w - - 0 1", &score, &done);
  EXPECT_EQ(EvalSymmetric, 0);
  // White's pawn: only when the two sides to move disagree.
  Run("8/8/8/8/8/8/8/K3k3 w - - 0 1", &score, &done);  // (kings only: flag untouched)
  EXPECT_EQ(EvalSymmetric, 1);
  for (const char *fen : {"8/8/4P3/4K3/8/8/8/k7 w - - 0 1", "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1"}) {
    Run(fen, &score, &done);
    const int p = LowestBit(PieceBitBoards[2 * PAWN + WHITE]);
    int symmetric = 1;
    ProbeKpk(0, p, KingSquare[WHITE], KingSquare[BLACK], &symmetric);
    EXPECT_EQ(EvalSymmetric, symmetric) << fen;
  }
}

}  // namespace
