// Registration and block cache of the endgame tables, as far as the rest of
// the engine calls them. The table reader is not written yet, so no directory
// is searched, no table is ever registered and the cache owns no memory.
#include "frontend/frontend.h"
#include "tablebases/tablebases.h"

int TbDecodeBytes = 0;

int InitTablebases(const char *list) {
  (void)list;
  TbDecodeBytes = 0;
  return 0;
}

void AllocTbCache() {}

void ResizeTbCache(unsigned megabytes) {
  // The byte count is an int: keep it below 2 GB whatever the caller passes.
  const unsigned limit = 2047;
  if (megabytes > limit) megabytes = limit;
  FreeTbCache();
  EGTBHashSize = int(megabytes * 1048576u);
  AllocTbCache();
}

void FreeTbCache() {}
