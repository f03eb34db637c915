// Attack and check tests: hand-picked edge cases, and agreement with naive
// board walks and with making the move over whole move trees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "tests/board_tree_walk.h"

namespace {

// Square index is file plus eight times rank, so a1 is 0, h1 is 7 and e4 is 4 + 8 * 3 = 28. The
// two characters are not checked.
int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Builds a bitboard with bit Sq(n) set for each name. A name given twice sets the same bit once.
uint64_t Squares(std::initializer_list<const char *> names) {
  uint64_t set = 0;
  for (const char *n : names) set |= uint64_t(1) << Sq(n);
  return set;
}

// Piece and captured man are read from Board at call time, so the position must be loaded first.
// For en passant the target square is empty, so the captured field comes out EMPTY.
Move Mv(const char *from, const char *to, int promotion = EMPTY) {
  const int f = Sq(from), t = Sq(to);
  return MakeMove(f, t, Board[f], Board[t], promotion);
}

// Returns the bit of the black occupancy set. Any square outside that set reads 0, empty squares
// included, so callers test Board first.
int ColourOn(int s) { return int((Occupied[BLACK] >> s) & 1); }

int Sign(int x) { return (x > 0) - (x < 0); }

// Whether a man of the given colour and kind on p attacks s, by walking the board.
bool NaiveAttacks(int p, int colour, int piece, int s) {
  // File and rank offsets from p to s. For example p = a1 and s = c3 give df = 2 and dr = 2.
  const int df = (s & 7) - (p & 7), dr = (s >> 3) - (p >> 3);
  if (p == s) return false;
  switch (piece) {
    // A pawn attacks one file aside and one rank forward, forward being up for white and down for
    // black.
    case PAWN: return std::abs(df) == 1 && dr == (colour == WHITE ? 1 : -1);
    // The product is ±2 only for (1, 2) and (2, 1) shapes. Any zero offset gives 0.
    case KNIGHT: return std::abs(df * dr) == 2;
    case KING: return std::abs(df) <= 1 && std::abs(dr) <= 1;
    default: break;
  }
  const bool straight = df == 0 || dr == 0;
  const bool diagonal = std::abs(df) == std::abs(dr);
  if (!(straight && (piece == ROOK || piece == QUEEN)) &&
      !(diagonal && (piece == BISHOP || piece == QUEEN)))
    return false;
  // Offsets here lie on a rank, file or diagonal, so stepping by the signs never wraps. For a1 to
  // c3 the step is 1 + 8 = 9.
  const int step = Sign(df) + 8 * Sign(dr);
  // Only the squares strictly between p and s must be empty. Whatever stands on s does not matter.
  for (int q = p + step; q != s; q += step)
    if (Board[q] != EMPTY) return false;
  return true;
}

// Every occupied square of the colour is tried. A man never attacks its own square because
// NaiveAttacks rejects p == s.
bool NaiveIsAttacked(int colour, int s) {
  for (int p = 0; p < 64; p++)
    if (Board[p] != EMPTY && ColourOn(p) == colour && NaiveAttacks(p, colour, Board[p], s))
      return true;
  return false;
}

// The own man on s alone shields the own king from an enemy slider of that line.
bool NaiveIsPinned(int s) {
  // Pins are judged against the king of the side to move only.
  const int side = SideToMove, k = KingSquare[side];
  const int df = (s & 7) - (k & 7), dr = (s >> 3) - (k >> 3);
  // s must lie on a rank, file or diagonal through the king.
  if (s == k || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr))) return false;
  const int step = Sign(df) + 8 * Sign(dr);
  // Nothing may stand between the king and s.
  for (int q = k + step; q != s; q += step)
    if (Board[q] != EMPTY) return false;
  // Walks on past s, away from the king, by file and rank so that leaving the board ends the ray
  // without wrapping.
  int f = s & 7, r = s >> 3;
  while (true) {
    f += Sign(df);
    r += Sign(dr);
    if (f < 0 || f > 7 || r < 0 || r > 7) return false;
    const int q = 8 * r + f;
    if (Board[q] == EMPTY) continue;
    // The first man beyond s decides. One of the mover's own men means no pin. An enemy pins only
    // if it is a queen or the slider kind that moves along this line.
    if (ColourOn(q) == side) return false;
    const bool straight = df == 0 || dr == 0;
    return Board[q] == QUEEN || Board[q] == (straight ? ROOK : BISHOP);
  }
}

// Make the move and look at the enemy king (and, on request, the own king).
bool BruteGivesCheck(Move m, bool *legal = nullptr) {
  // The side is saved before make_move, because the colour to move changes with the move.
  const int side = SideToMove;
  make_move(m, 1);
  // Check means the mover attacks the other king once the move is on the board.
  const bool check = IsAttacked(side, KingSquare[side ^ 1]);
  // The move is legal when the opponent does not attack the mover's king afterwards.
  if (legal) *legal = !IsAttacked(side ^ 1, KingSquare[side]);
  // Undoes the move so the caller's position, key and history are as before.
  unmake_move();
  return check;
}

TEST(BoardAttacks, RayAttacksEdgeCases) {
  LoadFen("k7/8/8/8/8/8/8/7K w - - 0 1");
  // The expected sets show the ray runs against the sign of the step: 8 gives the squares below
  // e4, and -9 gives those up and to the right.
  EXPECT_EQ(RayAttacks(Sq("e4"), 8), Squares({"e3", "e2", "e1"}));
  EXPECT_EQ(RayAttacks(Sq("e4"), -9), Squares({"f5", "g6", "h7"}));
  // Steps that are none of the eight directions, 0 and 16 among them, give an empty set.
  for (int step : {0, 2, -2, 3, 6, 10, -10, 16})
    EXPECT_EQ(RayAttacks(Sq("e4"), step), 0u) << step;
  // From an edge square towards that edge.
  EXPECT_EQ(RayAttacks(Sq("a4"), 1), 0u);
  EXPECT_EQ(RayAttacks(Sq("h4"), -1), 0u);
  EXPECT_EQ(RayAttacks(Sq("e1"), 8), 0u);
  EXPECT_EQ(RayAttacks(Sq("e8"), -8), 0u);
  EXPECT_EQ(RayAttacks(Sq("a1"), 9), 0u);
  // The next square occupied: exactly that square.
  LoadFen("k7/8/8/4p3/4R3/8/8/7K w - - 0 1");
  // The ray up from e4 includes the pawn on e5 and stops there.
  EXPECT_EQ(RayAttacks(Sq("e4"), -8), Squares({"e5"}));
  // The far end stops at the first man, a king included.
  EXPECT_EQ(RayAttacks(Sq("b7"), -7), Squares({"a8"}));
}

TEST(BoardAttacks, PieceAttacks) {
  LoadFen("k7/8/8/8/8/8/8/7K w - - 0 1");
  const int e4 = Sq("e4");
  // An empty square's code gives no attacks, whatever the colour.
  EXPECT_EQ(PieceAttacks(e4, WHITE, EMPTY), 0u);
  EXPECT_EQ(PieceAttacks(e4, BLACK, 4), 0u);
  // Pawn attacks depend on colour. Knight attacks do not, as the next line checks.
  EXPECT_EQ(PieceAttacks(e4, WHITE, PAWN), Squares({"d5", "f5"}));
  EXPECT_EQ(PieceAttacks(e4, BLACK, PAWN), Squares({"d3", "f3"}));
  EXPECT_EQ(PieceAttacks(e4, WHITE, KNIGHT), PieceAttacks(e4, BLACK, KNIGHT));
  EXPECT_EQ(PieceAttacks(Sq("a1"), WHITE, KNIGHT), Squares({"b3", "c2"}));
  EXPECT_EQ(PieceAttacks(Sq("h8"), BLACK, KING), Squares({"g8", "g7", "h7"}));
  // Only some squares are masked out and compared. On an empty board the ray still reaches both
  // edges, a8 and h7.
  EXPECT_EQ(PieceAttacks(Sq("a7"), WHITE, ROOK) & Squares({"a8", "b7", "h7"}),
            Squares({"a8", "b7", "h7"}));
  EXPECT_EQ(PieceAttacks(Sq("c6"), WHITE, BISHOP) & Squares({"a8", "b7"}), Squares({"a8", "b7"}));
  // Queen attacks are the union of rook and bishop attacks from the same square.
  EXPECT_EQ(PieceAttacks(e4, WHITE, QUEEN),
            PieceAttacks(e4, WHITE, ROOK) | PieceAttacks(e4, WHITE, BISHOP));
}

// IsAttacked(WHITE, s) asks whether white attacks s. The white king covers every neighbour, so the
// answer is 1 whether an own man, an enemy man or nothing stands there.
TEST(BoardAttacks, EverySquareNextToTheKingIsAttackedWhateverStandsThere) {
  for (const char *fen : {"4k3/8/8/8/8/8/3PPP2/3QKB2 w - - 0 1",
                          "4k3/8/8/8/8/8/3ppp2/3nKb2 w - - 0 1", "k7/8/8/8/8/8/8/7K w - - 0 1"}) {
    LoadFen(fen);
    uint64_t around = KingAttacks[KingSquare[WHITE]];
    while (around) EXPECT_EQ(IsAttacked(WHITE, PopLowestBit(around)), 1) << fen;
  }
}

struct PinCase {
  const char *fen;
  const char *square;
  // Expected IsPinned result, 0 or 1.
  int pinned;
};

TEST(BoardAttacks, IsPinnedCases) {
  const PinCase cases[] = {
      {"4q2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", 1},   // file, queen
      {"4b2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", 0},   // a bishop does not pin on a file
      {"7k/8/8/8/8/8/8/r1N1K3 w - - 0 1", "c1", 1},    // rank, rook
      {"7k/8/8/8/8/8/8/b1N1K3 w - - 0 1", "c1", 0},    // a bishop on a rank pins nothing
      {"4r2k/8/4p3/8/8/8/4N3/4K3 w - - 0 1", "e2", 0}, // second man before the slider
      {"4r2k/8/8/8/8/4P3/4N3/4K3 w - - 0 1", "e2", 0}, // second man before the king
      {"7k/8/8/8/8/8/3N4/4K3 w - - 0 1", "f3", 0},     // no line: empty square too
      {"7k/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "d2", 1},   // diagonal, bishop
      {"7k/8/8/8/1r6/8/3N4/4K3 w - - 0 1", "d2", 0},   // a rook does not pin on a diagonal
      {"7k/8/8/8/8/8/3N4/4K3 w - - 0 1", "c3", 0},     // line but no slider
      {"4K3/4n3/8/8/8/8/8/4R2k b - - 0 1", "e7", 0},   // own slider behind: no pin
      {"4k3/4n3/8/8/8/8/8/4R2K b - - 0 1", "e7", 1},   // black piece pinned
  };
  for (const PinCase &c : cases) {
    LoadFen(c.fen);
    // IsPinned is judged for the side to move, as the last two cases with black to move show.
    EXPECT_EQ(IsPinned(Sq(c.square)), c.pinned) << c.fen << " " << c.square;
  }
}

TEST(BoardAttacks, AddSliderBehind) {
  LoadFen("r3k3/8/8/R7/8/8/8/4K3 w - - 0 1");
  const uint64_t seed = Squares({"c3"});
  // Behind the white rook on a5 in the -8 direction stands the black rook on a8, which is added to
  // the seed. Toward a1 there is no slider, so the seed comes back unchanged.
  EXPECT_EQ(AddSliderBehind(seed, Sq("a5"), -8), seed | Squares({"a8"}));
  EXPECT_EQ(AddSliderBehind(seed, Sq("a5"), 8), seed);
  for (int step : {0, 2, -3, 5, -6})  // steps without a direction add nothing
    EXPECT_EQ(AddSliderBehind(seed, Sq("a5"), step), seed) << step;
  LoadFen("b3k3/8/8/R7/8/8/8/4K3 w - - 0 1");  // a bishop does not slide on a file
  // With a bishop on a8 instead, nothing is added, because a bishop does not move along a file.
  EXPECT_EQ(AddSliderBehind(seed, Sq("a5"), -8), seed);
}

struct CheckCase {
  const char *name;
  const char *fen;
  const char *from, *to;
  int promotion;
  // Expected GivesCheck result. BruteGivesCheck must agree, which checks the case itself.
  int check;
};

TEST(BoardAttacks, GivesCheckCases) {
  const CheckCase cases[] = {
      {"castle_through_vacated_e1_c1", "8/8/8/8/8/8/8/2k1K2R w K - 0 1", "e1", "g1", EMPTY, 1},
      {"castle_through_vacated_e1_b1", "8/8/8/8/8/8/8/1k2K2R w K - 0 1", "e1", "g1", EMPTY, 1},
      {"castle_rank_blocked", "8/8/8/8/8/8/8/1kN1K2R w K - 0 1", "e1", "g1", EMPTY, 0},
      {"castle_rook_on_f_file", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", EMPTY, 1},
      {"castle_f_file_blocked", "5k2/5p2/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", EMPTY, 0},
      {"castle_long_rook_on_d_file", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1", "c1", EMPTY, 1},
      {"castle_long_through_e1", "8/8/8/8/8/8/8/R3K1k1 w Q - 0 1", "e1", "c1", EMPTY, 1},
      {"black_castles_check", "r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "e8", "c8", EMPTY, 1},
      {"promote_queen_down_file", "8/4P3/8/8/8/8/4k3/K7 w - - 0 1", "e7", "e8", QUEEN, 1},
      {"promote_rook_down_file", "8/4P3/8/8/8/8/4k3/K7 w - - 0 1", "e7", "e8", ROOK, 1},
      {"promote_knight_no_file", "8/4P3/8/8/8/8/4k3/K7 w - - 0 1", "e7", "e8", KNIGHT, 0},
      {"promote_bishop_no_file", "8/4P3/8/8/8/8/4k3/K7 w - - 0 1", "e7", "e8", BISHOP, 0},
      {"promote_knight_direct", "8/4P3/5k2/8/8/8/8/K7 w - - 0 1", "e7", "e8", KNIGHT, 1},
      {"capture_promote_diagonal", "3r4/4P3/8/8/7k/8/8/K7 w - - 0 1", "e7", "d8", QUEEN, 1},
      {"capture_promote_bishop", "3r4/4P3/8/8/7k/8/8/K7 w - - 0 1", "e7", "d8", BISHOP, 1},
      {"capture_promote_rook", "3r4/4P3/8/8/7k/8/8/K7 w - - 0 1", "e7", "d8", ROOK, 0},
      {"pawn_push_discovers", "8/1B6/8/3P4/8/8/6k1/K7 w - - 0 1", "d5", "d6", EMPTY, 1},
      {"en_passant_opens_rank", "8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", "e5", "d6", EMPTY, 1},
      {"en_passant_rank_blocked", "8/8/8/R1NpP2k/8/8/8/4K3 w - d6 0 1", "e5", "d6", EMPTY, 0},
      {"en_passant_direct", "8/8/2k5/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", EMPTY, 0},
      {"en_passant_pawn_checks", "8/3k4/8/4pP2/8/8/8/4K3 w - e6 0 1", "f5", "e6", EMPTY, 1},
      {"en_passant_diagonal_opens", "6k1/8/8/3pP3/8/1B6/8/4K3 w - d6 0 1", "e5", "d6", EMPTY, 1},
      {"rook_stays_on_file", "4k3/4p3/8/8/4R3/8/4Q3/4K3 w - - 0 1", "e4", "e5", EMPTY, 0},
      {"rook_leaves_file", "4k3/8/8/8/4R3/8/4Q3/K7 w - - 0 1", "e4", "a4", EMPTY, 1},
      {"king_uncovers_bishop", "7k/8/8/8/8/8/1K6/B7 w - - 0 1", "b2", "b3", EMPTY, 1},
      {"king_stays_on_diagonal", "7k/8/8/8/8/8/1K6/B7 w - - 0 1", "b2", "c3", EMPTY, 0},
      {"knight_uncovers_rook", "3k4/8/8/3N4/8/8/8/K2R4 w - - 0 1", "d5", "f6", EMPTY, 1},
      {"knight_no_check", "3k4/8/8/8/3N4/8/8/K7 w - - 0 1", "d4", "b3", EMPTY, 0},
      {"knight_direct", "3k4/8/8/8/3N4/8/8/K7 w - - 0 1", "d4", "c6", EMPTY, 1},
      {"pawn_push_checks", "8/8/3k4/8/4P3/8/8/K7 w - - 0 1", "e4", "e5", EMPTY, 1},
  };
  for (const CheckCase &c : cases) {
    LoadFen(c.fen);
    const Move m = Mv(c.from, c.to, c.promotion);
    // Snapshot of key, game length and list top, so the checks below prove GivesCheck leaves the
    // position untouched.
    const uint64_t key = PositionKey;
    const int length = GameLength, top = MoveListTop;
    EXPECT_EQ(GivesCheck(m), c.check) << c.name;
    EXPECT_EQ(BruteGivesCheck(m), c.check != 0) << c.name << " (the case itself is wrong)";
    EXPECT_EQ(PositionKey, key) << c.name;
    EXPECT_EQ(GameLength, length) << c.name;
    // The expected side to move is read from the FEN field after the first space.
    EXPECT_EQ(SideToMove, c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? WHITE : BLACK);
    EXPECT_EQ(MoveListTop, top);
  }
}

struct TreeCase {
  const char *fen;
  int depth;
};

// GivesCheck equals making the move, for every pseudo-legal move at every node.
TEST(BoardAttacks, GivesCheckAgreesWithMakingTheMove) {
  const TreeCase trees[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 3},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 3},
      {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 3},
      {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 4},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 2},
      {"8/8/8/2k5/2pP4/8/B7/4K3 b - d3 0 1", 3},
  };
  // Counts the moves compared, so the bound at the end proves the trees were really walked.
  long checked = 0;
  for (const TreeCase &t : trees) {
    LoadFen(t.fen);
    WalkTree(t.depth, [&] {
      for (Move m : PseudoLegalMoves()) {
        // Moves that leave the own king attacked (a king beside the other king
        // among them) are searched only to be refuted: their answer is free.
        if (MoveCaptured(m) == KING) continue;
        bool legal = false;
        const bool check = BruteGivesCheck(m, &legal);
        // Only moves that leave the mover's own king safe are compared.
        if (!legal) continue;
        const uint64_t key = PositionKey;
        const int given = GivesCheck(m);
        checked++;
        // A mismatch, or a GivesCheck call that changed the key, is reported with the move and the
        // FEN of the node.
        if (given != int(check) || PositionKey != key) {
          char text[8];
          BuildFen(0);
          ADD_FAILURE() << "GivesCheck " << MoveToText(text, m) << " = " << given << " in "
                        << FenText;
          return false;
        }
      }
      return true;
    });
  }
  // Lower bound on moves compared, so shrunken trees or a callback that stops early would fail
  // here.
  EXPECT_GT(checked, 100000);
}

// IsAttacked and IsPinned equal naive board walks at every node.
TEST(BoardAttacks, IsAttackedAndIsPinnedAgreeWithBoardWalks) {
  const TreeCase trees[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 3},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
      {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 2},
  };
  for (const TreeCase &t : trees) {
    LoadFen(t.fen);
    WalkTree(t.depth, [&] {
      // Both colours are compared on all 64 squares at each node.
      for (int s = 0; s < 64; s++) {
        for (int c = 0; c < 2; c++) {
          if (IsAttacked(c, s) != int(NaiveIsAttacked(c, s))) {
            BuildFen(0);
            ADD_FAILURE() << "IsAttacked(" << c << ", " << s << ") in " << FenText;
            return false;
          }
        }
        // IsPinned is compared only on squares holding a man of the side to move.
        if (((Occupied[SideToMove] >> s) & 1) && IsPinned(s) != int(NaiveIsPinned(s))) {
          BuildFen(0);
          ADD_FAILURE() << "IsPinned(" << s << ") in " << FenText;
          return false;
        }
      }
      return true;
    });
  }
}

}  // namespace
