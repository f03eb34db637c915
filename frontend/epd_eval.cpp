// "epdevl": the static evaluation of every position of an EPD file, one score
// per line, and every tenth line copied to "out.epd" as a sample.
#include <cstdio>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

const char EPD_SAMPLE_FILE_NAME[] = "out.epd";

void EvaluateEpdFile(const char *path) {
  // 1. The listing needs its input; the sample file is only a by-product.
  FILE *input = fopen(path, "r");
  if (input == nullptr) {
    printf("Error opening file %s...\n", path);
    fflush(stdout);
    return;
  }
  FILE *sample = fopen(EPD_SAMPLE_FILE_NAME, "w");
  if (sample == nullptr) {
    printf("Error opening file %s...\n", EPD_SAMPLE_FILE_NAME);
    fflush(stdout);
  }

  // 2. One read of at most EPD_LINE_SIZE - 1 characters is one position; a
  // read that reaches the end of the file ends the listing.
  char line[EPD_LINE_SIZE];
  int count = 0;
  for (;;) {
    int score = -MATE;
    if (fgets(line, int(sizeof line), input) == nullptr || feof(input)) break;
    LoadFen(line);
    EngineSide = SideToMove;
    Evaluate(&score, MATE);
    printf("%d\n", score);
    count++;
    if (count % EPD_SAMPLE_STEP == 0 && sample != nullptr) fputs(line, sample);
  }
  fflush(stdout);

  // 3.
  fclose(input);
  if (sample != nullptr) fclose(sample);
}
