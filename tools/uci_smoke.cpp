// uci-smoke: runs a built engine program as a child process and checks the
// UCI dialogue an interface relies on: the "uci" block, "readyok" (also while
// searching), a "bestmove" after each kind of "go", "stop" and "ponderhit",
// positions without a legal move, input framing, option values and the end
// of the program. Every "bestmove" is checked for legality.
//
//   uci-smoke [-v] [-s SCALE] [-r STOCKFISH|none] PROGRAM [ARGUMENTS...]
//
// -v echoes the dialogue on standard error; -s multiplies the waits (for a
// program running under emulation, e.g. "uci-smoke -s 4 qemu-i386 quillrand32");
// -r names the program that judges legality (default: stockfish when found).
// The last line reads "N passed, M failed"; the exit status is 0 when none failed.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/uci_smoke.h"

int Passed = 0;
int Failed = 0;

// Transcript lines shown with a failure.
static const size_t TRANSCRIPT_TAIL = 16;

void Check(int ok, const std::string &name, const std::string &detail, const Child *child) {
  if (ok) {
    Passed++;
    printf("ok    %s\n", name.c_str());
    fflush(stdout);
    return;
  }
  Failed++;
  printf("FAIL  %s: %s\n", name.c_str(), detail.c_str());
  if (child != nullptr) {
    const std::vector<std::string> &t = child->transcript;
    size_t from = t.size() > TRANSCRIPT_TAIL ? t.size() - TRANSCRIPT_TAIL : 0;
    for (size_t i = from; i < t.size(); i++) {
      std::string line = t[i].size() > 160 ? t[i].substr(0, 160) + "..." : t[i];
      printf("      | %s\n", line.c_str());
    }
  }
  fflush(stdout);
}

static void Usage() {
  fprintf(stderr, "usage: uci-smoke [-v] [-s SCALE] [-r STOCKFISH|none] PROGRAM [ARGUMENTS...]\n");
}

int main(int argc, char **argv) {
  const char *referee = nullptr;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; arg++) {
    if (strcmp(argv[arg], "-v") == 0) {
      Verbose = 1;
    } else if (strcmp(argv[arg], "-s") == 0 && arg + 1 < argc) {
      TimeScale = atof(argv[++arg]);
      if (!(TimeScale >= 0.1 && TimeScale <= 100)) {
        Usage();
        return 2;
      }
    } else if (strcmp(argv[arg], "-r") == 0 && arg + 1 < argc) {
      referee = argv[++arg];
    } else {
      Usage();
      return 2;
    }
  }
  if (arg >= argc) {
    Usage();
    return 2;
  }
  // The program runs in a directory of its own: paths become absolute.
  for (; arg < argc; arg++) {
    char *full = strchr(argv[arg], '/') != nullptr ? realpath(argv[arg], nullptr) : nullptr;
    EngineCommand.push_back(full != nullptr ? full : argv[arg]);
    free(full);
  }
  // A program that dies must show up as a failed check, not end this one.
  signal(SIGPIPE, SIG_IGN);

  OpenReferee(referee);
  printf("uci-smoke: %s; legality by %s\n", EngineCommand.back().c_str(), RefereeName());
  fflush(stdout);
  RunDialogues();
  CloseReferee();
  printf("%d passed, %d failed\n", Passed, Failed);
  return Failed == 0 ? 0 : 1;
}
