// The dialogues of uci-smoke: one long session through every kind of "go",
// then short sessions that end the program in each way an interface does.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tools/uci_smoke.h"
#include "tools/uci_smoke_session.h"

namespace {

const char *const UCI_BLOCK[] = {
    "id name Quillrand 1.40",
    "id author Quillrand team",
    "option name Hash type spin min 0 max 1024 default 10",
    "option name PawnHash type spin min 0 max 1024 default 7",
    "option name NalimovPath type string default tablebases",
    "option name OpeningsBook type string default Book.obk",
    "option name OwnBook type check default true",
    "option name NalimovCache type spin min 1 max 128 default 1",
    "option name MultiPV type spin min 1 max 1024 default 1",
    "option name Aggressivity type spin min 0 max 300 default 100",
    "option name Defensivity type spin min 0 max 300 default 100",
    "option name Tropism type spin min 0 max 300 default 100",
    "option name Clear Hash type button",
    "uciok",
};
const int UCI_BLOCK_LINES = int(sizeof UCI_BLOCK / sizeof UCI_BLOCK[0]);
// The lines announcing the current Aggressivity, Defensivity and Tropism.
const int PERSONALITY_LINE = 9;
const int PERSONALITY_LINES = 3;

const char KIWIPETE[] = "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// White mates with Ra8: the search finds it at once and ends by itself.
const char MATE_IN_ONE[] = "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
const char CHECKMATED[] = "startpos moves f2f3 e7e5 g2g4 d8h4";
const char STALEMATED[] = "fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

// Sends "uci" and checks the block up to "uciok"; lines printed before it
// (start-up) are skipped. personality: the Aggressivity, Defensivity and
// Tropism it must announce. 1 when "uciok" came at all.
int CheckUciBlock(Session *s, const std::string &name, const int personality[PERSONALITY_LINES]) {
  std::vector<std::string> seen;
  SendText(&s->child, "uci\n");
  const int ms = Scaled(10000);
  int r = WaitFor(&s->child, "uciok", ms, nullptr, &seen);
  if (r != 1) {
    Check(0, name, WaitText(r, "uciok", ms), &s->child);
    return 0;
  }
  size_t first = 0;
  while (first < seen.size() && !StartsWith(seen[first], "id name")) first++;
  std::string problem;
  if (seen.size() - first != size_t(UCI_BLOCK_LINES))
    problem = std::to_string(seen.size() - first) + " lines from \"id name\" to \"uciok\", expected 14";
  for (int i = 0; problem.empty() && i < UCI_BLOCK_LINES; i++) {
    std::string expected = UCI_BLOCK[i];
    if (i >= PERSONALITY_LINE && i < PERSONALITY_LINE + PERSONALITY_LINES)
      expected = expected.substr(0, expected.rfind(' ') + 1) + std::to_string(personality[i - PERSONALITY_LINE]);
    if (seen[first + i] != expected)
      problem = "line " + std::to_string(i + 1) + " is \"" + seen[first + i] + "\", expected \"" + expected + "\"";
  }
  Check(problem.empty(), name, problem, &s->child);
  return 1;
}

void ExpectReady(Session *s, const std::string &name, const std::string &send) {
  SendText(&s->child, send);
  const int ms = Scaled(5000);
  int r = WaitFor(&s->child, "readyok", ms, nullptr, nullptr);
  Check(r == 1, name, WaitText(r, "readyok", ms), &s->child);
}

// "go" with a plain limit: the answer comes within ms and is legal.
void GoLimited(Session *s, const std::string &name, const std::string &position, const std::string &go,
               int ms, std::vector<std::string> *seen) {
  std::string best;
  if (GoAndWait(s, name, position, go, ms, &best, seen)) CheckBestMove(s, name, position, best);
}

// A search that must not answer by itself: nothing for quietMs, then release
// ("stop" or "ponderhit") brings a legal answer within releaseMs.
void GoHeld(Session *s, const std::string &name, const std::string &position, const std::string &go,
            int quietMs, const std::string &release, int releaseMs) {
  SendText(&s->child, "position " + position + "\n" + go + "\n");
  std::string best;
  int quiet = QuietFor(&s->child, "bestmove", Scaled(quietMs), &best);
  Check(quiet, name + ": no bestmove before \"" + release + "\"", "answered early: " + best, &s->child);
  if (quiet) {
    SendText(&s->child, release + "\n");
    int r = WaitFor(&s->child, "bestmove", releaseMs, &best, nullptr);
    Check(r == 1, name + ": bestmove after \"" + release + "\"", WaitText(r, "bestmove", releaseMs), &s->child);
    if (r != 1) return;
  }
  CheckBestMove(s, name, position, best);
}

const int DEFAULT_PERSONALITY[PERSONALITY_LINES] = {100, 100, 100};

void StepUci(Session *s) {
  if (!CheckUciBlock(s, "uci: the 14 lines ending in uciok", DEFAULT_PERSONALITY)) return;
  // xboard takes an engine line saying "not found" during start-up for a
  // failed start; start-up output may still be waiting in front of the block.
  std::string bad;
  for (const std::string &line : s->child.transcript)
    if (line.rfind("< ", 0) == 0 && line.find("not found") != std::string::npos) bad = line.substr(2);
  Check(bad.empty(), "start-up: no line saying \"not found\"", "\"" + bad + "\"", &s->child);
  // Started beside its weights file, the program reads it.
  std::string error;
  for (const std::string &line : s->child.transcript)
    if (line == "< Error loading values.txt") error = line.substr(2);
  Check(error.empty(), "start-up: the weights file is read", "\"" + error + "\"", &s->child);
}

void StepIsReady(Session *s) { ExpectReady(s, "isready: readyok", "isready\n"); }

void StepMoveTime(Session *s) {
  // The first search of the program: no clock was ever given.
  SendText(&s->child, "ucinewgame\n");
  GoLimited(s, "go movetime 500 (no clock given before)", "startpos", "go movetime 500", 500 + Scaled(2500),
            nullptr);
}

void StepShortMoveTime(Session *s) {
  // A few milliseconds are a limit too, not the 0 that means none.
  GoLimited(s, "go movetime 5 ends by itself", "startpos moves e2e4", "go movetime 5", Scaled(2000), nullptr);
}

void StepDepth(Session *s) {
  std::vector<std::string> seen;
  GoLimited(s, "go depth 5", KIWIPETE, "go depth 5", Scaled(30000), &seen);
  long depth = LargestInfo(seen, "depth");
  Check(depth <= 5, "go depth 5: no info line deeper than 5", "info depth " + std::to_string(depth), &s->child);
}

void StepClockWhite(Session *s) {
  // The engine must answer well inside its own clock: 3 seconds for White.
  GoLimited(s, "go wtime 3000 btime 60000 (White to move)", "startpos moves e2e4 e7e5",
            "go wtime 3000 btime 60000 winc 0 binc 0", 3000, nullptr);
}

void StepClockBlack(Session *s) {
  GoLimited(s, "go wtime 60000 btime 3000 (Black to move)", "startpos moves e2e4",
            "go wtime 60000 btime 3000 winc 0 binc 0", 3000, nullptr);
}

void StepClockMovesToGo(Session *s) {
  GoLimited(s, "go wtime btime winc binc movestogo", "startpos moves d2d4 g8f6",
            "go wtime 4000 btime 4000 winc 100 binc 100 movestogo 3", 4000, nullptr);
}

void StepNodes(Session *s) {
  std::vector<std::string> seen;
  GoLimited(s, "go nodes 20000", "startpos", "go nodes 20000", Scaled(20000), &seen);
  long nodes = LastInfo(seen, "nodes");
  Check(nodes <= 40000, "go nodes 20000: the search stops near the limit",
        "last info line reports " + std::to_string(nodes) + " nodes", &s->child);
}

void StepInfinite(Session *s) {
  // Right after "go nodes": a node limit carried over would end this search
  // by itself.
  const std::string name = "go infinite + isready + stop";
  SendText(&s->child, "position startpos moves d2d4\ngo infinite\n");
  std::string best;
  int quiet = QuietFor(&s->child, "bestmove", Scaled(1000), &best);
  Check(quiet, name + ": no bestmove before stop", "answered early: " + best, &s->child);
  if (!quiet) return;
  SendText(&s->child, "isready\n");
  const int ms = Scaled(3000);
  int r = WaitFor(&s->child, "readyok", ms, nullptr, nullptr);
  Check(r == 1, name + ": readyok while searching", WaitText(r, "readyok", ms), &s->child);
  quiet = QuietFor(&s->child, "bestmove", 300, &best);
  Check(quiet, name + ": still searching after isready", "answered: " + best, &s->child);
  if (quiet) {
    SendText(&s->child, "stop\n");
    r = WaitFor(&s->child, "bestmove", ms, &best, nullptr);
    Check(r == 1, name + ": bestmove after stop", WaitText(r, "bestmove", ms), &s->child);
    if (r != 1) return;
  }
  CheckBestMove(s, name, "startpos moves d2d4", best);
}

void StepNoLeak(Session *s) {
  // Right after "go infinite": a depth-limited search must end by itself.
  GoLimited(s, "go depth 4 after go infinite (limits do not carry over)", "startpos moves d2d4 d7d5",
            "go depth 4", Scaled(20000), nullptr);
}

void StepInfiniteMate(Session *s) {
  GoHeld(s, "go infinite on a mate in one", MATE_IN_ONE, "go infinite", 1500, "stop", Scaled(3000));
}

void StepPonderHit(Session *s) {
  GoHeld(s, "go ponder + ponderhit", "startpos moves e2e4 e7e5 g1f3 b8c6", "go ponder wtime 5000 btime 5000",
         800, "ponderhit", 5000);
}

void StepPonderHitMate(Session *s) {
  GoHeld(s, "go ponder + ponderhit on a mate in one", MATE_IN_ONE, "go ponder wtime 5000 btime 5000", 1000,
         "ponderhit", Scaled(3000));
}

void StepPonderStop(Session *s) {
  GoHeld(s, "go ponder + stop", "startpos moves e2e4 c7c5", "go ponder wtime 5000 btime 5000", 800, "stop",
         Scaled(3000));
}

void StepIdlePonderHit(Session *s) {
  // After a finished normal search "ponderhit" has nothing to answer.
  GoLimited(s, "go depth 3, then an idle ponderhit", "startpos moves g1f3", "go depth 3", Scaled(10000), nullptr);
  SendText(&s->child, "ponderhit\n");
  std::string best;
  Check(QuietFor(&s->child, "bestmove", 500, &best), "an idle ponderhit prints nothing", "printed: " + best,
        &s->child);
}

void StepCheckmated(Session *s) {
  GoLimited(s, "checkmated, go depth 3", CHECKMATED, "go depth 3", Scaled(5000), nullptr);
}

void StepStalemated(Session *s) {
  GoLimited(s, "stalemated, go movetime 300", STALEMATED, "go movetime 300", Scaled(5000), nullptr);
}

void StepCheckmatedInfinite(Session *s) {
  GoHeld(s, "checkmated, go infinite", CHECKMATED, "go infinite", 800, "stop", Scaled(3000));
}

void StepCarriageReturn(Session *s) { ExpectReady(s, "isready with CR LF", "isready\r\n"); }

// After the expected readyok answers, no further one may follow.
void CheckNoMoreReady(Session *s, const std::string &name) {
  Check(QuietFor(&s->child, "readyok", 300, nullptr), name + ": answered once", "a further readyok", &s->child);
}

void StepSplitLine(Session *s) {
  SendText(&s->child, "isre");
  usleep(200000);
  ExpectReady(s, "isready split across two writes", "ady\n");
  CheckNoMoreReady(s, "isready split across two writes");
}

void StepManyLines(Session *s) {
  const std::string name = "three isready in one write";
  SendText(&s->child, "isready\nisready\nisready\n");
  int count = 0;
  while (count < 3 && WaitFor(&s->child, "readyok", Scaled(5000), nullptr, nullptr) == 1) count++;
  Check(count == 3, name + ": three readyok", std::to_string(count) + " readyok", &s->child);
  CheckNoMoreReady(s, name);
}

void StepLongLine(Session *s) {
  // 2048 plies of knights going out and back: a line of over 10 KB whose
  // position is the start position again, however many plies a program keeps.
  const char *const cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string line = "position startpos moves";
  for (int i = 0; i < 2048; i++) line += std::string(" ") + cycle[i % 4];
  ExpectReady(s, "a 10 KB position line, then isready", line + "\nisready\n");
  CheckNoMoreReady(s, "a 10 KB position line, then isready");
  SendText(&s->child, "go depth 1\n");
  std::string best;
  const int ms = Scaled(5000);
  int r = WaitFor(&s->child, "bestmove", ms, &best, nullptr);
  Check(r == 1, "go after the 10 KB line: answers", WaitText(r, "bestmove", ms), &s->child);
  // A program whose game record is full may answer 0000.
  if (r == 1 && Words(best).size() >= 2 && Words(best)[1] != "0000")
    CheckBestMove(s, "go after the 10 KB line", "startpos", best);
  // The same under "go ponder" (with a depth, so that the search after the
  // hit ends): one answer in all, whenever it comes.
  SendText(&s->child, line + "\ngo ponder depth 4\n");
  int early = !QuietFor(&s->child, "bestmove", 500, &best);
  SendText(&s->child, "ponderhit\n");
  int answers = early + (WaitFor(&s->child, "bestmove", Scaled(3000), &best, nullptr) == 1);
  answers += !QuietFor(&s->child, "bestmove", 300, &best);
  Check(answers == 1, "go ponder + ponderhit after the 10 KB line: one bestmove",
        std::to_string(answers) + " bestmove lines", &s->child);
  GoLimited(s, "the next position after the 10 KB line", "startpos moves e2e4", "go depth 2", Scaled(5000),
            nullptr);
}

void StepMalformed(Session *s) {
  // Positions cut short, unknown words and illegal moves: no answer, no harm.
  ExpectReady(s, "malformed position and debug lines, then isready",
              "position fen\nposition fen \nposition fen 8/8\nposition\nposition fen 8/8/8/8/8/8/8/8 w\n"
              "debug on\ndebug off\nposition startpos moves e2e5 zz9 e2e4 e2e4 e7e5\nisready\n");
  SendText(&s->child, "go depth 3\n");
  std::string best;
  const int ms = Scaled(10000);
  int r = WaitFor(&s->child, "bestmove", ms, &best, nullptr);
  Check(r == 1, "illegal moves in a position line are skipped: answers", WaitText(r, "bestmove", ms), &s->child);
  if (r == 1) CheckBestMove(s, "illegal moves in a position line are skipped", "startpos moves e2e4 e7e5", best);
}

void StepOverLongLine(Session *s) {
  // Longer than any input buffer: read past as a whole, and what follows it
  // is read as usual.
  const char *const cycle[] = {"b1c3", "b8c6", "c3b1", "c6b8"};
  std::string line = "position startpos moves";
  for (int i = 0; i < 24000; i++) line += std::string(" ") + cycle[i % 4];
  ExpectReady(s, "a 120 KB position line, then isready", line + "\nisready\n");
  CheckNoMoreReady(s, "a 120 KB position line, then isready");
  GoLimited(s, "the next position after the 120 KB line", "startpos moves d2d4", "go depth 3", Scaled(10000),
            nullptr);
}

void StepMultiPv(Session *s) {
  SendText(&s->child, "setoption name MultiPV value 3\n");
  GoLimited(s, "MultiPV 3, go depth 4", "startpos moves e2e4", "go depth 4", Scaled(20000), nullptr);
  SendText(&s->child, "setoption name MultiPV value 1\n");
}

void StepOptionRanges(Session *s) {
  // Values outside the announced ranges are brought into them.
  SendText(&s->child,
           "setoption name MultiPV value 0\nsetoption name Hash value -5\n"
           "setoption name Aggressivity value 1000\nsetoption name Defensivity value -50\n"
           "setoption name Tropism value 301\n");
  GoLimited(s, "MultiPV 0 and Hash -5, go depth 4", "startpos moves e2e4 e7e5", "go depth 4", Scaled(20000),
            nullptr);
  const int clamped[PERSONALITY_LINES] = {300, 0, 300};
  CheckUciBlock(s, "uci after Aggressivity 1000, Defensivity -50, Tropism 301 (announced 300, 0, 300)", clamped);
  SendText(&s->child,
           "setoption name Hash value 8\nsetoption name MultiPV value 1\n"
           "setoption name Aggressivity value 100\nsetoption name Defensivity value 100\n"
           "setoption name Tropism value 100\n");
  ExpectReady(s, "isready after the options are set back", "isready\n");
}

void StepQuit(Session *s) {
  SendText(&s->child, "quit\n");
  int ended = WaitExit(&s->child, Scaled(5000));
  Check(ended && WIFEXITED(s->child.status) && WEXITSTATUS(s->child.status) == 0, "quit: exit status 0",
        ended ? "status " + std::to_string(s->child.status) : std::string("still running"), &s->child);
}

struct Step {
  void (*run)(Session *s);
  int needsEngine;  // 0 for the last step, which ends the program
};

const Step MAIN_DIALOGUE[] = {
    {StepUci, 1},          {StepIsReady, 1},          {StepMoveTime, 1},        {StepShortMoveTime, 1},
    {StepDepth, 1},
    {StepClockWhite, 1},   {StepClockBlack, 1},       {StepClockMovesToGo, 1},  {StepNodes, 1},
    {StepInfinite, 1},     {StepNoLeak, 1},           {StepInfiniteMate, 1},    {StepPonderHit, 1},
    {StepPonderHitMate, 1}, {StepPonderStop, 1},      {StepCheckmated, 1},      {StepStalemated, 1},
    {StepCheckmatedInfinite, 1}, {StepIdlePonderHit, 1}, {StepCarriageReturn, 1}, {StepSplitLine, 1},
    {StepManyLines, 1},    {StepLongLine, 1},         {StepOverLongLine, 1},    {StepMalformed, 1},
    {StepMultiPv, 1},      {StepOptionRanges, 1},     {StepQuit, 0},
};

int OpenSession(Session *s, int announce) {
  if (StartSession(s)) return 1;
  if (announce) Check(0, "start the program", "cannot run " + EngineCommand[0], nullptr);
  return 0;
}

void RunMainDialogue() {
  Session s;
  if (!OpenSession(&s, 1)) return;
  for (const Step &step : MAIN_DIALOGUE) {
    const int failedBefore = Failed;
    step.run(&s);
    if (Failed == failedBefore || !step.needsEngine || Resync(&s)) continue;
    // The program no longer answers: the next steps get a fresh one.
    printf("      (the program does not answer any more; starting it again)\n");
    EndSession(&s);
    if (!OpenSession(&s, 1)) return;
    SendText(&s.child, "uci\n");
    if (WaitFor(&s.child, "uciok", Scaled(10000), nullptr, nullptr) != 1) break;
  }
  EndSession(&s);
}

// How a short session ends the program.
enum Ending { CLOSE_INPUT, SEND_QUIT };

struct EndingCase {
  const char *name;
  const char *commands;  // sent after "uci" has been answered
  const char *waitFor;   // a line to see first ("" for none)
  Ending ending;
};

const EndingCase ENDINGS[] = {
    {"end of input while idle", "isready\n", "readyok", CLOSE_INPUT},
    {"end of input during go infinite", "position startpos\ngo infinite\n", "info", CLOSE_INPUT},
    {"end of input during go ponder", "position startpos moves e2e4\ngo ponder wtime 9000 btime 9000\n", "info",
     CLOSE_INPUT},
    {"end of input while a finished infinite search waits for stop",
     "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo infinite\n", "", CLOSE_INPUT},
    {"quit during go infinite", "position startpos\ngo infinite\n", "info", SEND_QUIT},
};

void RunEnding(const EndingCase &e) {
  Session s;
  if (!OpenSession(&s, 1)) return;
  const std::string name = e.name;
  SendText(&s.child, "uci\n");
  int r = WaitFor(&s.child, "uciok", Scaled(10000), nullptr, nullptr);
  if (r == 1) {
    SendText(&s.child, e.commands);
    if (e.waitFor[0] != 0) r = WaitFor(&s.child, e.waitFor, Scaled(5000), nullptr, nullptr);
    // Let a finished search settle into its wait.
    usleep(300000);
  }
  if (r != 1) {
    Check(0, name, "the program did not get there", &s.child);
    EndSession(&s);
    return;
  }
  if (e.ending == SEND_QUIT) SendText(&s.child, "quit\n");
  else CloseInput(&s.child);
  int ended = WaitExit(&s.child, Scaled(5000));
  Check(ended && WIFEXITED(s.child.status) && WEXITSTATUS(s.child.status) == 0, name + ": exit status 0",
        ended ? "status " + std::to_string(s.child.status) : std::string("still running"), &s.child);
  EndSession(&s);
}

} // namespace

void RunDialogues() {
  RunMainDialogue();
  for (const EndingCase &e : ENDINGS) RunEnding(e);
}
