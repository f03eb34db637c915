// Start-up of the built program: run in an empty working directory with a
// settings file written there, it prints the banner, the settings report and
// the tablebase line in their fixed order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The values the settings report shows.
struct Report {
  long long transposition = 524288;
  long long pawnHash = 262144;
  int egtbBytes = 1048576;
  int aggressivity = 100, cowardice = 100, tropism = 100;
  int resignValue = 800, resignTimes = 3;
  bool useEgtb = true;
  std::string path = "tablebases";
  bool bookWeights = true, bookLearning = true, discover = false;
  int variety = 10, bound = 400;
  bool learning = false, learningData = false, logLearning = false, pondering = true;
};

const char *OnOff(bool on) { return on ? "on" : "off"; }

// The whole expected output: banner, weights message (no "values.txt" in the
// directory), settings-file warnings, book message (no "Book.obk"), report and
// tablebase line.
std::string Expected(const Report &r, const std::string &warnings) {
  std::ostringstream out;
  out << "Quillrand v1.40 [r2040/09.11.2013]\n"
      << "Error loading values.txt\n"
      << warnings << "Error opening \"Book.obk\"!\n"
      << "Transposition size is " << r.transposition << " entries ("
      << r.transposition * 22 << " bytes)\n"
      << "Pawn hash size is " << r.pawnHash << " entries (" << r.pawnHash * 26 << " bytes)\n"
      << "EGTBHashSize = " << r.egtbBytes << " bytes\n"
      << "Aggressivity = " << r.aggressivity << " (" << r.aggressivity / 2 << ")%\n"
      << "Cowardice = " << r.cowardice << " (" << r.cowardice / 2 << ")%\n"
      << "Tropism = " << r.tropism << " (" << r.tropism * 2 << ")%\n"
      << "ResignValue = " << r.resignValue << "\nResignTimes = " << r.resignTimes << "\n"
      << "UseEGTB = " << OnOff(r.useEgtb) << "\n"
      << "EGTB path = \"" << r.path << "\"\n"
      << "UseBookWeights = " << OnOff(r.bookWeights) << "\n"
      << "UseBookLearning = " << OnOff(r.bookLearning) << "\n"
      << "BookLearningMode = " << (r.discover ? "DISCOVER" : "KILL") << "\n"
      << "VarietyOfPlay = " << r.variety << "\nBookLearningBound = " << r.bound << "\n"
      << "UseLearning = " << OnOff(r.learning) << "\n"
      << "UseLearningData = " << OnOff(r.learningData) << "\n"
      << "LogLearningIntoFile = " << OnOff(r.logLearning) << "\n"
      << "Pondering = " << OnOff(r.pondering) << "\n\n";
  if (r.useEgtb) out << "No EGTB files found\n";
  return out.str();
}

std::string Warning(int line, const std::string &text) {
  return "Quillrand.ini(" + std::to_string(line) + ") WARNING: " + text + "\n";
}

class FrontendStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX inside pattern itself, so pattern then names the new
    // directory; a failed ASSERT here stops the test before any program runs.
    char pattern[] = "/tmp/quillrand-startup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    // Removes the directory with the settings, input and output files the runs left in it, so each
    // test starts from an empty one.
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  void WriteSettings(const std::string &text) {
    // Binary mode writes the text byte for byte, so the carriage returns of the long-lines case
    // reach the program unchanged.
    std::ofstream file(dir_ + "/Quillrand.ini", std::ios::binary);
    file << text;
  }

  // Runs the program with the given standard input; its output and status.
  std::string RunProgram(const std::string &input, int *status) {
    {
      // The inner scope closes the file, flushing it before the program reads it as standard
      // input.
      std::ofstream file(dir_ + "/input.txt", std::ios::binary);
      file << input;
    }
    // QR_BINARY_DIR joins the literal at compile time; the cd makes the program look for
    // Quillrand.ini, values.txt and Book.obk in the test directory.
    std::string command = "cd '" + dir_ + "' && '" QR_BINARY_DIR "/quillrand64' < input.txt > output.txt";
    // A run ended by a signal gives status -1 rather than an exit code, so it cannot pass for 0.
    int raw = std::system(command.c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream file(dir_ + "/output.txt", std::ios::binary);
    std::ostringstream text;
    // Reads the whole output file, including any bytes after a last newline.
    text << file.rdbuf();
    return text.str();
  }

  std::string dir_;
};

struct StartupCase {
  const char *name;
  // Each case first removes the file, so nullptr runs without any settings file.
  const char *settings;  // nullptr: no settings file
  Report report;
  std::string warnings;
};

std::vector<StartupCase> StartupCases() {
  std::vector<StartupCase> cases;
  // With no settings file every value keeps its default, for example 524288 transposition entries,
  // shown as 524288 * 22 = 11534336 bytes.
  cases.push_back({"no settings file", nullptr, Report(), ""});

  Report sizes;
  // TranspositionSizeMb=64 gives 64 * 1048576 / 22 = 3050402 entries, rounded down.
  // PawnHashSize=12 gives 2^12 = 4096 entries, and EGTBHashSize=27 gives 2^27 bytes.
  sizes.transposition = 3050402;
  sizes.pawnHash = 4096;
  sizes.egtbBytes = 134217728;
  cases.push_back({"sizes", "TranspositionSizeMb=64\nPawnHashSize = 12\nEGTBHashSize = 27\n", sizes, ""});

  Report mb;
  // One megabyte gives 1048576 / 22 = 47662 transposition entries and 1048576 / 26 = 40329 pawn
  // entries.
  mb.transposition = 47662;
  mb.pawnHash = 40329;
  mb.egtbBytes = 2097152;
  cases.push_back({"megabytes", "TranspositionSizeMb = 1\nPawnHashSizeMb = 1\nEGTBCacheSizeMb = 2\n", mb, ""});

  Report bad;
  bad.aggressivity = 300;
  bad.tropism = 0;
  bad.cowardice = 300;
  bad.variety = 100;
  cases.push_back({"out-of-range values",
                   "; comment line\n\nTranspositionSizeMb = 2000\nPawnHashSize = 11\nEGTBCacheSizeMb = 0\n"
                   "Aggressivity = 301\nTropism = -1\nCowardice = 400\nVarietyOfPlay = 101\n"
                   "TranspositionSize = 26\n",
                   bad,
                   Warning(3, "Incorrect hash size setting in Quillrand.ini; set to default") +
                       Warning(4, "Incorrect pawn hash size setting in Quillrand.ini; set to default") +
                       Warning(5, "Incorrect EGTB cache size setting in Quillrand.ini; set to default") +
                       Warning(6, "Incorrect AGGRESSIVITY setting; set to 300") +
                       Warning(7, "Incorrect TROPISM setting; set to 0") +
                       Warning(8, "Incorrect COWARDICE setting; set to 300") +
                       Warning(9, "Incorrect VarietyOfPlay setting; set to 100") +
                       Warning(10, "Incorrect hash size setting in Quillrand.ini; set to default")});

  Report words;
  words.pondering = false;
  words.useEgtb = false;
  words.discover = true;
  words.learning = true;
  words.learningData = true;
  words.logLearning = true;
  words.bookLearning = false;
  cases.push_back({"on and off words",
                   "Pondering = f\nUseEGTB = off\nBookLearningMode = d\nLearning = on\n"
                   "UseLearningData = true\nLogLearningIntoFile = online\nUseBookWeights = no\n"
                   "UseBookLearning = FALSE\nBookLearningMode = sometimes\n",
                   words,
                   Warning(7, "Token unknown \"no\"") + Warning(9, "Token unknown \"sometimes\"")});

  // A 300-character line is read as two lines; a carriage return ends a
  // value; a path keeps its blanks and commas; the last line has no newline.
  Report longLines;
  longLines.resignValue = 77;
  longLines.resignTimes = 5;
  longLines.aggressivity = 300;
  longLines.path = "d:\\tb, e:\\tb";
  longLines.bound = 250;
  std::string longLine = "ResignValue = 77";
  longLine.resize(300, ' ');
  // The string is static because the case keeps only its c_str() pointer, which must outlive this
  // function.
  static std::string longText = longLine + "\nResignTimes = 5\r\nAggressivity = 400\n"
                                "EGTBPath = d:\\tb, e:\\tb\nUnknownKey = 3\nResignTimes\n"
                                "BookLearningBound = 250";
  cases.push_back({"long lines, CRLF, paths", longText.c_str(), longLines,
                   Warning(4, "Incorrect AGGRESSIVITY setting; set to 300")});
  return cases;
}

TEST_F(FrontendStartupTest, PrintsTheBannerAndTheSettingsInForce) {
  for (const StartupCase &c : StartupCases()) {
    // Removes the previous case's settings file; the call fails harmlessly when there is none.
    std::remove((dir_ + "/Quillrand.ini").c_str());
    if (c.settings != nullptr) WriteSettings(c.settings);
    int status = -1;
    // With empty input the program ends at end of input after printing the start-up lines, and
    // must exit with status 0.
    std::string out = RunProgram("", &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(out, Expected(c.report, c.warnings)) << c.name;
  }
}

// With the weights file the build puts next to the programs, in a folder of
// its own or in the build folder itself, the start-up has no error line.
TEST_F(FrontendStartupTest, WithItsWeightsFileTheStartUpHasNoErrorLine) {
  std::string copy = "cp '" QR_BINARY_DIR "/values.txt' '" + dir_ + "/values.txt'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  int status = -1;
  std::string out = RunProgram("", &status);
  EXPECT_EQ(status, 0);
  std::string expected = Expected(Report(), "");
  // The expected text is the default output without its weights error line.
  expected.erase(expected.find("Error loading values.txt\n"), strlen("Error loading values.txt\n"));
  EXPECT_EQ(out, expected);

  // The tests depend on quillrand64; a build of the tests alone (the
  // sanitizer run) has no parallel program.
  for (const char *program : {"quillrand64", "quillrand64par"}) {
    // quillrand64 is always checked; the parallel program only when it exists and is executable.
    if (std::string(program) != "quillrand64" &&
        access((std::string(QR_BINARY_DIR "/") + program).c_str(), X_OK) != 0)
      continue;
    // This run happens inside the build folder, where the values.txt next to the programs is
    // found.
    std::string command = std::string("cd '" QR_BINARY_DIR "' && ./") + program + " < /dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0) << program;
    // rfind from position 0 matches only a banner at the very start of the output.
    EXPECT_EQ(text.rfind("Quillrand v1.40", 0), 0u) << program << ": " << text;
    EXPECT_EQ(text.find("Error loading values.txt"), std::string::npos) << program << ": " << text;
  }
}

TEST_F(FrontendStartupTest, AnswersAfterStartUpAndEndsOnQuit) {
  int status = -1;
  // "isready" ends in CR LF, and "mvd" prints the castling flags. "quit" ends the run, so the
  // final "isready" gets no answer and the output ends with these three lines.
  std::string out = RunProgram("isready\r\nmvd\nquit\nisready\n", &status);
  EXPECT_EQ(status, 0);
  std::string tail = "No EGTB files found\nreadyok\ncastling flags = 15\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(FrontendStartupTest, ALastLineWithoutNewlineIsStillRead) {
  int status = -1;
  // The unterminated "isready" must still be answered after "uciok".
  std::string out = RunProgram("uci\nisready", &status);
  EXPECT_EQ(status, 0);
  std::string tail = "uciok\nreadyok\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

}  // namespace
