// The service that is not running: no app id in the header, or no library
// on the machine. Every steam_* builtin is registered in its place and gives
// its answer for a store that is not there; the start logs what it tried.
#include <filesystem>

#include "core/game_loading.h"
#include "steam_fixture.h"
#include "support/scratch_dir.h"

namespace {

using namespace steam_test;

enum Answer { kEmpty, kZero, kInt64MinusOne, kUnset, kMinusOne };
struct Offline {
  const char* name;
  int32_t argc;
  Answer answer;
};

// Every steam_* builtin in registration order, with its argument count and
// its answer while the service is not running.
const Offline kOffline[] = {
    {"steam_activate_overlay", 1, kMinusOne},
    {"steam_is_overlay_enabled", 0, kMinusOne},
    {"steam_is_overlay_activated", 0, kMinusOne},
    {"steam_get_persona_name", 0, kEmpty},
    {"steam_initialised", 0, kZero},
    {"steam_is_cloud_enabled_for_app", 0, kMinusOne},
    {"steam_is_cloud_enabled_for_account", 0, kMinusOne},
    {"steam_file_persisted", 1, kMinusOne},
    {"steam_get_quota_total", 0, kMinusOne},
    {"steam_get_quota_free", 0, kMinusOne},
    {"steam_file_write", 3, kMinusOne},
    {"steam_file_write_file", 2, kMinusOne},
    {"steam_file_read", 1, kEmpty},
    {"steam_file_delete", 1, kMinusOne},
    {"steam_file_exists", 1, kMinusOne},
    {"steam_file_size", 1, kMinusOne},
    {"steam_file_share", 1, kMinusOne},
    {"steam_publish_workshop_file", 4, kMinusOne},
    {"steam_is_screenshot_requested", 0, kMinusOne},
    {"steam_send_screenshot", 3, kMinusOne},
    {"steam_is_user_logged_on", 0, kMinusOne},
    {"steam_get_user_steam_id", 0, kInt64MinusOne},
    {"steam_current_game_language", 1, kEmpty},
    {"steam_available_languages", 1, kEmpty},
    {"steam_activate_overlay_browser", 1, kZero},
    {"steam_activate_overlay_user", 2, kZero},
    {"steam_activate_overlay_store", 1, kZero},
    {"steam_get_user_persona_name", 1, kZero},
    {"steam_set_achievement", 1, kMinusOne},
    {"steam_get_achievement", 1, kMinusOne},
    {"steam_clear_achievement", 1, kMinusOne},
    {"steam_set_stat_int", 2, kMinusOne},
    {"steam_set_stat_float", 2, kMinusOne},
    {"steam_set_stat_avg_rate", 3, kMinusOne},
    {"steam_get_stat_int", 1, kMinusOne},
    {"steam_get_stat_float", 1, kMinusOne},
    {"steam_get_stat_avg_rate", 1, kMinusOne},
    {"steam_reset_all_stats", 0, kMinusOne},
    {"steam_reset_all_stats_achievements", 0, kMinusOne},
    {"steam_stats_ready", 0, kMinusOne},
    {"steam_create_leaderboard", 3, kMinusOne},
    {"steam_upload_score", 2, kMinusOne},
    {"steam_download_scores_around_user", 3, kMinusOne},
    {"steam_download_scores", 3, kMinusOne},
    {"steam_download_friends_scores", 1, kMinusOne},
    {"steam_upload_score_buffer", 3, kMinusOne},
    {"steam_upload_score_ext", 3, kMinusOne},
    {"steam_upload_score_buffer_ext", 4, kMinusOne},
    {"steam_get_app_id", 0, kMinusOne},
    {"steam_get_user_account_id", 0, kMinusOne},
    {"steam_ugc_download", 2, kMinusOne},
    {"steam_ugc_create_item", 2, kMinusOne},
    {"steam_ugc_start_item_update", 2, kUnset},
    {"steam_ugc_set_item_title", 2, kMinusOne},
    {"steam_ugc_set_item_description", 2, kMinusOne},
    {"steam_ugc_set_item_visibility", 2, kMinusOne},
    {"steam_ugc_set_item_tags", 2, kMinusOne},
    {"steam_ugc_set_item_content", 2, kMinusOne},
    {"steam_ugc_set_item_preview", 2, kMinusOne},
    {"steam_ugc_submit_item_update", 2, kMinusOne},
    {"steam_ugc_get_item_update_progress", 2, kMinusOne},
    {"steam_ugc_subscribe_item", 1, kMinusOne},
    {"steam_ugc_unsubscribe_item", 1, kMinusOne},
    {"steam_ugc_num_subscribed_items", 0, kMinusOne},
    {"steam_ugc_get_subscribed_items", 1, kMinusOne},
    {"steam_ugc_get_item_install_info", 2, kMinusOne},
    {"steam_ugc_get_item_update_info", 2, kMinusOne},
    {"steam_ugc_request_item_details", 2, kMinusOne},
    {"steam_ugc_create_query_user", 4, kInt64MinusOne},
    {"steam_ugc_create_query_user_ex", 7, kInt64MinusOne},
    {"steam_ugc_create_query_all", 3, kInt64MinusOne},
    {"steam_ugc_create_query_all_ex", 5, kInt64MinusOne},
    {"steam_ugc_query_set_cloud_filename_filter", 2, kMinusOne},
    {"steam_ugc_query_set_match_any_tag", 2, kMinusOne},
    {"steam_ugc_query_set_search_text", 2, kMinusOne},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, kMinusOne},
    {"steam_ugc_query_add_required_tag", 2, kMinusOne},
    {"steam_ugc_query_add_excluded_tag", 2, kMinusOne},
    {"steam_ugc_query_set_return_long_description", 2, kMinusOne},
    {"steam_ugc_query_set_return_total_only", 2, kMinusOne},
    {"steam_ugc_query_set_allow_cached_response", 2, kMinusOne},
    {"steam_ugc_send_query", 1, kMinusOne},
};

// Arguments of the kinds the builtins read, hostile where it matters.
std::vector<Value> ArgumentsFor(int32_t argc) {
  const Value kinds[] = {S("../../etc/passwd"), R(-5), R(-1), R(0), R(1), R(2), R(3)};
  std::vector<Value> args;
  for (int32_t i = 0; i < argc; ++i) args.push_back(kinds[i]);
  return args;
}

class SteamOffline : public SteamTest {};

TEST_F(SteamOffline, AppIdZeroLoadsNothingAndEveryBuiltinAnswersAsWithoutTheStore) {
  Game_SettingsToFill().steamAppId = 0;
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(Fake()->initCalls, 0);  // the library was never started
  EXPECT_EQ(ConsoleText(), "");     // and nothing was said about it

  ASSERT_EQ(std::size(kOffline), 82u);
  std::vector<const char*> names;
  for (const Offline& row : kOffline) {
    names.push_back(row.name);
    ExpectBuiltinEntries({{row.name, row.argc, false}});
    const Value result = CallBuiltin(row.name, ArgumentsFor(row.argc));
    switch (row.answer) {
      case kEmpty:
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_STRING)) << row.name;
        EXPECT_EQ(result.Text(), "") << row.name;
        break;
      case kZero:
      case kMinusOne:
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_REAL)) << row.name;
        EXPECT_EQ(result.Real(), row.answer == kZero ? 0.0 : -1.0) << row.name;
        break;
      case kInt64MinusOne:
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_INT64)) << row.name;
        EXPECT_EQ(result->i64, -1) << row.name;
        break;
      case kUnset: EXPECT_TRUE(result.IsUndefined()) << row.name; break;
    }
  }
  ExpectRegisteredInOrder(names);
  EXPECT_TRUE(Events().empty());
  Async_ProcessRequests(RecordEvent);
  EXPECT_TRUE(Events().empty());
}

// The store's library is not on this machine: the start says why and stops
// for the rest of the run; the game goes on without it.
TEST_F(SteamOffline, AMissingLibraryFailsTheStartOnceAndForAll) {
  Steam_SetLibraryPath(nullptr);  // the store's own library, which is not here
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
  for (const char* line :
       {"steamfile:", "/steam_appid.txt\n", "Steam_Init\n", "ERROR: Failed to load steam_api.dll error 126\n",
        "Failed LoadSteamLib() call: Error loading steam_api.dll\n",
        "SteamInit failed: Error loading steam_api.dll\n"}) {
    EXPECT_TRUE(Logged(line)) << line << ConsoleText();
  }
  ConsoleText().clear();
  Steam_Init();
  EXPECT_EQ(ConsoleText(), "Steam already initialised\n");
  EXPECT_EQ(CallBuiltinReal("steam_initialised", std::vector<double>{}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("board"), R(5)}), -1);
  Steam_Update();  // nothing to run
  Steam_Shutdown();
}

// A positive app id is written beside the executable, as decimal text
// without a line end; an unwritable folder is logged and the start goes on.
TEST_F(SteamOffline, APositiveAppIdIsWrittenBesideTheExecutable) {
  testing_support::ScratchDir dir;
  std::string folder = dir / "";
  Game_SettingsToFill().steamAppId = 480;
  Game_SettingsToFill().executableFolder = folder;
  Steam_Init();
  EXPECT_TRUE(Steam_IsInitialised());
  std::string text;
  std::FILE* file = std::fopen((dir / "steam_appid.txt").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char bytes[16] = {};
  text.assign(bytes, std::fread(bytes, 1, sizeof bytes, file));
  std::fclose(file);
  EXPECT_EQ(text, "480");

  Steam_ResetForTests();
  folder = dir / "missing/folder/";
  Game_SettingsToFill().executableFolder = folder;
  Steam_Init();
  EXPECT_TRUE(Logged("Failed to open " + folder + "steam_appid.txt\n")) << ConsoleText();
  EXPECT_TRUE(Steam_IsInitialised());
}

}  // namespace
