// A scratch folder for a test, removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A scratch folder removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/vesk-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
