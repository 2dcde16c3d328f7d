// The binding against the store library's published Linux ABI: every
// operation of the runner's interface classes sits in its published slot
// (the records' layouts are held to theirs as the tests compile,
// steam_abi_layout_check.cpp); callback objects act alike through either
// Run slot; and the handlers read every field at its published offset.
#include <map>
#include <string>

#include "steam_abi_slot_check.h"
#include "steam_fixture.h"

namespace {

using namespace steam_test;

TEST(SteamAbi, EveryOperationDeclaredSitsInItsPublishedSlotAndNoneIsSkipped) {
  const std::vector<steam_abi_check::PublishedSlot> slots = steam_abi_check::PublishedSlots();
  // Each class is declared from slot 0 to its last declared operation.
  std::map<std::string, int> last;
  for (const auto& slot : slots) {
    if (slot.declaredAt >= 0 && slot.slot > last[slot.interface]) last[slot.interface] = slot.slot;
  }
  for (const auto& slot : slots) {
    if (slot.slot > last[slot.interface]) continue;
    EXPECT_EQ(slot.declaredAt, slot.slot)
        << slot.interface << "::" << slot.name << " " << slot.signature
        << (slot.declaredAt < 0 ? ": not declared with that signature" : ": declared in another slot");
  }
  // The last slot of each table the runner calls.
  EXPECT_EQ(last, (std::map<std::string, int>{{"CCallbackBase", 2},
                                              {"ISteamApps", 5},
                                              {"ISteamClient", 35},
                                              {"ISteamFriends", 37},
                                              {"ISteamRemoteStorage", 54},
                                              {"ISteamScreenshots", 3},
                                              {"ISteamUGC", 54},
                                              {"ISteamUser", 2},
                                              {"ISteamUserStats", 31},
                                              {"ISteamUtils", 17}}));
}

// The headers do not say which Run the library calls for a broadcast or a
// call result; both must act alike. A result that comes through the
// one-argument Run has no I/O-failure flag to pass on (the fake fails every
// item update on the way).
struct RunSlots {
  FakeRun broadcasts;
  FakeRun results;
  const char* updateResult;  // "ugc_update_item"'s "result"
};

class SteamRunSlots : public SteamTest, public ::testing::WithParamInterface<RunSlots> {};

TEST_P(SteamRunSlots, NotificationsAndResultsArriveThroughEitherRun) {
  Fake()->broadcastRun = GetParam().broadcasts;
  Fake()->resultRun = GetParam().results;
  FakeSteam& fake = Start();
  EXPECT_EQ(CallBuiltinReal("steam_stats_ready", std::vector<double>{}), 1);  // a notification at the start
  fake.boards["kills"] = 77;
  CallBuiltinReal("steam_upload_score", {S("kills"), R(150)});
  const double subscribe = CallBuiltinReal("steam_ugc_subscribe_item", {I64(44)});
  const double update = CallBuiltinReal("steam_ugc_submit_item_update", {I64(3), S("n")});
  CallBuiltinReal("steam_activate_overlay", {R(0)});
  Frame();  // the find; the subscription's result, notifications and the update's result
  Frame();  // the upload's result
  EXPECT_EQ(fake.mismatches, 0);
  EXPECT_EQ(CallBuiltinReal("steam_is_overlay_activated", std::vector<double>{}), 1);
  ASSERT_NE(LastEvent("ugc_subscribe_item"), nullptr);
  EXPECT_EQ(LastEvent("ugc_subscribe_item")->keys,
            (std::map<std::string, std::string>{{"event_type", "ugc_subscribe_item"},
                                                {"id", std::to_string(int(subscribe))},
                                                {"result", "1"},
                                                {"published_file_id", "i64:44"}}));
  ASSERT_NE(LastEvent("ugc_item_subscribed"), nullptr);
  ASSERT_NE(LastEvent("ugc_item_installed"), nullptr);
  EXPECT_EQ((*LastEvent("ugc_item_installed"))["published_file_id"], "i64:44");
  ASSERT_NE(LastEvent("ugc_update_item"), nullptr);
  EXPECT_EQ((*LastEvent("ugc_update_item"))["id"], std::to_string(int(update)));
  EXPECT_EQ((*LastEvent("ugc_update_item"))["result"], GetParam().updateResult);
  ASSERT_NE(LastEvent("leaderboard_upload"), nullptr);
  EXPECT_EQ(LastEvent("leaderboard_upload")->keys,
            (std::map<std::string, std::string>{{"event_type", "leaderboard_upload"},
                                                {"lb_name", "kills"},
                                                {"success", "1"},
                                                {"updated", "1"},
                                                {"post_id", "1"},
                                                {"score", "150"}}));
  // Every object left the library at shut-down.
  Steam_Shutdown();
  EXPECT_EQ(fake.Registrations(), 0u);
}

const char* RunName(FakeRun run) { return run == FakeRun::kRecordOnly ? "RecordOnly" : "WithCall"; }

INSTANTIATE_TEST_SUITE_P(BothSlots, SteamRunSlots,
                         ::testing::Values(RunSlots{FakeRun::kRecordOnly, FakeRun::kWithCall, "0"},
                                           RunSlots{FakeRun::kWithCall, FakeRun::kWithCall, "0"},
                                           RunSlots{FakeRun::kRecordOnly, FakeRun::kRecordOnly, "1"},
                                           RunSlots{FakeRun::kWithCall, FakeRun::kRecordOnly, "1"}),
                         [](const ::testing::TestParamInfo<RunSlots>& info) {
                           return std::string("Notifications") + RunName(info.param.broadcasts) + "Results" +
                                  RunName(info.param.results);
                         });

class SteamRecords : public SteamTest {};

// An item whose every field differs, as a query's result and as a details
// request's: each item key holds its own field.
TEST_F(SteamRecords, EveryFieldOfAnItemReachesItsKey) {
  FakeSteam& fake = Start();
  FakeItem item;
  item.publishedFileId = 0x0102030405060708ull;
  item.result = 1;
  item.fileType = 3;
  item.creatorAppId = 11;
  item.consumerAppId = 12;
  item.title = "title";
  item.description = "description";
  item.owner = 0x0110000100000013ull;
  item.timeCreated = 14;
  item.timeUpdated = 15;
  item.timeAddedToUserList = 16;
  item.visibility = 2;
  item.banned = true;
  item.acceptedForUse = false;
  item.tagsTruncated = true;
  item.tags = "maps,pvp";
  item.file = 0x1100000017ull;
  item.previewFile = 0x1100000018ull;
  item.fileName = "level.map";
  item.fileSize = 19;
  item.previewFileSize = 20;
  item.url = "https://example.org/item";
  item.votesUp = 21;
  item.votesDown = 22;
  item.score = 0.25f;
  item.numChildren = 23;
  fake.workshop = {item};
  const std::map<std::string, std::string> keys = {
      {"published_file_id", "i64:72623859790382856"},
      {"result", "1"},
      {"file_type", "3"},
      {"creator_app_id", "11"},
      {"consumer_app_id", "12"},
      {"title", "title"},
      {"description", "description"},
      {"steam_id_owner", "i64:76561197960265747"},
      {"time_created", "14"},
      {"time_updated", "15"},
      {"time_added_to_user_list", "16"},
      {"visibility", "2"},
      {"banned", "1"},
      {"accepted_for_use", "0"},
      {"tags_truncated", "1"},
      {"tags", "maps,pvp"},
      {"handle_file", "i64:73014444055"},
      {"handle_preview_file", "i64:73014444056"},
      {"filename", "level.map"},
      {"file_size", "19"},
      {"preview_file_size", "20"},
      {"url", "https://example.org/item"},
      {"votes_up", "21"},
      {"votes_down", "22"},
      {"score", "0.25"},
      {"num_children", "23"},
      {"account_id_owner", "19"},
  };

  const Value query = CallBuiltin("steam_ugc_create_query_all", {R(0), R(0), R(1)});
  CallBuiltinReal("steam_ugc_send_query", {query});
  CallBuiltinReal("steam_ugc_request_item_details", {I64(int64_t(item.publishedFileId)), R(0)});
  Frame();
  const Event* queried = LastEvent("ugc_query");
  ASSERT_NE(queried, nullptr);
  ASSERT_EQ(queried->results.size(), 1u);
  EXPECT_EQ(queried->results[0], keys);
  const Event* details = LastEvent("ugc_item_details");
  ASSERT_NE(details, nullptr);
  EXPECT_EQ((*details)["cached_data"], "1");  // the flag after the details
  for (const auto& [key, value] : keys) EXPECT_EQ((*details)[key], value) << key;
}

}  // namespace
