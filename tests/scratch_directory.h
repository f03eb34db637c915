// Test helper: a fresh temporary directory as the working directory for one
// test, for commands that read and write fixed file names there; the earlier
// working directory is put back and the directory removed afterwards.
#ifndef QUILLRAND_TESTS_SCRATCH_DIRECTORY_H
#define QUILLRAND_TESTS_SCRATCH_DIRECTORY_H

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ScratchDirectory {
 public:
  // False when the directory could not be made or entered.
  bool Enter() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    home_ = cwd;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/quillrand-files-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) return false;
    path_ = pattern;
    return chdir(path_.c_str()) == 0;
  }

  // Back home; the directory goes with what the test left in it (files and
  // empty directories).
  void Leave() {
    if (path_.empty()) return;
    if (chdir(home_.c_str()) != 0) return;
    if (DIR *dir = opendir(path_.c_str())) {
      while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = path_ + "/" + name;
        if (unlink(full.c_str()) != 0) rmdir(full.c_str());
      }
      closedir(dir);
    }
    rmdir(path_.c_str());
    path_.clear();
  }

  const std::string &Path() const { return path_; }

  static void Write(const std::string &name, const std::string &text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  // The whole file; "<missing>" when it cannot be opened.
  static std::string Read(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string home_, path_;
};

#endif
