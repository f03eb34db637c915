// bench-clock: how long the program's moves take with little time on the
// clock. It drives a built program through pipes, as an interface does, over
// a fixed set of tactical positions, with small clocks as UCI "go" and as
// xboard "time"/"otim" (also answering a move while the program ponders), and
// with fixed move times, and prints per clock the budget the time rules give,
// the longest move and the largest overshoot.
// A benchmark: it prints figures and fails nothing.
//
//   bench-clock [-p PARALLEL] [-r ROUNDS] [-v] [PROGRAM]
//
// -p runs PARALLEL copies of the whole schedule at once (games played side by
// side on one machine); -r repeats the positions ROUNDS times per clock; -v
// lists every move longer than its limit with the program's last lines.
// PROGRAM defaults to quillrand64 in the folder above this tool, and runs in
// its own folder, where a user starts it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/frontend.h"
#include "search/search.h"
#include "tools/uci_smoke.h"

std::vector<std::string> EngineCommand;  // the process helper's program

namespace {

// Middle games and endings full of checks and captures.
const char *const POSITIONS[] = {
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1",
    "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1",
    "2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - - 0 1",
    "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1",
    "r2rb1k1/pp1q1p1p/2n1p1p1/2bp4/5P2/PP1BPR1Q/1BPN2PP/R5K1 w - - 0 1",
    "1k5r/pppbn1pp/4q1r1/1P3p2/2NPp3/1QP5/P4PPP/R1B1R1K1 w - - 0 1",
    "r1b2rk1/ppbn1ppp/4p3/1QP4q/3P4/N4N2/5PPP/R1B2RK1 w - - 0 1",
    "6k1/1b1nqpbp/pp4p1/5P2/1PN5/4Q3/P5PP/1B2B1K1 b - - 0 1",
    "R7/P4k2/8/8/8/8/r7/6K1 w - - 0 1",
    "7k/p7/1R5K/6r1/6p1/6P1/8/8 w - - 0 1",
};
const int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

enum Dialect { UCI_CLOCK, XBOARD_CLOCK, XBOARD_PONDER, UCI_MOVETIME };

struct Row {
  Dialect dialect;
  int clockMs;      // the engine's clock, or the move time
  int incrementMs;  // UCI: milliseconds; xboard: whole seconds only
};

const Row ROWS[] = {
    {UCI_CLOCK, 30, 0},     {UCI_CLOCK, 50, 0},     {UCI_CLOCK, 100, 0},   {UCI_CLOCK, 200, 0},
    {UCI_CLOCK, 300, 0},    {UCI_CLOCK, 30, 50},    {UCI_CLOCK, 50, 50},   {UCI_CLOCK, 105, 50},
    {UCI_CLOCK, 200, 50},   {UCI_CLOCK, 300, 50},   {XBOARD_CLOCK, 30, 0}, {XBOARD_CLOCK, 50, 0},
    {XBOARD_CLOCK, 100, 0}, {XBOARD_CLOCK, 200, 0}, {XBOARD_CLOCK, 300, 0}, {XBOARD_CLOCK, 50, 1000},
    {XBOARD_CLOCK, 100, 1000}, {XBOARD_PONDER, 50, 1000}, {XBOARD_PONDER, 100, 1000}, {XBOARD_PONDER, 300, 1000},
    {UCI_MOVETIME, 30, 0},     {UCI_MOVETIME, 50, 0},   {UCI_MOVETIME, 100, 0},
};
const int ROW_COUNT = int(sizeof ROWS / sizeof ROWS[0]);

// Longest wait for one answer: far beyond any budget here.
const int ANSWER_TIMEOUT_MS = 20000;
// The hint follows the move at once, or not at all.
const int HINT_TIMEOUT_MS = 500;
const int SKIPPED = -2;  // a move not measured
// How long the opponent thinks before its move arrives while the program ponders.
const int OPPONENT_THINK_MS = 20;
// Lines of the program shown with a slow move (-v).
const size_t SLOW_MOVE_LINES = 6;

int ListSlowMoves = 0;

struct Worker {
  std::vector<std::vector<int>> moveMs;  // per row, every move's time
  std::vector<std::string> slowMoves;    // -v: the moves past their limit
  int failures = 0;
};

int Send(Child *child, const std::string &text) { return SendText(child, text + "\n"); }

// Reads until a line starting with prefix; 0 on a timeout or the end of output.
int WaitFor(Child *child, const char *prefix, std::string *found = nullptr,
            int timeoutMs = ANSWER_TIMEOUT_MS) {
  const int64_t deadline = NowMs() + timeoutMs;
  std::string line;
  while (ReadLine(child, &line, deadline) == 1) {
    if (line.rfind(prefix, 0) == 0) {
      if (found != nullptr) *found = line;
      return 1;
    }
  }
  return 0;
}

int IsXboard(Dialect dialect) { return dialect == XBOARD_CLOCK || dialect == XBOARD_PONDER; }

// The opponent's reply while the program ponders on hint: the hint itself
// (a hit) for even position numbers, another legal move (a miss) for odd ones.
std::string Reply(const char *fen, const std::string &engineMove, const std::string &hint, int index) {
  if (index % 2 == 0) return hint;
  // One board in this program for all the workers.
  static std::mutex board;
  std::lock_guard<std::mutex> lock(board);
  LoadFen(fen);
  const Move m = ParseMoveText(engineMove.c_str());
  if (!IsLegalMove(m)) return hint;
  make_move(m, 1);
  MoveListTop = 0;
  GenerateLegalMoves(0);
  char text[8];
  for (int i = 0; i < MoveListTop; i++) {
    MoveToText(text, MoveList[i].move);
    if (hint != text) return text;
  }
  return hint;
}

// Everything sent before the clock starts is answered first.
int Settle(Child *child, Dialect dialect) {
  if (IsXboard(dialect)) {
    // xboard has no "isready"; a move list request is answered at once.
    return Send(child, "mvd") && WaitFor(child, "castling flags");
  }
  return Send(child, "isready") && WaitFor(child, "readyok");
}

// One move: the set-up, then the time from the command that starts the
// engine's clock to its answer; -1 when it did not answer. While pondering
// the clock starts with the opponent's move.
int TimedMove(Child *child, const Row &row, const char *fen, int index) {
  std::string go;
  const std::string clock = std::to_string(row.clockMs / 10);
  if (row.dialect == XBOARD_PONDER) {
    Send(child, "force");
    Send(child, std::string("loadfen ") + fen);
    Send(child, "level 0 1 " + std::to_string(row.incrementMs / 1000));
    Send(child, "hard");
    Send(child, "time " + clock);
    Send(child, "otim " + clock);
    std::string move, hint;
    if (!Settle(child, row.dialect) || !Send(child, "go") || !WaitFor(child, "move ", &move)) return -1;
    // No hint: nothing to ponder on (the game is over, or the program waits
    // for the reply to a mate it found); this position is not measured.
    if (!WaitFor(child, "Hint: ", &hint, HINT_TIMEOUT_MS)) {
      Send(child, "easy");
      Send(child, "force");
      return SKIPPED;
    }
    const std::string reply = Reply(fen, move.substr(5), hint.substr(6), index);
    usleep(OPPONENT_THINK_MS * 1000);
    Send(child, "time " + clock);
    Send(child, "otim " + clock);
    const int64_t start = NowMs();
    if (!Send(child, reply) || !WaitFor(child, "move ")) return -1;
    const int ms = int(NowMs() - start);
    // The program ponders again; end that before the next set-up.
    Send(child, "easy");
    Send(child, "force");
    return ms;
  }
  if (row.dialect == XBOARD_CLOCK) {
    Send(child, "force");
    Send(child, std::string("loadfen ") + fen);
    Send(child, "level 0 1 " + std::to_string(row.incrementMs / 1000));
    Send(child, "time " + clock);
    Send(child, "otim " + clock);
    go = "go";
  } else {
    Send(child, std::string("position fen ") + fen);
    if (row.dialect == UCI_MOVETIME) {
      go = "go movetime " + std::to_string(row.clockMs);
    } else {
      const std::string c = std::to_string(row.clockMs), i = std::to_string(row.incrementMs);
      go = "go wtime " + c + " btime " + c + " winc " + i + " binc " + i;
    }
  }
  if (!Settle(child, row.dialect)) return -1;
  const int64_t start = NowMs();
  if (!Send(child, go)) return -1;
  if (!WaitFor(child, IsXboard(row.dialect) ? "move " : "bestmove")) return -1;
  return int(NowMs() - start);
}

// A move for the -v list, with the program's last lines.
std::string Note(const std::string &what, int row, const char *fen, const std::vector<std::string> &t) {
  std::string note = "row " + std::to_string(row) + " " + fen + ": " + what;
  for (size_t i = t.size() > SLOW_MOVE_LINES ? t.size() - SLOW_MOVE_LINES : 0; i < t.size(); i++)
    note += "\n    " + t[i].substr(0, 150);
  return note;
}

void RunSchedule(Worker *w, const std::string &folder, int rounds) {
  w->moveMs.assign(ROW_COUNT, {});
  for (Dialect dialect : {UCI_CLOCK, XBOARD_CLOCK, XBOARD_PONDER, UCI_MOVETIME}) {
    Child child;
    if (!StartChild(&child, EngineCommand, folder.c_str())) {
      w->failures++;
      continue;
    }
    if (IsXboard(dialect)) {
      // No pondering but where it is measured: the next set-up would only
      // interrupt it.
      Send(&child, "xboard");
      Send(&child, "easy");
      Send(&child, "nopost");
    } else {
      Send(&child, "uci");
      WaitFor(&child, "uciok");
    }
    for (int r = 0; r < ROW_COUNT; r++) {
      if (ROWS[r].dialect != dialect) continue;
      for (int round = 0; round < rounds; round++) {
        for (int p = 0; p < POSITION_COUNT; p++) {
          const char *fen = POSITIONS[p];
          const int ms = TimedMove(&child, ROWS[r], fen, p);
          if (ms == SKIPPED) {
            child.transcript.clear();
            continue;
          }
          if (ms < 0) {
            w->failures++;
            if (ListSlowMoves) w->slowMoves.push_back(Note("no answer", r, fen, child.transcript));
            child.transcript.clear();
            continue;
          }
          w->moveMs[r].push_back(ms);
          if (ListSlowMoves && ms > ROWS[r].clockMs - CLOCK_RESERVE_MS)
            w->slowMoves.push_back(Note(std::to_string(ms) + " ms", r, fen, child.transcript));
          child.transcript.clear();
        }
      }
      child.transcript.clear();
    }
    Send(&child, "quit");
    if (!WaitExit(&child, 5000)) StopChild(&child);
    StopChild(&child);
  }
}

// NormalTime and MaxTime in milliseconds for a row, by the engine's own rules,
// as they stand once the first searches of a game are over.
void Budget(const Row &row, int *normalMs, int *maxMs) {
  UciMode = !IsXboard(row.dialect);
  MovesPerControl = 0;
  SearchCount = 2;
  GameLength = 0;
  NodeLimit = 0;
  OpponentTime = row.clockMs / 10;
  BaseTime = row.clockMs / 10;
  if (row.dialect == UCI_MOVETIME) {
    OwnTime = NO_CLOCK;
    OwnIncrement = 0;
    FixedMoveTime = (row.clockMs + 9) / 10;
  } else {
    OwnTime = row.clockMs / 10;
    OwnIncrement = row.incrementMs / 10;
    FixedMoveTime = 0;
  }
  SetTimeBudget();
  *normalMs = NormalTime * 10;
  *maxMs = MaxTime * 10;
}

const char *DialectName(Dialect d) {
  return d == UCI_CLOCK ? "uci go" : d == XBOARD_CLOCK ? "xboard time" : d == XBOARD_PONDER ? "xboard ponder" : "uci movetime";
}

} // namespace

int main(int argc, char **argv) {
  int parallel = 1, rounds = 1;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; arg++) {
    if (strcmp(argv[arg], "-v") == 0) ListSlowMoves = 1;
    else if (strcmp(argv[arg], "-p") == 0 && arg + 1 < argc) parallel = std::max(1, atoi(argv[++arg]));
    else if (strcmp(argv[arg], "-r") == 0 && arg + 1 < argc) rounds = std::max(1, atoi(argv[++arg]));
    else break;
  }
  std::string program;
  if (arg < argc) {
    program = argv[arg];
  } else {
    std::string self = argv[0];
    size_t slash = self.rfind('/');
    program = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/../quillrand64";
  }
  char *full = realpath(program.c_str(), nullptr);
  if (full == nullptr) {
    fprintf(stderr, "bench-clock: no program %s\n", program.c_str());
    return 2;
  }
  program = full;
  free(full);
  EngineCommand = {program};
  const std::string folder = program.substr(0, program.rfind('/'));

  InitializeTables();
  printf("bench-clock: %s, %d at once, %d positions x %d rounds per clock, reserve %d ms\n",
         program.c_str(), parallel, POSITION_COUNT, rounds, CLOCK_RESERVE_MS);
  fflush(stdout);

  std::vector<Worker> workers(static_cast<size_t>(parallel));
  std::vector<std::thread> threads;
  for (Worker &w : workers) threads.emplace_back(RunSchedule, &w, folder, rounds);
  for (std::thread &t : threads) t.join();

  // Per clock: the budget, then the moves against it and against the clock.
  printf("%-13s %6s %6s %7s %7s %7s %5s %7s %7s %9s %5s\n", "dialect", "clock", "inc", "normal", "max",
         "limit", "moves", "median", "longest", "overshoot", "over");
  int failures = 0;
  for (const Worker &w : workers) failures += w.failures;
  for (int r = 0; r < ROW_COUNT; r++) {
    std::vector<int> all;
    for (const Worker &w : workers) all.insert(all.end(), w.moveMs[r].begin(), w.moveMs[r].end());
    std::sort(all.begin(), all.end());
    int normalMs = 0, maxMs = 0;
    Budget(ROWS[r], &normalMs, &maxMs);
    const int limit = ROWS[r].clockMs - CLOCK_RESERVE_MS;
    const int longest = all.empty() ? 0 : all.back();
    const int median = all.empty() ? 0 : all[all.size() / 2];
    const int over = int(std::count_if(all.begin(), all.end(), [&](int ms) { return ms > limit; }));
    printf("%-13s %6d %6d %7d %7d %7d %5zu %7d %7d %9d %5d\n", DialectName(ROWS[r].dialect),
           ROWS[r].clockMs, ROWS[r].incrementMs, normalMs, maxMs, limit, all.size(), median, longest,
           longest - std::max(maxMs, 0), over);
  }
  printf("columns: times in ms; normal and max: the move's budget; limit: clock minus reserve;\n"
         "overshoot: longest move minus max; over: moves longer than the limit\n");
  if (failures > 0) printf("%d moves got no answer\n", failures);
  for (const Worker &w : workers)
    for (const std::string &note : w.slowMoves) printf("slow: %s\n", note.c_str());
  return 0;
}
