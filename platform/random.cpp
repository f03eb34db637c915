/*
 * Linear congruential generator giving values 0 to 32767; state starts at 1 until RuntimeSeed.
 */
#include "platform/platform.h"

static uint32_t RandomState = 1;

int RuntimeRand() {
  RandomState = RandomState * 214013u + 2531011u;
  return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

void RuntimeSeed(uint32_t seed) { RandomState = seed; }
