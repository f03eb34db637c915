// Memory for the large tables: zeroed like calloc's, and usable to its end,
// whichever way it was obtained (small blocks, whole huge pages).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

namespace {

TEST(PlatformMemory, TablesAreZeroedWritableAndLargeOnesPageAligned) {
  const size_t sizes[] = {1, 22 * 13, HUGE_PAGE_BYTES - 1, HUGE_PAGE_BYTES, HUGE_PAGE_BYTES + 1,
                          5 * HUGE_PAGE_BYTES + 22};
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    unsigned char *memory = static_cast<unsigned char *>(AllocateTable(bytes));
    ASSERT_NE(memory, nullptr);
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; i++) nonZero += memory[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    memory[0] = 1;
    memory[bytes - 1] = 2;
    if (bytes >= HUGE_PAGE_BYTES) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % HUGE_PAGE_BYTES, 0u);
    }
    std::free(memory);
  }
}

// A size no allocation can hold answers nothing rather than a short block.
TEST(PlatformMemory, ImpossibleSizeAnswersNull) {
  EXPECT_EQ(AllocateTable(SIZE_MAX - 100), nullptr);
}

}  // namespace
