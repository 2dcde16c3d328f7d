// The Steam services in the real client. This game's header names no app
// id, so nothing is loaded and every steam_* builtin the game asks answers as
// for a store that is not there; a header that names one on a machine
// without the store's library logs why the start failed and the game runs
// on with the same answers. With our fake library where the client looks
// for the store's, every builtin answers from the library's interfaces and
// its results reach the game as Steam events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

// clang-format off
std::string SteamGame(const std::string& appId, const std::string& object = "obj_steam") {
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_steam", "config_name": "Default",
                        "window_width": 320, "window_height": 240, "steam_app_id": )" +
         appId + R"(},
    "code": )" + ClientCodeEntries() + R"(,
    "objects": [{"name": ")" + object + R"(", "events": [
      {"type": 0, "subtype": 0, "code": "qel_Object_)" + object + R"(_Create_0"},
      {"type": 3, "subtype": 0, "code": "qel_Object_)" + object + R"(_Step_0"},
      {"type": 7, "subtype": 69, "code": "qel_Object_)" + object + R"(_Other_69"}]}],
    "rooms": [{"name": "rm_steam", "speed": 60, "instances": [{"x": 0, "y": 0, "object": ")" + object + R"("}]}]
  })";
}
// clang-format on

struct SteamRun {
  int exitCode;
  std::string output;
  std::string debug;
};

// Runs `client` for 30 frames on a game of this app id and object in `dir`,
// with `environment` (settings of the command line's form) in front.
SteamRun RunSteamGameIn(const ScratchDir& dir, const std::string& client, const std::string& environment,
                        const std::string& appId, const std::string& object = "obj_steam") {
  const std::string game = dir / "game.win";
  EXPECT_TRUE(BuildGameFile(SteamGame(appId, object), game));
  const std::string console = dir / "console.log";
  const std::string log = dir / "debug.log";
  const RunResult run = Run(environment + " XDG_DATA_HOME=" + Quote(dir / "data") + " " + Quote(client) +
                            " --frames 30 -headless -game " + Quote(game) + " -output " + Quote(console) +
                            " -debugoutput " + Quote(log));
  return {run.exitCode, run.output + ReadFile(console), ReadFile(log)};
}

SteamRun RunSteamGame(const std::string& appId) {
  ScratchDir dir;
  return RunSteamGameIn(dir, VESK_TEST_CLIENT, "", appId);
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
  for (const char* line :
       {"ERROR: Failed to load steam_api.dll error 126\n", "SteamInit failed: Error loading steam_api.dll\n"}) {
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  }
  for (const char* line : kAbsentStoreAnswers) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

// ---------------------------------------------------------------------------
// With the fake library

struct FakeLibraryRun {
  int exitCode;
  std::string output;  // the game's lines
  std::string debug;   // the runner's debug console
  std::string calls;   // what the library was asked, one call a line
  std::string gameDir;
};

// The fake is found under the store's own name on the dynamic linker's path;
// the game's folder holds the files the game hands the store.
FakeLibraryRun RunWithFakeLibrary(const ScratchDir& dir) {
  std::filesystem::create_directories(dir / "lib");
  std::filesystem::create_directories(dir / "content");
  std::filesystem::create_symlink(VESK_FAKE_STEAM, dir / "lib/libsteam_api.so");
  std::ofstream(dir / "shot.png") << "png";
  std::ofstream(dir / "local.txt") << "from disk";
  const SteamRun run =
      RunSteamGameIn(dir, VESK_TEST_CLIENT,
                     "LD_LIBRARY_PATH=" + Quote(dir / "lib") + " VESK_FAKE_STEAM_CALLS=" + Quote(dir / "calls.log"),
                     "4294967295", "obj_steam_api");
  return {run.exitCode, run.output, run.debug, ReadFile(dir / "calls.log"), dir / ""};
}

// A game ships the store's library beside its executable: the fake stands
// there, beside a copy of the client, and is found with nothing on the
// dynamic linker's path; it is found first, before the library that path
// would give (one lacking an entry point, which fails the start).
TEST(SteamRun, TheLibraryBesideTheExecutableIsFoundFirst) {
  for (const bool onTheLinkersPath : {false, true}) {
    SCOPED_TRACE(onTheLinkersPath ? "a library lacking an entry point on the linker's path" : "nothing there");
    ScratchDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir / "game");
    fs::create_directories(dir / "lib");
    const std::string client = dir / "game/vesk_test_client";
    fs::copy_file(VESK_TEST_CLIENT, client);
    fs::copy_file(VESK_FAKE_STEAM, dir / "game/libsteam_api.so");
    fs::copy_file(VESK_STEAM_STUB_PARTIAL, dir / "lib/libsteam_api.so");
    const std::string environment = onTheLinkersPath ? "env LD_LIBRARY_PATH=" + Quote(dir / "lib")
                                                     : std::string("env -u LD_LIBRARY_PATH");
    const SteamRun run = RunSteamGameIn(dir, client, environment, "4294967295");
    ASSERT_EQ(run.exitCode, 0) << run.output << run.debug;
    EXPECT_NE(run.debug.find("LoadSteamLib and _steamInit both ok\n"), std::string::npos) << run.debug;
    EXPECT_NE(run.output.find("steam steam_initialised number 1\n"), std::string::npos) << run.output;
  }
}

// The number a builtin answered ("steam NAME number N").
std::string Answer(const std::string& output, const std::string& name) {
  const std::string prefix = "steam " + name + " number ";
  const size_t at = output.find(prefix);
  if (at == std::string::npos) return "<no answer>";
  const size_t from = at + prefix.size();
  return output.substr(from, output.find('\n', from) - from);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The store's own id of the fake's user, 0x0110000100000007.
const char* const kUser = "76561197960265735";

TEST(SteamRun, WithTheLibraryEveryBuiltinAnswersFromItsInterfaces) {
  ScratchDir dir;
  const FakeLibraryRun run = RunWithFakeLibrary(dir);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.debug;
  ASSERT_NE(run.output.find("steam done\n"), std::string::npos) << run.output << run.debug;
  EXPECT_NE(run.debug.find("LoadSteamLib and _steamInit both ok\n"), std::string::npos) << run.debug;
  const std::string user = kUser;
  const std::string update = "1073746824";  // the fake's update handle for item 5000
  const std::string answers[] = {
      "steam steam_initialised number 1\n",
      "steam steam_activate_overlay number 1\n",
      "steam steam_is_overlay_enabled number 1\n",
      "steam steam_activate_overlay_browser number 1\n",
      "steam steam_get_user_steam_id int64 " + user + "\n",
      "steam steam_activate_overlay_user number 1\n",
      "steam steam_activate_overlay_store number 1\n",
      "steam steam_get_persona_name string \"Tester\"\n",
      "steam steam_is_user_logged_on number 1\n",
      "steam steam_get_user_account_id number 7\n",
      "steam steam_get_app_id number 480\n",
      "steam steam_current_game_language string \"english\"\n",
      "steam steam_available_languages string \"english,german\"\n",
      "steam steam_send_screenshot number 77\n",
      "steam steam_is_cloud_enabled_for_app number 1\n",
      "steam steam_is_cloud_enabled_for_account number 1\n",
      "steam steam_get_quota_total number 1000000\n",
      "steam steam_get_quota_free number 999998\n",
      "steam steam_file_exists number 1\n",
      "steam steam_file_size number 2\n",
      "steam steam_file_persisted number 1\n",
      "steam steam_file_read string \"hi\"\n",
      "steam steam_file_write number 1\n",
      "steam steam_file_write_file number 1\n",
      "steam steam_file_read string \"from disk\"\n",
      "steam steam_file_delete number 1\n",
      "steam steam_file_share number 1\n",
      "steam steam_publish_workshop_file number 1\n",
      "steam steam_ugc_num_subscribed_items number 2\n",
      "steam steam_ugc_get_subscribed_items number 2\n",
      "steam subscribed 5000 5001\n",
      "steam steam_ugc_get_item_install_info number 1\n",
      "steam install info folder=\"/workshop/content/480/5000\" legacy_item=0 size_on_disk=4096\n",
      "steam steam_ugc_get_item_update_info number 1\n",
      "steam update info bytes_downloaded=4096 bytes_total=4096 is_download_pending=0 is_downloading=0 "
      "is_installed=0 is_legacy=0 needs_update=0\n",
      "steam steam_ugc_start_item_update int64 " + update + "\n",
      "steam steam_ugc_set_item_title number 1\n",
      "steam steam_ugc_set_item_description number 1\n",
      "steam steam_ugc_set_item_visibility number 1\n",
      "steam steam_ugc_set_item_tags number 1\n",
      "steam steam_ugc_set_item_content number 1\n",
      "steam steam_ugc_set_item_preview number 1\n",
      "steam steam_ugc_get_item_update_progress number 1\n",
      "steam progress bytes_processed=3000000000 bytes_total=6000000000 status_code=3 "
      "status_string=\"UploadingContent\"\n",
      "steam steam_ugc_create_query_user int64 7000\n",
      "steam steam_ugc_create_query_user_ex int64 7001\n",
      "steam steam_ugc_create_query_all int64 7002\n",
      "steam steam_ugc_create_query_all_ex int64 7003\n",
      "steam steam_ugc_query_set_cloud_filename_filter number 1\n",
      "steam steam_ugc_query_set_match_any_tag number 1\n",
      "steam steam_ugc_query_set_search_text number 1\n",
      "steam steam_ugc_query_set_ranked_by_trend_days number 1\n",
      "steam steam_ugc_query_add_required_tag number 1\n",
      "steam steam_ugc_query_add_excluded_tag number 1\n",
      "steam steam_ugc_query_set_return_long_description number 1\n",
      "steam steam_ugc_query_set_return_total_only number 1\n",
      "steam steam_ugc_query_set_allow_cached_response number 1\n",
      // Once the statistics came:
      "steam steam_stats_ready number 1\n",
      "steam steam_set_achievement number 1\n",
      "steam steam_get_achievement number 1\n",
      "steam steam_clear_achievement number 1\n",
      "steam steam_set_stat_int number 1\n",
      "steam steam_get_stat_int number 3\n",
      "steam steam_set_stat_float number 1\n",
      "steam steam_get_stat_float number 0.50\n",
      "steam steam_set_stat_avg_rate number 1\n",
      "steam steam_get_stat_avg_rate number 2.50\n",
      "steam steam_reset_all_stats number 1\n",
      "steam steam_reset_all_stats_achievements number 1\n",
      "steam steam_create_leaderboard number 1\n",
      "steam steam_upload_score number 1\n",
      "steam steam_upload_score_ext number 2\n",
      "steam steam_upload_score_buffer number 3\n",
      "steam steam_upload_score_buffer_ext number 4\n",
  };
  for (const std::string& line : answers) EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
  // The overlay opened after the first query; one screenshot was asked for.
  EXPECT_EQ(Count(run.output, "steam steam_is_overlay_activated number "), 2u);
  EXPECT_NE(run.output.find("steam steam_is_overlay_activated number 0\n"), std::string::npos);
  EXPECT_NE(run.output.find("steam steam_is_overlay_activated number 1\n"), std::string::npos);
  EXPECT_EQ(Count(run.output, "steam steam_is_screenshot_requested number 1\n"), 1u);
  EXPECT_EQ(Count(run.output, "steam steam_is_screenshot_requested number 0\n"), 2u);
  EXPECT_NE(run.debug.find("Steam overlay now active\n"), std::string::npos);
  EXPECT_NE(run.debug.find("workshop publish success\n"), std::string::npos);
  EXPECT_EQ(Count(run.debug, "StoreStats called\n"), 1u);

  // What the library was asked, each call under the operation's published
  // name, with the arguments in its order.
  const std::string dirPath = run.gameDir;
  const std::string calls[] = {
      "ISteamFriends::ActivateGameOverlay(\"Achievements\")\n",
      "ISteamFriends::ActivateGameOverlayToWebPage(\"https://example.org/\")\n",
      "ISteamFriends::ActivateGameOverlayToUser(\"steamid\", " + user + ")\n",
      "ISteamFriends::ActivateGameOverlayToStore(480, 0)\n",
      "ISteamFriends::RequestUserInformation(" + user + ", true)\n",
      "ISteamScreenshots::HookScreenshots(true)\n",
      "ISteamScreenshots::AddScreenshotToLibrary(\"" + dirPath + "shot.png\", null, 4, 4)\n",
      "ISteamRemoteStorage::FileWrite(\"save.txt\", <const void *>, 5)\n",
      "ISteamRemoteStorage::FileWrite(\"copy.txt\", <const void *>, 9)\n",
      "ISteamRemoteStorage::FileDelete(\"save.txt\")\n",
      "ISteamRemoteStorage::PublishWorkshopFile(\"notes.txt\", \"\", 480, \"Title\", \"About\", 0, null, 0)\n",
      "ISteamUGC::StartItemUpdate(480, 5000)\n",
      "ISteamUGC::SetItemTitle(" + update + ", \"T\")\n",
      "ISteamUGC::SetItemDescription(" + update + ", \"D\")\n",
      "ISteamUGC::SetItemVisibility(" + update + ", 2)\n",
      "ISteamUGC::SetItemTags(" + update + ", [\"maps\", \"pvp\"])\n",
      "ISteamUGC::SetItemContent(" + update + ", \"" + dirPath + "content\")\n",
      "ISteamUGC::SetItemPreview(" + update + ", \"" + dirPath + "shot.png\")\n",
      "ISteamUGC::CreateQueryUserUGCRequest(7, 1, 2, 3, 0, 480, 4)\n",
      "ISteamUGC::CreateQueryUserUGCRequest(55, 1, 2, 3, 66, 77, 4)\n",
      "ISteamUGC::CreateQueryAllUGCRequest(0, 0, 0, 480, 1)\n",
      "ISteamUGC::CreateQueryAllUGCRequest(9, 8, 66, 77, 2)\n",
      "ISteamUGC::SetCloudFileNameFilter(7002, \"a.map\")\n",
      "ISteamUGC::SetMatchAnyTag(7002, true)\n",
      "ISteamUGC::SetSearchText(7002, \"castle\")\n",
      "ISteamUGC::SetRankedByTrendDays(7002, 7)\n",
      "ISteamUGC::AddRequiredTag(7002, \"maps\")\n",
      "ISteamUGC::AddExcludedTag(7002, \"old\")\n",
      "ISteamUGC::SetReturnLongDescription(7002, true)\n",
      "ISteamUGC::SetReturnTotalOnly(7002, false)\n",
      "ISteamUGC::SetAllowCachedResponse(7002, 30)\n",
      "ISteamUserStats::SetAchievement(\"ACH_WIN\")\n",
      "ISteamUserStats::ClearAchievement(\"ACH_WIN\")\n",
      "ISteamUserStats::SetStat(\"kills\", 3)\n",
      "ISteamUserStats::SetStat(\"accuracy\", 0.5f)\n",
      "ISteamUserStats::UpdateAvgRateStat(\"rate\", 10f, 4)\n",
      "ISteamUserStats::ResetAllStats(false)\n",
      "ISteamUserStats::ResetAllStats(true)\n",
      "ISteamUserStats::FindOrCreateLeaderboard(\"kills\", 2, 1)\n",
      // Sent newest first once the board was found, every upload keeping the best.
      "ISteamUserStats::DownloadLeaderboardEntries(901, 2, 0, 0)\n"
      "ISteamUserStats::GetLeaderboardName(901)\n"
      "ISteamUserStats::DownloadLeaderboardEntries(901, 1, -2, 2)\n"
      "ISteamUserStats::GetLeaderboardName(901)\n"
      "ISteamUserStats::DownloadLeaderboardEntries(901, 0, 1, 10)\n"
      "ISteamUserStats::GetLeaderboardName(901)\n"
      "ISteamUserStats::UploadLeaderboardScore(901, 1, 9, <const int32 *>, 2)\n"
      "ISteamUserStats::GetLeaderboardName(901)\n"
      "ISteamUserStats::UploadLeaderboardScore(901, 1, 7, <const int32 *>, 2)\n"
      "ISteamUserStats::GetLeaderboardName(901)\n"
      "ISteamUserStats::UploadLeaderboardScore(901, 1, 150, null, 0)\n"
      "ISteamUserStats::GetLeaderboardName(901)\n"
      "ISteamUserStats::UploadLeaderboardScore(901, 1, 12, null, 0)\n",
      "ISteamUGC::CreateItem(480, 0)\n",
      "ISteamUGC::SubmitItemUpdate(" + update + ", \"first version\")\n",
      "ISteamUGC::SubscribeItem(5002)\n",
      "ISteamUGC::UnsubscribeItem(5001)\n",
      "ISteamUGC::RequestUGCDetails(5001, 60)\n",
      "ISteamUGC::SendQueryUGCRequest(7002)\n",
      "ISteamUGC::ReleaseQueryUGCRequest(7002)\n",
      "SteamAPI_Shutdown()\n",
  };
  for (const std::string& line : calls) EXPECT_NE(run.calls.find(line), std::string::npos) << line << run.calls;
  EXPECT_EQ(Count(run.calls, "ISteamRemoteStorage::FileShare(\"notes.txt\")\n"), 2u);  // the share and the publish's
  EXPECT_EQ(Count(run.calls, "ISteamUserStats::StoreStats()\n"), 1u);
  // A download goes to the save area, under the data folder.
  const std::string download = "ISteamRemoteStorage::UGCDownloadToLocation(12, \"" + dirPath + "data/";
  const size_t at = run.calls.find(download);
  ASSERT_NE(at, std::string::npos) << run.calls;
  EXPECT_EQ(run.calls.substr(run.calls.find('\n', at) - 16, 16), "/mods/a.bin\", 0)") << run.calls;
  EXPECT_EQ(run.calls.find("mismatch"), std::string::npos) << run.calls;
  EXPECT_EQ(run.calls.find("refused"), std::string::npos) << run.calls;
}

TEST(SteamRun, WithTheLibraryResultsReachTheGameAsSteamEvents) {
  ScratchDir dir;
  const FakeLibraryRun run = RunWithFakeLibrary(dir);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.debug;
  const std::string& out = run.output;
  const std::string user = kUser;
  auto id = [&](const char* name) { return Answer(out, name); };
  const std::string events[] = {
      "steam event event_type=\"user_persona_name\" id=" + id("steam_get_user_persona_name") +
          " persona_name=\"Ann \"the\" Bold\" steamid=" + user + "\n",
      "steam event event_type=\"leaderboard_upload\" lb_name=\"kills\" post_id=1 score=12 success=1 updated=0\n",
      "steam event event_type=\"leaderboard_upload\" lb_name=\"kills\" post_id=2 score=150 success=1 updated=1\n",
      "steam event event_type=\"leaderboard_upload\" lb_name=\"kills\" post_id=3 score=7 success=1 updated=0\n",
      "steam event event_type=\"leaderboard_upload\" lb_name=\"kills\" post_id=4 score=9 success=1 updated=0\n",
      "steam event event_type=\"ugc_create_item\" id=" + id("steam_ugc_create_item") +
          " legal_agreement_required=1 published_file_id=777 result=1\n",
      // The fake fails every update on the way.
      "steam event event_type=\"ugc_update_item\" id=" + id("steam_ugc_submit_item_update") +
          " legal_agreement_required=1 result=0\n",
      "steam event event_type=\"ugc_subscribe_item\" id=" + id("steam_ugc_subscribe_item") +
          " published_file_id=5002 result=1\n",
      "steam event event_type=\"ugc_item_subscribed\" published_file_id=5002\n",
      "steam event event_type=\"ugc_item_installed\" published_file_id=5002\n",
      "steam event event_type=\"ugc_unsubscribe_item\" id=" + id("steam_ugc_unsubscribe_item") +
          " published_file_id=5001 result=1\n",
      "steam event event_type=\"ugc_item_unsubscribed\" published_file_id=5001\n",
      "steam event dest_filename=\"mods/a.bin\" event_type=\"ugc_download\" id=" + id("steam_ugc_download") +
          " original_filename=\"remote.bin\" result=1 ugc_handle=12\n",
  };
  for (const std::string& line : events) EXPECT_NE(out.find(line), std::string::npos) << line << out;

  // The three downloads, each with both entries; the first carries its score
  // details as Base64 of their little-endian bytes.
  for (const char* name :
       {"steam_download_scores", "steam_download_scores_around_user", "steam_download_friends_scores"}) {
    const std::string head = "steam event entries=\"{\n\"entries\": [\n";
    const std::string entries =
        "{ \"name\":\"Ann \\\"the\\\" Bold\" , \"score\":300 , \"rank\":1, \"data\":\"AQAAAAIAAAA=\" },\n"
        "{ \"name\":\"Bo\" , \"score\":120 , \"rank\":2 }\n]}\" event_type=\"leaderboard_download\" id=" +
        id(name) + " lb_name=\"kills\" num_entries=2 status=0\n";
    EXPECT_NE(out.find(head + entries), std::string::npos) << name << "\n" << out;
  }

  // The details of one item, and a query's page of every item as nested maps.
  const size_t details = out.find("event_type=\"ugc_item_details\"");
  ASSERT_NE(details, std::string::npos) << out;
  const size_t lineStart = out.rfind('\n', details) + 1;
  const std::string detailsLine = out.substr(lineStart, out.find('\n', details) - lineStart);
  const std::string detailsId = " id=" + id("steam_ugc_request_item_details") + " ";
  for (const std::string& key : {detailsId, std::string("cached_data=1"), std::string("published_file_id=5001"),
                                 std::string("result=1"), std::string("title=\"item 1\""), std::string("tags=\"maps\""),
                                 "steam_id_owner=" + user, std::string("account_id_owner=7")}) {
    EXPECT_NE(detailsLine.find(key), std::string::npos) << key << "\n" << detailsLine;
  }
  const size_t query = out.find("event_type=\"ugc_query\" id=" + id("steam_ugc_send_query"));
  ASSERT_NE(query, std::string::npos) << out;
  const std::string queryLine = out.substr(query, out.find('\n', query) - query);
  for (const char* key : {"num_results=3", "result=1", "total_matching=3", "ugc_query_handle=7002", "title=\"item 0\"",
                          "title=\"item 2\""}) {
    EXPECT_NE(queryLine.find(key), std::string::npos) << key << "\n" << queryLine;
  }
  EXPECT_EQ(Count(queryLine, "published_file_id="), 3u);
}

}  // namespace
