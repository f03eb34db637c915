// Engine sessions of uci-smoke and the waits and answer checks the dialogues
// share: each session runs the program in a fresh directory, so no settings
// file of ours changes what it announces; the directory holds only the
// weights file found next to the program, as a user's installation does.
#include <ftw.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/uci_smoke.h"
#include "tools/uci_smoke_session.h"

// The program and its arguments; the last entry is taken as the program's path, so it must not be
// empty when a session starts.
std::vector<std::string> EngineCommand;
// Factor applied by Scaled to every wait; the int conversion truncates, so 1.5 turns 5000 ms into
// 7500 and 0.3333 turns 10 ms into 3.
double TimeScale = 1.0;

int Scaled(int ms) { return int(ms * TimeScale); }

// "values.txt" from the program's folder into dir, when there is one.
static void CopyWeightsFile(const std::string &dir) {
  const std::string &program = EngineCommand.back();
  const size_t slash = program.rfind('/');
  // A bare program name has no folder to look in, so nothing is copied.
  if (slash == std::string::npos) return;
  std::ifstream in(program.substr(0, slash) + "/values.txt", std::ios::binary);
  if (!in) return;
  std::ofstream out(dir + "/values.txt", std::ios::binary);
  out << in.rdbuf();
}

int StartSession(Session *s) {
  const char *tmp = getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's with a unique
  // suffix.
  std::string pattern = std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/uci-smoke-XXXXXX";
  // mkdtemp writes the name into its argument, so it needs a writable, nul-terminated copy.
  std::vector<char> dir(pattern.begin(), pattern.end());
  dir.push_back(0);
  // On failure dir stays as it was and no child is started.
  if (mkdtemp(dir.data()) == nullptr) return 0;
  s->dir = dir.data();
  CopyWeightsFile(s->dir);
  // A fresh Child, so nothing from an earlier session carries over.
  s->child = Child();
  s->child.label = "engine";
  return StartChild(&s->child, EngineCommand, s->dir.c_str());
}

// remove deletes files and empty directories alike; a nonzero result stops the walk.
static int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return remove(path); }

void EndSession(Session *s) {
  StopChild(&s->child);
  // FTW_DEPTH visits a directory's entries before the directory itself, so it is empty when
  // removed; FTW_PHYS removes symlinks rather than following them; 8 caps the open descriptors.
  if (!s->dir.empty()) nftw(s->dir.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
  s->dir.clear();
}

// rfind starting at 0 can only match at the very start, so this is a prefix test.
int StartsWith(const std::string &line, const char *prefix) { return line.rfind(prefix, 0) == 0; }

int WaitFor(Child *child, const char *prefix, int ms, std::string *found, std::vector<std::string> *seen) {
  // One deadline for the whole wait: a stream of non-matching lines does not extend it.
  const int64_t deadline = NowMs() + ms;
  std::string line;
  for (;;) {
    int r = ReadLine(child, &line, deadline);
    // Timeout and end of output from ReadLine are passed on unchanged.
    if (r != 1) return r;
    if (seen != nullptr) seen->push_back(line);
    if (StartsWith(line, prefix)) {
      if (found != nullptr) *found = line;
      return 1;
    }
  }
}

int QuietFor(Child *child, const char *prefix, int ms, std::string *found) {
  // Both a timeout (0) and the end of output (-1) count as quiet.
  return WaitFor(child, prefix, ms, found, nullptr) != 1;
}

std::string WaitText(int r, const char *what, int ms) {
  // Any result other than 0 is described as the end of the output.
  if (r == 0) return std::string("no \"") + what + "\" within " + std::to_string(ms) + " ms";
  return std::string("the program ended its output before \"") + what + "\"";
}

std::vector<std::string> Words(const std::string &line) {
  std::vector<std::string> words;
  std::stringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The number after word in line, -1 when it is not there.
static long NumberAfter(const std::string &line, const char *word) {
  std::vector<std::string> w = Words(line);
  for (size_t i = 0; i + 1 < w.size(); i++)
    if (w[i] == word) return strtol(w[i + 1].c_str(), nullptr, 10);
  return -1;
}

long LargestInfo(const std::vector<std::string> &seen, const char *word) {
  long largest = -1;
  for (const std::string &line : seen)
    if (StartsWith(line, "info ")) largest = std::max(largest, NumberAfter(line, word));
  return largest;
}

long LastInfo(const std::vector<std::string> &seen, const char *word) {
  for (size_t i = seen.size(); i-- > 0;)
    if (StartsWith(seen[i], "info ") && NumberAfter(seen[i], word) >= 0) return NumberAfter(seen[i], word);
  return -1;
}

static int Contains(const std::vector<std::string> &list, const std::string &item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

void CheckBestMove(const Session *s, const std::string &name, const std::string &position,
                   const std::string &line) {
  std::vector<std::string> w = Words(line);
  // Accepts exactly "bestmove m" or "bestmove m ponder p"; three words, or four without "ponder",
  // are malformed.
  if (w.size() < 2 || w[0] != "bestmove" || (w.size() != 2 && (w.size() != 4 || w[2] != "ponder"))) {
    Check(0, name + ": bestmove line", "malformed: \"" + line + "\"", &s->child);
    return;
  }
  std::vector<std::string> legal;
  if (!LegalMoves(position, &legal)) {
    Check(0, name + ": bestmove is legal", std::string("the referee failed on ") + position, &s->child);
    return;
  }
  const std::string &best = w[1];
  // No legal move (mate or stalemate): only "0000" or "(none)" passes.
  if (legal.empty()) {
    Check(best == "0000" || best == "(none)", name + ": bestmove without a legal move",
          "expected 0000, got " + best, &s->child);
    return;
  }
  Check(Contains(legal, best), name + ": bestmove is legal", best + " is not legal after position " + position,
        &s->child);
  // The ponder move is judged only after a legal best move, since AfterMove needs a move that can
  // be played.
  if (w.size() == 4 && Contains(legal, best)) {
    std::vector<std::string> replies;
    const std::string after = AfterMove(position, best);
    Check(LegalMoves(after, &replies) && Contains(replies, w[3]), name + ": ponder move is legal",
          w[3] + " is not legal after position " + after, &s->child);
  }
}

int GoAndWait(Session *s, const std::string &name, const std::string &position, const std::string &go,
              int ms, std::string *best, std::vector<std::string> *seen) {
  SendText(&s->child, "position " + position + "\n" + go + "\n");
  const int64_t start = NowMs();
  int r = WaitFor(&s->child, "bestmove", ms, best, seen);
  // Set even when no bestmove came, then covering the time until the wait failed.
  s->lastElapsed = NowMs() - start;
  const std::string took = r == 1 ? " (" + std::to_string(s->lastElapsed) + " ms)" : "";
  Check(r == 1, name + ": answers with bestmove" + took, WaitText(r, "bestmove", ms), &s->child);
  return r == 1;
}

int Resync(Session *s) {
  // Ends any search still running ("stop" while idle changes nothing), then
  // reads everything up to the answer to "isready".
  SendText(&s->child, "stop\nisready\n");
  // Leftover "info" and "bestmove" lines of a stopped search are read and dropped here.
  return WaitFor(&s->child, "readyok", Scaled(5000), nullptr, nullptr) == 1;
}
