// The endgame bitbases against a second, independent solution: a backward
// (retrograde) analysis with move counters, written here from the rules of the
// games, unlike the generator's repeated forward sweeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "eval/eval.h"

namespace {

int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
int Fl(int s) { return s & 7; }
int Rk(int s) { return s >> 3; }
bool Near(int a, int b) { return a != b && std::abs(Fl(a) - Fl(b)) <= 1 && std::abs(Rk(a) - Rk(b)) <= 1; }
bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }
// The squares next to s, as a small fixed list (no allocation in hot loops).
struct Around {
  int square[8], count = 0;
  const int *begin() const { return square; }
  const int *end() const { return square + count; }
};
Around Neighbours(int s) {
  Around out;
  for (int df = -1; df <= 1; df++)
    for (int dr = -1; dr <= 1; dr++)
      if ((df || dr) && OnBoard(Fl(s) + df, Rk(s) + dr)) out.square[out.count++] = s + df + 8 * dr;
  return out;
}
// A white pawn on p attacks t.
bool PawnHits(int p, int t) { return Rk(t) == Rk(p) + 1 && std::abs(Fl(t) - Fl(p)) == 1; }

int TableBit(const uint8_t *table, int i) { return (table[i >> 3] >> (i & 7)) & 1; }
int PawnIndex(int s, int p, int k, int d) { return s + 2 * p + 128 * k + 8192 * d; }

// ---------------------------------------------------------------- pawn games
//
// Retrograde solution of king and pawn against king (or, with pushOnly, of
// the pawn side pushing its pawn while its king stands still). won[i] uses the
// table's index; only pawns on ranks 2-7 are solved here.
std::vector<char> SolvePawnGameBackwards(bool pushOnly) {
  const int N = 1 << 19;
  std::vector<char> won(N, 0), final_(N, 0);
  std::vector<int> counter(N, 0), queue;
  auto valid = [](int p, int k, int d) { return p != k && p != d && k != d && !Near(k, d); };
  auto promotedWins = [](int q, int k, int d) { return !(Near(d, q) && !Near(k, q)); };  // defender to move
  // 1. immediate results and defender move counts
  for (int p = 8; p < 56; p++)
    for (int k = 0; k < 64; k++)
      for (int d = 0; d < 64; d++) {
        if (!valid(p, k, d)) continue;
        // pawn side to move: a push to the eighth rank that keeps the queen
        int q = p + 8;
        if (p >= 48 && q != k && q != d && promotedWins(q, k, d)) {
          won[PawnIndex(0, p, k, d)] = 1;
          queue.push_back(PawnIndex(0, p, k, d));
        }
        // defender to move
        int moves = 0;
        bool escapes = false;
        for (int t : Neighbours(d)) {
          if (t == k || Near(t, k) || PawnHits(p, t)) continue;
          if (t == p) escapes = true;  // takes the unguarded pawn
          else moves++;
        }
        int ib = PawnIndex(1, p, k, d);
        if (escapes || moves == 0) final_[ib] = 1;
        counter[ib] = moves;
      }
  // 2. walk back from every won position
  for (size_t head = 0; head < queue.size(); head++) {
    const int i = queue[head];
    const int s = i & 1, p = (i >> 1) & 63, k = (i >> 7) & 63, d = i >> 13;
    if (s == 1) {
      // the pawn side has just moved: undo a king step or a push
      std::vector<int> prev;
      if (!pushOnly)
        for (int t : Neighbours(k))
          if (t != p && t != d && !Near(t, d)) prev.push_back(PawnIndex(0, p, t, d));
      if (Rk(p) >= 2 && p - 8 != k && p - 8 != d) prev.push_back(PawnIndex(0, p - 8, k, d));
      if (Rk(p) == 3 && p - 8 != k && p - 8 != d && p - 16 != k && p - 16 != d)
        prev.push_back(PawnIndex(0, p - 16, k, d));
      for (int j : prev)
        if (!won[j]) won[j] = 1, queue.push_back(j);
    } else {
      // the defender has just moved into d: it may not have moved into check
      if (PawnHits(p, d)) continue;
      for (int t : Neighbours(d)) {
        if (t == p || t == k || Near(t, k)) continue;
        int j = PawnIndex(1, p, k, t);
        if (won[j] || final_[j]) continue;
        if (--counter[j] == 0) won[j] = 1, queue.push_back(j);
      }
    }
  }
  return won;
}

// Expected table bit for every index: solved rows, promoted rows, empty rows.
int ExpectedPawnBit(const std::vector<char> &solved, int i) {
  const int s = i & 1, p = (i >> 1) & 63, k = (i >> 7) & 63, d = i >> 13;
  if (p == k || p == d || k == d || Near(k, d)) return 0;
  if (Rk(p) == 0) return 0;
  if (Rk(p) == 7) return s == 0 ? 1 : !(Near(d, p) && !Near(k, p));
  return solved[i];
}

const char *const RUNAWAY_EXTRA_WINS[50] = {
    "W b2 c7 a8", "W g2 f7 h8", "W b3 c3 a3", "W b3 c4 a3", "W b3 c5 a3", "W b3 c7 a8", "W g3 f3 h3",
    "W g3 f4 h3", "W g3 f5 h3", "W g3 f7 h8", "W b4 c4 a4", "W b4 c5 a4", "W b4 c6 a4", "W b4 c7 a7",
    "W g4 f4 h4", "W g4 f5 h4", "W g4 f6 h4", "W g4 f7 h7", "W b5 c5 a5", "W b5 c6 a5", "W b5 c7 a8",
    "W g5 f5 h5", "W g5 f6 h5", "W g5 f7 h8", "W b6 c6 a6", "W g6 f6 h6", "B b3 c3 a2", "B b3 c4 a2",
    "B b3 c4 b2", "B g3 f3 h2", "B g3 f4 g2", "B g3 f4 h2", "B b4 c4 a3", "B b4 c5 a3", "B b4 c5 b3",
    "B b4 c7 a8", "B g4 f4 h3", "B g4 f5 g3", "B g4 f5 h3", "B g4 f7 h8", "B b5 c5 a4", "B b5 c6 a4",
    "B b5 c6 b4", "B b5 c7 a7", "B g5 f5 h4", "B g5 f6 g4", "B g5 f6 h4", "B g5 f7 h7", "B b6 c6 a5",
    "B g6 f6 h5"};

int ExtraWinIndex(const char *text) { return PawnIndex(text[0] == 'B', Sq(text + 2), Sq(text + 5), Sq(text + 8)); }

TEST(EvalBitbases, KpkEqualsBackwardSolution) {
  const std::vector<char> solved = SolvePawnGameBackwards(false);
  int differences = 0;
  for (int i = 0; i < (1 << 19); i++) differences += TableBit(KpkBitbase, i) != ExpectedPawnBit(solved, i);
  EXPECT_EQ(differences, 0);
  // The pawn side to move with its pawn giving check: 4696 such positions on
  // ranks 2-7, of which 524 are won.
  int checks = 0, won = 0;
  for (int p = 8; p < 56; p++)
    for (int k = 0; k < 64; k++)
      for (int d = 0; d < 64; d++)
        if (p != k && p != d && k != d && !Near(k, d) && PawnHits(p, d)) {
          checks++;
          won += TableBit(KpkBitbase, PawnIndex(0, p, k, d));
          EXPECT_EQ(solved[PawnIndex(0, p, k, d)], TableBit(KpkBitbase, PawnIndex(0, p, k, d)));
        }
  EXPECT_EQ(checks, 4696);
  EXPECT_EQ(won, 524);
}

TEST(EvalBitbases, RunawayEqualsBackwardSolutionWithItsFiftyExtraWins) {
  const std::vector<char> solved = SolvePawnGameBackwards(true);
  std::vector<char> extra(1 << 19, 0);
  for (const char *text : RUNAWAY_EXTRA_WINS) {
    const int i = ExtraWinIndex(text);
    extra[i] = 1;
    EXPECT_EQ(solved[i], 0) << text << " is won by pushing alone";
    EXPECT_EQ(TableBit(RunawayPawnBitbase, i), 1) << text;
  }
  int differences = 0;
  for (int i = 0; i < (1 << 19); i++)
    if (!extra[i]) differences += TableBit(RunawayPawnBitbase, i) != ExpectedPawnBit(solved, i);
  EXPECT_EQ(differences, 0);
}

TEST(EvalBitbases, ProbeKpkReportsSideToMoveDependence) {
  int symmetric = 1;
  // Pawn e7, its king e6, defending king a1, pawn side to move: queens at once.
  EXPECT_EQ(ProbeKpk(0, Sq("e7"), Sq("e6"), Sq("a1"), &symmetric), 1);
  EXPECT_EQ(symmetric, 1);  // also won with the defender to move
  // Find positions whose two sides to move differ and agree, and check the flag.
  bool sawDiffer = false, sawAgree = false;
  for (int i = 0; i < (1 << 19) && !(sawDiffer && sawAgree); i += 2) {
    const int p = (i >> 1) & 63, k = (i >> 7) & 63, d = i >> 13;
    const bool differ = TableBit(KpkBitbase, i) != TableBit(KpkBitbase, i + 1);
    for (int s = 0; s < 2; s++) {
      symmetric = 1;
      EXPECT_EQ(ProbeKpk(s, p, k, d, &symmetric), TableBit(KpkBitbase, i + s));
      EXPECT_EQ(symmetric, differ ? 0 : 1);
    }
    (differ ? sawDiffer : sawAgree) = true;
  }
  EXPECT_TRUE(sawDiffer && sawAgree);
}

TEST(EvalBitbases, RunawayProbeUsesRuleOfTheSquareWithOwnKingInFront) {
  struct Case {
    int s;
    const char *p, *k, *d;
  } cases[] = {{0, "b3", "b7", "h4"}, {1, "e4", "e6", "a8"}, {0, "g5", "g8", "c5"}, {1, "c2", "c4", "h6"}};
  for (const Case &c : cases) {
    const int p = Sq(c.p), k = Sq(c.k), d = Sq(c.d);
    int symmetric = 1;
    const int expected = (PawnRaceMasks[WHITE][c.s][p] >> d & 1) == 0;
    const int other = (PawnRaceMasks[WHITE][c.s ^ 1][p] >> d & 1) == 0;
    EXPECT_EQ(ProbeRunawayPawn(c.s, p, k, d, &symmetric), expected) << c.p << c.k << c.d;
    EXPECT_EQ(symmetric, expected == other ? 1 : 0);
  }
  // Own king beside, not in front: the table.
  int symmetric = 1;
  const int i = PawnIndex(0, Sq("e4"), Sq("f6"), Sq("a8"));
  EXPECT_EQ(ProbeRunawayPawn(0, Sq("e4"), Sq("f6"), Sq("a8"), &symmetric), TableBit(RunawayPawnBitbase, i));
}

// ---------------------------------------------------- pawn against the rook
//
// Rook side (Black: rook r, king b) against king w and pawn p, White's pawn
// moving up. Per pawn square, a retrograde analysis over (side, r, b, w).

uint64_t RookSees(int r, int target, uint64_t occ) {
  // 1 bit at target when the rook on r reaches it over empty squares of occ
  const int df = Fl(target) - Fl(r), dr = Rk(target) - Rk(r);
  if (r == target || (df != 0 && dr != 0)) return 0;
  const int step = (df > 0) - (df < 0) + 8 * ((dr > 0) - (dr < 0));
  for (int s = r + step; s != target; s += step)
    if (occ >> s & 1) return 0;
  return 1;
}

// King and rook against a lone king w, lone king to move: lost unless it
// takes the unguarded rook or is stalemated.
bool LoneKingLoses(int w, int rook, int b) {
  if (Near(w, rook) && !Near(b, rook)) return false;
  const uint64_t occ = uint64_t(1) << b;
  if (RookSees(rook, w, occ)) return true;
  for (int t : Neighbours(w))
    if (t != rook && t != b && !Near(t, b) && !RookSees(rook, t, occ)) return true;
  return false;  // stalemate
}

struct RookRow {
  std::vector<char> won;  // Black to move wins, by r * 4096 + b * 64 + w
};

// pushResult(r, b, w) -> 1 when the position after White's push (Black to
// move) is not lost for White.
template <class PushResult>
RookRow SolveRookRowBackwards(int p, PushResult pushResult) {
  const int N = 64 * 64 * 64;
  std::vector<char> wonB(N, 0), lostW(N, 0), doneW(N, 0);
  std::vector<int> counter(N, 0), queueW, queueB;  // queueW: White to move lost
  auto idx = [](int r, int b, int w) { return (r << 12) | (b << 6) | w; };
  auto legalW = [&](int r, int b, int w) {
    return r != b && r != w && b != w && r != p && b != p && w != p && !Near(w, b) && !PawnHits(p, b);
  };
  auto legalB = [&](int r, int b, int w) {
    return r != b && r != w && b != w && r != p && b != p && w != p && !Near(w, b) &&
           !RookSees(r, w, (uint64_t(1) << p) | (uint64_t(1) << b));
  };
  std::vector<char> isLegalW(N), isLegalB(N);
  for (int i = 0; i < N; i++) {
    isLegalW[i] = legalW(i >> 12, (i >> 6) & 63, i & 63);
    isLegalB[i] = legalB(i >> 12, (i >> 6) & 63, i & 63);
  }
  const int q = p + 8;
  for (int r = 0; r < 64; r++)
    for (int b = 0; b < 64; b++)
      for (int w = 0; w < 64; w++) {
        // White to move
        if (isLegalW[idx(r, b, w)]) {
          const uint64_t occ = (uint64_t(1) << p) | (uint64_t(1) << b);
          bool saved = PawnHits(p, r), any = saved;
          int open = 0;
          for (int t : Neighbours(w)) {
            if (t == p || Near(t, b)) continue;
            if (t == r) {
              any = true;
              saved = true;
              continue;
            }
            if (RookSees(r, t, occ)) continue;
            any = true;
            open++;
          }
          if (q != r && q != b && q != w && !RookSees(r, w, (uint64_t(1) << q) | (uint64_t(1) << b))) {
            any = true;
            if (pushResult(r, b, w)) saved = true;
          }
          const int i = idx(r, b, w);
          if (saved) doneW[i] = 1;
          else if (!any) {
            doneW[i] = 1;
            if (RookSees(r, w, occ)) lostW[i] = 1, queueW.push_back(i);  // mate
          } else if (open == 0) {
            lostW[i] = 1;
            queueW.push_back(i);
          }
          counter[i] = open;
        }
        // Black to move: taking the pawn
        if (isLegalB[idx(r, b, w)]) {
          bool wins = false;
          if (RookSees(r, p, (uint64_t(1) << b) | (uint64_t(1) << w)) && LoneKingLoses(w, p, b)) wins = true;
          if (Near(b, p) && !Near(w, p) && LoneKingLoses(w, r, p)) wins = true;
          if (wins) wonB[idx(r, b, w)] = 1, queueB.push_back(idx(r, b, w));
        }
      }
  size_t hw = 0, hb = 0;
  while (hw < queueW.size() || hb < queueB.size()) {
    if (hw < queueW.size()) {
      // White to move and lost: Black's moves that led here
      const int i = queueW[hw++];
      const int r = i >> 12, b = (i >> 6) & 63, w = i & 63;
      const uint64_t occ = (uint64_t(1) << p) | (uint64_t(1) << b) | (uint64_t(1) << w);
      for (int dir = 0; dir < 4; dir++) {  // rook came from, along its lines
        const int df = dir == 0 ? 1 : dir == 1 ? -1 : 0, dr = dir == 2 ? 1 : dir == 3 ? -1 : 0;
        for (int f = Fl(r) + df, k = Rk(r) + dr; OnBoard(f, k) && !(occ >> (8 * k + f) & 1); f += df, k += dr) {
          const int j = idx(8 * k + f, b, w);
          if (isLegalB[j] && !wonB[j]) wonB[j] = 1, queueB.push_back(j);
        }
      }
      for (int from : Neighbours(b)) {  // king came from
        const int j = idx(r, from, w);
        if (from != p && from != r && from != w && isLegalB[j] && !wonB[j]) wonB[j] = 1, queueB.push_back(j);
      }
    } else {
      // Black to move and won: White king moves that led here
      const int i = queueB[hb++];
      const int r = i >> 12, b = (i >> 6) & 63, w = i & 63;
      for (int from : Neighbours(w)) {
        const int j = idx(r, b, from);
        if (from == p || from == r || from == b || !isLegalW[j]) continue;
        if (doneW[j] || lostW[j]) continue;
        if (--counter[j] == 0) lostW[j] = 1, queueW.push_back(j);
      }
    }
  }
  RookRow row;
  row.won.assign(N, 0);
  for (int i = 0; i < N; i++) row.won[i] = wonB[i] || !isLegalB[i];
  return row;
}

int TableRookBit(int r, int b, int p, int w) { return int(RookPawnBitbase[r][b][RookPawnRow[p]] >> w & 1); }

TEST(EvalBitbases, RookPawnRowsOfRanksFourToSixEqualBackwardSolution) {
  // The seventh-rank rows (which need the games after promotion) are the
  // boundary; every lower row is solved here from it and compared.
  for (int file = 4; file < 8; file++) {
    RookRow above;
    for (int rank = 5; rank >= 3; rank--) {
      const int p = 8 * rank + file;
      RookRow row;
      if (rank == 5) {
        row = SolveRookRowBackwards(p, [&](int r, int b, int w) { return TableRookBit(r, b, p + 8, w); });
      } else {
        row = SolveRookRowBackwards(p, [&](int r, int b, int w) { return !above.won[(r << 12) | (b << 6) | w]; });
      }
      int differences = 0;
      for (int i = 0; i < 64 * 64 * 64; i++)
        differences += TableRookBit(i >> 12, (i >> 6) & 63, p, i & 63) != !row.won[i];
      EXPECT_EQ(differences, 0) << "pawn square " << p;
      above = std::move(row);
    }
  }
}

TEST(EvalBitbases, RookPawnExamples) {
  struct Case {
    const char *rook, *rookKing, *pawn, *pawnKing;
    int bit;
  } cases[] = {
      {"a1", "b1", "f7", "c8", 0},
      {"a1", "h1", "e7", "d7", 1},
      {"d6", "c7", "e7", "e5", 1},  // only the knight promotion holds it
      {"e1", "a8", "e5", "e3", 0},  // the pawn side's king in check: illegal
      {"e1", "e5", "e5", "a8", 0},  // two men on a square: illegal
  };
  for (const Case &c : cases)
    EXPECT_EQ(ProbeRookPawnBitbase(Sq(c.rook), Sq(c.rookKing), Sq(c.pawn), Sq(c.pawnKing)), c.bit)
        << c.rook << " " << c.rookKing << " " << c.pawn << " " << c.pawnKing;
  // Pawns on files a-d read the mirrored row: c5 is f5 with every square mirrored.
  for (int r = 0; r < 64; r += 5)
    for (int b = 0; b < 64; b += 3)
      for (int w = 0; w < 64; w++)
        ASSERT_EQ(ProbeRookPawnBitbase(r, b, Sq("c5"), w), int(RookPawnBitbase[r ^ 7][b ^ 7][RookPawnRow[Sq("f5")]] >> (w ^ 7) & 1));
  EXPECT_EQ(RookPawnRow[Sq("e4")], 0);
  EXPECT_EQ(RookPawnRow[Sq("h7")], 15);
  EXPECT_EQ(RookPawnRow[Sq("a1")], 0);
}

TEST(EvalBitbases, PawnVsRookExamplesAndColourMirror) {
  struct Case {
    const char *fen;
    int white;  // WhitePawnVsRook(pawn, rook)
  } cases[] = {
      {"8/8/8/8/8/4P3/8/K3k2r b - - 0 1", 2},   // Black to move, pawn on its third rank
      {"8/8/8/8/8/8/4P3/K1r4k w - - 0 1", 2},   // second rank: the double step is illegal here
      {"8/8/8/8/8/4P3/8/Kr5k w - - 0 1", 1},    // White king next to the undefended rook
      {"8/8/8/8/8/3r4/4P3/K6k w - - 0 1", 1},   // the pawn attacks the rook
      {"8/3KP3/8/8/8/8/8/r6k b - - 0 1", 1},   // the bitbase: rook a1, king h1, pawn e7, king d7
  };
  for (const Case &c : cases) {
    LoadFen(c.fen);
    const int p = LowestBit(PieceBitBoards[2 * PAWN + WHITE]), r = LowestBit(PieceBitBoards[2 * ROOK + BLACK]);
    EXPECT_EQ(WhitePawnVsRook(p, r), c.white) << c.fen;
  }
  // The black routine is the white one on the colour-mirrored board.
  uint32_t seed = 12345;
  auto next = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  int checked = 0;
  for (int trial = 0; trial < 20000; trial++) {
    const int wk = next(64), bk = next(64), p = 8 + next(48), r = next(64);
    if (wk == bk || wk == p || wk == r || bk == p || bk == r || p == r || Near(wk, bk)) continue;
    const int side = next(2);
    // legal only: the side not to move is not in check
    auto build = [&](int pawnColour, int flip) {
      ClearBoard();
      const int rookColour = ChangeSide(pawnColour);
      PutPiece(wk ^ flip, pawnColour, KING);
      PutPiece(bk ^ flip, rookColour, KING);
      PutPiece(p ^ flip, pawnColour, PAWN);
      PutPiece(r ^ flip, rookColour, ROOK);
      SideToMove = flip ? ChangeSide(side) : side;
      CastlingFlags = 0;
      GameLength = 0;
    };
    build(WHITE, 0);
    if (IsAttacked(SideToMove, KingSquare[ChangeSide(SideToMove)])) continue;
    const int white = WhitePawnVsRook(p, r);
    build(BLACK, 56);
    EXPECT_EQ(BlackPawnVsRook(p ^ 56, r ^ 56), white) << "wk " << wk << " bk " << bk << " p " << p << " r " << r;
    checked++;
  }
  EXPECT_GT(checked, 5000);
}

// The table has no third-rank rows: after a single step from the second rank
// nothing is shown, even where the fourth-rank row of another pawn says 1.
TEST(EvalBitbases, PawnVsRookSingleStepFromSecondRankShowsNothing) {
  int found = 0;
  for (int r = 0; r < 64 && found < 20; r++)
    for (int b = 0; b < 64 && found < 20; b++)
      for (int w = 0; w < 64 && found < 20; w++) {
        const int p = Sq("h2");
        if (r == b || r == w || b == w || r == p || b == p || w == p || Near(w, b)) continue;
        if (r == p + 8 || b == p + 8 || w == p + 8 || r == p + 16 || b == p + 16 || w == p + 16) continue;
        if (ProbeRookPawnBitbase(r, b, p + 16, w) == 1 || ProbeRookPawnBitbase(r, b, p + 8, w) == 0) continue;
        ClearBoard();
        PutPiece(w, WHITE, KING);
        PutPiece(b, BLACK, KING);
        PutPiece(p, WHITE, PAWN);
        PutPiece(r, BLACK, ROOK);
        SideToMove = WHITE;
        if (IsAttacked(WHITE, b)) continue;  // Black may not stand in check
        if (Near(w, r) || PawnHits(p, r)) continue;  // the rook falls
        EXPECT_EQ(WhitePawnVsRook(p, r), 2) << r << " " << b << " " << w;
        found++;
      }
  EXPECT_EQ(found, 20);
}

TEST(EvalBitbases, GeneratorReproducesCommittedTables) {
  const std::string command = std::string(QR_BINARY_DIR) + "/tools/gen-bitbases --check " + QR_SOURCE_DIR +
                              "/eval/bitbase_data.cpp > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
