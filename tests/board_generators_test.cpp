// Capture, promotion and quiet generators: the order of the lists and their
// scores, which settle ties in the search, and the killer playability test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tests/board_tree_walk.h"

namespace {

// Maps a square name to its index as file + 8 * rank, so a1 is 0, h1 is 7 and e4 is 4 + 8 * 3 =
// 28; it does no checking and expects a lowercase file letter followed by a rank digit.
int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Takes the moving and captured men from the global Board, so it must be called after the position
// is loaded and before the board changes; a capture is encoded just by the destination being
// occupied.
Move Mv(const char *from, const char *to, int promotion = EMPTY) {
  const int f = Sq(from), t = Sq(to);
  return MakeMove(f, t, Board[f], Board[t], promotion);
}

// A copy of one MoveList slot, taken so that it survives after MoveListTop is put back.
struct Entry {
  std::string text;
  Move move;
  int score;
};

// Runs a generator and returns what it appended; leaves MoveListTop as it was.
template <class Generate>
std::vector<Entry> Appended(Generate &&generate) {
  // Everything the generator pushes above base is copied out, then the top is restored, so
  // repeated calls start from the same base and do not disturb any entries below it, such as those
  // of an outer tree walk.
  const int base = MoveListTop;
  generate();
  std::vector<Entry> entries;
  char text[8];
  for (int i = base; i < MoveListTop; i++)
    entries.push_back({MoveToText(text, MoveList[i].move), MoveList[i].move, MoveList[i].score});
  MoveListTop = base;
  return entries;
}

// Keeps only the move texts, so a comparison checks the order of the moves but not their scores.
std::vector<std::string> Texts(const std::vector<Entry> &entries) {
  std::vector<std::string> texts;
  for (const Entry &e : entries) texts.push_back(e.text);
  return texts;
}

// Splits on single spaces, and the j > i check drops empty pieces: for "a  b" it keeps "a", skips
// the empty piece between the two spaces and then keeps "b".
std::vector<std::string> Split(const std::string &words) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < words.size()) {
    size_t j = words.find(' ', i);
    if (j == std::string::npos) j = words.size();
    if (j > i) out.push_back(words.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// Every test starts from the same global state: no history, counter moves or move statistics, and
// an empty list. HashAge 3 is the current generation that the capture statistics stamps are
// compared against.
class Generators : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearHistory();
    std::memset(CounterMoves, 0, sizeof CounterMoves);
    ClearMoveStats();
    HashAge = 3;
    MoveListTop = 0;
  }
};

// ---- quiet moves ----

TEST_F(Generators, InitialPositionQuietOrder) {
  // The argument selects the history table. The expected lists put knights first, then pawns with
  // each single step followed by its double step; White's pawns go from the lowest square up and
  // Black's from h7 down to a7.
  NewGame();
  EXPECT_EQ(Texts(Appended([] { GenerateQuietMoves(1); })),
            Split("b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 "
                  "f2f3 f2f4 g2g3 g2g4 h2h3 h2h4"));
  LoadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateQuietMoves(1); })),
            Split("b8a6 b8c6 g8f6 g8h6 h7h6 h7h5 g7g6 g7g5 f7f6 f7f5 e7e6 e7e5 d7d6 d7d5 "
                  "c7c6 c7c5 b7b6 b7b5 a7a6 a7a5"));
}

// Only the king-side right is given, so e1g1 is the only castling move; d1 holds the queen, so the
// king's list has no e1d1.
TEST_F(Generators, QuietKindsInOrder) {
  // Castling, knights, bishops, pawns, rooks, queens, the king; each kind by
  // square, each man's destinations ascending.
  LoadFen("4k3/8/8/8/8/2N5/6P1/R2QK2R w K - 0 1");
  const std::vector<std::string> moves = Texts(Appended([] { GenerateQuietMoves(0); }));
  auto at = [&](const char *text) {
    for (size_t i = 0; i < moves.size(); i++)
      if (moves[i] == text) return int(i);
    return -1;
  };
  ASSERT_EQ(moves.front(), "e1g1");
  const std::vector<std::string> knight = Split("c3b1 c3a2 c3e2 c3a4 c3e4 c3b5 c3d5");
  // The seven knight destinations come in ascending square order: b1 (1), a2 (8), e2 (12), a4
  // (24), e4 (28), b5 (33), d5 (35).
  EXPECT_EQ(std::vector<std::string>(moves.begin() + 1, moves.begin() + 8), knight);
  EXPECT_EQ(at("g2g3"), 8);
  EXPECT_EQ(at("g2g4"), 9);  // the double step right after the single step
  // Index 10 is the castle, seven knight moves and two pawn moves later; b1 is a1's lowest
  // destination.
  EXPECT_EQ(at("a1b1"), 10);
  // Every move of the a1 rook comes before every move of the h1 rook, and every rook move comes
  // before the queen's.
  EXPECT_LT(at("a1a8"), at("h1f1"));
  EXPECT_LT(at("h1h8"), at("d1c1"));
  // f1 (5), d2 (11), e2 (12) and f2 (13) close the list in ascending order, and the castle does
  // not appear again among the king's moves.
  EXPECT_EQ(std::vector<std::string>(moves.end() - 4, moves.end()), Split("e1f1 e1d2 e1e2 e1f2"));
  EXPECT_EQ(at("e1g1"), 0);
}

struct CastlingCase {
  const char *fen;
  const char *move;
  bool generated;
};

// Each case is checked twice, against the generator and against AddValidMove, so the two must
// agree on every castling condition.
TEST_F(Generators, CastlingConditions) {
  const CastlingCase cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
      {"4k3/8/1b6/8/8/8/8/4K2R w K - 0 1", "e1g1", false},   // g1 attacked
      {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", false},    // g1 occupied
      {"5r1k/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},    // f1 attacked
      {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "e1g1", false},     // no right
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},    // only b1 attacked
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},    // d1 attacked
      {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", false},    // b1 occupied
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", true},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", true},
      {"r3k2r/8/8/8/8/8/8/2R1K3 b kq - 0 1", "e8c8", false}, // c8 attacked
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8", true},  // b8 attacked only
  };
  for (const CastlingCase &c : cases) {
    LoadFen(c.fen);
    const std::vector<std::string> moves = Texts(Appended([] { GenerateQuietMoves(1); }));
    bool found = false;
    for (const std::string &m : moves) found |= m == c.move;
    EXPECT_EQ(found, c.generated) << c.fen << " " << c.move;
    // The killer test accepts castling under the same conditions.
    const int top = MoveListTop;
    // c.move + 2 points at the second half of the text, for example "g1" in "e1g1", so Mv builds
    // the king's two-square move from the board.
    AddValidMove(Mv(c.move, c.move + 2));
    // An accepted move adds exactly one entry; a rejected one adds none.
    EXPECT_EQ(MoveListTop - top, c.generated ? 1 : 0) << c.fen << " " << c.move;
    MoveListTop = top;
  }
}

// A pawn on its seventh rank can only push to the last rank, which is a promotion, so the quiet
// list holds no move from a7 for White or from a2 for Black.
TEST_F(Generators, NoQuietMoveFromTheSeventhRank) {
  LoadFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  for (const std::string &m : Texts(Appended([] { GenerateQuietMoves(1); })))
    EXPECT_NE(m.substr(0, 2), "a7");
  LoadFen("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
  for (const std::string &m : Texts(Appended([] { GenerateQuietMoves(1); })))
    EXPECT_NE(m.substr(0, 2), "a2");
}

// The lookup is HistoryTable[table][HistoryClass[piece]][2 * (from + 64 * to) + side]. For a1 to
// a3 that is 2 * (0 + 64 * 16) = 2048, plus the side.
TEST_F(Generators, HistoryScoresByTableClassAndSide) {
  LoadFen("4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
  // These moves are built from explicit pieces, not from the board, so the queen and king words
  // show that the lookup uses the move's own piece even where the board disagrees.
  const Move rook = MakeMove(Sq("a1"), Sq("a3"), ROOK, EMPTY, EMPTY);
  const Move queen = MakeMove(Sq("a1"), Sq("a3"), QUEEN, EMPTY, EMPTY);
  const Move knight = MakeMove(Sq("g1"), Sq("f3"), KNIGHT, EMPTY, EMPTY);
  const Move king = MakeMove(Sq("g1"), Sq("f3"), KING, EMPTY, EMPTY);
  const int slot = 2 * (Sq("a1") + 64 * Sq("a3"));
  HistoryTable[0][HistoryClass[ROOK]][slot + WHITE] = 11;
  HistoryTable[1][HistoryClass[ROOK]][slot + WHITE] = 12;
  HistoryTable[1][HistoryClass[ROOK]][slot + BLACK] = 13;
  HistoryTable[1][HistoryClass[QUEEN]][slot + WHITE] = 14;
  HistoryTable[1][HistoryClass[KNIGHT]][2 * (Sq("g1") + 64 * Sq("f3")) + WHITE] = 15;
  EXPECT_EQ(HistoryScore(rook, 0), 11);
  EXPECT_EQ(HistoryScore(rook, 1), 12);
  EXPECT_EQ(HistoryScore(queen, 1), 14);
  EXPECT_EQ(HistoryScore(knight, 1), 15);
  EXPECT_EQ(HistoryScore(king, 1), 15);  // kings share the knights' class
  // The side comes from SideToMove, not from the move, so the same rook move now reads the BLACK
  // entry.
  SideToMove = BLACK;
  EXPECT_EQ(HistoryScore(rook, 1), 13);
  SideToMove = WHITE;
  // The generator scores from the table it is given, same moves, same order.
  const std::vector<Entry> t0 = Appended([] { GenerateQuietMoves(0); });
  const std::vector<Entry> t1 = Appended([] { GenerateQuietMoves(1); });
  // Both tables give the same moves in the same order; only the scores may differ.
  ASSERT_EQ(Texts(t0), Texts(t1));
  for (size_t i = 0; i < t0.size(); i++) {
    EXPECT_EQ(t0[i].score, HistoryScore(t0[i].move, 0));
    EXPECT_EQ(t1[i].score, HistoryScore(t1[i].move, 1));
  }
  // Only the number of root quiet moves is compared, not their order or their scores.
  EXPECT_EQ(Appended([] { GenerateRootQuietMoves(); }).size(), t1.size());
}

// ---- the killer test ----

struct KillerCase {
  const char *name;
  const char *fen;
  Move move;  // built from squares and pieces, not from the board
  bool accepted;
};

// Builds the word from its arguments alone, without looking at Board, so it can describe a move
// that the loaded position does not allow.
Move Word(const char *from, const char *to, int piece, int captured = EMPTY,
          int promotion = EMPTY) {
  return MakeMove(Sq(from), Sq(to), piece, captured, promotion);
}

TEST_F(Generators, AddValidMoveAcceptsOnlyQuietMovesOfThisPosition) {
  const KillerCase cases[] = {
      {"knight_move", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", Word("b1", "c3", KNIGHT), true},
      {"knight_now_bishop", "4k3/8/8/8/8/8/8/1B2K3 w - - 0 1", Word("b1", "c3", KNIGHT), false},
      {"knight_of_other_side", "4k3/8/8/8/8/8/8/1n2K3 w - - 0 1", Word("b1", "c3", KNIGHT), false},
      {"knight_wrong_shape", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", Word("b1", "b3", KNIGHT), false},
      {"double_step", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Word("e2", "e4", PAWN), true},
      {"double_step_jumps", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", Word("e2", "e4", PAWN), false},
      {"double_step_off_rank", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", Word("e3", "e5", PAWN), false},
      {"black_double_step", "4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", Word("e7", "e5", PAWN), true},
      {"pawn_backwards", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", Word("e4", "e3", PAWN), false},
      {"pawn_onto_man", "4k3/8/8/8/4n3/4P3/8/4K3 w - - 0 1", Word("e3", "e4", PAWN), false},
      {"pawn_to_last_rank", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", Word("a7", "a8", PAWN), false},
      {"promotion_word", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", Word("a7", "a8", PAWN, EMPTY, QUEEN),
       false},
      {"en_passant_shape", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Word("e5", "d6", PAWN), false},
      {"pawn_sideways_capture", "4k3/8/3n4/4P3/8/8/8/4K3 w - - 0 1", Word("e5", "d6", PAWN, KNIGHT),
       false},
      {"rook_clear_path", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", Word("a1", "a5", ROOK), true},
      {"rook_blocked_path", "4k3/8/8/8/8/N7/8/R3K3 w - - 0 1", Word("a1", "a5", ROOK), false},
      {"rook_onto_man", "4k3/8/8/n7/8/8/8/R3K3 w - - 0 1", Word("a1", "a5", ROOK), false},
      {"capture_word", "4k3/8/8/n7/8/8/8/R3K3 w - - 0 1", Word("a1", "a5", ROOK, KNIGHT), false},
      {"bishop_not_on_line", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", Word("c1", "c3", BISHOP), false},
      {"king_step", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Word("e1", "e2", KING), true},
      {"king_two_files", "4k3/8/8/8/8/8/8/3K4 w - - 0 1", Word("d1", "f1", KING), false},
      {"castle_after_rook_moved", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", Word("e1", "g1", KING), false},
      {"black_castle_for_white", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Word("e8", "g8", KING),
       false},
      {"empty_from", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Word("b1", "c3", KNIGHT), false},
      {"no_move", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, false},
      {"high_bits", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", Word("b1", "c3", KNIGHT) | (1 << 24), false},
      {"negative_word", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1",
       int32_t(0x80000000u) | Word("b1", "c3", KNIGHT), false},
  };
  for (const KillerCase &c : cases) {
    LoadFen(c.fen);
    // Slot 40 is first filled with a sentinel. An accepted move must overwrite only the move field
    // and raise the top to 41, while a rejected one must leave the top at 40.
    MoveListTop = 40;
    MoveList[40] = {12345, -777};
    AddValidMove(c.move);
    EXPECT_EQ(MoveListTop, c.accepted ? 41 : 40) << c.name;
    if (c.accepted) {
      EXPECT_EQ(MoveList[40].move, c.move) << c.name;
      EXPECT_EQ(MoveList[40].score, -777) << c.name;  // the score word is left alone
    }
  }
  // At the very end of the list nothing is written.
  LoadFen("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
  // With the list full, an otherwise valid knight move must neither be written nor raise the top.
  MoveListTop = MOVE_LIST_SIZE;
  AddValidMove(Word("b1", "c3", KNIGHT));
  EXPECT_EQ(MoveListTop, MOVE_LIST_SIZE);
  // The top is put back to zero so that later tests in the fixture do not start from a full list.
  MoveListTop = 0;
}

// Every quiet move the generator makes is accepted by the killer test, and no
// capture, promotion or en passant is, over whole trees.
TEST_F(Generators, AddValidMoveAgreesWithTheGenerator) {
  for (const char *fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"}) {
    LoadFen(fen);
    // At each position the walk reaches to depth 2, the lambda returns whether the accepted and
    // generated sets matched.
    WalkTree(2, [] {
      const std::vector<Entry> quiet = Appended([] { GenerateQuietMoves(1); });
      std::vector<Move> accepted;
      for (int square = 0; square < 64 * 64; square++) {
        // Every from-to pair with every piece: only the generated moves pass.
        const int from = square & 63, to = square >> 6;
        // The man on the board is used even when it belongs to the side not to move, and the
        // captured field is always EMPTY. Those moves, and any move onto an occupied square, must
        // therefore be rejected.
        const int piece = Board[from];
        if (piece == EMPTY) continue;
        const int top = MoveListTop;
        AddValidMove(MakeMove(from, to, piece, EMPTY, EMPTY));
        if (MoveListTop != top) accepted.push_back(MoveList[top].move);
        MoveListTop = top;
      }
      std::vector<Move> generated;
      for (const Entry &e : quiet) generated.push_back(e.move);
      // Both lists are sorted, so only the two sets are compared, and a move that appears twice on
      // one side only still breaks the equality.
      std::sort(accepted.begin(), accepted.end());
      std::sort(generated.begin(), generated.end());
      EXPECT_EQ(accepted, generated);
      return accepted == generated;
    });
  }
}

// ---- captures and promotions ----

TEST_F(Generators, EnPassantAfterADoubleStep) {
  // After e2-e4 with black pawns on d4 and f4.
  LoadFen("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1");
  // e3 is empty, so it is not in the target set, yet both en passant captures are produced. They
  // carry no captured man and get the same 100901 that ScoreCapture gives a move with an empty
  // captured field.
  const std::vector<Entry> list = Appended([] { GenerateCaptures(Occupied[WHITE]); });
  ASSERT_EQ(Texts(list), Split("d4e3 f4e3"));
  for (const Entry &e : list) {
    EXPECT_EQ(MoveCaptured(e.move), EMPTY);
    EXPECT_EQ(MovePiece(e.move), PAWN);
    EXPECT_EQ(e.score, 100901);
  }
  // Whatever the target set.
  EXPECT_EQ(Texts(Appended([] { GenerateCaptures(0); })), Split("d4e3 f4e3"));
  // White's en passant, from the left and from the right.
  LoadFen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateCaptures(Occupied[BLACK]); })), Split("c5d6 e5d6"));
  // A null move since: no en passant.
  LoadFen("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1");
  // A zero move appended as the last game-history entry stops the en passant capture, even though
  // the FEN names e3.
  GameHistory[GameLength].move = 0;
  GameLength++;
  EXPECT_TRUE(Appended([] { GenerateCaptures(Occupied[WHITE]); }).empty());
  // A single step: no en passant.
  LoadFen("4k3/8/8/8/3p1p2/4P3/8/4K3 w - - 0 1");
  // After the single step e3-e4, the black pawns on d4 and f4 capture only towards c3, e3 and g3,
  // which are all empty, and no en passant is offered.
  make_move(Mv("e3", "e4"), 1);
  EXPECT_TRUE(Appended([] { GenerateCaptures(Occupied[WHITE]); }).empty());
}

TEST_F(Generators, CaptureOrder) {
  // Pawns (White lowest square first), then knights, bishops, rooks, queens, king.
  LoadFen("4k3/8/4b3/R1nrn3/pP1Pp1B1/2N5/8/3QK3 w - - 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateCaptures(Occupied[BLACK]); })),
            Split("b4c5 d4c5 d4e5 c3a4 c3e4 c3d5 g4e6 a5a4 a5c5 d1a4"));
  // Black pawns highest square first; each pawn's targets lowest first.
  LoadFen("4k3/8/8/1p1p4/2N1N3/8/8/4K3 b - - 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateCaptures(Occupied[WHITE]); })),
            Split("d5c4 d5e4 b5c4"));
  // Capture-promotions: queen, knight, rook, bishop.
  LoadFen("4k2r/6P1/8/8/8/8/8/4K3 w - - 0 1");
  const std::vector<Entry> promotions = Appended([] { GenerateCaptures(Occupied[BLACK]); });
  EXPECT_EQ(Texts(promotions), Split("g7h8q g7h8n g7h8r g7h8b"));
  for (const Entry &e : promotions) EXPECT_EQ(MoveCaptured(e.move), ROOK);
  // A king among the targets is captured like any other man.
  LoadFen("4k3/8/8/8/8/8/8/4KR1r w - - 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateCaptures(Occupied[BLACK]); })), Split("f1h1"));
  // The rook on e7 attacks the black king on e8; since Occupied[BLACK] includes the king, e7e8 is
  // produced with KING as the captured man.
  LoadFen("4k3/4R3/8/8/8/8/8/4K3 w - - 0 1");
  const std::vector<Entry> kingCapture = Appended([] { GenerateCaptures(Occupied[BLACK]); });
  ASSERT_EQ(Texts(kingCapture), Split("e7e8"));
  EXPECT_EQ(MoveCaptured(kingCapture[0].move), KING);
}

TEST_F(Generators, PushPromotions) {
  LoadFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  // GeneratePromotions gives all four pieces, while the queen-only generator gives just the queen
  // here.
  EXPECT_EQ(Texts(Appended([] { GeneratePromotions(); })), Split("a7a8q a7a8r a7a8n a7a8b"));
  EXPECT_EQ(Texts(Appended([] { GenerateQueenPromotions(); })), Split("a7a8q"));
  // With the black king on b6 or c7, both a knight's move from a8, the queen generator also
  // produces a7a8n.
  for (const char *fen : {"8/P7/1k6/8/8/8/8/4K3 w - - 0 1", "8/P1k5/8/8/8/8/8/4K3 w - - 0 1"}) {
    LoadFen(fen);
    EXPECT_EQ(Texts(Appended([] { GenerateQueenPromotions(); })), Split("a7a8q a7a8n")) << fen;
  }
  // Highest square first for both colours; blocked pawns give nothing.
  LoadFen("n3k3/P5PP/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateQueenPromotions(); })), Split("h7h8q g7g8q"));
  // The white knight on h1 blocks the h2 pawn, and b2 comes before a2.
  LoadFen("4k3/8/8/8/8/8/pp5p/4K2N b - - 0 1");
  EXPECT_EQ(Texts(Appended([] { GenerateQueenPromotions(); })), Split("b2b1q a2a1q"));
}

struct ScoreCase {
  const char *name;
  const char *fen;
  const char *from, *to;
  int promotion;
  int score;
};

// The victim's value times ten, minus the mover's value, gives the base score (pawn 100, rook 500,
// queen 900). Safe captures add 100000 and safe queen promotions 108000, while under-promotions
// and losing captures subtract 128000. For example, the pawn taking the queen scores 9000 - 100 +
// 100000 = 108900.
TEST_F(Generators, CaptureScores) {
  const ScoreCase cases[] = {
      {"safe_pawn_takes_queen", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", EMPTY,
       10 * 900 - 100 + 100000},
      {"safe_queen_takes_pawn", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1", "d5", EMPTY,
       10 * 100 - 900 + 100000},
      {"en_passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", EMPTY, 100901},
      {"quiet_move", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1", "c3", EMPTY, 100901},
      {"safe_capture_promotion", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "d8", QUEEN,
       10 * 500 - 100 + 108000},
      {"safe_push_promotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", QUEEN, -100 + 108000},
      {"underpromotion_capture", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "d8", KNIGHT,
       10 * 500 - 100 - 128000},
      {"losing_capture", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5", EMPTY,
       10 * 100 - 500 - 128000},
  };
  for (const ScoreCase &c : cases) {
    LoadFen(c.fen);
    EXPECT_EQ(ScoreCapture(Mv(c.from, c.to, c.promotion)), c.score) << c.name;
  }
}

TEST_F(Generators, LosingCaptureScoresFollowTheStatistics) {
  LoadFen("4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1");
  const Move m = Mv("d1", "d5");
  const int base = 10 * 100 - 500;
  // The statistics are kept per slot, keyed by move and side. Each row below overwrites all three
  // fields, so only the final checks depend on the stale row coming last.
  const int slot = MoveStatSlot(m, WHITE);
  struct Stats {
    int tries, wins, stamp, score;
  } table[] = {
      {10, 10, 3, base + 50000},   // wins every time
      {9, 2, 3, base + 0},         // 512 / 9 = 56, >> 4 = 3
      {8, 8, 3, base - 128000},    // too few tries to trust
      {64, 16, 3, base + 10000},   // 4096 / 64 = 64, >> 4 = 4
      {20, 1, 3, base - 128000},   // 256 / 20 = 12, >> 4 = 0
      {33, 6, 3, base - 32000},    // 1536 / 33 = 46, >> 4 = 2
      {10, 10, 2, base - 128000},  // stale stamp: reset
  };
  for (const Stats &s : table) {
    CaptureStatTries[slot] = s.tries;
    CaptureStatWins[slot] = s.wins;
    CaptureStatStamp[slot] = s.stamp;
    EXPECT_EQ(ScoreCapture(m), s.score) << s.tries << "/" << s.wins << " stamp " << s.stamp;
  }
  // The stale slot was reset to the current generation.
  EXPECT_EQ(CaptureStatTries[slot], 0);
  EXPECT_EQ(CaptureStatWins[slot], 0);
  EXPECT_EQ(CaptureStatStamp[slot], 3);
  // An under-promotion ignores the statistics but refreshes the slot.
  LoadFen("3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1");
  const Move under = Mv("e7", "d8", ROOK);
  const int underSlot = MoveStatSlot(under, WHITE);
  CaptureStatTries[underSlot] = 10;
  CaptureStatWins[underSlot] = 10;
  // The slot holds ten wins out of ten tries with a current stamp, yet the under-promotion still
  // takes the -128000 offset.
  EXPECT_EQ(ScoreCapture(under), 10 * 500 - 100 - 128000);
  CaptureStatStamp[underSlot] = 1;
  EXPECT_EQ(ScoreCapture(under), 10 * 500 - 100 - 128000);
  EXPECT_EQ(CaptureStatStamp[underSlot], 3);
  EXPECT_EQ(CaptureStatTries[underSlot], 0);
}

TEST_F(Generators, EvasionScores) {
  // En passant: a capture score above zero, lifted above every quiet move.
  LoadFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  // 1 << 29 lifts the en passant capture, which has no captured man, above every history-scored
  // quiet move.
  EXPECT_EQ(ScoreMove(Mv("e5", "d6")), 100901 + (1 << 29));
  // A quiet knight move to a square a pawn guards.
  LoadFen("3k4/8/8/8/3p4/8/8/1N2K3 b - - 0 1");
  // After Black's king move d8-e8 it is White's turn, and e8 becomes the last move's destination
  // used to index CounterMoves below.
  make_move(Mv("d8", "e8"), 1);
  const Move knight = Mv("b1", "c3");
  // The black pawn on d4 guards c3, so the knight move scores minus the knight's 300 minus 100000.
  EXPECT_EQ(ScoreMove(knight), -300 - 100000);
  CounterMoves[Sq("e8")][KingSquare[WHITE]][WHITE] = knight;
  // When the move is the stored counter move, 10000 is added.
  EXPECT_EQ(ScoreMove(knight), -300 - 100000 + 10000);
  // A safe quiet move and a king move score their history (plus the bonus).
  const Move safe = Mv("b1", "a3");
  // The move's low twelve bits are used here where the earlier test wrote from + 64 * to.
  HistoryTable[1][HistoryClass[KNIGHT]][2 * (safe & 0xFFF) + WHITE] = 77;
  // b1-a3 is not guarded, so it scores just its table-1 history.
  EXPECT_EQ(ScoreMove(safe), 77);
  const Move king = Mv("e1", "d1");
  HistoryTable[1][HistoryClass[KING]][2 * (king & 0xFFF) + WHITE] = 55;
  EXPECT_EQ(ScoreMove(king), 55);
  CounterMoves[Sq("e8")][KingSquare[WHITE]][WHITE] = king;
  EXPECT_EQ(ScoreMove(king), 55 + 10000);
  // A losing capture keeps its negative score.
  LoadFen("4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1");
  // ScoreMove returns the same value as ScoreCapture gives this losing capture.
  EXPECT_EQ(ScoreMove(Mv("d1", "d5")), 10 * 100 - 500 - 128000);
}

// The safe-capture generator is the capture generator filtered by the
// exchange test, in the same order, at every node of several trees; and every
// generated capture's score is ScoreCapture's.
TEST_F(Generators, SafeCapturesAreTheFilteredCaptures) {
  for (const char *fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"}) {
    LoadFen(fen);
    WalkTree(2, [] {
      // Only the opponent's men are targets, and the lambdas read this set by reference.
      const uint64_t targets = Occupied[SideToMove ^ 1];
      const std::vector<Entry> all = Appended([&] { GenerateCaptures(targets); });
      const std::vector<Entry> safe = Appended([&] { GenerateSafeCaptures(targets); });
      std::vector<Entry> expected;
      for (const Entry &e : all) {
        // Each capture's score is also checked against ScoreCapture at every node.
        EXPECT_EQ(e.score, ScoreCapture(e.move)) << e.text;
        const Move m = e.move;
        // The exchange test takes its arguments in the order destination, origin, piece, captured
        // man, promotion.
        if (CaptureIsSafe(MoveTo(m), MoveFrom(m), MovePiece(m), MoveCaptured(m), MovePromotion(m)))
          expected.push_back(e);
      }
      // The safe list must match the filtered list entry for entry, in both move and score.
      bool same = expected.size() == safe.size();
      for (size_t i = 0; same && i < safe.size(); i++)
        same = safe[i].move == expected[i].move && safe[i].score == expected[i].score;
      EXPECT_TRUE(same);
      return same;
    });
  }
}

}  // namespace
