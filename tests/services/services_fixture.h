// What the services tests share: the lines the consoles write, and a game
// folder holding the test extension library.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/game_loading.h"
#include "core/program.h"
#include "support/scratch_dir.h"

namespace services_test {

inline std::string& ConsoleText() {
  static std::string text;
  return text;
}

// Every console line is collected while a test runs (over the fixture
// `Base`, for tests that need a world too).
template <typename Base = ::testing::Test>
class ConsoleLinesOver : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    saved_ = Console_Settings();
    ConsoleText().clear();
    Console_Settings().headless = true;
    Console_Settings().outputFile.clear();
    Console_Settings().debugOutputFile.clear();
    Console_Settings().remoteSink = [](const char* text) { ConsoleText() += text; };
    Console_EnableDebugOutput(true);
  }
  void TearDown() override {
    Console_EnableDebugOutput(false);
    Console_Settings() = saved_;
    Base::TearDown();
  }
  static bool Logged(const std::string& text) { return ConsoleText().find(text) != std::string::npos; }

 private:
  ConsoleSettings saved_;
};
using ConsoleLines = ConsoleLinesOver<>;

inline std::string& GameFolder() {
  static std::string folder;
  return folder;
}

// A game folder with the test library as "testlib.so"; library names are
// looked up there.
class GameFolderWithLibrary : public ConsoleLines {
 protected:
  void SetUp() override {
    ConsoleLines::SetUp();
    GameFolder() = dir_ / "";
    std::filesystem::copy_file(VESK_TEST_LIBRARY, dir_ / "testlib.so");
    Game_SettingsToFill().gameFolder = GameFolder();
  }
  void TearDown() override {
    DLL_FreeAll();
    DLL_SetCallsBlocked(false);
    Game_SettingsToFill().gameFolder.clear();
    ConsoleLines::TearDown();
  }
  testing_support::ScratchDir dir_;
};

}  // namespace services_test
