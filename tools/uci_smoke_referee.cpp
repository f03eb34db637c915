// The legal moves of a position, to judge the engine's "bestmove" answers.
// Debian's stockfish is the preferred judge, run as a black box: it lists the
// legal moves with "go perft 1". Without it the engine's own move generator,
// linked into this tool, stands in (it is checked against perft counts).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "board/board.h"
#include "frontend/frontend.h"
#include "tools/uci_smoke.h"

// Stockfish is used only after it has answered "uciok". TablesBuilt makes the engine's tables get
// built once, on the first use of the fallback.
static Child Stockfish;
static int UseStockfish = 0;
static int TablesBuilt = 0;

static int IsExecutable(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Searches each PATH directory in order, then /usr/games last, and skips empty entries. An empty
// result makes OpenReferee fall back to the engine's own moves.
static std::string FindStockfish() {
  const char *path = getenv("PATH");
  std::string dirs = std::string(path ? path : "") + ":/usr/games";
  std::stringstream list(dirs);
  std::string dir;
  while (std::getline(list, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/stockfish";
    if (IsExecutable(candidate)) return candidate;
  }
  return "";
}

// nullptr searches for stockfish and "none" leaves the path empty. A program that cannot start is
// dropped silently. One that prints no "uciok" within 10 seconds is reported and killed.
void OpenReferee(const char *stockfishPath) {
  std::string path;
  if (stockfishPath == nullptr) path = FindStockfish();
  else if (strcmp(stockfishPath, "none") != 0) path = stockfishPath;
  if (path.empty()) return;
  Stockfish.label = "stockfish";
  if (!StartChild(&Stockfish, {path}, nullptr)) return;
  SendText(&Stockfish, "uci\n");
  std::string line;
  const int64_t deadline = NowMs() + 10000;
  while (ReadLine(&Stockfish, &line, deadline) == 1) {
    if (line == "uciok") {
      UseStockfish = 1;
      return;
    }
  }
  fprintf(stderr, "uci-smoke: %s did not answer \"uci\"; using the engine's own moves\n", path.c_str());
  StopChild(&Stockfish);
}

const char *RefereeName() { return UseStockfish ? "stockfish" : "the engine's own move generator"; }

static int StockfishMoves(const std::string &position, std::vector<std::string> *moves) {
  if (!SendText(&Stockfish, "position " + position + "\ngo perft 1\n")) return 0;
  std::string line;
  const int64_t deadline = NowMs() + 10000;
  while (ReadLine(&Stockfish, &line, deadline) == 1) {
    // "go perft 1" prints one "move: count" line per legal move and then a "Nodes searched" line.
    // A colon at index 4 or 5 keeps moves such as e2e4 or e7e8q and skips every other line.
    // Running out of time or output before the total returns 0.
    if (line.compare(0, 14, "Nodes searched") == 0) return 1;
    size_t colon = line.find(": ");
    if (colon >= 4 && colon <= 5) moves->push_back(line.substr(0, colon));
  }
  return 0;
}

static int OwnMoves(const std::string &position, std::vector<std::string> *moves) {
  if (!TablesBuilt) {
    InitializeTables();
    TablesBuilt = 1;
  }
  std::stringstream words(position);
  std::string word;
  words >> word;
  if (word == "startpos") {
    NewGame();
  } else if (word == "fen") {
    std::string fen;
    // Takes at most six FEN fields and stops early at "moves".
    for (int i = 0; i < 6 && words >> word && word != "moves"; i++) fen += word + " ";
    NewGame();
    LoadFen(fen.c_str());
  } else {
    return 0;
  }
  // After "startpos", or after all six fields, the next word is still unread. When the loop
  // stopped at "moves" it is already in word.
  if (word != "moves") words >> word;
  if (word == "moves") {
    while (words >> word) {
      Move m = IsMoveText(word.c_str()) ? ParseMoveText(word.c_str()) : 0;
      // A move that does not parse or is illegal fails the whole lookup, because the board would
      // not match the engine's position.
      if (m == 0 || !IsLegalMove(m)) return 0;
      make_move(m, 1);
    }
  }
  GenerateLegalMoves(0);
  char text[8];
  // Copies the moves from 0 to MoveListTop, then sets the top back to 0.
  for (int i = 0; i < MoveListTop; i++) moves->push_back(MoveToText(text, MoveList[i].move));
  MoveListTop = 0;
  return 1;
}

int LegalMoves(const std::string &position, std::vector<std::string> *moves) {
  moves->clear();
  return UseStockfish ? StockfishMoves(position, moves) : OwnMoves(position, moves);
}

// For example, "startpos" and e2e4 give "startpos moves e2e4", and "startpos moves e2e4" and e7e5
// give "startpos moves e2e4 e7e5".
std::string AfterMove(const std::string &position, const std::string &move) {
  if (position.find(" moves") == std::string::npos) return position + " moves " + move;
  return position + " " + move;
}

void CloseReferee() {
  if (!UseStockfish) return;
  SendText(&Stockfish, "quit\n");
  CloseInput(&Stockfish);
  // A program that has exited is not killed by StopChild, which then only closes its pipes.
  if (!WaitExit(&Stockfish, 2000)) StopChild(&Stockfish);
  StopChild(&Stockfish);
  UseStockfish = 0;
}
