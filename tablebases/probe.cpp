// The tablebase probe of the node search. No table is registered yet, so
// every position answers "no value" and TbMaxMen keeps the search from asking.
#include "tablebases/tablebases.h"

int TbMaxMen = 0;

int ProbeTablebase(int side, int *score) {
  (void)side;
  (void)score;
  return 0;
}
