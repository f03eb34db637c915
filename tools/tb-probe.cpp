// tb-probe DIR FEN...: registers the table files of DIR and prints, for each
// position, whether the tablebase probe answers and its score.
// tb-probe --raw DIR ROW SIDE INDEX...: prints the table values of entries.
// The three programs must print the same (tools/programs-agree.sh).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "tablebases/tablebases.h"

int main(int argc, char **argv) {
  const bool raw = argc > 1 && strcmp(argv[1], "--raw") == 0;
  if (argc < (raw ? 6 : 3)) {
    fprintf(stderr, "usage: tb-probe DIR FEN... | tb-probe --raw DIR ROW SIDE INDEX...\n");
    return 2;
  }
  InitializeTables();
  TbMaxMen = InitTablebases(argv[raw ? 2 : 1]);
  AllocTbCache();
  printf("%d men\n", TbMaxMen);
  if (raw) {
    const int row = atoi(argv[3]), side = atoi(argv[4]);
    if (row <= 0 || row >= TB_ROWS || side < 0 || side > 1) return 2;
    for (int i = 5; i < argc; i++) {
      const uint64_t index = strtoull(argv[i], nullptr, 10);
      printf("%s %d %" PRIu64 ": %d\n", tb_desc[row].name, side, index, ReadTbValue(row, side, index));
    }
    return 0;
  }
  for (int i = 2; i < argc; i++) {
    LoadFen(argv[i]);
    int score = 0;
    const int found = ProbeTablebase(1 - SideToMove, &score);
    printf("%s: %d %d\n", argv[i], found, score);
  }
  return 0;
}
