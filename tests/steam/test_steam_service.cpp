// The service on the fake library: its start and shut-down, the frame's
// callbacks with the one statistics store, notifications of other apps,
// the overlay, persona names and screenshots.
#include "steam_fixture.h"

namespace {

using namespace steam_test;

class SteamService : public SteamTest {};

TEST_F(SteamService, TheStartTakesTheInterfacesAndStartsEveryHandlerInOrder) {
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  const char* lines[] = {"Steam_Init\n",
                         "Steam - SteamAPI_InitSafe\n",
                         "Steam - SteamClient()->SetWarningMessageHook()\n",
                         "Steam - Steam_UserStats_Init()\n",
                         "Steam - Steam_RemoteStorage_Init()\n",
                         "Steam - Steam_Screenshots_Init()\n",
                         "Steam - Steam_Friends_Init()\n",
                         "Steam - Steam_UGC_Init()\n",
                         "g_bSteamInitialised being set to true",
                         "LoadSteamLib and _steamInit both ok\n"};
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = ConsoleText().find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << ConsoleText();
    at = found;
  }
  EXPECT_EQ(CallBuiltinReal("steam_initialised", std::vector<double>{}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_get_app_id", std::vector<double>{}), 480);
  EXPECT_EQ(CallBuiltin("steam_get_user_steam_id", {})->i64, int64_t(Fake()->steamId));
  EXPECT_EQ(CallBuiltinReal("steam_get_user_account_id", std::vector<double>{}), 7);
  EXPECT_EQ(CallBuiltin("steam_current_game_language", {R(0)}).Text(), "english");

  ConsoleText().clear();
  Steam_Init();
  EXPECT_EQ(ConsoleText(), "Steam already initialised\n");
  Steam_Shutdown();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_TRUE(Logged("Steam_Shutdown\n"));
  EXPECT_EQ(CallBuiltinReal("steam_initialised", std::vector<double>{}), 0);
}

TEST_F(SteamService, AClientThatRefusesTheGameFailsTheStart) {
  Fake()->initSafe = false;
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_TRUE(Logged("SteamAPI_InitSafe() failed\n"));
  EXPECT_TRUE(Logged("SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)\n"));
}

// The client gives the user, friends and utils interfaces and refuses the
// fourth: the service is up, and what needs the others answers 0.
TEST_F(SteamService, RefusedInterfacesAreNeverCalled) {
  Fake()->interfacesGiven = 3;
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  EXPECT_TRUE(Logged("SteamUGC is NULL, stopping init\n"));
  Frame();
  EXPECT_EQ(CallBuiltinReal("steam_stats_ready", std::vector<double>{}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_set_achievement", {S("A")}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("b"), R(1)}), -1);
  EXPECT_EQ(CallBuiltinReal("steam_file_exists", {S("f")}), 0);
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("f")}).Text(), "");
  EXPECT_EQ(CallBuiltinReal("steam_ugc_send_query", {I64(7)}), 0);
  EXPECT_EQ(CallBuiltin("steam_ugc_create_query_all", {R(0), R(0), R(1)})->i64, -1);
  EXPECT_EQ(CallBuiltinReal("steam_activate_overlay", {R(0)}), 1);  // friends was given
}

TEST_F(SteamService, ChangesOfAFrameReachTheLibraryInOneStore) {
  Steam_Init();
  // Before the values arrived nothing may change, and nothing is stored.
  EXPECT_EQ(CallBuiltinReal("steam_stats_ready", std::vector<double>{}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_set_achievement", {S("ACH_WIN")}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_reset_all_stats", std::vector<double>{}), 0);
  Frame();
  EXPECT_TRUE(Logged("Received stats and achievements from Steam\n"));
  EXPECT_EQ(Fake()->storeCalls, 0);
  EXPECT_EQ(CallBuiltinReal("steam_stats_ready", std::vector<double>{}), 1);

  EXPECT_EQ(CallBuiltinReal("steam_set_stat_int", {S("kills"), R(3)}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_set_stat_int", {S("deaths"), R(4)}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_set_achievement", {S("ACH_WIN")}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_get_stat_int", {S("kills")}), 3);
  EXPECT_EQ(CallBuiltinReal("steam_get_stat_int", {S("unknown")}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_get_achievement", {S("unknown")}), 0);
  ConsoleText().clear();
  Frame();
  EXPECT_EQ(Fake()->storeCalls, 1);
  EXPECT_EQ(ConsoleText(), "StoreStats called\n");
  Frame();
  EXPECT_EQ(Fake()->storeCalls, 1);

  // A store the library refuses is tried again each frame until it takes it.
  Fake()->statsAccepted = false;
  CallBuiltinReal("steam_set_stat_int", {S("kills"), R(5)});
  Frame();
  Frame();
  EXPECT_EQ(Fake()->storeCalls, 3);
  Fake()->statsAccepted = true;
  Frame();
  Frame();
  EXPECT_EQ(Fake()->storeCalls, 4);
}

TEST_F(SteamService, NotificationsOfOtherAppsAreIgnored) {
  FakeSteam& fake = Start();
  ConsoleText().clear();
  using steam_abi::RemoteStoragePublishedFileSubscribed_t;
  using steam_abi::UserStatsStored_t;
  fake.Broadcast(UserStatsStored_t{}.m_nGameID(481).m_eResult(1));
  fake.Broadcast(UserStatsStored_t{}.m_nGameID((uint64_t(1) << 32) | 480).m_eResult(1));
  fake.Broadcast(RemoteStoragePublishedFileSubscribed_t{}.m_nPublishedFileId(5).m_nAppID(481));
  fake.Broadcast(UserStatsStored_t{}.m_nGameID(480).m_eResult(8));
  fake.Broadcast(RemoteStoragePublishedFileSubscribed_t{}.m_nPublishedFileId(6).m_nAppID(480));
  Frame();
  EXPECT_EQ(ConsoleText(), "StoreStats - some failed to validate\nSteam UGC - an item was subscribed (6)\n");
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].keys, (std::map<std::string, std::string>{{"event_type", "ugc_item_subscribed"},
                                                                  {"published_file_id", "i64:6"}}));
}

TEST_F(SteamService, OverlayPersonaNamesAndScreenshots) {
  FakeSteam& fake = Start();
  EXPECT_EQ(CallBuiltinReal("steam_activate_overlay", {R(6)}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_activate_overlay", {R(-1)}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_activate_overlay", {R(5)}), 1);
  EXPECT_EQ(fake.calls.back(), "ISteamFriends::ActivateGameOverlay(\"Achievements\")");
  EXPECT_EQ(CallBuiltin("steam_get_persona_name", {}).Text(), "Tester");

  fake.Broadcast(steam_abi::GameOverlayActivated_t{}.m_bActive(1));
  Frame();
  EXPECT_EQ(CallBuiltinReal("steam_is_overlay_activated", std::vector<double>{}), 1);
  EXPECT_TRUE(Logged("Steam overlay now active\n"));

  // A name the library has arrives in this frame's asynchronous pass; one
  // it must fetch gives an id and no event.
  fake.personaNames[99] = "Kim";
  const double known = CallBuiltinReal("steam_get_user_persona_name", {I64(99)});
  const double unknown = CallBuiltinReal("steam_get_user_persona_name", {I64(98)});
  EXPECT_GT(unknown, known);
  Async_ProcessRequests(RecordEvent);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].keys, (std::map<std::string, std::string>{{"event_type", "user_persona_name"},
                                                                  {"id", std::to_string(int(known))},
                                                                  {"persona_name", "Kim"},
                                                                  {"steamid", "i64:99"}}));

  fake.Broadcast(steam_abi::ScreenshotRequested_t{});
  fake.Broadcast(steam_abi::ScreenshotRequested_t{});
  Frame();
  EXPECT_EQ(CallBuiltinReal("steam_is_screenshot_requested", std::vector<double>{}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_is_screenshot_requested", std::vector<double>{}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_send_screenshot", {S("../../shot.png"), R(4), R(4)}), -1);
  EXPECT_TRUE(Logged("steam_send_screenshot: failed to find file ../../shot.png\n"));
}

}  // namespace
