// The settings file: a table of "Quillrand.ini" fixtures with the warnings
// they print and the settings they leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Every setting the reader may write, so each case starts from the defaults
// and leaves the process as it found it.
struct Settings {
  // The values are kept in the order of SETTING_VARIABLES, and RestoreSettings writes each one
  // back by its index.
  std::vector<int> values;
  // The tablebase path is kept apart because it is not an int setting.
  std::string path;
};

// Entries may be added anywhere in this array, because saving and restoring both walk it in the
// same order.
int *const SETTING_VARIABLES[] = {
    &TranspositionEntries, &PawnHashEntries, &EvalHashEntries, &EGTBHashSize,
    &ResignValue,          &ResignTimes,     &Aggressivity,    &AggressivityFactor,
    &Cowardice,            &CowardiceFactor, &Tropism,         &TropismFactor,
    &VarietyOfPlay,        &BookLearningBound, &BookLearningMode, &UseBookLearning,
    &UseBookWeights,       &UseLearning,     &UseLearningData, &LogLearningIntoFile,
    &Pondering,            &PonderEnabled,   &UseEGTB,
};

Settings SaveSettings() {
  Settings s;
  for (int *v : SETTING_VARIABLES) s.values.push_back(*v);
  s.path = tb_path;
  return s;
}

void RestoreSettings(const Settings &s) {
  for (size_t i = 0; i < s.values.size(); i++) *SETTING_VARIABLES[i] = s.values[i];
  // The path goes back through SetTablebasePath, the same setter that the reader and these tests
  // use.
  SetTablebasePath(s.path.c_str());
}

// The start-up values the settings file is read over.
void StartUpSettings() {
  // Learning is off and pondering and tablebases are on before the file is read, so fixtures that
  // turn learning on, or pondering and UseEGTB off, show a change.
  SetDefaultSettings();
  UseLearning = 0;
  UseLearningData = 0;
  LogLearningIntoFile = 0;
  Pondering = 1;
  PonderEnabled = 1;
  UseEGTB = 1;
  SetTablebasePath(DEFAULT_TB_PATH);
}

class FrontendSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are saved before any step that can fail, so TearDown, which gtest runs even
    // when SetUp fails, still restores real values. Each test then works in a fresh temporary
    // directory, where ReadIniFile finds only the file written there.
    saved_ = SaveSettings();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    char dir[] = "/tmp/quillrand-settings-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chdir(dir), 0);
  }

  void TearDown() override {
    // The file is removed while the test is still inside the directory, so rmdir, which removes
    // only an empty directory, succeeds after the move back.
    remove(SETTINGS_FILE_NAME);
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    rmdir(dir_.c_str());
    RestoreSettings(saved_);
  }

  // Writes the file (none for nullptr) and returns what ReadIniFile prints.
  std::string Read(const char *content, size_t size) {
    // Cases within one test share the directory, so the previous case's file is removed first, and
    // a nullptr case really has no file.
    remove(SETTINGS_FILE_NAME);
    if (content != nullptr) {
      FILE *f = fopen(SETTINGS_FILE_NAME, "wb");
      EXPECT_NE(f, nullptr);
      fwrite(content, 1, size, f);
      fclose(f);
    }
    StartUpSettings();
    // Output buffered before the redirection is flushed to the real stdout. ReadIniFile's own
    // buffered output is flushed into the capture file before descriptor 1 is put back. Without
    // either flush, text would land on the wrong side.
    fflush(stdout);
    int savedStdout = dup(STDOUT_FILENO);
    FILE *capture = tmpfile();
    dup2(fileno(capture), STDOUT_FILENO);
    ReadIniFile();
    fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::string printed;
    // After the writes, the capture file's position is at its end, so it is rewound before
    // reading.
    rewind(capture);
    int c;
    while ((c = fgetc(capture)) != EOF) printed += char(c);
    fclose(capture);
    return printed;
  }

  Settings saved_;
  std::string cwd_;
  std::string dir_;
};

struct IniCase {
  const char *name;
  std::string content;
  std::string printed;
  // Only the listed variables are checked; each pair is a variable and the value it must hold
  // after the read.
  std::vector<std::pair<int *, int>> values;
};

// Warning(2, HASH) gives "Quillrand.ini(2) WARNING: " followed by the hash text and a newline.
std::string Warning(int line, const std::string &text) {
  return "Quillrand.ini(" + std::to_string(line) + ") WARNING: " + text + "\n";
}

const std::string HASH = "Incorrect hash size setting in Quillrand.ini; set to default";
const std::string PAWN = "Incorrect pawn hash size setting in Quillrand.ini; set to default";
const std::string EGTB = "Incorrect EGTB cache size setting in Quillrand.ini; set to default";

// Megabyte sizes become entry counts: 64 MB gives 3050402 transposition entries, 1024 MB gives
// 48806446, and 0 MB gives 47662, the same as 1 MB. Power settings are exponents of two:
// TranspositionSize 0 gives 1 entry, PawnHashSize 12 gives 4096, and EGTBHashSize 27 gives
// 134217728. EGTB megabytes count 1048576 bytes each, so 2 MB gives 2097152. A rejected size warns
// and falls back to its default of 524288, 262144 or 1048576. Rejected sizes include 2000 MB,
// PawnHashSize 11 or 24, and an EGTB cache of 0 MB, 129 MB or power 19.
const std::vector<IniCase> &IniCases() {
  // AggressivityFactor and CowardiceFactor are half the clamped value, and TropismFactor is twice
  // it. So Aggressivity 77 gives 38, Aggressivity 301 clamps to 300 with factor 150, and Tropism
  // 301 clamps to 300 with factor 600. Out-of-range values warn and clamp, 99999999999 included.
  // Among on-off words, f, FALSE, of and off give 0, while T, o and online give 1. The words yes
  // and 1 are unknown and leave the setting as it was. BookLearningMode d gives 1 and KILL gives
  // 0.
  static const std::vector<IniCase> cases = {
      {"megabytes without blanks", "TranspositionSizeMb=64\n", "",
       {{&TranspositionEntries, 3050402}}},
      {"megabytes out of range", "TranspositionSizeMb = 2000\n", Warning(1, HASH),
       {{&TranspositionEntries, 524288}}},
      {"negative megabytes", "TranspositionSizeMb = -1\n", Warning(1, HASH),
       {{&TranspositionEntries, 524288}}},
      {"zero megabytes give the smallest table", "TranspositionSizeMb = 0\nPawnHashSizeMb = 0\n",
       "", {{&TranspositionEntries, 47662}, {&PawnHashEntries, 40329}}},
      {"megabytes 1024", "TranspositionSizeMb = 1024\nPawnHashSizeMb = 1024\n", "",
       {{&TranspositionEntries, 48806446}, {&PawnHashEntries, 41297762}}},
      {"transposition powers", "TranspositionSize = 25\nTranspositionSize = 26\n",
       Warning(2, HASH), {{&TranspositionEntries, 524288}}},
      {"transposition power 0", "TranspositionSize = 0\n", "", {{&TranspositionEntries, 1}}},
      {"pawn hash powers", "PawnHashSize = 11\n", Warning(1, PAWN),
       {{&PawnHashEntries, 262144}}},
      {"pawn hash 12", "PawnHashSize = 12\n", "", {{&PawnHashEntries, 4096}}},
      {"pawn hash 24", "PawnHashSize = 24\n", Warning(1, PAWN), {{&PawnHashEntries, 262144}}},
      {"pawn hash megabyte", "PawnHashSizeMb = 1\n", "", {{&PawnHashEntries, 40329}}},
      {"egtb cache megabytes 0", "EGTBCacheSizeMb = 0\n", Warning(1, EGTB),
       {{&EGTBHashSize, 1048576}}},
      {"egtb cache both names", "EGTBHashSizeMb = 128\nEGTBCacheSizeMb = 2\n", "",
       {{&EGTBHashSize, 2097152}}},
      {"egtb cache 129", "EGTBHashSizeMb = 129\n", Warning(1, EGTB), {{&EGTBHashSize, 1048576}}},
      {"egtb power 27", "EGTBHashSize = 27\n", "", {{&EGTBHashSize, 134217728}}},
      {"egtb power 19", "EGTBCacheSize = 19\n", Warning(1, EGTB), {{&EGTBHashSize, 1048576}}},
      {"aggressivity above range", "Aggressivity = 301\n",
       Warning(1, "Incorrect AGGRESSIVITY setting; set to 300"),
       {{&Aggressivity, 300}, {&AggressivityFactor, 150}}},
      {"tropism below range", "Tropism = -1\n", Warning(1, "Incorrect TROPISM setting; set to 0"),
       {{&Tropism, 0}, {&TropismFactor, 0}}},
      {"cowardice both bounds", "Cowardice = 99999999999\nCowardice = -7\n",
       Warning(1, "Incorrect COWARDICE setting; set to 300") +
           Warning(2, "Incorrect COWARDICE setting; set to 0"),
       {{&Cowardice, 0}, {&CowardiceFactor, 0}}},
      {"personality in range", "Aggressivity = 77\nTropism = 150\nCowardice = 300\n", "",
       {{&Aggressivity, 77}, {&AggressivityFactor, 38}, {&Tropism, 150},
        {&TropismFactor, 300}, {&Cowardice, 300}, {&CowardiceFactor, 150}}},
      {"variety of play", "VarietyOfPlay = 101\nVarietyOfPlay = -5\nVarietyOfPlay = 50\n",
       Warning(1, "Incorrect VarietyOfPlay setting; set to 100") +
           Warning(2, "Incorrect VarietyOfPlay setting; set to 0"),
       {{&VarietyOfPlay, 50}}},
      {"numbers without range", "ResignValue = 500\nResignTimes=5\nBookLearningBound = -300\n", "",
       {{&ResignValue, 500}, {&ResignTimes, 5}, {&BookLearningBound, -300}}},
      {"pondering f", "Pondering = f\n", "", {{&Pondering, 0}, {&PonderEnabled, 0}}},
      {"pondering yes", "Pondering = yes\n", Warning(1, "Token unknown \"yes\""),
       {{&Pondering, 1}, {&PonderEnabled, 1}}},
      {"on and off words",
       "UseEGTB = FALSE\nLearning = online\nUseBookLearning = of\nLogLearningIntoFile = T\n"
       "UseLearningData = o\nUseBookWeights = off\n",
       "",
       {{&UseEGTB, 0}, {&UseLearning, 1}, {&UseBookLearning, 0}, {&LogLearningIntoFile, 1},
        {&UseLearningData, 1}, {&UseBookWeights, 0}}},
      {"unknown on-off word", "UseEGTB = 1\n", Warning(1, "Token unknown \"1\""), {{&UseEGTB, 1}}},
      {"book learning mode", "BookLearningMode = d\nBookLearningMode = x\n",
       Warning(2, "Token unknown \"x\""), {{&BookLearningMode, 1}}},
      {"book learning mode kill", "BookLearningMode = discover\nBookLearningMode=KILL\n", "",
       {{&BookLearningMode, 0}}},
      {"comment and empty lines count", ";Aggressivity = 999\n\n  \nAggressivity = 999\n",
       Warning(4, "Incorrect AGGRESSIVITY setting; set to 300"), {{&Aggressivity, 300}}},
      {"crlf lines", "ResignTimes = 4\r\nAggressivity = 400\r\n",
       Warning(2, "Incorrect AGGRESSIVITY setting; set to 300"), {{&ResignTimes, 4}}},
      {"last line without newline", "Tropism = 301",
       Warning(1, "Incorrect TROPISM setting; set to 300"), {{&TropismFactor, 600}}},
      {"long line counts twice",
       std::string(249, ' ') + "Tropism = -1\n" + ";" + std::string(299, 'x') + "\n" +
           "Cowardice = 301\n",
       Warning(2, "Incorrect TROPISM setting; set to 0") +
           Warning(5, "Incorrect COWARDICE setting; set to 300"),
       {{&Tropism, 0}, {&Cowardice, 300}}},
      {"line cut at control or high byte", "Aggressivity = 2\xe9" "00\nCowardice = 40\t0\n", "",
       {{&Aggressivity, 2}, {&Cowardice, 40}}},
      {"leading blanks and one token", "   Aggressivity = 20\nTropism\nUnknownKey = 5\n", "",
       {{&Aggressivity, 20}, {&Tropism, 100}}},
      {"later lines override", "TranspositionSize = 16\nTranspositionSizeMb = 1\n", "",
       {{&TranspositionEntries, 47662}}},
  };
  return cases;
}

TEST_F(FrontendSettingsTest, FixturesPrintTheirWarningsAndSetTheirValues) {
  // All cases run in one test through the same Read, which rewrites the file and resets the
  // start-up values for each one.
  for (const IniCase &c : IniCases()) {
    std::string printed = Read(c.content.data(), c.content.size());
    EXPECT_EQ(printed, c.printed) << c.name;
    for (const auto &v : c.values) EXPECT_EQ(*v.first, v.second) << c.name;
  }
}

TEST_F(FrontendSettingsTest, NoFileKeepsTheDefaultsSilently) {
  // These are the defaults that the fallback warnings in the table return to.
  EXPECT_EQ(Read(nullptr, 0), "");
  EXPECT_EQ(TranspositionEntries, 524288);
  EXPECT_EQ(PawnHashEntries, 262144);
  EXPECT_EQ(EvalHashEntries, 524288);
  EXPECT_EQ(EGTBHashSize, 1048576);
  EXPECT_EQ(AggressivityFactor, 50);
  EXPECT_EQ(CowardiceFactor, 50);
  EXPECT_EQ(TropismFactor, 200);
  EXPECT_EQ(ResignValue, 800);
  EXPECT_EQ(ResignTimes, 3);
  EXPECT_EQ(VarietyOfPlay, 10);
  EXPECT_EQ(BookLearningBound, 400);
  EXPECT_STREQ(tb_path, "tablebases");
}

TEST_F(FrontendSettingsTest, PathValuesAreTheRestOfTheLine) {
  // The value is everything after the equals sign and the blanks that follow it, commas and quotes
  // included; only the line end is cut off, CRLF as well.
  const char *line1 = "EGTBPath = d:\\tb, e:\\tb\n";
  EXPECT_EQ(Read(line1, strlen(line1)), "");
  EXPECT_STREQ(tb_path, "d:\\tb, e:\\tb");
  const char *line2 = "EGTBPath=\"c:\\my tb\";d:\\tb\r\n";
  EXPECT_EQ(Read(line2, strlen(line2)), "");
  EXPECT_STREQ(tb_path, "c:\\my tb\";d:\\tb");
}

TEST_F(FrontendSettingsTest, OverlongTablebasePathKeepsWholeDirectories) {
  // The list grows past TB_PATH_SIZE - 1 characters. SetTablebasePath then keeps only whole
  // directories, so kept is the list up to its last comma before the final entries. A single name
  // that is too long gives an empty path, while a name of exactly TB_PATH_SIZE - 1 characters is
  // kept whole.
  std::string list = "a:\\tb";
  while (list.size() < 1020) list += ",b:\\tables";
  std::string kept = list.substr(0, list.rfind(','));
  list += ",c:\\last";
  ASSERT_GT(list.size(), size_t(TB_PATH_SIZE - 1));
  SetTablebasePath(list.c_str());
  EXPECT_EQ(std::string(tb_path), kept);
  SetTablebasePath(std::string(2000, 'x').c_str());
  EXPECT_STREQ(tb_path, "");
  std::string exact(TB_PATH_SIZE - 1, 'y');
  SetTablebasePath(exact.c_str());
  EXPECT_EQ(std::string(tb_path), exact);
}

} // namespace
