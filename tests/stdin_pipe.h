// Test helper: a fresh pipe in place of standard input for one test, the way a
// chess interface feeds the engine, and the earlier descriptor 0 put back after.
#ifndef QUILLRAND_TESTS_STDIN_PIPE_H
#define QUILLRAND_TESTS_STDIN_PIPE_H

#include <string>
#include <unistd.h>

class StdinPipe {
 public:
  // Puts the pipe on descriptor 0; false when the system refuses.
  bool Open() {
    savedStdin_ = dup(STDIN_FILENO);  // -1 when the runner closed standard input
    int ends[2];
    if (pipe(ends) != 0) return false;
    // With standard input closed the pipe may already sit on descriptor 0.
    if (ends[0] != STDIN_FILENO) {
      if (dup2(ends[0], STDIN_FILENO) < 0) return false;
      close(ends[0]);
    }
    writeEnd_ = ends[1];
    return true;
  }

  // Queues text for the engine to read; false when it could not all be written.
  bool Send(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(writeEnd_, text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

  // The engine then sees the end of its input.
  void CloseWriteEnd() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
  }

  void Restore() {
    CloseWriteEnd();
    if (savedStdin_ >= 0) {
      dup2(savedStdin_, STDIN_FILENO);
      close(savedStdin_);
    } else {
      close(STDIN_FILENO);
    }
    savedStdin_ = -1;
  }

 private:
  int savedStdin_ = -1;
  int writeEnd_ = -1;
};

#endif
