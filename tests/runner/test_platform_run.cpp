// The platform services in the real client: an extension package of the
// game file calls the test library from the game's folder, library functions
// defined by the game's code answer or say why not, and the in-app purchase
// store reports itself unavailable through its event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string PlatformGame() {
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_platform", "config_name": "Default",
                        "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_platform", "events": [
      {"type": 0, "subtype": 0, "code": "qel_Object_obj_platform_Create_0"},
      {"type": 3, "subtype": 0, "code": "qel_Object_obj_platform_Step_0"},
      {"type": 7, "subtype": 66, "code": "qel_Object_obj_platform_Other_66"}]}],
    "scripts": [{"name": "platform_final", "code": "qel_Script_platform_final"}],
    "rooms": [{"name": "rm_platform", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_platform"}]}],
    "extensions": [{"name": "ext_pkg", "files": [{"filename": "testlib.dll", "init": "pkg_start", "final": "platform_final",
                                   "functions": [
      {"name": "ext_add", "id": 1, "external": "add2", "args": [2, 2]},
      {"name": "ext_greet", "id": 19, "external": "greet", "result": 1, "args": [1]},
      {"name": "pkg_start", "id": 3},
      {"name": "ext_started", "id": 4, "external": "pkg_started"}]}]}]
  })";
}

struct PlatformRunResult {
  int exitCode;
  std::string output;  // the client's, then the game's console
  std::string debug;
  std::string achievementCache;  // the cache file after the run
};

// A record of the achievement cache file: kind, name and a zero, value.
std::string CacheRecord(uint8_t kind, const std::string& name, uint8_t value) {
  return std::string{char(kind), 0, 0, 0} + name + std::string(1, '\0') + std::string{char(value), 0, 0, 0};
}

PlatformRunResult RunPlatformGame(const std::string& options = "", const std::string& cacheBefore = "") {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  std::filesystem::copy_file(VESK_TEST_LIBRARY, dir / "testlib.so");
  const std::string cache = dir / "data/vesk_platform/playerachievementcache.dat";
  if (!cacheBefore.empty()) {
    std::filesystem::create_directories(dir / "data/vesk_platform");
    std::ofstream(cache, std::ios::binary) << cacheBefore;
  }
  EXPECT_TRUE(BuildGameFile(PlatformGame(), game));
  const std::string console = dir / "console.log";
  const std::string log = dir / "debug.log";
  const RunResult run = testing_support::Run("XDG_DATA_HOME=" + Quote(dir / "data") + " " + Quote(VESK_TEST_CLIENT) +
                                             " --frames 30 -headless " + options + " -game " + Quote(game) +
                                             " -output " + Quote(console) + " -debugoutput " + Quote(log));
  return {run.exitCode, run.output + ReadFile(console), ReadFile(log), ReadFile(cache)};
}

TEST(PlatformRun, ExtensionsLibraryFunctionsAndTheStoreReachTheGame) {
  // The cache's last record is cut short: the run reads the whole ones and
  // writes them back as it ends.
  const std::string kept = CacheRecord(1, "first", 5) + CacheRecord(2, "second", 7);
  const PlatformRunResult run = RunPlatformGame("", kept + CacheRecord(1, "third", 9).substr(0, 7));
  const std::string& output = run.output;
  const std::string& debug = run.debug;
  ASSERT_EQ(run.exitCode, 0) << output << debug;
  const char* lines[] = {
      "ext_add 7.500000\n",      "ext_greet hello, there\n",
      "ext_started 1\n",  // the package's initialisation function ran before the first room
      "external_call 42\n",      "external_call greet hello, vesk\n",
      "missing library -1\n",    "missing export -1\n",
      "five with a string -1\n", "base64 dmVzaw== md5 ",
      "facebook IDLE xbox -1\n", "iap before -2\n",
      "iap activating 0\n",      "iap event type 0 status -1 store -1\n",
      "package finalised\n",  // the script named as the package's finalisation function, at the end
  };
  for (const char* line : lines) EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  EXPECT_NE((output + debug).find("LoadLibraryA failed with error code 126"), std::string::npos) << debug;
  EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos);
  EXPECT_EQ(run.achievementCache, kept);
}

// "-ext": every extension and library call answers 0 without calling.
TEST(PlatformRun, TheExtSwitchBlocksEveryLibraryCall) {
  const PlatformRunResult run = RunPlatformGame("-ext");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.debug;
  for (const char* line : {"ext_add 0\n", "ext_started 0\n", "external_call 0\n", "external_call greet 0\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

}  // namespace
