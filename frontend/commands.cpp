// The command interpreter: one ordered chain of keyword tests serves the
// console, xboard and UCI dialects. A keyword matches any line it starts or
// that starts it, so the order settles lines that fit several entries.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

char CommandLine[INPUT_BUFFER_SIZE];

namespace {

// The number in token 1; the caller has checked that there is one.
int Argument() { return TextToInt(Tokens[1]); }

// Simple settings: only with a number behind the keyword.
void SetFromArgument(int count, int *target) {
  if (count >= 2) *target = Argument();
}

// 1 when the first token is the word (letters compared without case).
int FirstTokenIs(const char *word) {
  const char *token = Tokens[0];
  while (*word != 0 && CaseFold[uint8_t(*word)] == CaseFold[uint8_t(*token)]) {
    word++;
    token++;
  }
  return *word == 0 && *token == 0;
}

struct CommandEntry {
  const char *keyword;     // matched against the line, or only a name when
  int (*ownTest)();        // the entry has a test of its own
  void (*run)(int count);  // count: tokens of the line
};

// Entry 6: a coordinate move typed as the whole command (no blanks skipped).
int IsMoveLine() { return IsMoveText(CommandLine); }

// Entry 45: "uci", but not the word ucinewgame, which goes on to its own entry.
int IsUciLine() { return MatchKeyword("uci", CommandLine) && !FirstTokenIs("ucinewgame"); }

const CommandEntry COMMAND_CHAIN[] = {
    {"pgneval", nullptr, [](int) { PgnEval(PGN_SOURCE_FILE_NAME); }},
    {"writevalues", nullptr, [](int) { WriteValues(); }},
    {"q", nullptr, [](int) { ExitProgram(0); }},
    {"clean", nullptr, [](int) { ClearAllTables(); }},
    {"reload", nullptr, [](int) { LoadValues(); InitMaterialTable(); }},
    {"move", IsMoveLine, [](int) { CommandMove(); }},
    {"help", nullptr, [](int) { CommandHelp(); }},
    {"new", nullptr, [](int) { NewGame(); }},
    {"post", nullptr, [](int) { PostMode = 1; }},
    {"reset", nullptr, [](int) { CommandReset(); }},
    {"level", nullptr, CommandLevel},
    {"moves", nullptr, [](int) { CommandMoves(); }},
    {"edit", nullptr, [](int) { EditBoard(); }},
    {"loadfen", nullptr, [](int) { CommandLoadFen(); }},
    {"epdevl", nullptr, [](int) { EvaluateEpdFile(Tokens[1]); }},
    {"nopost", nullptr, [](int) { PostMode = 0; }},
    {"perft", nullptr, CommandPerft},
    {"sd", nullptr, [](int count) { SetFromArgument(count, &DepthLimit); }},
    {"c3", nullptr, [](int count) { SetFromArgument(count, &FutilityC3); }},
    {"m3", nullptr, [](int count) { SetFromArgument(count, &FutilityM3); }},
    {"c2", nullptr, [](int count) { SetFromArgument(count, &FutilityC2); }},
    {"m2", nullptr, [](int count) { SetFromArgument(count, &FutilityM2); }},
    {"c1", nullptr, [](int count) { SetFromArgument(count, &FutilityC1); }},
    {"m1", nullptr, [](int count) { SetFromArgument(count, &FutilityM1); }},
    // Seconds per move; "stop" while idle lands here too and changes nothing.
    {"st", nullptr, [](int count) { if (count >= 2) FixedMoveTime = SecondsToCentiseconds(Tokens[1]); }},
    {"go", nullptr, UciGo},
    {"ponderhit", nullptr, [](int) { UciPonderHit(); }},
    {"white", nullptr, [](int) { SideToMove = WHITE; }},
    {"remove", nullptr, [](int) { CommandRemove(); }},
    {"analyze", nullptr, [](int) { AnalyzeLoop(); }},
    {"black", nullptr, [](int) { SideToMove = BLACK; }},
    {"force", nullptr, [](int) { ForceMode = 1; }},
    {"brd", nullptr, [](int) { PrintBoard(); }},
    // xboard sends its clocks in centiseconds.
    {"time", nullptr, [](int count) { SetFromArgument(count, &OwnTime); }},
    {"otim", nullptr, [](int count) { SetFromArgument(count, &OpponentTime); }},
    {"easy", nullptr, [](int) { PonderEnabled = 0; }},
    {"hard", nullptr, [](int) { if (Pondering) PonderEnabled = 1; }},
    {"evl", nullptr, [](int) { CommandEvaluate(); }},
    {"undo", nullptr, [](int) { if (GameLength > 0) unmake_move(); }},
    {"fritz", nullptr, [](int) { FritzMode = 1; }},
    {"xboard", nullptr, [](int) { CommandXboard(); }},
    {"mvd", nullptr, [](int) { CommandCastlingFlags(); }},
    {"demo", nullptr, [](int) { CommandDemo(); }},
    {"bkm", nullptr, [](int) { PrintBookMoves(); }},
    {"uci", IsUciLine, [](int) { UciIdentify(); }},
    {"ucinewgame", nullptr, [](int) { UciNewGame(); }},
    {"setoption", nullptr, UciSetOption},
    {"isready", nullptr, [](int) { printf("readyok\n"); fflush(stdout); }},
    {"egtbstat", nullptr, [](int) { CommandEgtbStat(); }},
    {"position", nullptr, UciPosition},
    {"debug", nullptr, [](int count) { if (count >= 2) UciDebug = MatchKeyword("on", Tokens[1]); }},
};

} // namespace

int ScaleTimeValue(int value, int factor) {
  int64_t scaled = int64_t(value) * factor;
  if (scaled > INT32_MAX) return INT32_MAX;
  if (scaled < INT32_MIN) return INT32_MIN;
  return int(scaled);
}

int SecondsToCentiseconds(const char *text) {
  const int64_t SECOND = 100;
  int64_t centiseconds = int64_t(TextToInt(text)) * SECOND;
  // The fraction, for a time that is not below zero: tenths and hundredths,
  // one more for anything after them.
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
  const int negative = *text == '-';
  if (*text == '+' || *text == '-') text++;
  while (*text >= '0' && *text <= '9') text++;
  if (*text == '.' && !negative && centiseconds < INT32_MAX) {
    text++;
    int64_t fraction = 0;
    for (int digit = 0; digit < 2; digit++) {
      fraction *= 10;
      if (*text >= '0' && *text <= '9') fraction += *text++ - '0';
    }
    while (*text >= '0' && *text <= '9')
      if (*text++ != '0') {
        fraction += 1;
        break;
      }
    centiseconds += fraction;
  }
  if (centiseconds > INT32_MAX) return INT32_MAX;
  if (centiseconds < INT32_MIN) return INT32_MIN;
  return int(centiseconds);
}

namespace {

const CommandEntry *MatchingEntry() {
  for (const CommandEntry &entry : COMMAND_CHAIN) {
    if (entry.ownTest != nullptr ? entry.ownTest() : MatchKeyword(entry.keyword, CommandLine))
      return &entry;
  }
  return nullptr;
}

// 1. The words of the line; "level" also splits minutes:seconds.
int SplitCommandLine() {
  return SplitLine(CommandLine, MatchKeyword("level", CommandLine) ? " :" : " ");
}

} // namespace

const char *MatchingCommand() {
  SplitCommandLine();
  const CommandEntry *entry = MatchingEntry();
  return entry != nullptr ? entry->keyword : nullptr;
}

void ProcessCommand() {
  int count = SplitCommandLine();
  // 2. The first entry that matches runs; a line no entry takes is ignored.
  const CommandEntry *entry = MatchingEntry();
  if (entry != nullptr) entry->run(count);
}

void CommandLoop() {
  for (;;) {
    CommandLine[0] = 0;
    // The end of input ends the program, once every line was run.
    if (ReadInputLine(CommandLine, int(sizeof CommandLine)) < 0) ExitProgram(0);
    ProcessCommand();
  }
}
