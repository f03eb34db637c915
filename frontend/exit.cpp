// The one way the program ends: tables released, files closed, then exit.
#include <cstdio>
#include <cstdlib>

#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

void ExitProgram(int status) {
  // 1. Hash tables and the tablebase block cache.
  FreeHashes();
  FreeTbCache();
  // 2. The opening book.
  if (BookLoaded) CloseBook();
  // 3. The learning file (closing one that never opened does nothing).
  if (UseLearning || UseLearningData) CloseLearnFile();
  // 4. Token buffers.
  FreeTokens();
  // 5. exit flushes standard output.
  fflush(stdout);
  exit(status);
}
