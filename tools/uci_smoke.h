// uci-smoke: drives a built engine program through pipes, as a UCI interface
// does, and checks its answers. Shared declarations of its three files.
#ifndef QUILLRAND_UCI_SMOKE_H
#define QUILLRAND_UCI_SMOKE_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// ---- child processes (uci_smoke_process.cpp) ----

// One program running under our control, its standard input and output on pipes.
struct Child {
  pid_t pid = -1;
  int toChild = -1;    // its standard input; -1 once closed
  int fromChild = -1;  // its standard output
  std::string unread;  // received text not yet cut into lines
  int exited = 0;
  int status = 0;      // waitpid status once exited
  const char *label = "engine";  // prefix of the transcript lines
  std::vector<std::string> transcript;  // "> sent" and "< received" lines
};

// Echo every line sent and received on standard error.
extern int Verbose;

int64_t NowMs();
// Starts argv in directory dir (nullptr: ours); 1 on success.
int StartChild(Child *child, const std::vector<std::string> &argv, const char *dir);
// Writes text as it is (several lines or part of one); 0 when the child is gone.
int SendText(Child *child, const std::string &text);
// The next line without its newline: 1, 0 when deadline (NowMs) passed, -1 at end of output.
int ReadLine(Child *child, std::string *line, int64_t deadline);
void CloseInput(Child *child);
// 1 when the child ended within timeoutMs (status in child->status).
int WaitExit(Child *child, int timeoutMs);
// Kills a child that is still running and reaps it.
void StopChild(Child *child);

// ---- legal moves (uci_smoke_referee.cpp) ----

// Legal moves by Debian's stockfish when it is found (run as a black box with
// "go perft 1"), else by the engine's own move generator linked into this tool.
// stockfishPath nullptr: look in PATH and /usr/games; "none": the engine's own.
void OpenReferee(const char *stockfishPath);
const char *RefereeName();
// The legal moves in the position of a UCI "position" argument text such as
// "startpos moves e2e4" or "fen <fen> moves ..."; 0 when the referee failed.
int LegalMoves(const std::string &position, std::vector<std::string> *moves);
// position with one more move appended.
std::string AfterMove(const std::string &position, const std::string &move);
void CloseReferee();

// ---- the dialogues (uci_smoke_dialogues.cpp) ----

extern std::vector<std::string> EngineCommand;
// Multiplies every wait that depends on the speed of the program (emulation).
extern double TimeScale;
void RunDialogues();

// ---- results (uci_smoke.cpp) ----

extern int Passed;
extern int Failed;
// Counts one check; a failure prints its detail and the end of the transcript.
void Check(int ok, const std::string &name, const std::string &detail, const Child *child);

#endif
