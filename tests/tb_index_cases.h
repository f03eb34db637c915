// Tables of cases for the five- and six-man index functions: positions with
// their index, pairs of positions whose indices agree, differ or lie a given
// distance apart, and per catalogue row the entry counts with how far each
// falls short of the index range.
#ifndef QUILLRAND_TESTS_TB_INDEX_CASES_H
#define QUILLRAND_TESTS_TB_INDEX_CASES_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tablebases/tablebases.h"
#include "tests/tb_index_ranges.h"
#include "tests/tb_index_sampler.h"
#include "tests/tb_positions.h"

namespace tbtest {

// A position: the member, the table's white side "/" its black side, the
// en-passant square ("" for none) and the colour flag.
struct Probe {
  TbIndexFn fn;
  const char *men;
  const char *ep;
  int invert;
};

inline uint64_t IndexOfProbe(const Probe &p) {
  return Index(p.fn, Parse(p.men), p.ep[0] ? SquareOf(p.ep) : TB_NO_EP, p.invert);
}

enum Relation {
  IS,          // the first position's index is value
  SAME,        // both positions have one index
  DIFFERENT,   // they have two
  AHEAD_BY,    // the second index is the first plus value
};

struct IndexCase {
  const char *name;
  Relation relation;
  Probe first;
  Probe second;  // fn null where the relation needs one position
  uint64_t value;
};

inline void CheckCases(const IndexCase *cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    const IndexCase &c = cases[i];
    SCOPED_TRACE(c.name);
    const uint64_t a = IndexOfProbe(c.first);
    switch (c.relation) {
      case IS: EXPECT_EQ(a, c.value); break;
      case SAME: EXPECT_EQ(a, IndexOfProbe(c.second)); break;
      case DIFFERENT: EXPECT_NE(a, IndexOfProbe(c.second)); break;
      case AHEAD_BY: EXPECT_EQ(IndexOfProbe(c.second) - a, c.value); break;
    }
  }
}

// One catalogue row: entry counts (0 where the row's count is stated only
// as the range less the shortfall) and shortfalls, per side to move.
struct MemberCase {
  int row;
  uint64_t count[2];
  uint64_t shortfall[2];
};

inline void CheckMembers(const MemberCase *cases, size_t n, int firstRow, int lastRow) {
  ASSERT_EQ(n, size_t(lastRow - firstRow + 1));
  for (size_t i = 0; i < n; i++) {
    const MemberCase &c = cases[i];
    ASSERT_EQ(c.row, firstRow + int(i));
    const TbDesc &d = tb_desc[c.row];
    for (int side = 0; side < 2; side++) {
      SCOPED_TRACE(testing::Message() << d.name << (side ? " B" : " W"));
      EXPECT_NE(d.fn[side], nullptr);
      if (c.count[side]) {
        EXPECT_EQ(d.entries[side], c.count[side]);
      }
      EXPECT_EQ(d.entries[side] + c.shortfall[side], RangeOf(c.row, side).total);
    }
  }
}

// Positions sampled per row and side: QR_TB_SAMPLES when set, else a few,
// fewer still in the sanitizer build, which also leaves out the plane of two
// men that the first row of each material pattern gets. The full check is
// tools/tb_index_check.
inline long SamplesPerRow() {
  if (const char *text = getenv("QR_TB_SAMPLES")) return atol(text);
#if defined(__SANITIZE_ADDRESS__)
  return 24;
#else
  return 96;
#endif
}
#if defined(__SANITIZE_ADDRESS__)
const int PLANES_PER_PATTERN = 0;
#else
const int PLANES_PER_PATTERN = 1;
#endif

inline void SampleAndCheck(int firstRow, int lastRow) {
  const long samples = SamplesPerRow();
  for (const SampleReport &r : SampleRows(firstRow, lastRow, samples, PLANES_PER_PATTERN)) {
    EXPECT_GE(r.positions, samples);
    for (const std::string &f : r.failures) ADD_FAILURE() << f;
  }
}

}  // namespace tbtest

#endif
