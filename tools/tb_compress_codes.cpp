// Bit streams and canonical Huffman codes for tb-compress.
#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "tools/tb_compress.h"

// Length codes: values up to 31 are lengths, 32 + L repeats length L.
static const int LENGTH_SYMBOLS = 64;
static const int REPEAT_BASE = 32;
static const int MAX_LENGTH_CODE_LENGTH = 15;
static const int SHORT_FORM_MAX = 128;
static const int ZERO_RUN_MAX = 15;

void BitWriter::Put(uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; i--) {
    pending = pending << 1 | ((value >> i) & 1);
    if (++pendingBits == 8) {
      bytes.push_back(uint8_t(pending));
      pending = 0;
      pendingBits = 0;
    }
  }
}

void BitWriter::Flush() {
  if (pendingBits) Put(0, 8 - pendingBits);
}

void CanonicalCode::Write(BitWriter &out, int symbol) const {
  if (!silent) out.Put(codes[symbol], lengths[symbol]);
}

// Huffman lengths of the used symbols (at least two), ties broken by index so
// that the output is the same on every run.
static std::vector<uint8_t> HuffmanLengths(const std::vector<uint64_t> &counts) {
  typedef std::pair<uint64_t, int> Node;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
  std::vector<int> parent(counts.size(), -1);
  for (size_t s = 0; s < counts.size(); s++)
    if (counts[s]) queue.push(Node(counts[s], int(s)));
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    const int joined = int(parent.size());
    parent.push_back(-1);
    parent[a.second] = joined;
    parent[b.second] = joined;
    queue.push(Node(a.first + b.first, joined));
  }
  std::vector<uint8_t> lengths(counts.size(), 0);
  for (size_t s = 0; s < counts.size(); s++) {
    if (!counts[s]) continue;
    int depth = 0;
    for (int node = int(s); parent[node] >= 0; node = parent[node]) depth++;
    lengths[s] = uint8_t(std::min(depth, 255));
  }
  return lengths;
}

CanonicalCode BuildCode(const std::vector<uint64_t> &counts, int maxLength, bool onlyZeroAsNone) {
  CanonicalCode code;
  const size_t n = counts.size();
  code.lengths.assign(n, 0);
  code.codes.assign(n, 0);
  int used = 0, last = 0;
  for (size_t s = 0; s < n; s++)
    if (counts[s]) used++, last = int(s);
  if (used <= 1) {
    code.silent = true;
    if (used == 1 && !(onlyZeroAsNone && last == 0)) code.lengths[last] = 1;
    return code;
  }
  // Halving the counts flattens the code until it fits the longest length.
  std::vector<uint64_t> scaled = counts;
  for (;;) {
    code.lengths = HuffmanLengths(scaled);
    if (*std::max_element(code.lengths.begin(), code.lengths.end()) <= maxLength) break;
    for (uint64_t &c : scaled)
      if (c) c = (c + 1) / 2;
  }
  // Canonical values: shorter codes first, ascending symbols within a length.
  std::vector<uint32_t> perLength(64, 0), next(64, 0);
  for (size_t s = 0; s < n; s++) perLength[code.lengths[s]]++;
  perLength[0] = 0;
  for (int length = 1; length < 64; length++) next[length] = (next[length - 1] + perLength[length - 1]) << 1;
  for (size_t s = 0; s < n; s++)
    if (code.lengths[s]) code.codes[s] = next[code.lengths[s]]++;
  return code;
}

// Values of a fixed width, each zero followed by the count of further zeros.
static void WriteShortLengths(BitWriter &out, const std::vector<uint8_t> &lengths) {
  const int largest = *std::max_element(lengths.begin(), lengths.end());
  int width = 1;
  while ((1 << width) <= largest) width++;
  out.Put(uint32_t(width), 5);
  for (size_t i = 0; i < lengths.size(); i++) {
    out.Put(lengths[i], width);
    if (lengths[i]) continue;
    int zeros = 0;
    while (zeros < ZERO_RUN_MAX && i + 1 + zeros < lengths.size() && lengths[i + 1 + zeros] == 0) zeros++;
    out.Put(uint32_t(zeros), 4);
    i += size_t(zeros);
  }
}

// A run of one length: symbol 32 + L with a repeat count r of 2 or more,
// r = t + 2 for t up to 31, else t = 32 + x and r = 2^x + 33 + y.
struct LengthItem {
  int symbol;
  int repeatSymbol = -1;
  int extraBits = 0;
  uint32_t extra = 0;
};

void WriteCodeLengths(BitWriter &out, const std::vector<uint8_t> &lengths) {
  const bool none = std::all_of(lengths.begin(), lengths.end(), [](uint8_t l) { return l == 0; });
  out.Put(none ? 1 : 0, 1);
  if (none) return;
  if (lengths.size() <= size_t(SHORT_FORM_MAX)) {
    WriteShortLengths(out, lengths);
    return;
  }
  std::vector<LengthItem> items;
  std::vector<uint64_t> lengthCounts(LENGTH_SYMBOLS, 0), repeatCounts(LENGTH_SYMBOLS, 0);
  for (size_t i = 0; i < lengths.size();) {
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == lengths[i]) run++;
    LengthItem item;
    if (run >= 2) {
      item.symbol = REPEAT_BASE + lengths[i];
      const int r = int(run);
      if (r <= 33) {
        item.repeatSymbol = r - 2;
      } else {
        int x = 0;
        while ((2 << x) <= r - 33) x++;
        item.repeatSymbol = REPEAT_BASE + x;
        item.extraBits = x;
        item.extra = uint32_t(r - 33 - (1 << x));
      }
      repeatCounts[item.repeatSymbol]++;
    } else {
      item.symbol = lengths[i];
    }
    lengthCounts[item.symbol]++;
    items.push_back(item);
    i += run;
  }
  const CanonicalCode lengthCode = BuildCode(lengthCounts, MAX_LENGTH_CODE_LENGTH, false);
  const CanonicalCode repeatCode = BuildCode(repeatCounts, MAX_LENGTH_CODE_LENGTH, false);
  std::vector<uint8_t> nested(lengthCode.lengths);
  nested.insert(nested.end(), repeatCode.lengths.begin(), repeatCode.lengths.end());
  out.Put(0, 1);  // the nested list has lengths
  WriteShortLengths(out, nested);
  for (const LengthItem &item : items) {
    lengthCode.Write(out, item.symbol);
    if (item.repeatSymbol < 0) continue;
    repeatCode.Write(out, item.repeatSymbol);
    out.Put(item.extra, item.extraBits);
  }
}
