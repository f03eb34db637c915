// Opening table files: regular files and links to them open, anything else
// under the name (a directory, a named pipe, a device) answers null without
// being opened for reading, and so without waiting for a pipe's writer.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "tests/child_process.h"
#include "tests/tb_test_support.h"

namespace {

TEST(PlatformLargeFileTest, OnlyRegularFilesOpen) {
  tbtest::ScratchDir dir;
  tbtest::ScratchDir::MakeFile(dir / "plain", 3, {{0, "abc"}});
  tbtest::ScratchDir::MakeFile(dir / "empty", 0);
  dir.Sub("folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("plain", (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink("folder", (dir / "link-to-folder").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (dir / "link-to-fifo").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
  const struct {
    std::string path;
    const char *read;  // the file's bytes, or null when it must not open
  } cases[] = {
      {dir / "plain", "abc"},
      {dir / "link", "abc"},
      {dir / "empty", ""},
      {dir / "folder", nullptr},
      {dir / "fifo", nullptr},
      {dir / "link-to-folder", nullptr},
      {dir / "link-to-fifo", nullptr},
      {dir / "dangling", nullptr},
      {dir / "missing", nullptr},
      {"/dev/null", nullptr},
  };
  for (const auto &c : cases) {
    int status = -1;
    const std::string out = RunInChild(
        [&] {
          FILE *file = OpenLargeFile(c.path.c_str());
          if (file == nullptr) {
            printf("null");
            return;
          }
          uint64_t length = 0;
          char bytes[8] = {};
          const bool ok = LargeFileLength(file, &length) && SeekLargeFile(file, 0) &&
                          fread(bytes, 1, sizeof bytes, file) == length;
          printf("%s%s", ok ? "" : "unreadable ", bytes);
          fclose(file);
        },
        &status);
    EXPECT_TRUE(EndedNormally(status)) << c.path << " (status " << status << ")";
    EXPECT_EQ(out, c.read == nullptr ? "null" : c.read) << c.path;
  }
}

}  // namespace
