// The match side of tb-compress: which 24 distances a file gets, and the
// greedy parse of each block into literals and matches at those distances.
#include <algorithm>
#include <numeric>

#include "tools/tb_compress.h"

static const int LITERALS = 256;
static const int MIN_MATCH = 3;
static const int LONGEST_MATCH = 262157;
static const int SHORT_LENGTH_CODES = 15;  // codes below give their length less one
// Repeats looked for in at most this many blocks, along chains this deep.
static const size_t SAMPLE_BLOCKS = 256;
static const int CHAIN_DEPTH = 32;
static const int MIN_COUNTED_MATCH = 4;
static const int HASH_BITS = 15;

static int MatchLength(const uint8_t *block, int size, int at, int distance) {
  const int limit = std::min(size - at, LONGEST_MATCH);
  int length = 0;
  while (length < limit && block[at + length] == block[at + length - distance]) length++;
  return length;
}

static uint32_t Hash4(const uint8_t *p) {
  const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return (v * 2654435761u) >> (32 - HASH_BITS);
}

// Credits every distance with the bytes its longest matches would save.
static void CreditRepeats(const uint8_t *block, int size, std::vector<uint64_t> &credit) {
  std::vector<int> head(size_t(1) << HASH_BITS, -1), previous(size_t(size), -1);
  auto insert = [&](int at) {
    if (at + 4 > size) return;
    const uint32_t h = Hash4(block + at);
    previous[at] = head[h];
    head[h] = at;
  };
  for (int at = 0; at < size;) {
    int best = 0, bestDistance = 0;
    if (at + 4 <= size) {
      int candidate = head[Hash4(block + at)];
      for (int step = 0; candidate >= 0 && step < CHAIN_DEPTH; step++, candidate = previous[candidate]) {
        const int length = MatchLength(block, size, at, at - candidate);
        if (length > best) best = length, bestDistance = at - candidate;
      }
    }
    if (best < MIN_COUNTED_MATCH) {
      insert(at++);
      continue;
    }
    credit[size_t(bestDistance)] += uint64_t(best - MIN_MATCH);
    for (int i = 0; i < best; i++) insert(at + i);
    at += best;
  }
}

std::vector<int> ChooseDistances(const uint8_t *data, size_t size, int blockSize) {
  const size_t blocks = (size + size_t(blockSize) - 1) / size_t(blockSize);
  const size_t step = std::max<size_t>(1, blocks / SAMPLE_BLOCKS);
  std::vector<uint64_t> credit(size_t(blockSize), 0);
  for (size_t b = 0; b < blocks; b += step) {
    const size_t start = b * size_t(blockSize);
    CreditRepeats(data + start, int(std::min(size - start, size_t(blockSize))), credit);
  }
  std::vector<int> order(size_t(blockSize) - 1);
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return credit[size_t(a)] > credit[size_t(b)]; });
  std::vector<int> chosen;
  for (int d : order)
    if (credit[size_t(d)] && chosen.size() < size_t(MATCH_SLOTS)) chosen.push_back(d);
  for (int d = 1; chosen.size() < size_t(MATCH_SLOTS); d++)
    if (std::find(chosen.begin(), chosen.end(), d) == chosen.end()) chosen.push_back(d);
  return chosen;
}

// Length code and extra bits of a match length: codes 0-14 are lengths 1-15,
// code c from 15 on covers 2^(c-14) + 14 onwards with c - 14 extra bits.
static DataSymbol MatchSymbol(int slot, int length) {
  DataSymbol s;
  int code;
  if (length <= SHORT_LENGTH_CODES) {
    code = length - 1;
    s.extraBits = 0;
    s.extra = 0;
  } else {
    int x = 0;
    while ((2 << x) <= length - 14) x++;
    code = 14 + x;
    s.extraBits = uint8_t(x);
    s.extra = uint32_t(length - 14 - (1 << x));
  }
  s.symbol = uint16_t(LITERALS + slot * 32 + code);
  return s;
}

void ParseBlock(const uint8_t *block, int size, const std::vector<int> &distances, bool matches,
                std::vector<DataSymbol> &out) {
  for (int at = 0; at < size;) {
    int best = 0, bestSlot = 0;
    for (int slot = 0; matches && slot < MATCH_SLOTS; slot++) {
      const int d = distances[size_t(slot)];
      if (d < 1 || d > at) continue;
      const int length = MatchLength(block, size, at, d);
      if (length > best) best = length, bestSlot = slot;
    }
    if (best >= MIN_MATCH) {
      out.push_back(MatchSymbol(bestSlot, best));
      at += best;
    } else {
      out.push_back(DataSymbol{block[at], 0, 0});
      at++;
    }
  }
}
