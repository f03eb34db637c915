// Standard input: the one buffer every reader takes whole lines from, the
// blocking read behind it, and the non-blocking test the search polls.
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "frontend/frontend.h"

char InputBuffer[INPUT_BUFFER_SIZE];
char ReadChunk[READ_CHUNK_SIZE];
int InputDiscarding = 0;
int InputProbed = 0;
int InputHandle = STDIN_FILENO;
int InputIsPipe = 0;
int InputEnded = 0;

namespace {

// One read of standard input: the byte count, 0 at the end of input. Errors
// other than an interrupt count as the end: the callers cannot do more.
int ReadDescriptor(int room) {
  for (;;) {
    ssize_t count = read(STDIN_FILENO, ReadChunk, size_t(room));
    if (count >= 0) return int(count);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by someone else: wait for input.
      struct pollfd waiting = {STDIN_FILENO, POLLIN, 0};
      poll(&waiting, 1, -1);
      continue;
    }
    return 0;
  }
}

// Appends count bytes of ReadChunk at length; the rest of an over-long line
// is skipped up to its newline, and NUL bytes are dropped so that the text
// stays one string.
int AppendChunk(int length, int count) {
  for (int i = 0; i < count; i++) {
    char c = ReadChunk[i];
    if (InputDiscarding) {
      if (c == '\n') InputDiscarding = 0;
      continue;
    }
    if (c == 0) continue;
    InputBuffer[length++] = c;
  }
  InputBuffer[length] = 0;
  return length;
}

} // namespace

int ReadInput() {
  int length = int(strlen(InputBuffer));

  // 1. A full buffer without room: its unfinished last line is too long to
  // keep. Drop it and skip the rest of it as it arrives.
  if (length >= INPUT_BUFFER_SIZE - 1) {
    const char *lastNewline = strrchr(InputBuffer, '\n');
    int kept = lastNewline == nullptr ? 0 : int(lastNewline - InputBuffer) + 1;
    if (kept < length) {
      InputBuffer[kept] = 0;
      InputDiscarding = 1;
      length = kept;
    }
    // Complete lines wait: read once they have been taken.
    if (length > 0) return 1;
  }

  // 2. Read at most what fits behind the text, so a read never overflows.
  int room = INPUT_BUFFER_SIZE - 1 - length;
  if (room > READ_CHUNK_SIZE) room = READ_CHUNK_SIZE;
  int count = InputEnded ? 0 : ReadDescriptor(room);

  // 3. End of input: a last line without newline is completed, and lines
  // still waiting are handed over before the end is reported. A terminal
  // would go on reading after Ctrl-D: the end is kept.
  if (count == 0) {
    InputEnded = 1;
    if (length > 0 && !InputDiscarding && InputBuffer[length - 1] != '\n') {
      InputBuffer[length] = '\n';
      InputBuffer[length + 1] = 0;
    }
    return strchr(InputBuffer, '\n') != nullptr ? 1 : 0;
  }

  // 4. Append the bytes behind the waiting text.
  AppendChunk(length, count);
  return 1;
}

int PeekInputLine(char *line, int size) {
  const char *newline = strchr(InputBuffer, '\n');
  if (newline == nullptr) return 0;
  if (size <= 0) return 1;

  // 1. The line whole, or the empty text when it does not fit.
  size_t length = size_t(newline - InputBuffer);
  if (length >= size_t(size)) {
    line[0] = 0;
    return 1;
  }
  memcpy(line, InputBuffer, length);
  line[length] = 0;

  // 2. Only the first carriage return becomes a blank.
  char *carriageReturn = strchr(line, '\r');
  if (carriageReturn != nullptr) *carriageReturn = ' ';
  return 1;
}

int TakeInputLine(char *line, int size) {
  if (!PeekInputLine(line, size)) return 0;
  // The lines behind it move to the front, with their NUL.
  char *rest = strchr(InputBuffer, '\n') + 1;
  memmove(InputBuffer, rest, strlen(rest) + 1);
  return 1;
}

int ReadInputLine(char *line, int size) {
  if (size > 0) line[0] = 0;
  while (strchr(InputBuffer, '\n') == nullptr) {
    if (ReadInput() == 0) return -1;
  }
  TakeInputLine(line, size);
  return 1;
}

int InputAvailable() {
  // 1. A complete line already waiting needs no system call.
  if (strchr(InputBuffer, '\n') != nullptr) return 1;
  // After the end a read never waits.
  if (InputEnded) return 1;

  // 2. Settle the kind of input once.
  if (!InputProbed) {
    InputProbed = 1;
    InputHandle = STDIN_FILENO;
    InputIsPipe = isatty(InputHandle) ? 0 : 1;
  }

  // 3. Readable, hung up or broken: a read would not wait, so the caller reads
  // and learns of the end of input there.
  struct pollfd probe = {InputHandle, POLLIN, 0};
  if (poll(&probe, 1, 0) <= 0) return 0;
  return (probe.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 ? 1 : 0;
}
