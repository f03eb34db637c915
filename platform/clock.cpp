/*
 * Reads the monotonic clock as whole milliseconds.
 */
#include "platform/platform.h"

#include <time.h>

int64_t ClockMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened first so the product cannot overflow; nanoseconds are truncated.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
