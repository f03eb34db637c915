// The sampled check of the five- and six-man index functions, run at full
// size outside CI (the unit tests sample a few positions per row):
//   tb-index-check [SAMPLES]
// checks SAMPLES legal positions (default 100000) for each row from kppkp
// to kqqpkq and each side to move: every index below the row's entry count,
// symmetry and colour-swap images on one index, positions sharing an index
// images of each other, en-passant captures in their own region. Prints one
// line per group of rows with a digest of every index computed, so that the
// three programs can be compared; the exit status is 1 on any failure.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "tablebases/tablebases.h"
#include "tests/tb_index_sampler.h"

namespace {

struct Group {
  const char *name;
  int first, last;
};

const Group GROUPS[] = {
    {"five men, two against one", 36, 110},
    {"five men, three against the bare king", 111, 145},
    {"six men, two against two, no pawns", 146, 200},
    {"six men, two against two with pawns", 201, 265},
    {"six men, three against one, no pawns", 266, 345},
    {"six men, three against one with pawns", 346, 440},
};

// Planes of two men for the first row of each material pattern.
const int PLANES_PER_PATTERN = 2;

} // namespace

int main(int argc, char **argv) {
  const long samples = argc > 1 ? atol(argv[1]) : 100000;
  if (samples <= 0) {
    fprintf(stderr, "usage: tb-index-check [SAMPLES]\n");
    return 2;
  }
  InitIndexTables();
  long failures = 0;
  for (const Group &g : GROUPS) {
    long positions = 0, enPassant = 0, bad = 0;
    uint64_t digest = 0;
    for (const tbtest::SampleReport &r : tbtest::SampleRows(g.first, g.last, samples, PLANES_PER_PATTERN)) {
      positions += r.positions;
      enPassant += r.enPassant;
      digest = digest * 31 + r.digest;
      bad += long(r.failures.size());
      for (const std::string &f : r.failures) printf("FAILED %s\n", f.c_str());
    }
    for (int row = g.first; row <= g.last; row++)
      for (int side = 0; side < 2; side++)
        if (tb_desc[row].entries[side] > tbtest::RangeOf(row, side).total) {
          printf("FAILED %s: the count passes the index range\n", tb_desc[row].name);
          bad++;
        }
    printf("rows %d-%d (%s): %ld positions, %ld with en passant, %ld failures, digest %016" PRIx64 "\n",
           g.first, g.last, g.name, positions, enPassant, bad, digest);
    failures += bad;
  }
  fflush(stdout);
  return failures ? 1 : 0;
}
