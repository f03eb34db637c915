// The benchmarks' clock: processor time of the calling thread, so that other
// programs on a busy machine move the figures less; on an idle machine it is
// the elapsed time.
#ifndef QUILLRAND_TOOLS_BENCH_CLOCK_H
#define QUILLRAND_TOOLS_BENCH_CLOCK_H

#include <cstdint>
#include <ctime>

inline int64_t CpuMicroseconds() {
  struct timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

#endif
