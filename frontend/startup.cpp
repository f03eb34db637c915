// Start-up: the built-in defaults, the table builders in their fixed order,
// the settings file, the hash tables, the book and learning files, the
// tablebases and a new game.
#include <cstdio>
#include <ctime>

#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

const char BANNER[] = "Quillrand v1.40 [r2040/09.11.2013]";
const char DEFAULT_BOOK_FILE[] = "Book.obk";
const char LEARN_FILE_NAME[] = "Learn.lr1";

int64_t CurrentTime() { return int64_t(time(nullptr)); }

void BuildStartupTables(int readWeights) {
  // The keys come first, from the generator before it is seeded, so they are
  // the same in every run (the learning file depends on them).
  InitZobrist();
  InitializeBitMasks();
  InitializeBitBoards();
  InitPieceSquareTables();
  ResetSearchHistory();
  InitKnightDistance();
  InitKnightIntercept();
  InitSliderBehindTable();
  InitLineExposesKingTable();
  if (readWeights) LoadValues();
  InitMaterialTable();
  ClearMoveStats();
}

void InitializeTables() {
  BuildStartupTables(0);
  NewGame();
}

namespace {

// Flags and limits set before the banner.
void SetProtocolDefaults() {
  OwnBook = 1;
  LastBestMove = 0;
  MultiPV = 1;
  SearchCount = 0;
  InputBuffer[0] = 0;
  SetTablebasePath(DEFAULT_TB_PATH);
  UseLearning = 0;
  UseLearningData = 0;
  LogLearningIntoFile = 0;
  BookLearningDone = 1;
  HintSearch = 0;
  Pondering = 1;
  PonderEnabled = 1;
  UseEGTB = 1;
  UciDebug = 0;
  UciMode = 0;
  FritzMode = 0;
  OwnIncrement = 0;
  BaseTime = DEFAULT_BASE_TIME;
  MovesPerControl = 0;
  OpponentTime = 0;
  NodeLimit = 0;
  SelDepth = 0;
}

} // namespace

void StartUp() {
  // 1. Defaults of the protocol flags and the tablebase path.
  SetProtocolDefaults();
  // 2. Banner.
  printf("%s\n", BANNER);
  // 3. Token buffers of the command parser.
  AllocTokens();
  // 4. Every start-up table, with the weights of "values.txt".
  BuildStartupTables(1);
  // 5. Sizes, personality, resigning and book settings.
  SetDefaultSettings();
  // 6. The settings file may change them, and open a book.
  ReadIniFile();
  // 7. Hash tables of the sizes now in force.
  AllocateHashes();
  // 8. Book choices differ from run to run.
  RuntimeSeed(uint32_t(uint64_t(CurrentTime())));
  // 9. The default book when the settings named none that opened.
  if (!BookLoaded) OpenBook(DEFAULT_BOOK_FILE);
  // 10. What is in force.
  PrintSettingsReport();
  fflush(stdout);
  // 11. Position learning.
  if (UseLearning || UseLearningData) OpenLearnFile(LEARN_FILE_NAME);
  // 12. Thinking output on, no clock.
  PostMode = 1;
  OwnTime = NO_CLOCK;
  // 13. Endgame tables.
  RegisterTablebases();
  // 14. The initial position.
  NewGame();
}
