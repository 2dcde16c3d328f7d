// The Steam services in the real client. This game's header names no app
// id, so nothing is loaded and every steam_* builtin the game asks answers as
// for a store that is not there; a header that names one on a machine
// without the store's library logs why the start failed and the game runs
// on with the same answers.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string SteamGame(const std::string& appId) {
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_steam", "config_name": "Default",
                        "window_width": 320, "window_height": 240, "steam_app_id": )" +
         appId + R"(},
    "code": )" + ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_steam", "events": [
      {"type": 0, "subtype": 0, "code": "qel_Object_obj_steam_Create_0"},
      {"type": 3, "subtype": 0, "code": "qel_Object_obj_steam_Step_0"},
      {"type": 7, "subtype": 69, "code": "qel_Object_obj_steam_Other_69"}]}],
    "rooms": [{"name": "rm_steam", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_steam"}]}]
  })";
}

struct SteamRun {
  int exitCode;
  std::string output;
  std::string debug;
};

SteamRun RunSteamGame(const std::string& appId) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  EXPECT_TRUE(BuildGameFile(SteamGame(appId), game));
  const std::string console = dir / "console.log";
  const std::string log = dir / "debug.log";
  const RunResult run = Run("XDG_DATA_HOME=" + Quote(dir / "data") + " " + Quote(VESK_TEST_CLIENT) +
                            " --frames 30 -headless -game " + Quote(game) + " -output " + Quote(console) +
                            " -debugoutput " + Quote(log));
  return {run.exitCode, run.output + ReadFile(console), ReadFile(log)};
}

// What the game is told by a store that is not running.
const char* const kAbsentStoreAnswers[] = {
    "steam steam_initialised number 0\n",
    "steam steam_get_persona_name string \"\"\n",
    "steam steam_get_user_steam_id int64 -1\n",
    "steam steam_stats_ready number -1\n",
    "steam steam_set_achievement number -1\n",
    "steam steam_create_leaderboard number -1\n",
    "steam steam_upload_score number -1\n",
    "steam steam_download_scores number -1\n",
    "steam steam_file_write number -1\n",
    "steam steam_file_read string \"\"\n",
    "steam steam_activate_overlay_store number 0\n",
    "steam steam_ugc_create_query_all int64 -1\n",
    "steam steam_ugc_start_item_update undefined ",
    "steam done\n",
};

TEST(SteamRun, WithoutAnAppIdEverySteamBuiltinAnswersAsWithoutTheStore) {
  const SteamRun run = RunSteamGame("0");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.debug;
  for (const char* line : kAbsentStoreAnswers) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
  EXPECT_EQ(run.output.find("steam event"), std::string::npos) << run.output;
  EXPECT_EQ((run.output + run.debug).find("Steam_Init"), std::string::npos) << run.debug;
  EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos);
}

// 0xFFFFFFFF reads as app id -1: the store is wanted (no app id file is
// written for it) but its library is not on this machine.
TEST(SteamRun, WithAnAppIdAndNoLibraryTheStartFailsAndTheGameRunsOn) {
  const SteamRun run = RunSteamGame("4294967295");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.debug;
  const std::string all = run.output + run.debug;
  for (const char* line : {"ERROR: Failed to load steam_api.dll error 126\n",
                           "SteamInit failed: Error loading steam_api.dll\n"}) {
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  }
  for (const char* line : kAbsentStoreAnswers) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

}  // namespace
