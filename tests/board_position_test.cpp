// Position globals, keys, FEN and make/unmake on hand-picked positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "tests/position_snapshot.h"

namespace {

// Sets bit s for each listed square, with square s as bit s. For example, {C1, F4} gives bits 2
// and 29, which BitScans below pops back out.
uint64_t Squares(std::initializer_list<int> squares) {
  uint64_t set = 0;
  for (int s : squares) set |= uint64_t(1) << s;
  return set;
}

// Gives file plus eight times rank for a lowercase name such as "e4", which is 4 + 8 * 3 = 28.
// Nothing checks that the name is in range.
int Sq(const char *name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Reads the moving and captured kinds from Board as it stands. It must therefore be called before
// make_move, while the from and to squares still hold those men.
Move Mv(const char *from, const char *to, int promotion = EMPTY) {
  int f = Sq(from), t = Sq(to);
  return MakeMove(f, t, Board[f], Board[t], promotion);
}

// BuildFen(0) writes the global FenText. Returning it as a std::string keeps the text after a
// later BuildFen has overwritten FenText.
std::string Fen() {
  BuildFen(0);
  return FenText;
}

TEST(Position, NewGameSetsUpTheInitialPosition) {
  NewGame();
  EXPECT_EQ(MenCount, 32);
  for (int c = 0; c < 2; c++) {
    EXPECT_EQ(Material[c], 3900);
    EXPECT_EQ(PieceMaterial[c], 31);
    EXPECT_EQ(HeavyPieces[c], 4);
    EXPECT_EQ(MinorPieces[c], 4);
  }
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE - 5);
  // LineOccupancy holds ranks at 0 to 7 and files at 8 to 15. Every file in the initial position
  // has ranks 1, 2, 7 and 8 filled, so bits 0, 1, 6 and 7 are set, and 1 + 2 + 64 + 128 = 195.
  for (int r : {0, 1, 6, 7}) EXPECT_EQ(LineOccupancy[r], 255);
  for (int r = 2; r <= 5; r++) EXPECT_EQ(LineOccupancy[r], 0);
  for (int f = 0; f < 8; f++) EXPECT_EQ(LineOccupancy[8 + f], 195);
  EXPECT_EQ(CastlingFlags, 15);
  EXPECT_EQ(KingSquare[WHITE], E1);
  EXPECT_EQ(KingSquare[BLACK], E8);
  EXPECT_EQ(FiftyMoveCounter, 0);
  EXPECT_EQ(GameLength, 0);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(PieceSquareSum[0], 0);  // the tables mirror the colours
  EXPECT_EQ(PieceSquareSum[1], 0);
}

// Both UciMode values must reset the same limits. UciMode is set back to 0 at the end so the tests
// that follow start from the default mode.
TEST(Position, NewGameResetsLimitsInEveryMode) {
  for (int uci : {0, 1}) {
    UciMode = uci;
    DepthLimit = 5;
    FixedMoveTime = 300;
    ForceMode = 1;
    NewGame();
    EXPECT_EQ(DepthLimit, 998);
    EXPECT_EQ(FixedMoveTime, 0);
    EXPECT_EQ(ForceMode, 0);
  }
  UciMode = 0;
}

// Two white knights alone give 2 * 729. A third knight sends the index to MATERIAL_TABLE_SIZE, and
// the pawn and queen added afterwards do not bring it back.
TEST(Position, ThirdKnightLeavesTheMaterialTable) {
  ClearBoard();
  PutPiece(E1, WHITE, KING);
  PutPiece(E8, BLACK, KING);
  PutPiece(A1, WHITE, KNIGHT);
  PutPiece(B1, WHITE, KNIGHT);
  EXPECT_EQ(MaterialIndex, 2 * 729);
  PutPiece(C1, WHITE, KNIGHT);
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
  PutPiece(D4, WHITE, PAWN);
  PutPiece(D5, BLACK, QUEEN);
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
}

TEST(Position, NinthPawnLeavesTheMaterialTable) {
  LoadFen("4k3/8/8/8/P7/8/PPPPPPPP/4K3 w - - 0 1");
  // PieceCount is indexed as 2 * kind + colour, the same layout as PieceBitBoards.
  EXPECT_EQ(PieceCount[2 * PAWN + WHITE], 9);
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
}

TEST(Position, PawnsAloneChangeThePawnKey) {
  ClearBoard();
  const uint64_t key = PositionKey, pawnKey = PawnKey;
  PutPiece(E4, WHITE, PAWN);
  // On an empty board a pawn changes PositionKey and PawnKey by the same XOR.
  EXPECT_EQ(PositionKey ^ key, PawnKey ^ pawnKey);
  EXPECT_EQ(PawnKey ^ pawnKey, PieceKeys[WHITE][PAWN][E4]);
  const uint64_t before = PawnKey;
  // Each non-pawn kind goes on its own square 8 + code, so the pieces never collide. PawnKey must
  // stay as it was.
  for (int code : {KING, KNIGHT, BISHOP, ROOK, QUEEN}) PutPiece(8 + code, BLACK, code);
  EXPECT_EQ(PawnKey, before);
}

TEST(Position, PlacementOrderDoesNotMatter) {
  LoadFen("r1bqk2r/pp2nppp/2n1p3/3pP3/1b1P4/2N2N2/PP3PPP/R1BQKB1R w KQkq - 0 1");
  const PositionSnapshot loaded = PositionSnapshot::Take();
  RebuildPosition();
  EXPECT_EQ(PositionSnapshot::Take().Difference(loaded), "");
}

TEST(Position, BitScans) {
  uint64_t set = Squares({C1, F4});
  EXPECT_EQ(LowestBit(set), C1);
  EXPECT_EQ(HighestBit(set), F4);
  // PopLowestBit returns the index of the lowest bit and clears that bit in the caller's set.
  // PopHighestBit does the same from the top.
  EXPECT_EQ(PopLowestBit(set), 2);
  EXPECT_EQ(set, Squares({F4}));
  set = Squares({C1, F4});
  EXPECT_EQ(PopHighestBit(set), 29);
  EXPECT_EQ(set, Squares({C1}));
  EXPECT_EQ(HighestSquareMask(), Squares({H8}));
}

TEST(Zobrist, GeneratorAndKeysFollowTheFixedSequence) {
  RuntimeSeed(1);
  EXPECT_EQ(RuntimeRand(), 41);
  EXPECT_EQ(RuntimeRand(), 18467);
  EXPECT_EQ(RuntimeRand(), 6334);
  InitZobrist();
  EXPECT_EQ(PieceKeys[WHITE][PAWN][A1], 0x27e5db756495fc13ULL);
  NewGame();
  EXPECT_EQ(PositionKey, 0x93564fa2667ff762ULL);
  // The learning file's two keys of the initial position.
  EXPECT_EQ(uint32_t(PositionKey), 1719662434u);
  // Shifting right by 16 before truncating takes bits 16 to 47 of the key.
  EXPECT_EQ(uint32_t(PositionKey >> 16), 1336043135u);
  // The EMPTY entry is zero, so XOR-ing an empty square into a key changes nothing.
  EXPECT_EQ(PieceKeys[WHITE][EMPTY][A1], 0u);
  EXPECT_NE(CastlingKeys[0], 0u);
}

TEST(Zobrist, HashKeyWithStateAddsEnPassantOnlyWhenACaptureIsThere) {
  struct Case {
    const char *fen, *from, *to;
    bool enPassant;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e4", false},
      {"rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e4", true},
      {"rnbqkbnr/ppppp1pp/8/8/5p2/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e4", true},
      {"rnbqkbnr/ppppp1pp/8/8/5p2/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e3", false},
      {"4k3/8/8/8/2p4p/8/P6P/4K3 w - - 0 1", "a2", "a4", false},  // only the b-file counts
      {"4k3/8/8/8/1p5p/8/P6P/4K3 w - - 0 1", "a2", "a4", true},
      {"4k3/8/8/8/p5p1/8/P6P/4K3 w - - 0 1", "h2", "h4", true},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", false},  // a capture
  };
  for (const Case &c : cases) {
    LoadFen(c.fen);
    const Move m = Mv(c.from, c.to);
    make_move(m, 1);
    // Castling rights are always folded in. The en-passant key of the target file is added only in
    // the cases marked true, where an enemy pawn stands beside the double step.
    uint64_t expected = PositionKey ^ CastlingKeys[CastlingFlags];
    if (c.enPassant) expected ^= EnPassantKeys[FileOf(MoveTo(m))];
    EXPECT_EQ(HashKeyWithState(), expected) << c.fen << " " << c.from << c.to;
    unmake_move();
  }
  // A null move on top never gives an en-passant key.
  LoadFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // Pushes a record with move 0 straight onto the history, standing for a null move. GameLength is
  // decremented afterwards so later tests see the loaded position.
  GameHistory[GameLength++].move = 0;
  // The loaded FEN holds all four rights, so the castling key used is CastlingKeys[15].
  EXPECT_EQ(HashKeyWithState(), PositionKey ^ CastlingKeys[15]);
  GameLength--;
}

TEST(Fen, RoundTrip) {
  const char *fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - ",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - ",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - ",
      "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 ",
      "rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w Kq e6 ",
      "4k3/8/8/8/8/8/8/4K3 b - - ",
  };
  for (const char *fen : fens) {
    LoadFen(fen);
    // BuildFen writes no move counters and ends with a space, so each expected string carries that
    // trailing space.
    EXPECT_EQ(Fen(), fen);
    // FenLength counts the terminating NUL as well, so it is strlen + 1.
    EXPECT_EQ(FenLength, int(strlen(fen)) + 1);
  }
}

TEST(Fen, FieldsAreReadAsTheEngineDefinesThem) {
  LoadFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // An en-passant square in the FEN is stored as the double step that made it, placed in
  // GameHistory[0].
  ASSERT_EQ(GameLength, 1);
  EXPECT_EQ(GameHistory[0].move, MakeMove(E2, E4, PAWN, EMPTY, EMPTY));
  LoadFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(GameLength, 0);
  LoadFen("r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1");
  // With the rook on g1 instead of h1, one white right is dropped and the flags go from 15 to 14.
  EXPECT_EQ(CastlingFlags, 14);
  LoadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(CastlingFlags, 0);
  EXPECT_EQ(Fen(), "4k3/8/8/8/8/8/8/4K3 w - - ");
  // Only a lowercase 'w' is read as White, so the uppercase 'W' leaves Black to move.
  LoadFen("4k3/8/8/8/8/8/8/4K3 W - - 0 1");
  EXPECT_EQ(SideToMove, BLACK);
  // An en-passant square with no pawn beyond it is not recorded.
  LoadFen("4k3/8/8/8/8/8/8/4K3 b - e3 0 1");
  EXPECT_EQ(GameLength, 0);
  // An uppercase file letter is not accepted, even though a pawn now stands on e4.
  LoadFen("4k3/8/8/8/4P3/8/8/4K3 b - E3 0 1");
  EXPECT_EQ(GameLength, 0);
}

TEST(Fen, BuildFenWritesTheEnPassantSquareOnlyWhenACaptureIsThere) {
  // The black pawn on d4 can take on e3, so after e2e4 the en-passant square is written. Without
  // that pawn, in the second half of the test, it is not.
  LoadFen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  make_move(Mv("e2", "e4"), 1);
  EXPECT_EQ(Fen(), "4k3/8/8/8/3pP3/8/8/4K3 b - e3 ");
  // A nonzero move is written as text after the trailing space.
  BuildFen(GameHistory[0].move);
  EXPECT_EQ(std::string(FenText), "4k3/8/8/8/3pP3/8/8/4K3 b - e3 e2e4");
  unmake_move();
  LoadFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  make_move(Mv("e2", "e4"), 1);
  EXPECT_EQ(Fen(), "4k3/8/8/8/4P3/8/8/4K3 b - - ");
  unmake_move();
  NewGame();
  BuildFen(MakeMove(E2, E4, PAWN, EMPTY, EMPTY));
  EXPECT_EQ(std::string(FenText), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - e2e4");
}

TEST(Fen, MalformedTextStaysOnTheBoard) {
  std::string longText(5000, 'p');
  std::string manyRanks;
  for (int i = 0; i < 40; i++) manyRanks += "8/";
  // The cases cover over-long ranks, an oversized digit, extra ranks, text longer than any
  // position, fields cut short, bad castling and en-passant fields, too many kings, and bytes that
  // are not FEN characters.
  const std::string cases[] = {
      "",
      " ",
      "rnbqkbnrrrrrrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "99999999/8/8/8/8/8/8/8 w - -",
      "k7/8/8/8/8/8/8/7K/QQQQQQQQ/QQQQQQQQ w - -",
      manyRanks + "K w",
      longText,
      "rnbqkbnr/pppppppp",
      "4k3/8/8/8/8/8/8/4K3 w",
      "4k3/8/8/8/8/8/8/4K3 w KQkq",
      "4k3/8/8/8/8/8/8/4K3 w - e",
      "4k3/8/8/8/8/8/8/4K3 w - h9",
      "kkkk/KKKK w - -",
      "4k3/8/8/8/8/8/8/4K3 \xff\xfe \x01 z9",
  };
  for (const std::string &text : cases) {
    LoadFen(text.c_str());
    // Whatever was read, the globals describe one consistent placement.
    const PositionSnapshot loaded = PositionSnapshot::Take();
    RebuildPosition();
    EXPECT_EQ(PositionSnapshot::Take().Difference(loaded), "") << text.substr(0, 60);
    BuildFen(0);
    // Whatever was read, the text rebuilt from it must fit in the FEN buffer.
    EXPECT_LT(FenLength, FEN_TEXT_SIZE);
    EXPECT_LE(PopCount64(PieceBitBoards[2 * KING + WHITE]), 1);
    EXPECT_LE(PopCount64(PieceBitBoards[2 * KING + BLACK]), 1);
  }
  // A NUL ends the text wherever it stands.
  const char withNul[] = "4k3/8/8\0/8/8/8/8/4K3 w - - 0 1";
  // Only "4k3/8/8" is read before the NUL, which places just the black king.
  LoadFen(withNul);
  EXPECT_EQ(MenCount, 1);
}

TEST(Fen, UndoingTheRecordedDoubleStepRestoresAConsistentPosition) {
  LoadFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // Undoing the double step recorded from the FEN's e3 square brings back the position before
  // e2e4, with the pawn on e2 and White to move.
  unmake_move();
  EXPECT_EQ(Fen(), "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - ");
  const PositionSnapshot undone = PositionSnapshot::Take();
  RebuildPosition();
  EXPECT_EQ(PositionSnapshot::Take().Difference(undone), "");
}

TEST(MakeMove, RightsCountersAndMaterialIndex) {
  struct Case {
    const char *fen, *from, *to;
    int promotion;
    int castling, fifty;
    // castling and fifty are the flags and the counter expected after the move. after is the FEN
    // built once the move is made.
    const char *after;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 1", "e1", "g1", EMPTY, 12, 1, "r3k2r/8/8/8/8/8/8/R4RK1 b kq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "c1", EMPTY, 12, 1, "r3k2r/8/8/8/8/8/8/2KR3R b kq - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "g8", EMPTY, 3, 1, "r4rk1/8/8/8/8/8/8/R3K2R w KQ - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "c8", EMPTY, 3, 1, "2kr3r/8/8/8/8/8/8/R3K2R w KQ - "},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1", "h8", EMPTY, 10, 0, "r3k2R/8/8/8/8/8/8/R3K3 b Qq - "},
      {"r3k2r/1P6/8/8/8/8/8/4K3 w kq - 0 1", "b7", "a8", KNIGHT, 4, 0, "N3k2r/8/8/8/8/8/8/4K3 b k - "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5", "e6", EMPTY, 0, 0, "4k3/8/4P3/3p4/8/8/8/4K3 b - - "},
  };
  // Each case is checked three ways: its expected fields, a rebuild that matches the made
  // position, and an unmake that restores every global.
  for (const Case &c : cases) {
    LoadFen(c.fen);
    const PositionSnapshot before = PositionSnapshot::Take();
    make_move(Mv(c.from, c.to, c.promotion), 1);
    EXPECT_EQ(CastlingFlags, c.castling) << c.fen;
    EXPECT_EQ(FiftyMoveCounter, c.fifty) << c.fen;
    EXPECT_EQ(Fen(), c.after);
    const PositionSnapshot made = PositionSnapshot::Take();
    RebuildPosition();
    EXPECT_EQ(PositionSnapshot::Take().Difference(made), "") << c.fen;
    unmake_move();
    EXPECT_EQ(PositionSnapshot::Take().Difference(before), "") << c.fen;
  }
}

TEST(MakeMove, MaterialIndexAcrossTheThreeOfAKindBoundary) {
  // Capturing one of three knights brings the index back into the table.
  LoadFen("4k3/8/8/8/8/2N5/1r6/NN2K3 b - - 0 1");
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
  make_move(Mv("b2", "b1"), 1);
  // The rook taking on b1 leaves two white knights and one black rook. That combination is back
  // inside the table, at 2 * 729 + 27.
  EXPECT_EQ(MaterialIndex, 2 * 729 + 27);
  unmake_move();
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
  // Promoting to a third knight leaves it.
  LoadFen("4k3/P7/8/8/8/8/8/NN2K3 w - - 0 1");
  make_move(Mv("a7", "a8", KNIGHT), 1);
  EXPECT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE);
  unmake_move();
  // After the unmake, two knights and the a7 pawn remain, which gives 2 * 729 + 6561.
  EXPECT_EQ(MaterialIndex, 2 * 729 + 6561);
}

TEST(MakeMove, RestoreFieldsAreWrittenOnlyWhenAsked) {
  NewGame();
  // Fills the record with marker values so the test can see which fields make_move writes.
  GameHistory[0] = UndoRecord{1, 2, 3, 4, 5, 6, 7};
  const Move m = MakeMove(E2, E4, PAWN, EMPTY, EMPTY);
  // With 0 as the second argument only the move field is stored. key, fifty, castling, material
  // index and both piece-square sums keep their markers.
  make_move(m, 0);
  EXPECT_EQ(GameHistory[0].move, m);
  EXPECT_EQ(GameHistory[0].key, 1u);
  EXPECT_EQ(GameHistory[0].fifty, 2);
  EXPECT_EQ(GameHistory[0].castling, 4);
  EXPECT_EQ(GameHistory[0].materialIndex, 5);
  EXPECT_EQ(GameHistory[0].psOpening, 6);
  EXPECT_EQ(GameHistory[0].psEndgame, 7);
  NewGame();
  // With 1 as the second argument the current castling flags and material index are stored in the
  // record.
  make_move(m, 1);
  EXPECT_EQ(GameHistory[0].castling, 15);
  EXPECT_EQ(GameHistory[0].materialIndex, MATERIAL_TABLE_SIZE - 5);
  unmake_move();
}

TEST(MoveText, CoordinateForm) {
  char text[8];
  EXPECT_STREQ(MoveToText(text, 0), "0000");
  EXPECT_STREQ(MoveToText(text, MakeMove(E2, E4, PAWN, EMPTY, EMPTY)), "e2e4");
  EXPECT_STREQ(MoveToText(text, MakeMove(Sq("e7"), E8, PAWN, EMPTY, QUEEN)), "e7e8q");
  EXPECT_STREQ(MoveToText(text, MakeMove(Sq("b2"), A1, PAWN, ROOK, KNIGHT)), "b2a1n");
  // MoveToString leaves out the promotion letter that MoveToText appends.
  EXPECT_STREQ(MoveToString(text, MakeMove(Sq("e7"), E8, PAWN, EMPTY, QUEEN)), "e7e8");
}

}  // namespace
