// Child processes on pipes, with a deadline on every read so that a program
// that stops answering can never hang the checks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tools/uci_smoke.h"

int Verbose = 0;

// Longest wait for a child to take what we write.
static const int SEND_TIMEOUT_MS = 10000;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

static void Note(Child *child, const char *direction, const std::string &line) {
  child->transcript.push_back(std::string(direction) + line);
  static const int64_t start = NowMs();
  if (Verbose)
    fprintf(stderr, "%7.3f %s %s%s\n", double(NowMs() - start) / 1000, child->label, direction, line.c_str());
}

int StartChild(Child *child, const std::vector<std::string> &argv, const char *dir) {
  int in[2];
  int out[2];
  if (argv.empty() || pipe(in) != 0) return 0;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return 0;
  }
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    return 0;
  }
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    // A GUI starts engines with default signal handling.
    signal(SIGPIPE, SIG_DFL);
    if (dir != nullptr && chdir(dir) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // Our end of the pipes must not leak into later children: a child holding
  // another one's input open would keep it from ever seeing end of input.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
  child->pid = pid;
  child->toChild = in[1];
  child->fromChild = out[0];
  child->unread.clear();
  child->exited = 0;
  child->status = 0;
  return 1;
}

// Takes what the child has written into child->unread; 0 at its end of output.
static int Drain(Child *child) {
  char chunk[4096];
  ssize_t n = read(child->fromChild, chunk, sizeof chunk);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) {
    close(child->fromChild);
    child->fromChild = -1;
    // A last line without newline still counts as a line.
    if (!child->unread.empty() && child->unread.back() != '\n') child->unread += '\n';
    return 0;
  }
  child->unread.append(chunk, size_t(n));
  return 1;
}

int SendText(Child *child, const std::string &text) {
  if (child->toChild < 0) return 0;
  // A child that reads nothing must not block us, and one that is writing
  // while we write must not wait for us: its output is taken in meanwhile.
  const int64_t deadline = NowMs() + SEND_TIMEOUT_MS;
  size_t start = 0;
  while (start < text.size()) {
    ssize_t n = write(child->toChild, text.data() + start, text.size() - start);
    if (n > 0) {
      start += size_t(n);
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) return 0;
    int64_t left = deadline - NowMs();
    if (left <= 0) {
      Note(child, "> ", "(the program takes no more input)");
      return 0;
    }
    pollfd p[2] = {{child->toChild, POLLOUT, 0}, {child->fromChild, POLLIN, 0}};
    const int count = child->fromChild >= 0 ? 2 : 1;
    const int ready = poll(p, nfds_t(count), int(left > 1000 ? 1000 : left));
    if (ready > 0 && count == 2 && (p[1].revents & (POLLIN | POLLHUP)) != 0) Drain(child);
  }
  // One transcript line per line sent; a long line is shortened there.
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (line.size() > 200) line = line.substr(0, 200) + "... (" + std::to_string(line.size()) + " characters)";
    Note(child, "> ", end == std::string::npos ? line + " (no newline yet)" : line);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return 1;
}

int ReadLine(Child *child, std::string *line, int64_t deadline) {
  for (;;) {
    size_t cut = child->unread.find('\n');
    if (cut != std::string::npos) {
      *line = child->unread.substr(0, cut);
      child->unread.erase(0, cut + 1);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      Note(child, "< ", *line);
      return 1;
    }
    if (child->fromChild < 0) return -1;
    int64_t left = deadline - NowMs();
    if (left <= 0) return 0;
    pollfd p = {child->fromChild, POLLIN, 0};
    int ready = poll(&p, 1, int(left > 1000 ? 1000 : left));
    if (ready < 0 && errno != EINTR) return -1;
    if (ready <= 0) continue;
    Drain(child);
  }
}

void CloseInput(Child *child) {
  if (child->toChild < 0) return;
  close(child->toChild);
  child->toChild = -1;
  Note(child, "> ", "(end of input)");
}

int WaitExit(Child *child, int timeoutMs) {
  if (child->exited) return 1;
  if (child->pid < 0) return 0;
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(child->pid, &status, WNOHANG);
    if (r == child->pid) {
      child->exited = 1;
      child->status = status;
      return 1;
    }
    if (r < 0 && errno != EINTR) return 0;
    if (NowMs() >= deadline) return 0;
    // Keep its output pipe drained so that it can finish writing.
    std::string ignored;
    if (ReadLine(child, &ignored, NowMs() + 20) < 0) usleep(10000);
  }
}

void StopChild(Child *child) {
  if (child->pid > 0 && !child->exited) {
    kill(child->pid, SIGKILL);
    int status = 0;
    while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    child->exited = 1;
    child->status = status;
  }
  if (child->toChild >= 0) close(child->toChild);
  if (child->fromChild >= 0) close(child->fromChild);
  child->toChild = -1;
  child->fromChild = -1;
}
