// The material table, the out-of-table material term, the phases and the
// tables derived from the weights.
#include "board/board.h"
#include "eval_weights_support.h"

namespace {

// A side's material as the tests name it: the letters give the pieces, and the pawn count enters
// the index as its own digit.
struct Side {
  const char *pieces; // "K" and the letters Q, R, B, N
  int pawns;
};

// Counts how often letter occurs in the NUL-terminated string; the K is never counted, so the
// kings do not enter the index.
int Count(const char *pieces, char letter) {
  int n = 0;
  for (const char *p = pieces; *p; p++) n += *p == letter;
  return n;
}

// Mixed-radix index into MaterialTable. Eight base-3 digits hold queens, rooks, bishops and
// knights, each with the white digit first and the black one next. Two base-9 digits hold the
// pawns. Each piece count must therefore be 0 to 2 and each pawn count 0 to 8. For example, KQ
// against KR is 1 * 1 + 1 * 27 = 28.
int IndexOf(const Side &w, const Side &b) {
  return Count(w.pieces, 'Q') * 1 + Count(b.pieces, 'Q') * 3 + Count(w.pieces, 'R') * 9 +
         Count(b.pieces, 'R') * 27 + Count(w.pieces, 'B') * 81 + Count(b.pieces, 'B') * 243 +
         Count(w.pieces, 'N') * 729 + Count(b.pieces, 'N') * 2187 + w.pawns * 6561 + b.pawns * 59049;
}

// The same material with the colours exchanged.
int MirrorIndex(int index) {
  // Splits the index into ten digits with the radices IndexOf uses (3 for the first eight, 9 for
  // the pawns), then rebuilds it with the digits of each colour pair swapped.
  int digit[10], mirrored = 0, weight = 1;
  for (int i = 0; i < 10; i++) {
    digit[i] = index % (i < 8 ? 3 : 9);
    index /= i < 8 ? 3 : 9;
  }
  for (int i = 0; i < 10; i++) {
    // i ^ 1 pairs digits 0-1, 2-3 and so on, and both digits of a pair share a radix, so the
    // result stays in range. For example, 28 (white queen, black rook) becomes 3 + 9 = 12, the
    // index of KR against KQ.
    mirrored += digit[i ^ 1] * weight;
    weight *= i < 8 ? 3 : 9;
  }
  return mirrored;
}

// Compares every entry with its colour mirror. The loop visits each index and also its mirror, so
// checking white_phase against the mirror's black_phase covers black_phase against the mirror's
// white_phase too.
void ExpectColourSymmetry() {
  for (int index = 0; index < MATERIAL_TABLE_SIZE; index++) {
    const MaterialEntry &e = MaterialTable[index], &m = MaterialTable[MirrorIndex(index)];
    ASSERT_EQ(e.score, -m.score) << index;
    ASSERT_EQ(e.flags[WHITE], m.flags[BLACK]) << index;
    ASSERT_EQ(e.flags[BLACK], m.flags[WHITE]) << index;
    ASSERT_EQ(e.current_phase, m.current_phase) << index;
    ASSERT_EQ(e.white_phase, m.black_phase) << index;
  }
}

using MaterialTableTest = WeightsFileFixture;

TEST_F(MaterialTableTest, SwappingColoursNegatesTheScoreAndSwapsFlagsAndPhases) {
  InitMaterialTable();
  ExpectColourSymmetry();
  // KQ against KR is index 28; a negative score here favours White, as scores are from Black's
  // view.
  EXPECT_EQ(MaterialTable[IndexOf({"KQ", 0}, {"KR", 0})].score, -105);
  // The same with a file that holds the built-in values, and so the corrections.
  WriteValues();
  // The table is rebuilt after the load so that its entries come from the loaded weights; the -105
  // - 13 check below depends on that order of calls.
  EXPECT_EQ(Load(), "");
  InitMaterialTable();
  EXPECT_EQ(MaterialTable[IndexOf({"KQ", 0}, {"KR", 0})].score, -105 - 13); // KQ-KR corrected
  ExpectColourSymmetry();
}

// Scores (Black's view) and flags with the built-in weights; worked by hand
// from the rules, the synergies, the bishop pair and the rook term.
TEST_F(MaterialTableTest, EntriesOfTheBuiltInWeights) {
  InitMaterialTable();
  // Short names for the two flag bits; each expected flag value is their OR, so C | E means both
  // are set and 0 means neither.
  const int C = CANNOT_WIN_FLAG, E = ENDING_FLAG;
  const struct {
    Side white, black;
    int score, whiteFlags, blackFlags;
  } cases[] = {
      {{"K", 0}, {"K", 0}, 0, C | E, C | E},
      {{"KQRRBBNN", 8}, {"KQRRBBNN", 8}, 0, 0, 0},
      {{"KNN", 0}, {"K", 0}, -120, C | E, C | E},  // two knights cannot win
      {{"KBN", 0}, {"K", 0}, -120, E, C | E},
      {{"KBB", 0}, {"K", 0}, -170, E, C | E},      // minor lead and the bishop pair
      {{"KBB", 0}, {"K", 5}, -165, E, E},
      {{"KB", 0}, {"K", 0}, -30, C | E, C | E},    // one minor against no pawns
      {{"KN", 4}, {"K", 0}, -120, E, C | E},
      {{"K", 2}, {"KB", 0}, 30, E, C | E},
      {{"KR", 0}, {"KBN", 0}, 75, E, E},           // two minors against a rook: 90, rook 15
      {{"KQ", 0}, {"KRR", 0}, -30, E, E},          // queen against rooks: 60, rooks -30
      {{"KR", 0}, {"KB", 0}, -45, E, C | E},           // the exchange: 30, rook 15
      {{"KRB", 0}, {"KR", 0}, -135, E, E},         // minor lead 120, rook and bishop 15
      {{"KQN", 1}, {"KQB", 0}, -30, 0, 0},         // queen and knight: 15 twice
      {{"KQR", 0}, {"KQR", 0}, 0, 0, 0},
      {{"KRRB", 0}, {"KRRB", 0}, 0, E, E},         // 13 units without a queen
      {{"KQQ", 0}, {"K", 0}, -120, E, C},          // 18 units with a queen: no ENDING
      {{"KQ", 0}, {"K", 0}, -120, E, C | E},
  };
  // Cases are found through IndexOf, so each can hold at most two pieces of a kind and eight pawns
  // a side.
  for (const auto &c : cases) {
    const MaterialEntry &e = MaterialTable[IndexOf(c.white, c.black)];
    // Labels every failure below with the material, for example "KQ0-KRR0", since the EXPECTs
    // print nothing about the case.
    SCOPED_TRACE(std::string(c.white.pieces) + std::to_string(c.white.pawns) + "-" + c.black.pieces +
                 std::to_string(c.black.pawns));
    EXPECT_EQ(e.score, c.score);
    EXPECT_EQ(e.flags[WHITE], c.whiteFlags);
    EXPECT_EQ(e.flags[BLACK], c.blackFlags);
  }
}

// Phases run from 0 with full material to 256 with bare kings. current_phase takes both sides'
// material, while white_phase and black_phase each follow one side's own, as KQQ-K shows with 85
// for White and 256 for Black.
TEST_F(MaterialTableTest, Phases) {
  InitMaterialTable();
  const struct {
    Side white, black;
    int current, whitePhase, blackPhase;
  } cases[] = {
      {{"K", 0}, {"K", 0}, 256, 256, 256},
      {{"KQRRBBNN", 8}, {"KQRRBBNN", 0}, 0, 0, 0},
      {{"KQN", 1}, {"KQB", 0}, 149, 149, 149},     // 5 units each
      {{"KQQ", 0}, {"K", 0}, 171, 85, 256},
      {{"KQQRR", 0}, {"KQQRR", 0}, 0, 0, 0},       // more than 12 units count as 12
  };
  // Phases come straight from the entry, so they depend only on the material counts and never on
  // where the men stand.
  for (const auto &c : cases) {
    const MaterialEntry &e = MaterialTable[IndexOf(c.white, c.black)];
    EXPECT_EQ(e.current_phase, c.current) << c.white.pieces << "-" << c.black.pieces;
    EXPECT_EQ(e.white_phase, c.whitePhase) << c.white.pieces << "-" << c.black.pieces;
    EXPECT_EQ(e.black_phase, c.blackPhase) << c.white.pieces << "-" << c.black.pieces;
  }
  // The entry one past the table is the one read at MaterialIndex == MATERIAL_TABLE_SIZE. It holds
  // phases of -1, no flags and a zero score. PrepareEvaluation tests current_phase != -1 on it to
  // tell whether the table has been built.
  const MaterialEntry &sentinel = MaterialTable[MATERIAL_TABLE_SIZE];
  EXPECT_EQ(sentinel.flags[WHITE] | sentinel.flags[BLACK], 0);
  EXPECT_EQ(sentinel.current_phase, -1);
  EXPECT_EQ(sentinel.white_phase, -1);
  EXPECT_EQ(sentinel.black_phase, -1);
  EXPECT_EQ(sentinel.score, 0);
}

// Each weight moves the entries it should, by the amount the rules give.
TEST_F(MaterialTableTest, WeightsEnterTheEntries) {
  // line is one-based, so each case writes EvalParameters[line - 1].
  const struct {
    int line, value;
    Side white, black;
    int score;
  } cases[] = {
      {16, 10, {"KR", 0}, {"KBN", 0}, 85},         // TwoMinorsVsRookBonus
      {20, 7, {"KQ", 0}, {"KRR", 0}, -37},         // QueenVsRooksBonus
      {15, 5, {"KRB", 0}, {"KR", 0}, -140},        // MaterialAdvantageBonus
      {18, 4, {"KR", 0}, {"KB", 0}, -49},          // ExchangeBonus
      {17, 9, {"KRBN", 0}, {"KQ", 0}, -84},        // RookMinorsVsQueenBonus: 69, rook 15
      {19, 3, {"KRB", 0}, {"KQ", 0}, 48},          // ExchangeQueenBonus: 30 + 33 against rook 15
      {30, 100, {"KR", 0}, {"K", 0}, -135 - 8},    // rook late: (100 * 22) / 256
      {21, 256, {"KR", 0}, {"K", 0}, -135 - 22},   // MaterialAdvantageWeight by u = 22
      {29, 20, {"KR", 0}, {"K", 0}, -135 - 18},    // rook early 20: (20 * 234) / 256
      {8, 100, {"K", 1}, {"K", 0}, -9},            // late pawn, minor pieces only: 100 * 24 / 256
      {5, 400, {"KR", 1}, {"KR", 0}, -31},         // late pawn, heavy pieces only: 400 * 20 / 256
      {7, 200, {"KR", 1}, {"KN", 0}, -61},         // own heavy, enemy minor: 16, exchange 30, rook 15
  };
  // Each case changes one weight, rebuilds the whole table, checks one entry and restores the old
  // weight, so later cases start from the built-in values. EXPECT does not return on failure, so
  // the restore always runs.
  for (const auto &c : cases) {
    const int32_t old = EvalParameters[c.line - 1];
    EvalParameters[c.line - 1] = c.value;
    InitMaterialTable();
    EXPECT_EQ(MaterialTable[IndexOf(c.white, c.black)].score, c.score) << "line " << c.line;
    EvalParameters[c.line - 1] = old;
  }
}

// Writes into the imbalance and pawn tables before the build, so InitMaterialTable reads these
// cells; the written indices follow queens, rooks, bishops and knights of each side, as the
// material of the first check shows.
TEST_F(MaterialTableTest, ImbalanceTablesEnterOnlyWithAtMostOneQueenEach) {
  ImbalanceTableCell(1, 2, 2, 2, 1, 2, 2, 2) = 17;
  ImbalancePawnTable[1][2][2][2][8][1][2][2][2][8] = 4;
  ImbalancePawnGain[0][0][0][0][0][0][0][0] = 108;
  ImbalancePawnLoss[0][0][0][0][0][0][0][0] = 100;
  InitMaterialTable();
  // With full material each side scores 0 under the built-in weights (first case of the built-in
  // entries), so the 21 here is the imbalance cell 17 plus the pawn-table cell 4.
  EXPECT_EQ(MaterialTable[IndexOf({"KQRRBBNN", 8}, {"KQRRBBNN", 8})].score, 21);
  // With no pieces the all-zero gain and loss cells apply. White two pawns up gives -216, Black
  // two pawns up gives 200, and equal pawns give 0. The two sizes match the 108 and 100 written to
  // the two cells.
  EXPECT_EQ(MaterialTable[IndexOf({"K", 3}, {"K", 1})].score, -216);
  EXPECT_EQ(MaterialTable[IndexOf({"K", 1}, {"K", 3})].score, 200);
  EXPECT_EQ(MaterialTable[IndexOf({"K", 2}, {"K", 2})].score, 0);
  // Equals the built-in KQQ-K entry even though the pawns differ here, so none of the written
  // cells reaches it.
  EXPECT_EQ(MaterialTable[IndexOf({"KQQ", 3}, {"K", 1})].score, -120); // two queens: tables skipped
}

// Material outside the table, set up on the board.
TEST_F(MaterialTableTest, MaterialOutsideTheTable) {
  // Three pieces of one kind need a base-3 digit of 3, which IndexOf cannot hold, so these
  // positions lie outside the table.
  InitMaterialTable();
  const struct {
    const char *fen;
    int score, current, whitePhase, blackPhase, whiteEnding, blackEnding;
  } cases[] = {
      // Three knights and a pawn against rook, bishop and knight: the exchange
      // (-30), rook and bishop (-15), rook (-15), damped by 4 with no black pawn.
      {"rnb1k3/8/8/8/8/8/P7/NNN1K3 w - - 0 1", 115, 181, 192, 171, 1, 1},
      {"rnb1k3/p7/8/8/8/8/P7/NNN1K3 w - - 0 1", 229, 181, 192, 171, 1, 1},    // halved: -58 >> 1
      {"rnb1k3/pp6/8/8/8/8/P7/NNN1K3 w - - 0 1", 344, 181, 192, 171, 1, 1},   // -56 * 4 / 5
      {"rnb1k3/ppp5/8/8/8/8/P7/NNN1K3 w - - 0 1", 454, 181, 192, 171, 1, 1},  // -54 kept
      {"4k3/8/8/8/8/8/8/NNN1K3 b - - 0 1", -1020, 224, 192, 256, 1, 1},       // no damping
      {"4k3/8/8/8/8/8/8/RRR1K3 w - - 0 1", -1650, 192, 128, 256, 1, 0},       // a third rook counts as two
      {"3qk3/8/8/8/8/8/8/NNNQK3 w - - 0 1", 900 - 1800 - 120 - 15, 139, 107, 171, 1, 0},
  };
  for (const auto &c : cases) {
    LoadFen(c.fen);
    // Such material carries the sentinel index, and EvaluateMaterial must compute the score itself
    // rather than read an entry.
    ASSERT_EQ(MaterialIndex, MATERIAL_TABLE_SIZE) << c.fen;
    EXPECT_EQ(EvaluateMaterial(), c.score) << c.fen;
    // Sets the five outputs to -5, a value no case expects, so each check below proves
    // SetMaterialInfo wrote that field rather than keeping an older one.
    current_phase = white_phase = black_phase = -5;
    ENDING[WHITE] = ENDING[BLACK] = -5;
    SetMaterialInfo();
    EXPECT_EQ(current_phase, c.current) << c.fen;
    EXPECT_EQ(white_phase, c.whitePhase) << c.fen;
    EXPECT_EQ(black_phase, c.blackPhase) << c.fen;
    EXPECT_EQ(ENDING[WHITE], c.whiteEnding) << c.fen;
    EXPECT_EQ(ENDING[BLACK], c.blackEnding) << c.fen;
  }
  // Restores the start position so the loaded FENs do not reach later tests.
  NewGame();
}

// Uses a position inside the table: White a rook, Black a knight and a bishop, no pawns.
TEST_F(MaterialTableTest, MaterialInfoFromTheTable) {
  InitMaterialTable();
  LoadFen("1nb1k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  SetMaterialInfo();
  EXPECT_EQ(ENDING[WHITE], ENDING_FLAG);
  EXPECT_EQ(ENDING[BLACK], ENDING_FLAG);
  EXPECT_EQ(current_phase, MaterialTable[MaterialIndex].current_phase);
  NewGame();
  // After NewGame both sides have full material, so the information comes from an entry with
  // phases 0 and no flags.
  SetMaterialInfo();
  EXPECT_EQ(current_phase, 0);
  EXPECT_EQ(white_phase, 0);
  EXPECT_EQ(black_phase, 0);
  EXPECT_EQ(ENDING[WHITE] | ENDING[BLACK], 0);
}

// The derived tables with the built-in weights hold the values their readers list.
TEST_F(MaterialTableTest, DerivedTablesOfTheBuiltInWeights) {
  InitMaterialTable();
  // Checks only the first values.size() entries of table, so a listed prefix is enough and any
  // later entries go unchecked.
  auto expectTable = [](const int *table, std::vector<int> values, const char *name) {
    for (size_t i = 0; i < values.size(); i++) EXPECT_EQ(table[i], values[i]) << name << "[" << i << "]";
  };
  expectTable(RookOpenFileBonus, {16, 18, 20, 22, 22, 20, 18, 16}, "RookOpenFileBonus");
  expectTable(MinorTrapSquare,
              {120, 115, 110, 105, 105, 110, 115, 120, 110, 80, 70, 60, 60, 70, 80, 110,
               100, 70,  20,  15,  15,  20,  70,  100, 90,  60, 15, 0,  0,  15, 60, 90,
               90,  60,  15,  0,   0,   15,  60,  90,  100, 70, 20, 15, 15, 20, 70, 100,
               110, 80,  70,  60,  60,  70,  80,  110, 120, 115, 110, 105, 105, 110, 115, 120},
              "MinorTrapSquare");
  // Padded with zeros to each table's size, so every entry past the fifteenth listed value must be
  // zero. The vector is resized again for the bishops, padding or cutting it to that size.
  std::vector<int> lowMobility = {85, 67, 53, 42, 33, 26, 20, 15, 11, 8, 6, 4, 3, 2, 1};
  lowMobility.resize(KNIGHT_LOW_MOBILITY_SIZE, 0);
  expectTable(KnightLowMobility, lowMobility, "KnightLowMobility");
  lowMobility.resize(BISHOP_LOW_MOBILITY_SIZE, 0);
  expectTable(BishopLowMobility, lowMobility, "BishopLowMobility");
  // The list rises by 4 after its fifth entry. Ending at 118 means 27 steps after 10, so it has 32
  // entries, the size the check below expects QUEEN_CHECK_TABLE_SIZE to be.
  std::vector<int> queenChecks = {0, 1, 3, 6, 10};
  while (queenChecks.size() < size_t(QUEEN_CHECK_TABLE_SIZE)) queenChecks.push_back(queenChecks.back() + 4);
  EXPECT_EQ(queenChecks.back(), 118);
  expectTable(QueenCheckTable, queenChecks, "QueenCheckTable");
  expectTable(RookFileTropism, {2, 2, 1, 0, 0, 0, 0, 0}, "RookFileTropism");
  expectTable(QueenDistanceTropism, {2, 2, 2, 1, 1, 0, 0, 0, 0}, "QueenDistanceTropism");
  expectTable(QueenFileTropism, {2, 2, 1, 0, 0, 0, 0, 0, 0}, "QueenFileTropism");
  // For each pin kind, a pinned knight, pawn, rook, bishop or queen scores 1 unless it is of the
  // pinner's own kind, and every other code scores 0, in the opening and endgame tables alike.
  for (int kind : {PIN_BY_ROOK, PIN_BY_BISHOP, PIN_BY_QUEEN}) {
    const int own = kind == PIN_BY_ROOK ? ROOK : kind == PIN_BY_BISHOP ? BISHOP : QUEEN;
    for (int code = 0; code < 8; code++) {
      const int expected = code == KNIGHT || code == PAWN || code == ROOK || code == BISHOP || code == QUEEN;
      EXPECT_EQ(PinBonusOpening[kind][code], code == own ? 0 : expected) << kind << " " << code;
      EXPECT_EQ(PinBonusEndgame[kind][code], code == own ? 0 : expected) << kind << " " << code;
    }
  }
  expectTable(RookVsMinorsPasserBonus, {0, 5, 10, 15, 20, 20, 20, 20, 20}, "RookVsMinorsPasserBonus");
  expectTable(ProtectedPasserBonus, {64, 64, 64, 10, 10, 6, 4}, "ProtectedPasserBonus");
  expectTable(DoubledPawnOpening, {10, 10, 10, 12, 12, 10, 10, 10}, "DoubledPawnOpening");
  expectTable(DoubledPawnEndgame, {18, 18, 18, 20, 20, 18, 18, 18}, "DoubledPawnEndgame");
  expectTable(IsolatedPawnOpening, {8, 9, 10, 12, 12, 10, 9, 8}, "IsolatedPawnOpening");
  expectTable(IsolatedPawnHalfOpenOpening, {18, 19, 20, 22, 22, 20, 19, 18}, "IsolatedPawnHalfOpenOpening");
  expectTable(IsolatedPawnEndgame, {18, 19, 20, 22, 22, 20, 19, 18}, "IsolatedPawnEndgame");
  expectTable(BackwardPawnOpening, {6, 7, 8, 10, 10, 8, 7, 6}, "BackwardPawnOpening");
  expectTable(BackwardPawnHalfOpenOpening, {12, 14, 16, 18, 18, 16, 14, 12}, "BackwardPawnHalfOpenOpening");
  expectTable(BackwardPawnEndgame, {8, 9, 10, 12, 12, 10, 9, 8}, "BackwardPawnEndgame");
  expectTable(BreakthroughEndgame, {0, 0, 0, 0, 0, 0, 0, 0}, "BreakthroughEndgame");
  expectTable(RankWeight, {0, 0, 0, 26, 77, 154, 256, 0}, "RankWeight");
  expectTable(PassedPawnOpeningLow, {13, 12, 11, 11, 11, 11, 12, 13}, "PassedPawnOpeningLow");
  expectTable(PassedPawnOpeningHigh, {90, 80, 75, 75, 75, 75, 80, 90}, "PassedPawnOpeningHigh");
  expectTable(PassedPawnEndgameBase, {18, 19, 20, 21, 21, 20, 19, 18}, "PassedPawnEndgameBase");
  expectTable(PassedPawnEndgameHigh, {126, 133, 140, 147, 147, 140, 133, 126}, "PassedPawnEndgameHigh");
  // Square tables of a black passer by its relative rank r = 8 - rank, r = 1..8.
  const int ownRook[8] = {0, 21, 20, 19, 17, 15, 13, 0}, enemyRook[8] = {0, 14, 14, 14, 13, 12, 11, 0};
  const int kingSupport[8] = {0, 50, 30, 6, 1, 0, 0, 0};
  for (int s = 0; s < 64; s++) {
    // A black passer counts its rank from the eighth, so RankOf 6 gives r = 2 and reads entry 1 of
    // each list, for example 50 in kingSupport; RankOf 7 reads entry 0.
    const int r = 8 - RankOf(s);
    EXPECT_EQ(RookBehindOwnPasser[s], ownRook[r - 1]) << s;
    EXPECT_EQ(RookBehindEnemyPasser[s], enemyRook[r - 1]) << s;
    EXPECT_EQ(PasserKingSupport[s], kingSupport[r - 1]) << s;
  }
  expectTable(RunawayPasserBonusOne, {20, 20, 20, 80, 80, 80, 40, 40, 30, 20}, "RunawayPasserBonusOne");
  expectTable(RunawayPasserBonusMany, {30, 30, 30, 160, 160, 160, 80, 80, 60, 30}, "RunawayPasserBonusMany");
  expectTable(MinorPawnTable, {30, 60, 100, 110, 120, 120, 120, 120, 120}, "MinorPawnTable");
  expectTable(BishopPairTable, {50, 50, 50, 50, 50, 45, 40, 30, 15}, "BishopPairTable");
  expectTable(RookPawnTable, {15, 15, 13, 11, 9, 7, 5, 3, 1, -1, -3, -5, -7, -9, -9, -9, -9}, "RookPawnTable");
}

// Each case changes one weight, runs only DeriveWeightTables and checks one entry of a derived
// table, so the material table plays no part.
TEST_F(MaterialTableTest, DerivedTablesFollowTheirLines) {
  const struct {
    int line, value;
    const int *entry;
    int expected;
  } cases[] = {
      {3063, 99, &RookOpenFileBonus[7], 99},
      {3252, 128, &KnightLowMobility[2], 21},
      {3250, 10, &QueenCheckTable[31], 280},
      {3249, 0, &QueenCheckTable[4], 6},
      {3130, 5, &PinBonusOpening[PIN_BY_ROOK][KNIGHT], 5},
      {3142, 6, &PinBonusEndgame[PIN_BY_ROOK][KNIGHT], 6},
      {3136, 7, &PinBonusOpening[PIN_BY_QUEEN][BISHOP], 7},
      {3245, -20, &RookPawnTable[16], -20},
      {3227, 7, &PasserKingSupport[23], 7},
      {3224, 8, &PasserKingSupport[4 * 8 + 3], 8},
      {3211, 3, &RookBehindOwnPasser[15], 3},
      {3222, 4, &RookBehindEnemyPasser[48], 4},
      {3124, 33, &BreakthroughEndgame[6], 33},
      {3122, 200, &RankWeight[6], 200},
      {3206, 1, &MinorPawnTable[8], 1},
      {3114, 2, &BishopPairTable[4], 2},
      {3264, 3, &RunawayPasserBonusMany[9], 3},
      {3259, 4, &RunawayPasserBonusOne[9], 4},
      {3210, 6, &RookVsMinorsPasserBonus[8], 6},
      {3229, 7, &ProtectedPasserBonus[4], 7},
      {3280, 1, &MinorTrapSquare[8 * 4 + 4], 1},
      {2972, 11, &PassedPawnOpeningHigh[4], 11},
      {3106, 12, &BackwardPawnEndgame[4], 12},
  };
  // Restoring the old weight after each check keeps the cases independent; line is one-based, as
  // in WeightsEnterTheEntries.
  for (const auto &c : cases) {
    const int32_t old = EvalParameters[c.line - 1];
    EvalParameters[c.line - 1] = c.value;
    DeriveWeightTables();
    EXPECT_EQ(*c.entry, c.expected) << "line " << c.line;
    EvalParameters[c.line - 1] = old;
  }
}

} // namespace
