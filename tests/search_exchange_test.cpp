// Static exchange verdicts and the threat test: hand-built positions for each
// rule, and a brute-force exchange over random positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

struct ExchangeCase {
  const char *name;
  const char *fen;
  const char *from;
  const char *to;
  int promotion;
  int safe;
};

const ExchangeCase ExchangeCases[] = {
    {"knight takes a defended bishop", "4k3/8/4p3/3b4/8/2N5/8/4K3 w - - 0 1", "c3", "d5", EMPTY, 1},
    {"bishop takes a defended knight", "4k3/8/4p3/3n4/8/1B6/8/4K3 w - - 0 1", "b3", "d5", EMPTY, 1},
    {"under-promotion to a free square", "7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7", "a8", KNIGHT, 0},
    {"rook promotion to a free square", "7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7", "a8", ROOK, 0},
    {"queen promotion to a free square", "7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7", "a8", QUEEN, 1},
    {"queen promotion with capture", "r6k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", "a8", QUEEN, 1},
    {"knight promotion with capture", "r6k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", "a8", KNIGHT, 0},
    {"queen promotion under a rook, pawn-guarded", "7r/1PP5/8/8/8/8/8/k5K1 w - - 0 1", "b7", "b8",
     QUEEN, 1},
    {"queen promotion under a rook, unguarded", "7r/1P6/8/8/8/8/8/k5K1 w - - 0 1", "b7", "b8",
     QUEEN, 0},
    {"rook takes a knight-defended pawn", "4k3/8/8/3p4/8/4n3/8/3RK3 w - - 0 1", "d1", "d5", EMPTY, 0},
    {"rook takes a queen-defended pawn, pawn guard", "4k3/3q4/8/3p4/2P5/8/8/3RK3 w - - 0 1", "d1",
     "d5", EMPTY, 1},
    {"rook takes a queen-defended pawn, no guard", "4k3/3q4/8/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5",
     EMPTY, 0},
    {"x-ray: own queen behind the rook", "3rk3/8/8/3p4/3R4/8/8/3QK3 w - - 0 1", "d4", "d5", EMPTY, 1},
    {"no queen behind the rook", "3rk3/8/8/3p4/3R4/8/8/4K3 w - - 0 1", "d4", "d5", EMPTY, 0},
    {"king-defended pawn, knight supports", "8/8/4k3/3p4/5N2/8/8/3R3K w - - 0 1", "d1", "d5", EMPTY, 1},
    {"king-defended pawn, no support", "8/8/4k3/3p4/8/8/8/3R3K w - - 0 1", "d1", "d5", EMPTY, 0},
    {"king next to the enemy king", "8/8/4k3/8/4K3/8/8/8 w - - 0 1", "e4", "e5", EMPTY, 0},
    {"king steps along the checking rook's rank", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1", "f1",
     EMPTY, 0},
    {"king steps off the checking rook's rank", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1", "f2", EMPTY,
     1},
    {"rook to a square a rook attacks, pawn-guarded", "3rk3/8/8/8/R7/4P3/8/4K3 w - - 0 1", "a4",
     "d4", EMPTY, 1},
    {"rook to a square a bishop attacks", "4k3/6b1/8/8/R7/4P3/8/4K3 w - - 0 1", "a4", "d4", EMPTY, 0},
    {"black knight takes a pawn guarded twice", "4k3/8/2n5/8/3P4/2P1P3/8/4K3 b - - 0 1", "c6", "d4",
     EMPTY, 0},
    // Of two equal attackers the lower square takes first: only then is the
    // guard behind it uncovered (so the verdict is not colour-symmetric).
    {"lower of two queens takes first, uncovering a rook", "Rq3q2/2P5/8/8/8/8/8/k3K3 w - - 0 1",
     "c7", "c8", QUEEN, 1},
    {"the rook behind the higher queen stays hidden", "1q3q1R/2P5/8/8/8/8/8/k3K3 w - - 0 1", "c7",
     "c8", QUEEN, 0},
    {"black pawn push into a white pawn's capture", "4k3/8/3p4/8/4P3/8/8/4K3 b - - 0 1", "d6", "d5",
     EMPTY, 0},
    {"the same push supported by a pawn", "4k3/8/2pp4/8/4P3/8/8/4K3 b - - 0 1", "d6", "d5", EMPTY, 1},
    {"black queen to a square a white pawn takes", "4k3/8/3q4/8/4P3/8/8/4K3 b - - 0 1", "d6", "d5",
     EMPTY, 0},
};

class Exchange : public ::testing::Test {
 protected:
  void TearDown() override { NewGame(); }
};

TEST_F(Exchange, VerdictsOfTheRules) {
  for (const ExchangeCase &c : ExchangeCases) {
    SCOPED_TRACE(c.name);
    LoadFen(c.fen);
    int from = Sq(c.from), to = Sq(c.to);
    EXPECT_EQ(CaptureIsSafe(to, from, Board[from], Board[to], c.promotion), c.safe);
  }
}

TEST_F(Exchange, TestChangesNothing) {
  LoadFen("3rk3/8/8/3p4/3R4/8/8/3QK3 w - - 0 1");
  uint64_t key = PositionKey;
  uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  CaptureIsSafe(Sq("d5"), Sq("d4"), ROOK, PAWN, EMPTY);
  HasThreat(0);
  EXPECT_EQ(PositionKey, key);
  EXPECT_EQ(Occupied[WHITE] | Occupied[BLACK], occupied);
  EXPECT_EQ(SideToMove, WHITE);
}

struct ThreatCase {
  const char *name;
  const char *fen;
  int margin;
  int threat;
};

const ThreatCase ThreatCases[] = {
    {"nothing wins above 1050", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", 1051, 0},
    {"pawn attacks a queen", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", 700, 1},
    {"a hanging pawn is no threat at 150", "4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", 150, 0},
    {"a hanging pawn is one at 50", "4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", 50, 1},
    {"a defended pawn is none at 50", "4k3/8/4p3/3p4/8/8/8/3RK3 w - - 0 1", 50, 0},
    {"pawn attacks a knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 0, 1},
    {"pawn against knight gains too little at 250", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 250, 0},
    {"king attacks a defended knight", "4k3/8/8/8/3p4/4n3/4K3/8 w - - 0 1", 0, 1},
    {"queen takes a hanging rook", "4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1", 100, 1},
    {"queen against a pawn-defended rook", "4k3/8/4p3/3r4/8/8/8/3QK3 w - - 0 1", 100, 0},
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
    {"black knight forks", "4k3/8/8/8/8/1n6/8/R2QK3 b - - 0 1", 0, 1},
};

TEST_F(Exchange, ThreatsOfTheSideToMove) {
  for (const ThreatCase &c : ThreatCases) {
    SCOPED_TRACE(c.name);
    LoadFen(c.fen);
    EXPECT_EQ(HasThreat(c.margin), c.threat);
  }
}

// ---- brute force ----
//
// A textbook exchange on one square: the capturing sides alternate, each
// takes with its least valuable attacker (pawn, knight, bishop, rook, queen,
// king; lowest square first), may stop whenever continuing is worse, and a
// king only takes when the other side has no attacker left. Attackers are
// found by walking the board, with the men that already captured lifted off.
//
// It is comparable with CaptureIsSafe for moves of pieces other than the
// king, promotions only to a queen, and no en passant: king moves,
// under-promotions and en passant follow their own rules there.

const int ExchangeUnits[8] = {0, 200, 3, 1, 0, 5, 3, 9};
const int CaptureOrder[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Whether the man on square attacks target when the squares in `gone` are empty.
bool Attacks(int square, int target, uint64_t occupied) {
  int code = Board[square];
  int colour = (Occupied[WHITE] >> square) & 1 ? WHITE : BLACK;
  int df = FileOf(target) - FileOf(square), dr = RankOf(target) - RankOf(square);
  int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
  switch (code) {
  case PAWN: return adf == 1 && dr == (colour == WHITE ? 1 : -1);
  case KNIGHT: return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
  case KING: return adf <= 1 && adr <= 1 && (adf | adr) != 0;
  default: break;
  }
  bool straight = (df == 0) != (dr == 0);
  bool diagonal = adf == adr && adf != 0;
  if (!((straight && (code == ROOK || code == QUEEN)) ||
        (diagonal && (code == BISHOP || code == QUEEN))))
    return false;
  int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  int f = FileOf(square) + sf, r = RankOf(square) + sr;
  while (OnBoard(f, r) && f + 8 * r != target) {
    if ((occupied >> (f + 8 * r)) & 1) return false;
    f += sf;
    r += sr;
  }
  return true;
}

// The colour's cheapest attacker of target among the men still standing, or -1.
int CheapestAttacker(int colour, int target, uint64_t occupied) {
  for (int kind : CaptureOrder) {
    for (int s = 0; s < 64; s++) {
      if (!((occupied >> s) & 1) || s == target) continue;
      if (Board[s] != kind || !((Occupied[colour] >> s) & 1)) continue;
      if (Attacks(s, target, occupied)) return s;
    }
  }
  return -1;
}

// Best outcome, in units, for the side that is to capture on target now,
// when the man standing there is worth `standing`; it may also stop (0).
int ExchangeValue(int colour, int target, uint64_t occupied, int standing) {
  int square = CheapestAttacker(colour, target, occupied);
  if (square < 0) return 0;
  if (Board[square] == KING) return CheapestAttacker(colour ^ 1, target, occupied) >= 0 ? 0 : standing;
  uint64_t after = occupied & ~(uint64_t(1) << square);
  int value = standing - ExchangeValue(colour ^ 1, target, after, ExchangeUnits[Board[square]]);
  return value > 0 ? value : 0;
}

// Outcome of the move for the mover, who must make it.
int BruteForceExchange(int from, int to, int promotion) {
  int gain = ExchangeUnits[Board[to]];
  int standing = ExchangeUnits[Board[from]];
  if (promotion == QUEEN) {
    gain += 8;
    standing = 9;
  }
  uint64_t occupied = (Occupied[WHITE] | Occupied[BLACK]) & ~(uint64_t(1) << from);
  return gain - ExchangeValue(SideToMove ^ 1, to, occupied, standing);
}

// Random placements: both kings and up to 14 other men, pawns off the back
// ranks; answers false when the side not to move is in check.
bool RandomPosition(uint64_t &seed) {
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return int((seed >> 33) % uint64_t(n));
  };
  ClearBoard();
  GameLength = 0;
  CastlingFlags = 0;
  SideToMove = next(2);
  uint64_t used = 0;
  auto place = [&](int colour, int code) {
    for (;;) {
      int s = next(64);
      if ((used >> s) & 1) continue;
      if (code == PAWN && (RankOf(s) == 0 || RankOf(s) == 7)) continue;
      used |= uint64_t(1) << s;
      PutPiece(s, colour, code);
      return;
    }
  };
  place(WHITE, KING);
  place(BLACK, KING);
  const int kinds[] = {PAWN, PAWN, PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  int men = 2 + next(13);
  for (int i = 0; i < men; i++) place(next(2), kinds[next(7)]);
  const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
  for (int s = 0; s < 64; s++) {
    if (((Occupied[SideToMove] >> s) & 1) && Attacks(s, KingSquare[SideToMove ^ 1], occupied))
      return false;
  }
  return true;
}

TEST_F(Exchange, AgreesWithBruteForceOnRandomPositions) {
  uint64_t seed = 20240611;
  int compared = 0, safe = 0;
  for (int position = 0; position < 5000; position++) {
    if (!RandomPosition(seed)) continue;
    const int own = SideToMove;
    const uint64_t occupied = Occupied[WHITE] | Occupied[BLACK];
    for (int from = 0; from < 64; from++) {
      if (!((Occupied[own] >> from) & 1) || Board[from] == KING) continue;
      for (int to = 0; to < 64; to++) {
        if (to == from || ((Occupied[own] >> to) & 1) || Board[to] == KING) continue;
        int promotion = EMPTY;
        if (Board[from] == PAWN) {
          bool push = FileOf(to) == FileOf(from) && to - from == (own == WHITE ? 8 : -8) &&
                      Board[to] == EMPTY;
          bool capture = Board[to] != EMPTY && Attacks(from, to, occupied);
          if (!push && !capture) continue;
          if (RankOf(to) == 0 || RankOf(to) == 7) promotion = QUEEN;
        } else if (!Attacks(from, to, occupied)) {
          continue;
        }
        int expected = BruteForceExchange(from, to, promotion) >= 0;
        int verdict = CaptureIsSafe(to, from, Board[from], Board[to], promotion);
        compared++;
        safe += verdict;
        if (verdict != expected) {
          BuildFen(0);
          char text[6];
          Move m = MakeMove(from, to, Board[from], Board[to], promotion);
          ADD_FAILURE() << FenText << " move " << MoveToText(text, m) << ": verdict " << verdict
                        << ", exchange " << BruteForceExchange(from, to, promotion);
          return;
        }
      }
    }
  }
  // Both verdicts occur often enough for the comparison to mean something.
  EXPECT_GT(compared, 40000);
  EXPECT_GT(safe, compared / 5);
  EXPECT_LT(safe, compared - compared / 5);
}

} // namespace
