// tb-compress and the reader together: files of many shapes come back byte
// for byte, and corrupted files are refused without reading or writing
// outside their buffers (the sanitizer run checks the latter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tablebases/tablebases.h"
#include "tests/emd_test_support.h"

namespace {

const size_t BLOCK = 8192;

// Byte values laid out like a table: runs, rows of 64 and 8, a little noise.
std::vector<uint8_t> TableLike(size_t n) {
  std::mt19937 random(11);
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; i++) {
    const size_t square = i & 63, row = (i >> 6) & 63;
    v[i] = uint8_t(square == row ? 0 : (row * 3 + (square >> 3)) % 11 + 1);
    if (random() % 50 == 0) v[i] = uint8_t(random() % 40);
  }
  return v;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t &b : v) b = uint8_t(random());
  return v;
}

// Mostly small values, a few large: long codes for the rare ones.
std::vector<uint8_t> Skewed(size_t n) {
  std::mt19937 random(5);
  std::geometric_distribution<int> small(0.35);
  std::vector<uint8_t> v(n);
  for (uint8_t &b : v) b = uint8_t(random() % 64 == 0 ? random() : uint32_t(small(random)));
  return v;
}

// Segments repeating with 24 different periods (each inside one block),
// random bytes between them, and one long run.
const std::vector<size_t> PERIODS = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  12,  16,
                                     20, 24, 32, 48, 64, 100, 128, 200, 256, 500, 1000, 2000};
std::vector<uint8_t> Periodic() {
  std::mt19937 random(17);
  std::vector<uint8_t> v;
  for (size_t p : PERIODS) {
    const size_t length = p + 300;
    if (v.size() % BLOCK + length > BLOCK)
      while (v.size() % BLOCK) v.push_back(uint8_t(random()));
    std::vector<uint8_t> seed(p);
    for (uint8_t &b : seed) b = uint8_t(random());
    for (size_t i = 0; i < length; i++) v.push_back(seed[i % p]);
  }
  while (v.size() % BLOCK) v.push_back(uint8_t(random()));
  v.push_back(0x42);
  v.insert(v.end(), 8000, 0x17);  // a match of 7999 bytes
  v.insert(v.end(), 150, 0x18);
  return v;
}

// "slot uses: a b c ..." of the tool's report.
std::vector<long> SlotUses(const std::string &report) {
  std::vector<long> uses;
  const size_t at = report.find("slot uses:");
  if (at == std::string::npos) return uses;
  const char *p = report.c_str() + at + 10;
  char *end = nullptr;
  for (long v = strtol(p, &end, 10); end != p; v = strtol(p, &end, 10)) uses.push_back(v), p = end;
  return uses;
}

int Number(const std::string &report, const std::string &before) {
  const size_t at = report.find(before);
  return at == std::string::npos ? -1 : atoi(report.c_str() + at + before.size());
}

TEST(EmdRoundTrip, FilesComeBackAsTheyWere) {
  const int ANY = -1;
  struct Case {
    const char *name;
    std::vector<uint8_t> data;
    int stored;        // blocks kept as they are
    int symbols;       // symbols with a code
    bool longCodes;    // codes longer than the 13-bit first level
    bool everySlot;    // all 24 distances used
  } cases[] = {
      {"table-like", TableLike(5 * BLOCK + 1234), 0, ANY, false, false},
      {"random", RandomBytes(3 * BLOCK + 10, 1), 4, ANY, false, false},
      {"skewed", Skewed(4 * BLOCK), 0, ANY, true, false},
      {"periodic", Periodic(), ANY, ANY, false, true},
      {"zeros", std::vector<uint8_t>(3 * BLOCK + 17, 0), 0, 0, false, false},
      {"one-value", std::vector<uint8_t>(2 * BLOCK + BLOCK / 2, 0x55), 0, 1, false, false},
      {"one-byte", {0x99}, 1, ANY, false, false},
      {"block-less-one", TableLike(BLOCK - 1), 0, ANY, false, false},
      {"one-block", TableLike(BLOCK), 0, ANY, false, false},
      {"block-and-one", TableLike(BLOCK + 1), ANY, ANY, false, false},
  };
  for (const Case &c : cases) {
    const std::string report = emdtest::Compress(c.name, c.data);
    ASSERT_NE(report, "") << c.name;
    const std::vector<uint8_t> file = emdtest::ReadBytes(emdtest::TestPath(c.name) + ".emd");
    std::vector<uint8_t> out;
    ASSERT_EQ(emdtest::DecodeFile(file, out), 0) << c.name;
    EXPECT_EQ(out, c.data) << c.name;
    if (c.stored != ANY) {
      EXPECT_EQ(Number(report, "blocks ("), c.stored) << report;
    }
    if (c.symbols != ANY) {
      EXPECT_EQ(Number(report, "data code "), c.symbols) << report;
    }
    if (c.longCodes) {
      EXPECT_GT(Number(report, "longest "), 13) << report;
    }
    if (c.everySlot) {
      const std::vector<long> uses = SlotUses(report);
      ASSERT_EQ(uses.size(), 24u) << report;
      for (long u : uses) EXPECT_GT(u, 0) << report;
    }
  }
  // A block of one repeated value costs a byte or so.
  EXPECT_LT(emdtest::ReadBytes(emdtest::TestPath("one-value") + ".emd").size(), 300u);
}

// Flips, truncations and header fields with a fixed-up checksum: every file
// either decodes or is refused.
TEST(EmdRoundTrip, CorruptedFilesAreRefusedSafely) {
  const std::vector<uint8_t> data = TableLike(3 * BLOCK + 700);
  ASSERT_NE(emdtest::Compress("fuzz", data), "");
  const std::vector<uint8_t> good = emdtest::ReadBytes(emdtest::TestPath("fuzz") + ".emd");
  const size_t H = emdtest::Get32(good, emdtest::H_AT);
  std::mt19937 random(23);
  int refused[5] = {}, decoded[5] = {};
  for (int round = 0; round < 1500; round++) {
    std::vector<uint8_t> file = good;
    const int mode = round % 5;
    switch (mode) {
      case 0:  // a few bits anywhere
        for (int i = 0; i < 1 + int(random() % 4); i++) file[random() % file.size()] ^= uint8_t(1 << (random() % 8));
        break;
      case 1:  // bits of the blocks only
        for (int i = 0; i < 1 + int(random() % 8); i++)
          file[H + random() % (file.size() - H)] ^= uint8_t(1 << (random() % 8));
        break;
      case 2:  // bits of the streams, checksum made right again
        for (int i = 0; i < 1 + int(random() % 3); i++) file[80 + random() % (H - 84)] ^= uint8_t(1 << (random() % 8));
        emdtest::FixChecksum(file);
        break;
      case 3:  // cut anywhere
        file.resize(random() % file.size());
        break;
      case 4:  // any value in the fields after the header length
        file[70 + random() % 10] = uint8_t(random());
        emdtest::FixChecksum(file);
        break;
    }
    std::vector<uint8_t> out;
    (emdtest::DecodeFile(file, out) ? refused : decoded)[mode]++;
  }
  for (int mode = 0; mode < 5; mode++) EXPECT_GT(refused[mode], 0) << mode;
  // Changed bits inside a block decode to other bytes or are refused; both
  // happen.
  EXPECT_GT(decoded[1], 0);
}

TEST(EmdRoundTrip, HugeCountsAreRefused) {
  ASSERT_NE(emdtest::Compress("huge", TableLike(2 * BLOCK)), "");
  const std::vector<uint8_t> good = emdtest::ReadBytes(emdtest::TestPath("huge") + ".emd");
  struct Case {
    size_t at;
    uint32_t value;
    bool fixChecksum;
    TbError error;  // a kind alone when below 0x100
  } cases[] = {
      {emdtest::N_AT, 0xFFFFFFFFu, true, TB_ERR_BROKEN},
      {emdtest::N_AT, 0x80000002u, true, TB_ERR_BROKEN},
      {emdtest::N_AT, 0x7FFFFFFFu, true, TB_ERR_BROKEN},
      {emdtest::N_AT, 0x00FFFFFFu, true, TB_ERR_BROKEN},
      {emdtest::H_AT, 0x08000000u, false, 0x2C302},  // far longer than the file
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> file = good;
    emdtest::Set32(file, c.at, c.value);
    if (c.fixChecksum) emdtest::FixChecksum(file);
    std::vector<uint8_t> out;
    const TbError error = emdtest::DecodeFile(file, out);
    if (c.error < 0x100) {
      EXPECT_EQ(TbErrorKind(error), c.error) << std::hex << c.value;
    } else {
      EXPECT_EQ(error, c.error) << std::hex << c.value;
    }
  }
}

}  // namespace
