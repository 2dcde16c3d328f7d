// Workshop items and queries on the fake library: queries page through the
// items, their results come as nested maps and the query is released;
// installed items' folders join the whitelist; downloads stay in the save
// area.
#include "core/value.h"
#include "data/save_path.h"
#include "steam_fixture.h"

namespace {

using namespace steam_test;

class SteamWorkshop : public SteamTest {};

std::vector<FakeItem> Items(int count) {
  std::vector<FakeItem> items;
  for (int i = 0; i < count; ++i) {
    FakeItem d;
    d.publishedFileId = 5000 + uint64_t(i);
    d.result = 1;
    d.title = "item " + std::to_string(i);
    d.owner = 0x0110000100000000ull + uint64_t(i);
    d.score = 0.5f;
    d.tags = "maps,pvp";
    items.push_back(d);
  }
  return items;
}

// Sends a query for `page` of every item and returns its event.
Event QueryPage(int page) {
  const Value query = CallBuiltin("steam_ugc_create_query_all", {R(0), R(0), R(page)});
  EXPECT_EQ(query.Kind(), uint32_t(VALUE_INT64));
  const double id = CallBuiltinReal("steam_ugc_send_query", {query});
  Events().clear();
  Steam_Update();
  Async_ProcessRequests(RecordEvent);
  EXPECT_EQ(Events().size(), 1u);
  if (Events().empty()) return Event{};
  EXPECT_EQ(Events()[0]["id"], std::to_string(int(id)));
  EXPECT_EQ(Fake()->queries.count(uint64_t(query->i64)), 0u);  // released after its result
  return Events()[0];
}

TEST_F(SteamWorkshop, QueriesPageThroughTheItems) {
  FakeSteam& fake = Start();
  fake.workshop = Items(120);
  const Event first = QueryPage(1);
  EXPECT_EQ(first["event_type"], "ugc_query");
  EXPECT_EQ(first["result"], "1");
  EXPECT_EQ(first["num_results"], "50");
  EXPECT_EQ(first["total_matching"], "120");
  EXPECT_EQ(first["cached_data"], "0");
  EXPECT_EQ(first["ugc_query_handle"].rfind("i64:", 0), 0u);
  ASSERT_EQ(first.results.size(), 50u);
  const std::map<std::string, std::string>& item = first.results[0];
  EXPECT_EQ(item.at("published_file_id"), "i64:5000");
  EXPECT_EQ(item.at("title"), "item 0");
  EXPECT_EQ(item.at("steam_id_owner"), "i64:" + std::to_string(int64_t(0x0110000100000000ll)));
  EXPECT_EQ(item.at("account_id_owner"), "0");
  EXPECT_EQ(item.at("score"), "0.5");
  EXPECT_EQ(item.at("tags"), "maps,pvp");
  EXPECT_EQ(item.size(), 27u);  // every item key
  EXPECT_EQ(first.results[49].at("title"), "item 49");

  const Event third = QueryPage(3);
  EXPECT_EQ(third["num_results"], "20");
  ASSERT_EQ(third.results.size(), 20u);
  EXPECT_EQ(third.results[0].at("title"), "item 100");

  // Past the end: no results, and no list.
  const Event fourth = QueryPage(4);
  EXPECT_EQ(fourth["num_results"], "0");
  EXPECT_FALSE(fourth.Has("results_list"));
}

TEST_F(SteamWorkshop, QueryCreatorsPassTheirArgumentsInTheLibrarysOrder) {
  FakeSteam& fake = Start();
  const Value user = CallBuiltin("steam_ugc_create_query_user", {R(1), R(2), R(3), R(4)});
  EXPECT_EQ(fake.queries[uint64_t(user->i64)], "user 7 1 2 3 0 480 page 4");
  const Value userEx = CallBuiltin("steam_ugc_create_query_user_ex", {R(1), R(2), R(3), R(4), R(55), R(66), R(77)});
  EXPECT_EQ(fake.queries[uint64_t(userEx->i64)], "user 55 1 2 3 66 77 page 4");
  const Value allEx = CallBuiltin("steam_ugc_create_query_all_ex", {R(9), R(8), R(2), R(66), R(77)});
  EXPECT_EQ(fake.queries[uint64_t(allEx->i64)], "all 9 8 66 77 page 2");
}

TEST_F(SteamWorkshop, AnInstalledItemsFolderIsWhitelistedBeforeItsEvent) {
  FakeSteam& fake = Start();
  FileWhitelist_Clear(FileBundleWhitelist);
  fake.installed[31] = "/workshop/content/480/31";
  fake.Broadcast(steam_abi::ItemInstalled_t{}.m_unAppID(480).m_nPublishedFileId(31));
  Steam_Update();
  EXPECT_TRUE(FileWhitelist_Contains(FileBundleWhitelist, "/workshop/content/480/31/level.dat"));
  EXPECT_TRUE(Logged("Adding Workshop Item to whitelist: /workshop/content/480/31\n"));
  EXPECT_TRUE(Events().empty());
  Async_ProcessRequests(RecordEvent);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0]["event_type"], "ugc_item_installed");
  EXPECT_EQ(Events()[0]["published_file_id"], "i64:31");

  // Install info: a map of the folder, or an emptied map for an item not installed.
  const int32_t map = DS_MapCreate();
  DS_MapAddReal(map, "stale", 1);
  EXPECT_EQ(CallBuiltinReal("steam_ugc_get_item_install_info", {I64(31), R(map)}), 1);
  EXPECT_EQ(MapKeys(map), (std::map<std::string, std::string>{
                              {"size_on_disk", "4096"}, {"legacy_item", "0"}, {"folder", "/workshop/content/480/31"}}));
  EXPECT_EQ(CallBuiltinReal("steam_ugc_get_item_install_info", {I64(32), R(map)}), 0);
  EXPECT_TRUE(MapKeys(map).empty());
  DS_MapDestroy(map);
  FileWhitelist_Clear(FileBundleWhitelist);
}

// Each asynchronous workshop request: its id at once, its event later with
// the request's keys; an I/O failure reads as result 0.
TEST_F(SteamWorkshop, RequestsReportTheirResultsAsEvents) {
  FakeSteam& fake = Start();
  fake.workshop = Items(1);
  const double created = CallBuiltinReal("steam_ugc_create_item", {R(480), R(0)});
  EXPECT_EQ(fake.calls.back(), "ISteamUGC::CreateItem(480, 0)");
  const double submitted = CallBuiltinReal("steam_ugc_submit_item_update", {I64(3), S("notes")});
  const double details = CallBuiltinReal("steam_ugc_request_item_details", {I64(5000), R(60)});
  const double missing = CallBuiltinReal("steam_ugc_request_item_details", {I64(1), R(60)});
  Frame();
  ASSERT_NE(LastEvent("ugc_create_item"), nullptr);
  EXPECT_EQ(LastEvent("ugc_create_item")->keys,
            (std::map<std::string, std::string>{{"event_type", "ugc_create_item"},
                                                {"id", std::to_string(int(created))},
                                                {"result", "1"},
                                                {"legal_agreement_required", "1"},
                                                {"published_file_id", "i64:777"}}));
  ASSERT_NE(LastEvent("ugc_update_item"), nullptr);
  EXPECT_EQ(LastEvent("ugc_update_item")->keys,
            (std::map<std::string, std::string>{{"event_type", "ugc_update_item"},
                                                {"id", std::to_string(int(submitted))},
                                                {"result", "0"},
                                                {"legal_agreement_required", "1"}}));
  std::vector<const Event*> found;
  for (const Event& event : Events()) {
    if (event["event_type"] == "ugc_item_details") found.push_back(&event);
  }
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ((*found[0])["id"], std::to_string(int(details)));
  EXPECT_EQ((*found[0])["cached_data"], "1");
  EXPECT_EQ((*found[0])["title"], "item 0");
  EXPECT_EQ(found[0]->keys.size(), 30u);  // event_type, id, cached_data and the 27 item keys
  EXPECT_EQ((*found[1])["id"], std::to_string(int(missing)));
  EXPECT_EQ(found[1]->keys, (std::map<std::string, std::string>{{"event_type", "ugc_item_details"},
                                                                {"id", std::to_string(int(missing))},
                                                                {"result", "9"},
                                                                {"cached_data", "1"}}));
}

TEST_F(SteamWorkshop, BadInputIsRefusedOrPassedOnUnharmed) {
  FakeSteam& fake = Start();
  // A list id below 0 is left alone.
  EXPECT_EQ(CallBuiltinReal("steam_ugc_get_subscribed_items", {R(-1)}), 0);
  // Tags of no strings are not sent.
  Value numbers;
  *RValue_ElementForWrite(numbers.get(), 0) = RValue_MakeReal(1);
  *RValue_ElementForWrite(numbers.get(), 1) = RValue_MakeReal(2);
  EXPECT_EQ(CallBuiltinReal("steam_ugc_set_item_tags", {I64(1), numbers}), 0);
  EXPECT_TRUE(fake.calls.empty() || fake.calls.back().rfind("ISteamUGC::SetItemTags", 0) != 0);
  Value mixed;
  RValue_CreateString(RValue_ElementForWrite(mixed.get(), 0), "maps");
  *RValue_ElementForWrite(mixed.get(), 1) = RValue_MakeReal(3);
  RValue_CreateString(RValue_ElementForWrite(mixed.get(), 2), "pvp");
  EXPECT_EQ(CallBuiltinReal("steam_ugc_set_item_tags", {I64(1), mixed}), 1);
  EXPECT_EQ(fake.calls.back(), "ISteamUGC::SetItemTags(1, [\"maps\", \"pvp\"])");
  // A content folder or preview outside the game's places is not found.
  EXPECT_EQ(CallBuiltinReal("steam_ugc_set_item_content", {I64(1), S("../../etc")}), 0);
  EXPECT_TRUE(Logged("ERROR:failed to find content directory ../../etc\n"));
  EXPECT_EQ(CallBuiltinReal("steam_ugc_set_item_preview", {I64(1), S("../p.png")}), 0);
  // A download destination that leads outside the save area is refused.
  LoadSave_Places().saveArea = "/tmp/vesk-steam-save";
  EXPECT_EQ(CallBuiltinReal("steam_ugc_download", {I64(1), S("../../.bashrc")}), -1);
  EXPECT_TRUE(Logged("steam_ugc_download: destination ../../.bashrc is outside the save area\n"));
  // A destination inside it goes to the library as the save area's path.
  const double download = CallBuiltinReal("steam_ugc_download", {I64(12), S("mods/a.bin")});
  EXPECT_EQ(fake.calls.back(),
            "ISteamRemoteStorage::UGCDownloadToLocation(12, \"/tmp/vesk-steam-save/mods/a.bin\", 0)");
  Frame();
  const Event* downloaded = LastEvent("ugc_download");
  ASSERT_NE(downloaded, nullptr);
  EXPECT_EQ(downloaded->keys, (std::map<std::string, std::string>{{"event_type", "ugc_download"},
                                                                  {"id", std::to_string(int(download))},
                                                                  {"result", "1"},
                                                                  {"original_filename", "remote.bin"},
                                                                  {"dest_filename", "mods/a.bin"},
                                                                  {"ugc_handle", "i64:12"}}));
  LoadSave_Places() = SavePathPlaces{};
  // A subscription's event.
  const double id = CallBuiltinReal("steam_ugc_subscribe_item", {I64(44)});
  Frame();
  const Event* event = LastEvent("ugc_subscribe_item");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->keys, (std::map<std::string, std::string>{{"event_type", "ugc_subscribe_item"},
                                                             {"id", std::to_string(int(id))},
                                                             {"result", "1"},
                                                             {"published_file_id", "i64:44"}}));
}

}  // namespace
