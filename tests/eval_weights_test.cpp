// The weights file: built-in values, reading, writing, damage and the fixed
// imbalance corrections.
#include <sys/stat.h>

#include <algorithm>

#include "eval_weights_support.h"

namespace {

// Named weights with the line and built-in value their readers give them.
struct NamedWeight {
  // Compared by address with EvalParameters[line - 1]. Line numbers count from 1, as in the file.
  const int32_t *weight;
  int line;
  int value;
};
const NamedWeight NAMED_WEIGHTS[] = {
    {&MaterialAdvantageBonus, 15, 0},     {&QueenVsRooksWeight, 26, 0},
    {&CandidateOpeningHigh, 2954, 55},    {&CandidateEndgameHigh, 2956, 110},
    {&PasserBareKingBonus, 2973, 80},     {&PasserKnightDefenderBonus, 2974, 15},
    {&ShelterIntruderDefect, 2975, 3},    {&QueenLeftHomePenalty, 2978, 12},
    {&BishopBothWingsBonus, 2979, 25},    {&KingPawnRaceBonus, 2981, 150},
    {&RookOnEighthBonus, 2983, 20},       {&QueenOnEighthBonus, 2984, 30},
    {&RookHalfOpenFileBonus, 2985, 5},    {&RookOnSeventhBonus, 2986, 30},
    {&RookSeventhPasserBonus, 2987, 20},  {&QueenOnSeventhBonus, 2988, 10},
    {&BackRankPenalty, 2989, 12},         {&RookSeventhDoubledBonus, 2991, 24},
    {&BareKingBonus, 2992, 300},          {&PawnlessKingDistanceWeight, 2996, 15},
    {&BishopPawnColourOpening, 2997, 2},  {&BishopTrappedPenalty, 3002, 180},
    {&KingBlocksRookPenalty, 3006, 30},   {&RookBoxedPenalty, 3007, 20},
    {&KnightBothWingsPenalty, 3012, 25},  {&RookNoOpenLinePenalty, 3014, 12},
    {&PawnlessNoHeavyBonus, 3016, 15},    {&QueenKnightBonus, 3017, 15},
    {&RookBishopBonus, 3018, 15},         {&StormBonus[4], 3023, 25},
    {&ShelterPawnDefect[7], 3034, 7},     {&ShelterOpenFileDefect[3], 3038, 16},
    {&ShelterMissingPawnDefect[2], 3041, 7}, {&NarrowRaceBonus, 3043, 500},
    {&WonEndingBonus, 3044, 550},         {&PasserEnemyKingDistance, 3047, 20},
    {&BishopMobilityOpening, 3107, 3},    {&RookMobilityEndgame, 3110, 4},
    {&QueenMobilityEndgame, 3112, 2},     {&ShelterNoQueenScale, 3113, 128},
    {&OppositeBishopsPawnsFactor, 3149, 128}, {&BlockedCentrePawnPenalty, 3154, 25},
    {&ExtraPawnBlockedFactor, 3167, 128}, {&RookMinorVsTwoMinorsFactor, 3190, 128},
    {&RookVsPawnsCountWeight, 3191, 128}, {&RookVsPawnsPerPawn, 3199, 128},
    {&EndingBound, 3200, 9},              {&EndingBoundNoQueen, 3201, 14},
};

// One decimal number and a newline for each parameter, in table order: the exact text WriteValues
// is expected to produce.
std::string BuiltInFile() {
  std::string text;
  for (int32_t value : EvalParameters) text += std::to_string(value) + "\n";
  return text;
}

// Counts the nonzero int32 cells in a span given in bytes. Bytes that do not fill a whole cell are
// not read.
int64_t CountNonZero(const int32_t *first, size_t bytes) {
  int64_t count = 0;
  for (size_t i = 0; i < bytes / sizeof(int32_t); i++) count += first[i] != 0;
  return count;
}

using WeightsFileTest = WeightsFileFixture;

TEST(WeightsTest, NamedWeightsSitOnTheirLinesWithTheirBuiltInValues) {
  for (const NamedWeight &w : NAMED_WEIGHTS) {
    // Equal addresses mean the name and the file line are one cell, so loading line w.line sets
    // that weight.
    EXPECT_EQ(w.weight, &EvalParameters[w.line - 1]) << "line " << w.line;
    EXPECT_EQ(*w.weight, w.value) << "line " << w.line;
  }
}

TEST(WeightsTest, PrintBitsWritesBitZeroFirst) {
  const struct {
    uint8_t value;
    const char *text;
  } cases[] = {{5, "10100000"}, {0, "00000000"}, {0x80, "00000001"}, {0xFF, "11111111"}};
  for (const auto &c : cases) {
    ::testing::internal::CaptureStdout();
    PrintBits(c.value);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.text);
  }
}

// The weights file shipped with the program is exactly what its
// "writevalues" writes from the built-in weights, and the build puts that
// file next to the programs.
TEST_F(WeightsFileTest, TheShippedFileIsWhatTheProgramWritesFromItsBuiltInWeights) {
  // Started here, without a file, the program writes its built-in weights.
  ASSERT_EQ(std::system("printf 'writevalues\\nquit\\n' | '" QR_BINARY_DIR "/quillrand64' > /dev/null"), 0);
  const std::string written = ReadFile();
  // One newline for each parameter: the program wrote a full file into the empty temporary
  // directory.
  ASSERT_EQ(std::count(written.begin(), written.end(), '\n'), EVAL_PARAMETER_COUNT);
  EXPECT_TRUE(ReadFile(QR_SOURCE_DIR "/values.txt") == written) << "values.txt differs from writevalues";
  EXPECT_TRUE(ReadFile(QR_BINARY_DIR "/values.txt") == written) << "the build's copy differs";
}

TEST_F(WeightsFileTest, WritingTheBuiltInWeightsGivesTheBuiltInTable) {
  WriteValues();
  const std::vector<int64_t> lines = ReadLines();
  ASSERT_EQ(lines.size(), size_t(EVAL_PARAMETER_COUNT));
  for (int line = 1; line <= 2952; line++) ASSERT_EQ(lines[line - 1], 0) << "line " << line;
  for (const NamedWeight &w : NAMED_WEIGHTS) EXPECT_EQ(lines[w.line - 1], w.value) << "line " << w.line;
  EXPECT_EQ(ReadFile(), BuiltInFile());
}

TEST_F(WeightsFileTest, MissingFileKeepsTheWeightsAndClearsTheImbalances) {
  EvalParameters[4] = 77;    // line 5: kept
  EvalParameters[20] = 55;   // line 21: cleared
  ImbalanceTableCell(1, 0, 0, 0, 0, 1, 0, 0) = 9;
  ImbalancePawnGain[0][0][0][0][0][0][0][0] = 9;
  ImbalancePawnTable[0][1][0][0][3][0][1][0][0][2] = 9;
  AttackerWeight[3] = 12345;
  AttackCurve[5] = 12345;
  ShelterFactor[5] = 12345;
  const int32_t shelterNoQueenScale = ShelterNoQueenScale = 100;

  EXPECT_EQ(Load(), "Error loading values.txt\n");
  EXPECT_EQ(EvalParameters[4], 77);
  EXPECT_EQ(EvalParameters[20], 0);
  EXPECT_EQ(ImbalanceTableCell(1, 0, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(ImbalancePawnGain[0][0][0][0][0][0][0][0], 0);
  EXPECT_EQ(ImbalancePawnTable[0][1][0][0][3][0][1][0][0][2], 0);
  EXPECT_EQ(ShelterNoQueenScale, shelterNoQueenScale);
  // The attacker weights fall back to the first set, while the attack curve and shelter factors in
  // force are kept.
  EXPECT_EQ(std::memcmp(AttackerWeight, AttackerWeightSets[0], sizeof AttackerWeight), 0);
  EXPECT_EQ(AttackCurve[5], 12345);   // the curves in force stay
  EXPECT_EQ(ShelterFactor[5], 12345);
}

TEST_F(WeightsFileTest, LoadingSetsEveryLineAndInstallsTheSecondCurves) {
  std::string text;
  for (int line = 1; line <= EVAL_PARAMETER_COUNT; line++) text += std::to_string(line % 97 - 40) + "\n";
  WriteFile(text);
  EXPECT_EQ(Load(), "");
  int corrected[EVAL_PARAMETER_COUNT] = {};
  for (const ImbalanceCorrection &c : ImbalanceCorrections)
    if (c.table == IMBALANCE_TABLE) corrected[ImbalanceCorrectionCell(c) - EvalParameters.data()] += c.addend;
  for (int line = 1; line <= EVAL_PARAMETER_COUNT; line++)
    ASSERT_EQ(EvalParameters[line - 1], line % 97 - 40 + corrected[line - 1]) << "line " << line;
  // After a load that read the file, the second set of each of the three curves is in force,
  // unlike the missing-file case.
  EXPECT_EQ(std::memcmp(AttackCurve, AttackCurveSets[1], sizeof AttackCurve), 0);
  EXPECT_EQ(std::memcmp(AttackerWeight, AttackerWeightSets[1], sizeof AttackerWeight), 0);
  EXPECT_EQ(std::memcmp(ShelterFactor, ShelterFactorSets[1], sizeof ShelterFactor), 0);
}

TEST_F(WeightsFileTest, AnyWhiteSpaceSeparatesTheNumbers) {
  std::string text;
  for (int line = 1; line <= EVAL_PARAMETER_COUNT; line++)
    text += (line % 3 ? " " : "\t\r\n") + std::to_string(line == 3200 ? -7 : EvalParameters[line - 1]);
  WriteFile(text);
  Load();
  EXPECT_EQ(EndingBound, -7);
  EXPECT_EQ(EndingBoundNoQueen, 14);
}

// Each cycle of load and write adds the ImbalanceTable corrections once more
// and changes nothing else; the pawn-aware tables hold their corrections alone.
TEST_F(WeightsFileTest, LoadAndWriteChangesExactlyTheCorrectedCells) {
  WriteValues();
  // The built-in weights as written before any load; every cycle is compared against these.
  const std::vector<int64_t> builtIn = ReadLines();
  for (int cycle = 1; cycle <= 2; cycle++) {
    Load();
    WriteValues();
    const std::vector<int64_t> lines = ReadLines();
    ASSERT_EQ(lines.size(), builtIn.size());
    std::vector<int64_t> expected = builtIn;
    int changed = 0;
    for (const ImbalanceCorrection &c : ImbalanceCorrections)
      if (c.table == IMBALANCE_TABLE) {
        // After cycle k the file holds each corrected cell's built-in value plus k times its
        // addend, because each load adds the corrections to what the file held.
        expected[ImbalanceCorrectionCell(c) - EvalParameters.data()] += int64_t(cycle) * c.addend;
        changed++;
      }
    EXPECT_EQ(changed, 34);
    EXPECT_EQ(lines, expected) << "cycle " << cycle;
  }
  // Two cells named by their place in the file: queen against rook, and rook
  // and bishop against queen.
  EXPECT_EQ(ReadLines()[37 + ((((1 * 2 + 0) * 3 + 0) * 3 + 1) * 3 + 0) * 27 - 1], -26);
  EXPECT_EQ(ReadLines()[37 + ((((0 * 2 + 1) * 3 + 1) * 3 + 0) * 3 + 1) * 27 - 1], 92);
  // The pawn-aware tables hold their corrections alone, so their nonzero cell counts equal their
  // correction counts: 58, 58 and 16, as the next test also checks.
  const int64_t gain = CountNonZero(&ImbalancePawnGain[0][0][0][0][0][0][0][0], sizeof(ImbalanceGrid));
  const int64_t loss = CountNonZero(&ImbalancePawnLoss[0][0][0][0][0][0][0][0], sizeof(ImbalanceGrid));
  const int64_t pawns =
      CountNonZero(&ImbalancePawnTable[0][0][0][0][0][0][0][0][0][0], sizeof ImbalancePawnTable);
  EXPECT_EQ(gain, 58);
  EXPECT_EQ(loss, 58);
  EXPECT_EQ(pawns, 16);
  EXPECT_EQ(ImbalancePawnGain[0][0][0][0][0][0][0][0], 108);
  EXPECT_EQ(ImbalancePawnLoss[1][0][0][0][0][2][0][0], -1);                 // KQ-KRR
  EXPECT_EQ(ImbalancePawnTable[0][1][0][0][0][0][1][0][0][1], 25);         // KRP0-KRP1
  EXPECT_EQ(ImbalancePawnTable[1][2][2][2][8][1][2][2][2][7], 1);          // KQRRBBNNP8-KQRRBBNNP7
}

TEST(WeightsTest, EveryCorrectionNamesOneCellOfItsTable) {
  int perTable[4] = {0, 0, 0, 0};
  for (const ImbalanceCorrection &c : ImbalanceCorrections) {
    // A null cell would mean that the material string names no cell of its table.
    EXPECT_NE(ImbalanceCorrectionCell(c), nullptr) << c.material;
    perTable[c.table]++;
  }
  EXPECT_EQ(perTable[IMBALANCE_TABLE], 34);
  EXPECT_EQ(perTable[IMBALANCE_PAWN_GAIN], 58);
  EXPECT_EQ(perTable[IMBALANCE_PAWN_LOSS], 58);
  EXPECT_EQ(perTable[IMBALANCE_PAWN_TABLE], 16);
  for (const char *bad : {"KQQ-K", "KRRR-K", "K-", "KQ", "KX-K", "KP9-KP0", "QK-K"})
    EXPECT_EQ(ImbalanceCorrectionCell({bad[1] == 'P' ? IMBALANCE_PAWN_TABLE : IMBALANCE_TABLE, bad, 1}), nullptr) << bad;
}

// A short or damaged file: the lines before the damage are read, every line
// from it on keeps its value; corrections and curves follow as after a full file.
TEST_F(WeightsFileTest, ShortOrDamagedFileKeepsTheLinesFromTheDamageOn) {
  const struct {
    const char *damage; // replaces line 3000; nullptr: the file ends after line 2999
    int lastRead;       // last line that takes the value the file holds
  } cases[] = {
      {nullptr, 2999}, {"abc", 2999}, {"-", 2999}, {"+ 5", 2999}, {"--3", 2999},
      {"99999999999", 2999}, {"2147483648", 2999}, {"12abc", 3000},
      {"-2147483648", EVAL_PARAMETER_COUNT}, // the least int32 is a number like any other
  };
  const std::array<int32_t, EVAL_PARAMETER_COUNT> before = EvalParameters;
  for (const auto &c : cases) {
    // Each case starts from the same table, since the previous case's load changed it.
    EvalParameters = before;
    std::string text;
    for (int line = 1; line < 3000; line++) text += std::to_string(line == 2 ? 5 : 1000 + line) + "\n";
    if (c.damage) {
      text += std::string(c.damage) + "\n";
      // After the damaged line the file goes on to its full length, so any early stop is caused by
      // the damage alone.
      for (int line = 3001; line <= EVAL_PARAMETER_COUNT; line++) text += "1\n";
    }
    WriteFile(text);
    EXPECT_EQ(Load(), "") << c.damage;
    EXPECT_EQ(EvalParameters[1], 5);
    EXPECT_EQ(EvalParameters[2998], 1000 + 2999);
    if (c.lastRead >= 3000) {
      EXPECT_NE(EvalParameters[2999], before[2999]) << c.damage;
    }
    // Every line after the last one read keeps the value it held before loading.
    for (int line = c.lastRead + 1; line <= EVAL_PARAMETER_COUNT; line++)
      ASSERT_EQ(EvalParameters[line - 1], before[line - 1]) << (c.damage ? c.damage : "short") << " line " << line;
    // The second curve set is installed whether the file was short, damaged or whole.
    EXPECT_EQ(std::memcmp(AttackCurve, AttackCurveSets[1], sizeof AttackCurve), 0);
  }
  // An empty file reads nothing: the corrections alone fill the imbalance tables.
  WriteFile("");
  EvalParameters = before;
  Load();
  for (int line = 9; line <= 36; line++) EXPECT_EQ(EvalParameters[line - 1], 0);
  for (int line = IMBALANCE_TABLE_LINE + IMBALANCE_TABLE_SIZE; line <= EVAL_PARAMETER_COUNT; line++)
    ASSERT_EQ(EvalParameters[line - 1], before[line - 1]);
  EXPECT_EQ(ImbalanceTableCell(1, 0, 0, 0, 0, 1, 0, 0), -13); // KQ-KR: the corrections alone
}

// Weights at the ends of the int32 range build the tables without overflow
// (the sanitizer run checks it); entry scores wrap to 16 bits.
TEST_F(WeightsFileTest, ExtremeWeightsBuildTheTables) {
  // Every line holds the same extreme value. The material table is rebuilt, a position's material
  // evaluated and a queen-takes-rook move scored, with no expectation: finishing the run is the
  // check.
  for (const char *extreme : {"2147483647\n", "-2147483648\n"}) {
    std::string text;
    for (int line = 1; line <= EVAL_PARAMETER_COUNT; line++) text += extreme;
    WriteFile(text);
    Load();
    InitMaterialTable();
    LoadFen("rnb1k3/pp6/8/8/8/8/P7/NNNQK3 w - - 0 1");
    EvaluateMaterial();
    FastMoveEval(MakeMove(D1, A8, QUEEN, ROOK, EMPTY));
  }
  // Clears the position loaded above; the fixture's TearDown puts the weights back.
  NewGame();
}

TEST_F(WeightsFileTest, UnwritableFileIsLeftAlone) {
  // A directory named values.txt cannot be opened as a file. After WriteValues it must still be a
  // directory, and TearDown's rmdir removes it.
  ASSERT_EQ(mkdir("values.txt", 0700), 0);
  WriteValues();
  struct stat info;
  ASSERT_EQ(stat("values.txt", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

} // namespace
