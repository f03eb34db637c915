// Test helpers for registration, the block cache and the probe: a scratch
// directory of table files (plain, sparse where large), the generated tables
// of the build folder, and putting the tablebases back as start-up leaves
// them in the tests (nothing registered, no cache, no probing).
#ifndef QUILLRAND_TESTS_TB_TEST_SUPPORT_H
#define QUILLRAND_TESTS_TB_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <map>
#include <string>
#include <unistd.h>

#include "frontend/frontend.h"
#include "tablebases/tablebases.h"

namespace tbtest {

// The tables generated into the build folder (kqk krk kbk knk kpk kqkr).
inline std::string GeneratedTables() { return std::string(QR_BINARY_DIR) + "/tables"; }
// The same tables compressed, under the four compressed names: kqk.nbw.emd,
// krk_nbw.emd, kpk_nbw_emd and kqkrnbw.emd (and the same for ".nbb").
inline std::string CompressedTables() { return std::string(QR_BINARY_DIR) + "/tables-emd"; }

inline int RowOf(const std::string &name) {
  for (int r = 1; r < TB_ROWS; r++)
    if (name == tb_desc[r].name) return r;
  return 0;
}

// The lines "egtbstat" prints after the path: what was found, then the
// memory of the decode tables when there is any (once compressed files were
// registered in the process, every registration makes the decode block).
inline std::string FoundReport(const std::string &found) {
  std::string text = found + "\n";
  if (TbDecodeBytes != 0)
    text += std::to_string((TbDecodeBytes + 1023) / 1024) + "kb of RAM used for TB indices and decompression tables\n";
  return text;
}

// Nothing registered, no cache: what every other test expects.
inline void ForgetTablebases() {
  InitTablebases(nullptr);
  FreeTbCache();
  EGTBHashSize = DEFAULT_EGTB_HASH_SIZE;
  TbMaxMen = 0;
}

class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/quillrand-tb-XXXXXX";
    path_ = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~ScratchDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  std::string Sub(const std::string &name) const {
    const std::string dir = path_ + "/" + name;
    mkdir(dir.c_str(), 0700);
    return dir;
  }

  // A file of the given length (sparse: only the bytes given are written).
  static void MakeFile(const std::string &path, uint64_t length, const std::map<uint64_t, std::string> &bytes = {}) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, off_t(length)), 0) << path;
    for (const auto &b : bytes)
      ASSERT_EQ(pwrite(fd, b.second.data(), b.second.size(), off_t(b.first)), ssize_t(b.second.size()));
    close(fd);
  }

  // A copy of a generated table file, plain or compressed.
  void CopyGenerated(const std::string &file, const std::string &dir = "") const {
    CopyFrom(GeneratedTables(), file, dir);
  }
  void CopyCompressed(const std::string &file, const std::string &dir = "") const {
    CopyFrom(CompressedTables(), file, dir);
  }

 private:
  void CopyFrom(const std::string &from, const std::string &file, const std::string &dir) const {
    const std::string to = dir.empty() ? path_ : dir;
    ASSERT_EQ(std::system(("cp '" + from + "/" + file + "' '" + to + "/'").c_str()), 0) << file;
  }

  std::string path_;
};

} // namespace tbtest

#endif
