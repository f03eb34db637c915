// uci-smoke: engine sessions and the waits and answer checks of the dialogues.
#ifndef QUILLRAND_UCI_SMOKE_SESSION_H
#define QUILLRAND_UCI_SMOKE_SESSION_H

#include <string>
#include <vector>

#include "tools/uci_smoke.h"

struct Session {
  Child child;
  std::string dir;         // the program's working directory, removed at the end
  int64_t lastElapsed = 0; // milliseconds from "go" to "bestmove" of the last GoAndWait
};

// ms times TimeScale.
int Scaled(int ms);
int StartSession(Session *s);
void EndSession(Session *s);

int StartsWith(const std::string &line, const char *prefix);
// Reads lines (kept in seen when given) until one starts with prefix: 1 and
// the line in found; 0 after ms; -1 when the output ended.
int WaitFor(Child *child, const char *prefix, int ms, std::string *found, std::vector<std::string> *seen);
// 1 when no line starting with prefix arrives within ms (the lines are read).
int QuietFor(Child *child, const char *prefix, int ms, std::string *found);
// Why a WaitFor with result r failed.
std::string WaitText(int r, const char *what, int ms);
std::vector<std::string> Words(const std::string &line);
// Over the "info" lines in seen: the largest, or the last, number after word (-1: none).
long LargestInfo(const std::vector<std::string> &seen, const char *word);
long LastInfo(const std::vector<std::string> &seen, const char *word);

// Checks a "bestmove" line: its form, its move legal in position (or 0000
// when there is none), and its ponder move legal after it.
void CheckBestMove(const Session *s, const std::string &name, const std::string &position,
                   const std::string &line);
// Sends "position <position>" and go, then waits up to ms for "bestmove";
// counts that as a check. 1 when it came (line in best).
int GoAndWait(Session *s, const std::string &name, const std::string &position, const std::string &go,
              int ms, std::string *best, std::vector<std::string> *seen);
// Stops whatever runs and waits for "readyok"; 0 when the program does not answer.
int Resync(Session *s);

#endif
