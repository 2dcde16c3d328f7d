// Every steam_* builtin, called with the service up on the fake library,
// reaches the operations it names in the library's tables, with their
// arguments in the library's order. The fake's tables come from the store
// library's published slot tables and log each call under the operation's
// published name, so a slot the runner's classes put elsewhere shows as
// another operation (or the right one with its arguments in disorder).
#include <filesystem>
#include <fstream>
#include <set>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "steam_fixture.h"
#include "support/scratch_dir.h"

namespace {

using namespace steam_test;

// The queries a builtin makes along the way, in an order the compiler may
// choose (arguments of one call): a row leaves them out unless it names them.
const std::set<std::string> kIncidentalCalls = {"ISteamUser::BLoggedOn()", "ISteamUser::GetSteamID()",
                                                "ISteamUtils::GetAppID()"};

struct Route {
  Route(const char* name, std::vector<Value> arguments, std::vector<std::string> during,
        std::vector<std::string> after = {})
      : builtin(name), args(std::move(arguments)), calls(std::move(during)), next(std::move(after)) {}
  const char* builtin;
  std::vector<Value> args;
  std::vector<std::string> calls;  // while the builtin runs
  std::vector<std::string> next;   // among the calls of the next frame, in this order
};

std::vector<std::string> WithoutIncidentals(const std::vector<std::string>& calls,
                                            const std::vector<std::string>& named) {
  std::vector<std::string> kept;
  for (const std::string& call : calls) {
    if (!kIncidentalCalls.count(call) || std::find(named.begin(), named.end(), call) != named.end()) {
      kept.push_back(call);
    }
  }
  return kept;
}

// `expected` appears in `calls` in its order, other calls between.
bool InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
  auto at = calls.begin();
  for (const std::string& call : expected) {
    at = std::find(at, calls.end(), call);
    if (at == calls.end()) return false;
    ++at;
  }
  return true;
}

// The files the routes name: a picture and a text in the save area, and a
// folder of workshop content.
class SteamRoutes : public SteamFilesTest {
 protected:
  void SetUp() override {
    SteamFilesTest::SetUp();
    std::filesystem::create_directories(dir_ / "save/content");
    std::ofstream(dir_ / "save/shot.png") << "png";
    std::ofstream(dir_ / "save/local.txt") << "from disk";
  }
};

TEST_F(SteamRoutes, TheStartTakesEveryInterfaceThenStartsTheHandlers) {
  FakeSteam& fake = *Fake();
  fake.subscribed = {5000};
  fake.installed[5000] = "/workshop/5000";
  std::vector<std::string> expected;
  const char* const takes[] = {
      "GetISteamUser(7, 9, \"SteamUser018\")",
      "GetISteamFriends(7, 9, \"SteamFriends015\")",
      "GetISteamUtils(9, \"SteamUtils007\")",
      "GetISteamMatchmaking(7, 9, \"SteamMatchMaking009\")",
      "GetISteamMatchmakingServers(7, 9, \"SteamMatchMakingServers002\")",
      "GetISteamUserStats(7, 9, \"STEAMUSERSTATS_INTERFACE_VERSION011\")",
      "GetISteamApps(7, 9, \"STEAMAPPS_INTERFACE_VERSION007\")",
      "GetISteamNetworking(7, 9, \"SteamNetworking005\")",
      "GetISteamRemoteStorage(7, 9, \"STEAMREMOTESTORAGE_INTERFACE_VERSION013\")",
      "GetISteamScreenshots(7, 9, \"STEAMSCREENSHOTS_INTERFACE_VERSION002\")",
      "GetISteamHTTP(7, 9, \"STEAMHTTP_INTERFACE_VERSION002\")",
      "GetISteamUnifiedMessages(7, 9, \"STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001\")",
      "GetISteamController(7, 9, \"SteamController003\")",
      "GetISteamUGC(7, 9, \"STEAMUGC_INTERFACE_VERSION007\")",
      "GetISteamAppList(7, 9, \"STEAMAPPLIST_INTERFACE_VERSION001\")",
      "GetISteamMusic(7, 9, \"STEAMMUSIC_INTERFACE_VERSION001\")",
      "GetISteamMusicRemote(7, 9, \"STEAMMUSICREMOTE_INTERFACE_VERSION001\")",
      "GetISteamHTMLSurface(7, 9, \"STEAMHTMLSURFACE_INTERFACE_VERSION_003\")",
      "GetISteamInventory(7, 9, \"STEAMINVENTORY_INTERFACE_V001\")",
      "GetISteamVideo(7, 9, \"STEAMVIDEO_INTERFACE_V001\")",
      "SetWarningMessageHook(<SteamAPIWarningMessageHook_t>)",
  };
  for (const char* take : takes) expected.push_back(std::string("ISteamClient::") + take);
  for (const char* start : {"ISteamUserStats::RequestCurrentStats()", "ISteamScreenshots::HookScreenshots(true)",
                            "ISteamUGC::GetNumSubscribedItems()",
                            "ISteamUGC::GetSubscribedItems(<PublishedFileId_t *>, 1)", "ISteamUGC::GetItemState(5000)",
                            "ISteamUGC::GetItemInstallInfo(5000, <uint64 *>, <char *>, 1024, <uint32 *>)"}) {
    expected.push_back(start);
  }
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  EXPECT_EQ(WithoutIncidentals(fake.calls, {}), expected);
  // The warning hook the client was handed writes to the debug console.
  ASSERT_NE(fake.warningHook, nullptr);
  fake.warningHook(0, "from the library\n");
  EXPECT_TRUE(Logged("from the library\n"));
}

TEST_F(SteamRoutes, EveryBuiltinReachesItsOperationsWithTheirArgumentsInOrder) {
  FakeSteam& fake = Start();
  fake.cloud["notes.txt"] = {'h', 'i'};
  fake.personaNames[0x22] = "Bo";
  fake.subscribed = {5000, 5001};
  fake.installed[5000] = "/workshop/5000";
  fake.workshop.resize(2);
  CallBuiltinReal("steam_create_leaderboard", {S("kills"), R(2), R(1)});
  Frame();  // the board is found
  const int32_t buffer = Buffer_Create(16, buffer_grow, 1);
  const uint8_t five[] = {1, 0, 0, 0, 2};
  Buffer_GetFromIndex(buffer)->WriteRaw(five, 1, 5);
  const int32_t map = DS_MapCreate();
  const int32_t list = DS_ListCreate();
  Value tags;
  RValue_CreateString(RValue_ElementForWrite(tags.get(), 0), "maps");
  RValue_CreateString(RValue_ElementForWrite(tags.get(), 1), "pvp");
  const std::string save = LoadSave_Places().saveArea + "/";
  const int64_t update = 0x40000000 + 5000;  // the fake's update handle for item 5000
  const std::string u = std::to_string(update);
  const int64_t query = 7002;  // the third query made below
  const std::string q = std::to_string(query);
  const std::string userStats = "ISteamUserStats::", storage = "ISteamRemoteStorage::", ugc = "ISteamUGC::",
                    friends = "ISteamFriends::";

  const Route routes[] = {
      // Statistics and achievements
      {"steam_stats_ready", {}, {}},
      {"steam_set_achievement", {S("ACH")}, {userStats + "SetAchievement(\"ACH\")"}},
      {"steam_get_achievement", {S("ACH")}, {userStats + "GetAchievement(\"ACH\", <bool *>)"}},
      {"steam_clear_achievement", {S("ACH")}, {userStats + "ClearAchievement(\"ACH\")"}},
      {"steam_set_stat_int", {S("kills"), R(3)}, {userStats + "SetStat(\"kills\", 3)"}},
      {"steam_set_stat_float",
       {S("accuracy"), R(0.5)},
       {userStats + "SetStat(\"accuracy\", 0.5f)"},
       {userStats + "StoreStats()"}},
      {"steam_set_stat_avg_rate", {S("rate"), R(10), R(4)}, {userStats + "UpdateAvgRateStat(\"rate\", 10f, 4)"}},
      {"steam_get_stat_int", {S("kills")}, {userStats + "GetStat(\"kills\", <int32 *>)"}},
      {"steam_get_stat_float", {S("accuracy")}, {userStats + "GetStat(\"accuracy\", <float *>)"}},
      {"steam_get_stat_avg_rate", {S("rate")}, {userStats + "GetStat(\"rate\", <float *>)"}},
      {"steam_reset_all_stats", {}, {userStats + "ResetAllStats(false)"}},
      {"steam_reset_all_stats_achievements", {}, {userStats + "ResetAllStats(true)"}},
      // Leaderboards: "kills" is found (handle 900), "new" is not yet
      {"steam_create_leaderboard", {S("speed"), R(1), R(3)}, {userStats + "FindOrCreateLeaderboard(\"speed\", 1, 3)"}},
      {"steam_upload_score",
       {S("kills"), R(5)},
       {userStats + "UploadLeaderboardScore(900, 1, 5, null, 0)"},
       {userStats + "GetLeaderboardName(900)"}},
      {"steam_upload_score_ext",
       {S("kills"), R(6), B(true)},
       {userStats + "UploadLeaderboardScore(900, 2, 6, null, 0)"}},
      {"steam_upload_score_buffer",
       {S("kills"), R(7), R(buffer)},
       {userStats + "UploadLeaderboardScore(900, 1, 7, <const int32 *>, 2)"}},
      {"steam_upload_score_buffer_ext",
       {S("kills"), R(8), R(buffer), B(true)},
       {userStats + "UploadLeaderboardScore(900, 2, 8, <const int32 *>, 2)"}},
      {"steam_upload_score", {S("new"), R(9)}, {userStats + "FindLeaderboard(\"new\")"}},
      {"steam_download_scores",
       {S("kills"), R(1), R(10)},
       {userStats + "DownloadLeaderboardEntries(900, 0, 1, 10)"},
       {userStats + "GetLeaderboardName(900)"}},
      {"steam_download_scores_around_user",
       {S("kills"), R(-2), R(2)},
       {userStats + "DownloadLeaderboardEntries(900, 1, -2, 2)"}},
      {"steam_download_friends_scores", {S("kills")}, {userStats + "DownloadLeaderboardEntries(900, 2, 0, 0)"}},
      // Cloud files and publishing
      {"steam_is_cloud_enabled_for_app", {}, {storage + "IsCloudEnabledForApp()"}},
      {"steam_is_cloud_enabled_for_account", {}, {storage + "IsCloudEnabledForAccount()"}},
      {"steam_get_quota_total", {}, {storage + "GetQuota(<int32 *>, <int32 *>)"}},
      {"steam_get_quota_free", {}, {storage + "GetQuota(<int32 *>, <int32 *>)"}},
      {"steam_file_exists", {S("notes.txt")}, {storage + "FileExists(\"notes.txt\")"}},
      {"steam_file_size", {S("notes.txt")}, {storage + "GetFileSize(\"notes.txt\")"}},
      {"steam_file_persisted", {S("notes.txt")}, {storage + "FilePersisted(\"notes.txt\")"}},
      {"steam_file_write",
       {S("save.txt"), S("level"), R(5)},
       {storage + "FileForget(\"save.txt\")", storage + "FileWrite(\"save.txt\", <const void *>, 5)",
        storage + "SetSyncPlatforms(\"save.txt\", -1)"}},
      {"steam_file_write_file",
       {S("copy.txt"), S("local.txt")},
       {storage + "FileForget(\"copy.txt\")", storage + "FileWrite(\"copy.txt\", <const void *>, 9)",
        storage + "SetSyncPlatforms(\"copy.txt\", -1)"}},
      {"steam_file_read",
       {S("notes.txt")},
       {storage + "FileExists(\"notes.txt\")", storage + "GetFileSize(\"notes.txt\")",
        storage + "FileRead(\"notes.txt\", <void *>, 2)"}},
      {"steam_file_delete", {S("save.txt")}, {storage + "FileDelete(\"save.txt\")"}},
      {"steam_file_share",
       {S("notes.txt")},
       {storage + "FileExists(\"notes.txt\")", storage + "FileShare(\"notes.txt\")"}},
      {"steam_publish_workshop_file",
       {S("notes.txt"), S(""), S("Title"), S("About")},
       {storage + "FileExists(\"notes.txt\")", storage + "FileShare(\"notes.txt\")"},
       {storage + "PublishWorkshopFile(\"notes.txt\", \"\", 480, \"Title\", \"About\", 0, null, 0)"}},
      // Workshop items
      {"steam_ugc_create_item", {R(480), R(0)}, {ugc + "CreateItem(480, 0)"}},
      {"steam_ugc_start_item_update", {R(480), I64(5000)}, {ugc + "StartItemUpdate(480, 5000)"}},
      {"steam_ugc_set_item_title", {I64(update), S("T")}, {ugc + "SetItemTitle(" + u + ", \"T\")"}},
      {"steam_ugc_set_item_description", {I64(update), S("D")}, {ugc + "SetItemDescription(" + u + ", \"D\")"}},
      {"steam_ugc_set_item_visibility", {I64(update), R(2)}, {ugc + "SetItemVisibility(" + u + ", 2)"}},
      {"steam_ugc_set_item_tags", {I64(update), tags}, {ugc + "SetItemTags(" + u + ", [\"maps\", \"pvp\"])"}},
      {"steam_ugc_set_item_content",
       {I64(update), S("content")},
       {ugc + "SetItemContent(" + u + ", \"" + save + "content\")"}},
      {"steam_ugc_set_item_preview",
       {I64(update), S("shot.png")},
       {ugc + "SetItemPreview(" + u + ", \"" + save + "shot.png\")"}},
      {"steam_ugc_submit_item_update", {I64(update), S("note")}, {ugc + "SubmitItemUpdate(" + u + ", \"note\")"}},
      {"steam_ugc_get_item_update_progress",
       {I64(update), R(map)},
       {ugc + "GetItemUpdateProgress(" + u + ", <uint64 *>, <uint64 *>)"}},
      {"steam_ugc_subscribe_item", {I64(5002)}, {ugc + "SubscribeItem(5002)"}},
      {"steam_ugc_unsubscribe_item", {I64(5001)}, {ugc + "UnsubscribeItem(5001)"}},
      {"steam_ugc_num_subscribed_items", {}, {ugc + "GetNumSubscribedItems()"}},
      {"steam_ugc_get_subscribed_items",
       {R(list)},
       {ugc + "GetNumSubscribedItems()", ugc + "GetSubscribedItems(<PublishedFileId_t *>, 3)"}},
      {"steam_ugc_get_item_install_info",
       {I64(5000), R(map)},
       {ugc + "GetItemState(5000)", ugc + "GetItemInstallInfo(5000, <uint64 *>, <char *>, 512, <uint32 *>)",
        ugc + "GetItemState(5000)", ugc + "GetItemInstallInfo(5000, <uint64 *>, <char *>, 1024, <uint32 *>)"}},
      {"steam_ugc_get_item_update_info",
       {I64(5001), R(map)},
       {ugc + "GetItemDownloadInfo(5001, <uint64 *>, <uint64 *>)", ugc + "GetItemState(5001)"}},
      {"steam_ugc_request_item_details", {I64(5001), R(60)}, {ugc + "RequestUGCDetails(5001, 60)"}},
      {"steam_ugc_create_query_user",
       {R(1), R(2), R(3), R(4)},
       {ugc + "CreateQueryUserUGCRequest(7, 1, 2, 3, 0, 480, 4)"}},
      {"steam_ugc_create_query_user_ex",
       {R(1), R(2), R(3), R(4), R(55), R(66), R(77)},
       {ugc + "CreateQueryUserUGCRequest(55, 1, 2, 3, 66, 77, 4)"}},
      {"steam_ugc_create_query_all", {R(0), R(0), R(1)}, {ugc + "CreateQueryAllUGCRequest(0, 0, 0, 480, 1)"}},
      {"steam_ugc_create_query_all_ex",
       {R(9), R(8), R(2), R(66), R(77)},
       {ugc + "CreateQueryAllUGCRequest(9, 8, 66, 77, 2)"}},
      {"steam_ugc_query_set_cloud_filename_filter",
       {I64(query), S("a.map")},
       {ugc + "SetCloudFileNameFilter(" + q + ", \"a.map\")"}},
      {"steam_ugc_query_set_match_any_tag", {I64(query), R(1)}, {ugc + "SetMatchAnyTag(" + q + ", true)"}},
      {"steam_ugc_query_set_search_text", {I64(query), S("castle")}, {ugc + "SetSearchText(" + q + ", \"castle\")"}},
      {"steam_ugc_query_set_ranked_by_trend_days", {I64(query), R(7)}, {ugc + "SetRankedByTrendDays(" + q + ", 7)"}},
      {"steam_ugc_query_add_required_tag", {I64(query), S("maps")}, {ugc + "AddRequiredTag(" + q + ", \"maps\")"}},
      {"steam_ugc_query_add_excluded_tag", {I64(query), S("old")}, {ugc + "AddExcludedTag(" + q + ", \"old\")"}},
      {"steam_ugc_query_set_return_long_description",
       {I64(query), R(1)},
       {ugc + "SetReturnLongDescription(" + q + ", true)"}},
      {"steam_ugc_query_set_return_total_only", {I64(query), R(0)}, {ugc + "SetReturnTotalOnly(" + q + ", false)"}},
      {"steam_ugc_query_set_allow_cached_response",
       {I64(query), R(30)},
       {ugc + "SetAllowCachedResponse(" + q + ", 30)"}},
      {"steam_ugc_send_query",
       {I64(query)},
       {ugc + "SendQueryUGCRequest(" + q + ")"},
       {ugc + "GetQueryUGCResult(" + q + ", 0, <SteamUGCDetails_t *>)",
        ugc + "GetQueryUGCResult(" + q + ", 1, <SteamUGCDetails_t *>)", ugc + "ReleaseQueryUGCRequest(" + q + ")"}},
      {"steam_ugc_download",
       {I64(12), S("mods/a.bin")},
       {storage + "UGCDownloadToLocation(12, \"" + save + "mods/a.bin\", 0)"}},
      // The overlay, the user, screenshots and languages
      {"steam_initialised", {}, {}},
      {"steam_activate_overlay", {R(5)}, {friends + "ActivateGameOverlay(\"Achievements\")"}},
      {"steam_is_overlay_enabled", {}, {"ISteamUtils::IsOverlayEnabled()"}},
      {"steam_is_overlay_activated", {}, {}},
      {"steam_activate_overlay_browser",
       {S("https://example.org/")},
       {friends + "ActivateGameOverlayToWebPage(\"https://example.org/\")"}},
      {"steam_activate_overlay_user",
       {S("steamid"), I64(0x22)},
       {friends + "ActivateGameOverlayToUser(\"steamid\", 34)"}},
      {"steam_activate_overlay_store", {R(480)}, {friends + "ActivateGameOverlayToStore(480, 0)"}},
      {"steam_get_persona_name", {}, {friends + "GetPersonaName()"}},
      {"steam_get_user_persona_name",
       {I64(0x22)},
       {friends + "RequestUserInformation(34, true)", friends + "GetFriendPersonaName(34)"}},
      {"steam_is_user_logged_on", {}, {"ISteamUser::BLoggedOn()"}},
      {"steam_get_user_steam_id", {}, {"ISteamUser::GetSteamID()"}},
      {"steam_get_user_account_id", {}, {"ISteamUser::GetSteamID()"}},
      {"steam_get_app_id", {}, {"ISteamUtils::GetAppID()"}},
      {"steam_is_screenshot_requested", {}, {}},
      {"steam_send_screenshot",
       {S("shot.png"), R(4), R(4)},
       {"ISteamScreenshots::AddScreenshotToLibrary(\"" + save + "shot.png\", null, 4, 4)"}},
      {"steam_current_game_language", {R(0)}, {"ISteamApps::GetCurrentGameLanguage()"}},
      {"steam_available_languages", {R(0)}, {"ISteamApps::GetAvailableGameLanguages()"}},
  };
  std::set<std::string> covered;
  for (const Route& route : routes) {
    covered.insert(route.builtin);
    fake.calls.clear();
    CallBuiltin(route.builtin, route.args);
    EXPECT_EQ(WithoutIncidentals(fake.calls, route.calls), route.calls) << route.builtin;
    if (route.next.empty()) continue;
    fake.calls.clear();
    Frame();
    EXPECT_TRUE(InOrder(fake.calls, route.next)) << route.builtin << " then " << route.next.front();
  }
  EXPECT_EQ(covered.size(), 82u);  // every steam_* builtin
  EXPECT_EQ(fake.mismatches, 0);
  Buffer_Free(buffer);
  DS_MapDestroy(map);
}

}  // namespace
