// Checking-move and check-evasion generators against a slow board-walking
// reference over whole move trees, plus hand-built positions whose lists are
// known move by move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Square index is file plus eight times rank. It reads only the first two characters, which Load
// relies on for four-letter premoves.
int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// ---- reference: plain board walking, no tables of the engine ----

int ColourOn(int square) {
  // Unlike a plain bit test, an empty square gives -1, so it never equals WHITE or BLACK.
  if (Occupied[WHITE] >> square & 1) return WHITE;
  if (Occupied[BLACK] >> square & 1) return BLACK;
  return -1;
}

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// File and rank offsets of the eight knight jumps.
const int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
// The eight king steps, which also serve as the eight ray directions for sliders.
const int KingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
// A step along a rank or file (the others are diagonal).
bool Orthogonal(int i) { return KingSteps[i][0] == 0 || KingSteps[i][1] == 0; }

// Off-board coordinates yield false before any square index is formed.
bool HasMan(int file, int rank, int colour, int piece) {
  if (!OnBoard(file, rank)) return false;
  const int s = file + 8 * rank;
  return Board[s] == piece && ColourOn(s) == colour;
}

// Whether a man of the colour attacks the square; a king's attack counts
// only with withKing (one king "checking" the other is no move to generate).
bool ReferenceAttacked(int colour, int square, bool withKing = true) {
  const int f = square & 7, r = square >> 3;
  // A pawn of the colour attacks the square from one rank behind it in its own forward sense. A
  // white pawn attacking e5 stands on d4 or f4.
  const int forward = colour == WHITE ? 1 : -1;
  if (HasMan(f - 1, r - forward, colour, PAWN) || HasMan(f + 1, r - forward, colour, PAWN))
    return true;
  for (const auto &k : KnightSteps)
    if (HasMan(f + k[0], r + k[1], colour, KNIGHT)) return true;
  for (const auto &k : KingSteps)
    if (withKing && HasMan(f + k[0], r + k[1], colour, KING)) return true;
  // Along each direction the first man met decides. It attacks only if it is of the colour and is
  // a queen or the slider matching the direction.
  for (int i = 0; i < 8; i++) {
    const int slider = Orthogonal(i) ? ROOK : BISHOP;
    for (int x = f + KingSteps[i][0], y = r + KingSteps[i][1]; OnBoard(x, y);
         x += KingSteps[i][0], y += KingSteps[i][1]) {
      const int s = x + 8 * y;
      if (Board[s] == EMPTY) continue;
      if (ColourOn(s) == colour && (Board[s] == slider || Board[s] == QUEEN)) return true;
      break;
    }
  }
  return false;
}

void Add(std::vector<Move> &out, int from, int to, int piece, int promotion = EMPTY) {
  // The captured field comes from Board[to], which is empty for en passant.
  out.push_back(MakeMove(from, to, piece, Board[to], promotion));
}

void AddPawnMove(std::vector<Move> &out, int from, int to, bool promotes) {
  if (!promotes) return Add(out, from, to, PAWN);
  // Each promoting step or capture gives four moves, in the order queen, rook, bishop, knight.
  for (int p : {QUEEN, ROOK, BISHOP, KNIGHT}) Add(out, from, to, PAWN, p);
}

bool IsEnPassant(Move m) {
  // A pawn that changes file without capturing a man on its target square can only be taking en
  // passant.
  return MovePiece(m) == PAWN && MoveCaptured(m) == EMPTY && FileOf(MoveFrom(m)) != FileOf(MoveTo(m));
}

bool IsCastling(Move m) {
  // A king moving two squares, which on one rank is an index difference of 2.
  return MovePiece(m) == KING && std::abs(MoveTo(m) - MoveFrom(m)) == 2;
}

// Every pseudo-legal move of the side to move, castling with its empty and
// unattacked squares but without the test of check on the king.
std::vector<Move> ReferencePseudoMoves() {
  std::vector<Move> out;
  const int side = SideToMove, enemy = side ^ 1;
  const int forward = side == WHITE ? 1 : -1;
  for (int s = 0; s < 64; s++) {
    if (ColourOn(s) != side) continue;
    const int f = s & 7, r = s >> 3, piece = Board[s];
    if (piece == PAWN) {
      const int r1 = r + forward;
      // A pawn whose next rank is off the board gets no moves.
      if (!OnBoard(f, r1)) continue;
      const bool promotes = r1 == (side == WHITE ? 7 : 0);
      if (Board[f + 8 * r1] == EMPTY) {
        AddPawnMove(out, s, f + 8 * r1, promotes);
        const int r2 = r1 + forward;
        // The double step is tried only from the home rank and only after the single step found
        // its square empty.
        if (r == (side == WHITE ? 1 : 6) && Board[f + 8 * r2] == EMPTY) Add(out, s, f + 8 * r2, PAWN);
      }
      for (int df : {-1, 1})
        if (OnBoard(f + df, r1) && ColourOn(f + df + 8 * r1) == enemy)
          AddPawnMove(out, s, f + df + 8 * r1, promotes);
    } else if (piece == KNIGHT || piece == KING) {
      for (int i = 0; i < 8; i++) {
        const int x = f + (piece == KNIGHT ? KnightSteps[i][0] : KingSteps[i][0]);
        const int y = r + (piece == KNIGHT ? KnightSteps[i][1] : KingSteps[i][1]);
        // Knight and king may go to any on-board square not held by their own side.
        if (OnBoard(x, y) && ColourOn(x + 8 * y) != side) Add(out, s, x + 8 * y, piece);
      }
    } else {
      for (int i = 0; i < 8; i++) {
        // Rooks take only orthogonal directions, bishops only diagonal ones, and queens all eight.
        if (piece != QUEEN && (piece == ROOK) != Orthogonal(i)) continue;
        for (int x = f + KingSteps[i][0], y = r + KingSteps[i][1]; OnBoard(x, y);
             x += KingSteps[i][0], y += KingSteps[i][1]) {
          const int t = x + 8 * y;
          // A slider stops before its own man. It may land on an enemy man and then stops beyond
          // it.
          if (ColourOn(t) == side) break;
          Add(out, s, t, piece);
          if (Board[t] != EMPTY) break;
        }
      }
    }
  }
  // En passant after the enemy pawn's double step.
  if (GameLength > 0) {
    const Move last = GameHistory[GameLength - 1].move;
    const int to = MoveTo(last);
    if (last != 0 && MovePiece(last) == PAWN && std::abs(to - MoveFrom(last)) == 16 &&
        Board[to] == PAWN && ColourOn(to) == enemy) {
      for (int df : {-1, 1}) {
        const int x = FileOf(to) + df;
        if (x < 0 || x > 7) continue;
        // The capturing pawn stands beside the double-stepped one and lands on the midpoint. After
        // d7d5 (51 to 35) the midpoint is 43, d6.
        const int from = to + df;
        if (Board[from] == PAWN && ColourOn(from) == side)
          out.push_back(MakeMove(from, (to + MoveFrom(last)) / 2, PAWN, EMPTY, EMPTY));
      }
    }
  }
  // Castling.
  const int base = side == WHITE ? 0 : 56;
  auto empty = [&](int file) { return Board[base + file] == EMPTY; };
  auto safe = [&](int file) { return !ReferenceAttacked(enemy, base + file); };
  if (Board[base + 4] == KING && ColourOn(base + 4) == side) {
    // Flag bits as used here: 1 and 4 are king side, 2 and 8 are queen side, for white and black.
    // King side needs f and g empty and unattacked.
    if ((CastlingFlags & (side == WHITE ? 1 : 4)) && empty(5) && empty(6) && safe(5) && safe(6))
      Add(out, base + 4, base + 6, KING);
    // Queen side needs b, c and d empty, and only c and d unattacked. The king's own square is not
    // tested.
    if ((CastlingFlags & (side == WHITE ? 2 : 8)) && empty(3) && empty(2) && empty(1) && safe(3) &&
        safe(2))
      Add(out, base + 4, base + 2, KING);
  }
  return out;
}

// A pseudo-legal move with what making it shows: whether the mover's king is
// then safe, and whether a man other than the mover's king attacks the other
// king.
struct Tried {
  Move move;
  // legal and checks stay false whenever TryAll was not asked to look.
  bool legal, checks;
};

// Only what the node needs is looked at: checks only for quiet moves.
std::vector<Tried> TryAll(const std::vector<Move> &moves, bool needLegal, bool needChecks) {
  std::vector<Tried> tried;
  const int mover = SideToMove;
  for (Move m : moves) {
    // Castling counts as quiet here.
    const bool quiet = MoveCaptured(m) == EMPTY && MovePromotion(m) == EMPTY && !IsEnPassant(m);
    bool legal = false, checks = false;
    if (needLegal || (needChecks && quiet)) {
      make_move(m, 1);
      if (needLegal) legal = !ReferenceAttacked(mover ^ 1, KingSquare[mover]);
      if (needChecks && quiet) checks = ReferenceAttacked(mover, KingSquare[mover ^ 1], false);
      unmake_move();
    }
    tried.push_back({m, legal, checks});
  }
  return tried;
}

std::string Describe(Move m) {
  // Indexed by the captured man's code, giving the suffix seen in expected texts such as "d5e4xp".
  static const char letters[] = " knp rbq";
  char text[8];
  std::string s = MoveToText(text, m);
  if (MoveCaptured(m) != EMPTY) s += std::string("x") + letters[MoveCaptured(m)];
  return s;
}

// FEN of the current node for failure messages.
std::string Node() {
  BuildFen(0);
  return FenText;
}

std::vector<Move> Appended(int start) {
  std::vector<Move> moves;
  // Only the moves appended since start, so moves already on the stack are ignored.
  for (int i = start; i < MoveListTop; i++) moves.push_back(MoveList[i].move);
  return moves;
}

std::vector<std::string> Texts(const std::vector<Move> &moves) {
  std::vector<std::string> texts;
  for (Move m : moves) texts.push_back(Describe(m));
  return texts;
}

// Takes a copy, sorts it and reports any two equal neighbours.
bool HasDuplicates(std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end());
  return std::adjacent_find(moves.begin(), moves.end()) != moves.end();
}

std::vector<Move> Sorted(std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end());
  return moves;
}

// History entries that differ from move to move and between the two tables,
// so that a score read from the wrong entry shows.
void FillHistory() {
  uint32_t state = 12345;
  for (auto &table : HistoryTable)
    for (auto &row : table)
      for (auto &entry : row) {
        state = state * 1664525u + 1013904223u;
        entry = int32_t(state >> 20);
      }
}

class Checks : public ::testing::Test {
 protected:
  void SetUp() override {
    // History tables are filled so that scores can be checked against distinct values.
    FillHistory();
    MoveListTop = 0;
  }
  void TearDown() override {
    // History is zeroed again so that later tests start from empty tables.
    std::memset(HistoryTable, 0, sizeof HistoryTable);
    MoveListTop = 0;
  }
  static void Load(const char *fen, const char *premove) {
    LoadFen(fen);
    if (premove) {
      // A premove like "d7d5" is split into two squares. It is played with make_move, so it enters
      // the game history the reference's en passant needs.
      const int from = Sq(premove), to = Sq(premove + 2);
      make_move(MakeMove(from, to, Board[from], Board[to], EMPTY), 1);
    }
  }
};

// ---- whole trees ----

struct Coverage {
  int quietNodes = 0, checkNodes = 0, checks = 0, evasions = 0, enPassantEvasions = 0;
};

void TestNode(const std::vector<Tried> &tried, bool inCheck, Coverage &seen) {
  // Moves already on the stack below start are left alone, and the top is reset to start after
  // each generator.
  const int start = MoveListTop;
  if (!inCheck) {
    // Every safe quiet move that checks, from the generator and nothing else.
    std::vector<Move> expected;
    for (const Tried &t : tried) {
      const Move m = t.move;
      if (MoveCaptured(m) != EMPTY || MovePromotion(m) != EMPTY || IsEnPassant(m)) continue;
      // Expected checks are the quiet moves that give check and pass CaptureIsSafe for their
      // target square.
      if (t.checks && CaptureIsSafe(MoveTo(m), MoveFrom(m), MovePiece(m), EMPTY, EMPTY))
        expected.push_back(m);
    }
    GenerateChecks(1);
    const std::vector<Move> got = Appended(start);
    // Every checking move must carry the history score of table 1.
    for (int i = start; i < MoveListTop; i++)
      if (MoveList[i].score != HistoryScore(MoveList[i].move, 1))
        ADD_FAILURE() << Node() << " score of " << Describe(MoveList[i].move);
    MoveListTop = start;
    EXPECT_FALSE(HasDuplicates(got)) << Node();
    // On mismatch the sorted texts are compared, so the failure shows which moves differ.
    if (Sorted(got) != Sorted(expected)) {
      EXPECT_EQ(Texts(Sorted(got)), Texts(Sorted(expected))) << Node();
    }
    // Out of check the evasion generator must add nothing.
    GenerateEvasions();
    EXPECT_EQ(MoveListTop, start) << "evasions out of check: " << Node();
    MoveListTop = start;
    seen.quietNodes++;
    seen.checks += int(expected.size());
    return;
  }
  std::vector<Move> expected;
  for (const Tried &t : tried)
    if (t.legal && !IsCastling(t.move)) expected.push_back(t.move);
  GenerateEvasions();
  const std::vector<Move> got = Appended(start);
  for (int i = start; i < MoveListTop; i++) {
    const Move m = MoveList[i].move;
    // Evasions must carry ScoreMove's score.
    if (MoveList[i].score != ScoreMove(m)) ADD_FAILURE() << Node() << " score of " << Describe(m);
    if (IsEnPassant(m)) seen.enPassantEvasions++;
  }
  MoveListTop = start;
  EXPECT_FALSE(HasDuplicates(got)) << Node();
  // The list holds legal moves only, and all of them.
  if (Sorted(got) != Sorted(expected)) {
    EXPECT_EQ(Texts(Sorted(got)), Texts(Sorted(expected))) << Node();
  }
  seen.checkNodes++;
  seen.evasions += int(expected.size());
}

void Walk(int depth, Coverage &seen) {
  // Stops at once after any failure, so only the first broken node is reported.
  if (::testing::Test::HasFailure()) return;  // one broken node is enough to read
  const int side = SideToMove;
  const bool inCheck = ReferenceAttacked(side ^ 1, KingSquare[side]);
  // Legality is needed in check, for the expected list, and whenever children are visited. Checks
  // are needed only out of check.
  const std::vector<Tried> tried = TryAll(ReferencePseudoMoves(), inCheck || depth > 0, !inCheck);
  TestNode(tried, inCheck, seen);
  if (depth == 0) return;
  for (const Tried &t : tried) {
    // Castling while in check can be marked legal by the reference and is not played.
    if (!t.legal || (inCheck && IsCastling(t.move))) continue;
    make_move(t.move, 1);
    Walk(depth - 1, seen);
    unmake_move();
  }
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case> &info) {
  return info.param.name;
}

struct TreeCase {
  const char *name;
  const char *fen;
  int depth;
};

class CheckTrees : public Checks, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(CheckTrees, GeneratorsAgreeWithTheBoardAtEveryNode) {
  Load(GetParam().fen, nullptr);
  // The side not to move may not be in check.
  ASSERT_FALSE(ReferenceAttacked(SideToMove, KingSquare[SideToMove ^ 1])) << "not a legal position";
  Coverage seen;
  Walk(GetParam().depth, seen);
  // At least one node out of check must have been tested. The other counts are written to the
  // test's output.
  EXPECT_GT(seen.quietNodes, 0);
  RecordProperty("checkNodes", seen.checkNodes);
  RecordProperty("checks", seen.checks);
  RecordProperty("evasions", seen.evasions);
  RecordProperty("enPassantEvasions", seen.enPassantEvasions);
}

const TreeCase TreeCases[] = {
    {"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"RookEndingWithPins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    {"PromotionsAndCastling", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
    {"PromotionsAndCastlingMirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3},
    {"PromotionWithKnightFork", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
    {"QuietMiddlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
    // Batteries on both sides: discovered checks by every kind of man.
    {"WhiteBatteries", "3r2k1/1b3pp1/2n5/3N4/1B1P2K1/8/4R3/1Q6 w - - 0 1", 3},
    {"WhiteBatteriesTwo", "1k5r/2n5/1b6/8/3P2R1/2Q2N2/1B6/4R1K1 w - - 0 1", 3},
    {"BlackBatteries", "q3k3/1b1n4/8/3P4/4B3/2NP4/1K6/R7 b - - 0 1", 3},
    // Pawns that uncover along the king's rank and diagonals, and double steps.
    {"PawnsUncoverRankAndDiagonal", "8/8/8/R4Pk1/8/4P3/1PPB3P/1K6 w - - 0 1", 3},
    // Double steps that check and en passant answers to them.
    {"BlackDoubleStepChecks", "8/2p5/8/1P6/3K1p2/8/4P1P1/k7 b - - 0 1", 4},
    {"WhiteDoubleStepChecks", "8/8/8/1k6/3p4/8/2P1P3/4K3 w - - 0 1", 4},
    // Castling that checks, on a file and along the home rank.
    {"KingSideCastlingChecks", "5k2/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3},
    {"QueenSideCastlingChecks", "3k4/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3},
    {"BlackCastlingChecks", "r3k2r/8/8/8/8/8/8/5K2 b kq - 0 1", 3},
    {"CastlingAlongHomeRank", "8/8/8/8/8/8/8/2k1K2R w K - 0 1", 3},
    {"CastlingBothSides", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2},
    // Promotions: checking, blocking and capturing ones.
    {"PromotionsCheckBlockCapture", "n1r1r3/1P4k1/8/8/8/8/1p4K1/N1R1R3 w - - 0 1", 3},
    {"RacingPromotions", "8/P1k5/8/8/8/8/5Kp1/8 w - - 0 1", 4},
    // Pins against the king, checks from every direction.
    {"PinsAndChecks", "4k3/8/4r3/8/1b2B3/2N5/3K4/6q1 w - - 0 1", 3},
};

INSTANTIATE_TEST_SUITE_P(Checks, CheckTrees, ::testing::ValuesIn(TreeCases), CaseName<TreeCase>);

// ---- hand-built lists, in generation order ----

struct ListCase {
  const char *name;
  const char *fen;
  const char *premove;  // played first, e.g. the double step that gave check
  std::vector<std::string> expected;
};

class CheckLists : public Checks, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CheckLists, MovesInOrder) {
  Load(GetParam().fen, GetParam().premove);
  GenerateChecks(1);
  // The list must match move for move, in order.
  EXPECT_EQ(Texts(Appended(0)), GetParam().expected);
}

const ListCase CheckCases[] = {
    {"RookDestinationsAscending", "7k/8/8/8/3K4/8/8/R7 w - - 0 1", nullptr, {"a1h1", "a1a8"}},
    {"KnightInFrontOfBishopGoesAnywhere", "8/7k/8/8/4N3/8/8/KB6 w - - 0 1", nullptr,
     {"e4d2", "e4f2", "e4c3", "e4g3", "e4c5", "e4g5", "e4d6", "e4f6"}},
    {"PawnInFrontOfRookOnKingRank", "8/8/8/8/8/8/R3P2k/K7 w - - 0 1", nullptr, {"e2e3", "e2e4"}},
    {"PawnOnSeventhIsNotPushed", "8/R3P2k/8/8/8/8/8/K7 w - - 0 1", nullptr, {}},
    {"DoubleStepsGuardedByKnight", "8/8/8/3k4/8/8/2PNP3/K7 w - - 0 1", nullptr, {"c2c4", "e2e4"}},
    {"DoubleStepsTakenByKing", "8/8/8/3k4/8/8/2P1P3/K7 w - - 0 1", nullptr, {}},
    {"SingleStepsGuardedByKnight", "8/8/3k4/8/2P1P3/3N4/8/K7 w - - 0 1", nullptr, {"c4c5", "e4e5"}},
    {"BlackDoubleStepsGuardedByKnight", "k7/2pnp3/8/8/3K4/8/8/8 b - - 0 1", nullptr, {"c7c5", "e7e5"}},
    {"KingSideCastlingThroughVacatedSquare", "8/8/8/8/8/8/8/2k1K2R w K - 0 1", nullptr,
     {"e1e2", "e1f2", "e1g1"}},
    {"QueenSideCastlingAlongHomeRank", "8/8/8/8/8/8/8/R3K1k1 w Q - 0 1", nullptr,
     {"e1d2", "e1e2", "e1c1"}},
    {"BlackKingSideCastlingOnFile", "r3k2r/8/8/8/8/8/8/5K2 b k - 0 1", nullptr,
     {"a8a1", "h8h1", "h8f8", "e8g8"}},
    {"CastlingOverAttackedSquareIsLeftOut", "5k2/8/8/8/8/4b3/8/4K2R w K - 0 1", nullptr,
     {"h1f1", "h1h8"}},
    {"QueenCheckIntoPawnGuardIsLeftOut", "6k1/8/2p5/8/8/8/8/K2Q4 w - - 0 1", nullptr,
     {"d1b3", "d1g1", "d1g4", "d1d8"}},
    {"BishopInFrontOfRookOnFile", "4k3/8/8/8/4B3/8/8/K3R3 w - - 0 1", nullptr,
     {"e4b1", "e4h1", "e4c2", "e4g2", "e4d3", "e4f3", "e4d5", "e4f5", "e4c6", "e4g6", "e4b7",
      "e4h7", "e4a8"}},
};

INSTANTIATE_TEST_SUITE_P(Checks, CheckLists, ::testing::ValuesIn(CheckCases),
                         CaseName<ListCase>);

class EvasionLists : public Checks, public ::testing::WithParamInterface<ListCase> {};

TEST_P(EvasionLists, MovesInOrder) {
  Load(GetParam().fen, GetParam().premove);
  GenerateEvasions();
  EXPECT_EQ(Texts(Appended(0)), GetParam().expected);
}

const ListCase EvasionCases[] = {
    {"DoubleCheckOnlyKingSteps", "k3r3/8/8/8/3n3R/8/4K3/8 w - - 0 1", nullptr,
     {"e2d1", "e2f1", "e2d2", "e2f2", "e2d3"}},
    {"KnightCheckTakenByEveryUnpinnedMan", "k3r3/8/8/4N3/1N6/3n3R/2P5/3QK3 w - - 0 1", nullptr,
     {"e1f1", "e1d2", "e1e2", "b4d3xn", "h3d3xn", "d1d3xn", "c2d3xn"}},
    {"RookCheckBlockedOnEverySquare", "6k1/1b6/8/R7/8/2N1BN2/4Q3/r6K w - - 0 1", nullptr,
     {"h1g2", "h1h2", "c3b1", "c3d1", "e3c1", "e3g1", "a5a1xr", "e2d1", "e2e1", "e2f1"}},
    {"PawnBlocksWithDoubleThenSingleSteps", "4k3/8/8/b7/8/8/1PP5/4K3 w - - 0 1", nullptr,
     {"e1d1", "e1f1", "e1e2", "e1f2", "b2b4", "c2c3"}},
    {"PinnedPawnMakesNoBlockingDoubleStep", "7k/8/8/8/K6r/8/2P1P3/3b4 w - - 0 1", nullptr,
     {"a4a3", "a4b3", "a4a5", "a4b5", "e2e4"}},
    {"EnPassantTakesCheckingPawn", "4k3/3p4/8/4P3/4K3/8/8/8 b - - 0 1", "d7d5",
     {"e4d3", "e4e3", "e4f3", "e4d4", "e4f4", "e4d5xp", "e4f5", "e5d6"}},
    {"PinnedPawnTakesNoEnPassant", "k3r3/3p4/8/4P3/4K3/8/8/8 b - - 0 1", "d7d5",
     {"e4d3", "e4e3", "e4f3", "e4d4", "e4f4", "e4d5xp", "e4f5"}},
    {"BlackEnPassantTakesCheckingPawn", "8/8/8/3k4/5p2/8/4P3/K7 w - - 0 1", "e2e4",
     {"d5c4", "d5d4", "d5e4xp", "d5c5", "d5e5", "d5c6", "d5d6", "d5e6", "f4e3"}},
    {"BlockingPushPromotesFourWays", "K6r/3P4/8/8/8/8/8/7k w - - 0 1", nullptr,
     {"a8a7", "a8b7", "d7d8q", "d7d8r", "d7d8b", "d7d8n"}},
    {"CapturesOfKnightPromoteFourWays", "1n5k/P1P5/2K5/8/8/8/8/8 w - - 0 1", nullptr,
     {"c6b5", "c6c5", "c6d5", "c6b6", "c6d6", "c6b7", "a7b8qxn", "a7b8rxn", "a7b8bxn", "a7b8nxn",
      "c7b8qxn", "c7b8rxn", "c7b8bxn", "c7b8nxn"}},
    // A set-up position: the bishop behind the checking pawn would see the
    // king once the pawn is taken en passant, so that capture is not offered.
    {"EnPassantOpeningDiagonalIsLeftOut", "8/b1p5/8/1P6/3K4/8/8/7k b - - 0 1", "c7c5",
     {"d4c3", "d4d3", "d4e3", "d4c4", "d4e4", "d4d5", "d4e5"}},
    {"NotInCheckNothingAppended", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Checks, EvasionLists, ::testing::ValuesIn(EvasionCases),
                         CaseName<ListCase>);

// ---- scores, stages, bounds ----

TEST_F(Checks, BothHistoryTablesGiveTheSameMovesWithTheirOwnScores) {
  Load("4k3/8/8/8/4B3/8/8/K3R3 w - - 0 1", nullptr);
  std::vector<MoveEntry> lists[2];
  for (int table = 0; table < 2; table++) {
    MoveListTop = 0;
    GenerateChecks(table);
    // GenerateChecks' argument chooses the history table, and the result is copied before the next
    // run.
    lists[table].assign(MoveList, MoveList + MoveListTop);
  }
  ASSERT_GT(lists[0].size(), 5u);
  ASSERT_EQ(lists[0].size(), lists[1].size());
  bool scoresDiffer = false;
  for (size_t i = 0; i < lists[0].size(); i++) {
    const Move m = lists[0][i].move;
    EXPECT_EQ(m, lists[1][i].move);
    // History slot for the move: 2 * (from + 64 * to) plus the side to move, in the row of the
    // piece's history class.
    const int slot = 2 * (MoveFrom(m) + 64 * MoveTo(m)) + SideToMove;
    EXPECT_EQ(lists[0][i].score, HistoryTable[0][HistoryClass[MovePiece(m)]][slot]);
    EXPECT_EQ(lists[1][i].score, HistoryTable[1][HistoryClass[MovePiece(m)]][slot]);
    scoresDiffer |= lists[0][i].score != lists[1][i].score;
  }
  // The filled tables differ, so reading the wrong table would show.
  EXPECT_TRUE(scoresDiffer);
}

TEST_F(Checks, EvasionStages) {
  struct {
    const char *fen;
    int stage, answer, added;
  } cases[] = {
      // Fool's mate: nothing answers the check.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", STAGE_START, STAGE_DONE, 0},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", STAGE_EVASIONS, STAGE_DONE, 0},
      {"k3r3/8/8/8/3n3R/8/4K3/8 w - - 0 1", STAGE_START, STAGE_EVASIONS, 5},
      {"k3r3/8/8/8/3n3R/8/4K3/8 w - - 0 1", STAGE_EVASIONS, STAGE_DONE, 0},
      // Not in check: the stage ends rather than scan an empty checker set.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", STAGE_START, STAGE_DONE, 0},
  };
  for (const auto &c : cases) {
    Load(c.fen, nullptr);
    // The list top is set to 7, so each stage must append from the current top and not from 0.
    MoveListTop = 7;
    // In the double check, STAGE_START appends the five king steps and returns STAGE_EVASIONS.
    // Called with STAGE_EVASIONS it adds nothing and returns STAGE_DONE.
    EXPECT_EQ(NextEvasionStage(c.stage), c.answer) << c.fen << " stage " << c.stage;
    EXPECT_EQ(MoveListTop, 7 + c.added) << c.fen << " stage " << c.stage;
  }
}

// A set-up position without one of the kings leaves that king's square from
// the previous position, where another man now stands: no move may come of it.
TEST_F(Checks, MissingKingsGiveNoMoves) {
  struct {
    const char *before, *fen;
    void (*generate)();
  } cases[] = {
      // No white king: the knight on its old square is "attacked" by the rook.
      {"8/8/8/8/8/8/4K3/k7 w - - 0 1", "8/8/8/8/8/8/4N3/k3r3 w - - 0 1", [] { GenerateEvasions(); }},
      // No black king to check.
      {"8/8/8/8/4k3/8/8/K7 w - - 0 1", "8/8/8/8/4n3/R7/8/K7 w - - 0 1", [] { GenerateChecks(1); }},
      // No white king to uncover a check with.
      {"8/8/8/8/8/8/8/3K1k2 w - - 0 1", "8/8/8/8/8/8/8/R2r1k2 w - - 0 1", [] { GenerateChecks(1); }},
  };
  for (const auto &c : cases) {
    // Loading the first position sets KingSquare. The second position has no such king, so the old
    // square is left standing.
    Load(c.before, nullptr);
    Load(c.fen, nullptr);
    MoveListTop = 0;
    c.generate();
    EXPECT_EQ(Texts(Appended(0)), std::vector<std::string>()) << c.fen;
  }
}

TEST_F(Checks, GeneratorsStopAtTheEndOfTheMoveStack) {
  struct {
    const char *fen;
    void (*generate)();
  } cases[] = {
      {"1n5k/P1P5/2K5/8/8/8/8/8 w - - 0 1", [] { GenerateEvasions(); }},
      {"8/7k/8/8/4N3/8/8/KB6 w - - 0 1", [] { GenerateChecks(1); }},
  };
  for (const auto &c : cases) {
    Load(c.fen, nullptr);
    // Both positions give more moves than the two free slots, 14 evasions and 8 checks in the
    // lists above, so the generators must stop exactly at MOVE_LIST_SIZE.
    MoveListTop = MOVE_LIST_SIZE - 2;
    c.generate();
    EXPECT_EQ(MoveListTop, MOVE_LIST_SIZE) << c.fen;
  }
}

}  // namespace
