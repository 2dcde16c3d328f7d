// A game folder, a save area and a scratch folder in a temporary root, the
// file family registered once, and calls of builtins by name.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/buffer_table.h"
#include "data/save_path.h"
#include "files/files.h"
#include "support/error_capture.h"
#include "support/python.h"
#include "support/builtin_call.h"

namespace fs = std::filesystem;

// Calls a builtin of the file family (registered on first use).
inline Value Call(const char* name, std::vector<Value> args = {}) {
  static const bool registered = [] {
    InitFileFunctions();
    return true;
  }();
  (void)registered;
  return CallBuiltin(name, args);
}

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The buffer family, registered once for the tests that use buffers.
inline void RegisterBufferFunctionsOnce() {
  static const bool once = [] {
    InitBufferFunctions();
    return true;
  }();
  (void)once;
}

// Runs a python3 program and returns what it printed.
inline std::string RunPython(const std::string& program) { return testing_support::RunPythonProgram(program); }

// Game folder (also the current directory), save area and scratch folder.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vesk_files_XXXXXX";
    root_ = mkdtemp(pattern);
    game_ = root_ / "game";
    save_ = root_ / "save";
    scratch_ = root_ / "scratch";
    for (const fs::path& d : {game_, save_, scratch_}) fs::create_directories(d);
    SavePathPlaces& p = LoadSave_Places();
    p = {};
    p.gameDirectory = game_.string();
    p.saveArea = save_.string();
    p.currentDirectory = game_.string();
    FileWhitelist_Clear(FileSaveWhitelist);
    FileWhitelist_Clear(FileBundleWhitelist);
  }
  void TearDown() override {
    LoadSave_Places() = {};
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Every file below the root outside the save area and the scratch folder
  // that a test did not put there itself.
  std::vector<std::string> FilesOutsideSave() const {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
      const std::string p = it->path().string();
      if (p.rfind(save_.string(), 0) == 0 || p.rfind(scratch_.string(), 0) == 0 || p.rfind(game_.string(), 0) == 0)
        continue;
      out.push_back(p);
    }
    return out;
  }

  fs::path root_, game_, save_, scratch_;
  ErrorCapture errors_;
};
