#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

void *AllocateTable(size_t bytes) {
  if (bytes < HUGE_PAGE_BYTES) return std::calloc(1, bytes);
  // Whole huge pages, aligned to one; without the kernel's huge pages the
  // memory is used as it comes.
  const size_t rounded = (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
  if (rounded < bytes) return nullptr;
  void *memory = nullptr;
  if (posix_memalign(&memory, HUGE_PAGE_BYTES, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  std::memset(memory, 0, bytes);
  return memory;
}
