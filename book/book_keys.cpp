// Book keys: two 32-bit keys from the placement and the side to move. The
// tables come from a generator of their own, fixed by the book format, so
// they never depend on the generator that feeds the Zobrist keys or the
// book choice.
#include "book/book.h"

namespace {

// state := state x 214013 + 2531011; a draw is (state >> 16) & 0x7FFF and
// gives its low byte, most significant byte first, four to a value; for
// every index key2 comes before key1.
constexpr BookKeyTables BuildBookKeyTables() {
  BookKeyTables t{};
  uint32_t state = 1;
  auto value = [&state]() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
      state = state * 214013u + 2531011u;
      v = v << 8 | ((state >> 16) & 0x7FFF & 0xFF);
    }
    return v;
  };
  for (int e = 0; e < BOOK_KEY_TABLE_SIZE; e++) {
    t.key2[e] = value();
    t.key1[e] = value();
  }
  return t;
}

} // namespace

// Computed by the compiler: constants of the program.
extern const BookKeyTables BookKeys;
constexpr BookKeyTables BookKeys = BuildBookKeyTables();

void ComputeBookKeys(uint32_t *key1, uint32_t *key2) {
  uint32_t k1 = 0, k2 = 0;
  for (int colour = BLACK; colour >= WHITE; colour--) {
    uint64_t men = Occupied[colour];
    while (men != 0) {
      const int square = PopLowestBit(men);
      const int index = colour * 512 + (Board[square] & 7) * 64 + square;
      k1 ^= BookKeys.key1[index];
      k2 ^= BookKeys.key2[index];
    }
  }
  *key1 = k1;
  *key2 = k2;
}

int CompareBookKeys(int a1, int a2, int b1, int b2) {
  if (a1 > b1) return 1;
  if (a1 < b1) return -1;
  if (a2 > b2) return 1;
  if (a2 < b2) return -1;
  return 0;
}
