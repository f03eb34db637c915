// Test helper: a piece of engine code run in a child process with its
// standard output caught, for calls that end the process or could block for
// ever (opening a named pipe waits for a writer). An alarm ends a child that
// hangs, so the test fails instead of the run hanging.
#ifndef QUILLRAND_TESTS_CHILD_PROCESS_H
#define QUILLRAND_TESTS_CHILD_PROCESS_H

#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

const unsigned CHILD_SECONDS = 60;  // far beyond what any child here needs

// What the child printed; *status as waitpid gives it (-1 when there was no
// child).
inline std::string RunInChild(const std::function<void()> &code, int *status) {
  *status = -1;
  fflush(stdout);
  int ends[2];
  if (pipe(ends) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    alarm(CHILD_SECONDS);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    code();
    fflush(stdout);
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char chunk[4096];
  ssize_t n;
  while (child > 0 && (n = read(ends[0], chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
  close(ends[0]);
  if (child > 0) waitpid(child, status, 0);
  return text;
}

// Status of a child that ended by itself with exit status 0.
inline bool EndedNormally(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

#endif
