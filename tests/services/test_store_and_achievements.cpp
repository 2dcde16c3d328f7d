// In-app purchases with no store, and the achievement cache file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "data/save_path.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "services/achievement_cache.h"
#include "services/iap.h"
#include "services/services.h"
#include "services_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/game_file.h"
#include "support/scratch_dir.h"
#include "world/room_fixture.h"

namespace {

using services_test::ConsoleText;

struct DeliveredEvent {
  int32_t subtype;
  int32_t iapData;
  std::string map;
  int32_t asyncLoad;  // the store's events have no map there
};
std::vector<DeliveredEvent>& Delivered() {
  static std::vector<DeliveredEvent> events;
  return events;
}

// The store's events reach the world's dispatcher: an instance whose store
// event records what it sees.
class Store : public services_test::ConsoleLinesOver<RoomTest> {
 protected:
  using Fixture = services_test::ConsoleLinesOver<RoomTest>;
  static void SetUpTestSuite() {
    if (Builtin_Find("iap_status") >= 0) return;
    InitPushFunctions();
    InitZarnFunctions();
    InitWin8Functions();
  }
  void SetUp() override {
    Fixture::SetUp();
    IAP_Reset();
    Delivered().clear();
    AddObject(0, "obj_store");
    On(0, EVENT_OTHER, kStoreEvent, [](CInstance*) {
      CDS_Map* map = DS_GetMap(IAP_DataMapId());
      Delivered().push_back({kStoreEvent, IAP_DataMapId(), map != nullptr ? map->ToText() : "", Async_Load()});
    });
    AddRoom(0, {{0, {0, 0}}});
    Start({0});
  }
  void TearDown() override {
    IAP_Reset();
    Fixture::TearDown();
  }
  static constexpr int32_t kStoreEvent = 66;
  static double Status() { return CallBuiltinReal("iap_status", std::vector<double>{}); }

  // A ds_list of product maps.
  static int32_t ProductList(const std::vector<std::pair<const char*, double>>& products) {
    const int32_t list = DS_ListCreate();
    for (const auto& [id, price] : products) {
      const int32_t map = DS_MapCreate();
      DS_MapAddString(map, "id", id);
      DS_MapAddReal(map, "price", price);
      DS_ListAddMap(list, map);
    }
    return list;
  }
};

TEST_F(Store, StatusGoesFromNeverActivatedToActivatingToUnavailable) {
  EXPECT_EQ(Status(), -2.0);
  CallBuiltin("iap_activate", {Value(double(ProductList({{"gems", 1.5}, {"gold", 2}})))});
  EXPECT_EQ(Status(), 0.0);
  EXPECT_TRUE(Delivered().empty());
  // The next asynchronous pass delivers the store's status event.
  Platform_ProcessAsync();
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].subtype, 66);
  EXPECT_GE(Delivered()[0].iapData, 0);
  EXPECT_EQ(Delivered()[0].asyncLoad, -1);
  EXPECT_EQ(Status(), -1.0);
  EXPECT_EQ(CallBuiltinReal("iap_store_status", std::vector<double>{}), -1.0);
  Platform_ProcessAsync();
  EXPECT_EQ(Delivered().size(), 1u);

  // A second activation runs again and ends the same way.
  CallBuiltin("iap_activate", {Value(double(ProductList({{"gems", 1}})))});
  EXPECT_EQ(Status(), 0.0);
  Platform_ProcessAsync();
  EXPECT_EQ(Status(), -1.0);
}

TEST_F(Store, RequestsWithoutAStoreAreRefusedButPurchasesAreRecorded) {
  const int32_t list = ProductList({{"gems", 1.5}, {"gold", 2}});
  CallBuiltin("iap_activate", {Value(double(list))});
  Platform_ProcessAsync();
  ConsoleText().clear();
  EXPECT_EQ(CallBuiltinReal("iap_acquire", std::vector<Value>{Value("gems"), Value("payload")}), 0.0);
  EXPECT_NE(ConsoleText().find("BILLING: Request ignored; Store is not available\n"), std::string::npos);
  EXPECT_EQ(CallBuiltinReal("iap_is_purchased", std::vector<Value>{Value("gems")}), 0.0);
  EXPECT_EQ(CallBuiltinReal("iap_acquire", std::vector<Value>{Value("nothing"), Value("")}), -1.0);
  EXPECT_NE(ConsoleText().find("BILLING(R): Error, product nothing does not exist\n"), std::string::npos);

  // The product table as scripts read it: the price 1.5 became "1.50".
  const int32_t details = DS_MapCreate();
  EXPECT_EQ(CallBuiltinReal("iap_product_details", std::vector<Value>{Value("gems"), Value(double(details))}), 1.0);
  EXPECT_NE(DS_GetMap(details)->ToText().size(), 0u);
  const int32_t ids = DS_ListCreate();
  CallBuiltin("iap_enumerate_products", {Value(double(ids))});
  EXPECT_EQ(DS_GetList(ids)->Size(), 2);
  EXPECT_EQ(IAP_Products()[0]->price, "1.50");
  const int32_t purchase = DS_MapCreate();
  EXPECT_EQ(CallBuiltinReal("iap_purchase_details", std::vector<Value>{Value(0.0), Value(double(purchase))}), 1.0);
  EXPECT_EQ(CallBuiltinReal("iap_purchase_details", std::vector<Value>{Value(5.0), Value(double(purchase))}), 0.0);
}

TEST_F(Store, ProductsDeclaredAsJsonTakeTheirIdsFromTheKeys) {
  CallBuiltin("iap_activate", {Value(R"({"gems": {"title": "Gems", "price": 2, "type": "Consumable"}, "vip": 0})")});
  ASSERT_EQ(IAP_Products().size(), 2u);
  const IAPProduct* gems = IAP_Products()[0]->id == "gems" ? IAP_Products()[0].get() : IAP_Products()[1].get();
  EXPECT_EQ(gems->title, "Gems");
  EXPECT_EQ(gems->price, "2.00");
  EXPECT_EQ(gems->type, "Consumable");
  EXPECT_EQ(Status(), 0.0);
}

TEST_F(Store, ARequestWhileTheStoreIsBusyWaitsForTheNextFreeingEvent) {
  IAP_Products().push_back(std::make_unique<IAPProduct>());
  IAP_Products()[0]->id = "gems";
  IAP_StoreState() = kStoreReady;
  IAP_SubmitRequest({kRequestConsume, "gems", "", -1});
  EXPECT_EQ(IAP_StoreState(), kStoreBusy);
  ConsoleText().clear();
  IAP_SubmitRequest({kRequestRestore, "", "", -1});
  EXPECT_EQ(ConsoleText(), "BILLING: Request deferred, store isn't available right now\n");
  // The consume event frees the store and the restore starts.
  IAP_PostEvent({3, 0, nullptr});
  Platform_ProcessAsync();
  EXPECT_NE(ConsoleText().find("BILLING: Executing deferred request=4\n"), std::string::npos);
  EXPECT_EQ(IAP_StoreState(), kStoreRestoring);
  ConsoleText().clear();
  IAP_StoreState() = kStoreReady;
  IAP_SubmitRequest({kRequestActivate, "", "", -1});
  EXPECT_EQ(ConsoleText(), "BILLING: Activate request ignored; Store has already loaded\n");
}

TEST_F(Store, DeprecatedRoutinesEndTheRun) {
  ErrorCapture capture;
  CallBuiltin("iap_event_queue", {});
  EXPECT_NE(LastErrorReport().find("IAP routine has been deprecated"), std::string::npos);
  EXPECT_TRUE(Error_State().stopping);  // the run ends
}

class AchievementCache : public services_test::ConsoleLines {
 protected:
  void SetUp() override {
    services_test::ConsoleLines::SetUp();
    saved_ = LoadSave_Places();
    const std::string area = dir_ / "save";
    LoadSave_Places().saveArea = area;
    LoadSave_Places().gameDirectory = dir_ / "game";
    AchievementCache_Clear();
    Achievement_SetAvailable(false);
  }
  void TearDown() override {
    AchievementCache_Clear();
    Achievement_SetAvailable(false);
    LoadSave_Places() = saved_;
    services_test::ConsoleLines::TearDown();
  }
  std::string FilePath() { return dir_ / ("save/" + AchievementCache_FileName()); }
  void WriteFile(const std::string& bytes) {
    std::filesystem::create_directories(dir_ / "save");
    std::ofstream(FilePath(), std::ios::binary) << bytes;
  }
  std::string ReadBack() { return testing_support::ReadFile(FilePath()); }

  testing_support::ScratchDir dir_;
  SavePathPlaces saved_;
};

std::string Record(int32_t kind, const std::string& name, uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += char(uint32_t(kind) >> (8 * i));
  out += name;
  out += '\0';
  for (int i = 0; i < 4; ++i) out += char(value >> (8 * i));
  return out;
}

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

TEST_F(AchievementCache, TheFileIsReadAtStartAndWrittenBackByteForByte) {
  const std::string file = Record(1, "a", 5) + Record(2, "bb", FloatBits(1.5f));
  ASSERT_EQ(file.size(), 21u);
  WriteFile(file);
  AchievementCache_Load();
  ASSERT_EQ(AchievementCache_Records().size(), 2u);
  EXPECT_EQ(AchievementCache_Records()[1].name, "bb");
  std::filesystem::remove(FilePath());
  // Nothing is delivered on a desktop; the shut-down write restores the file.
  for (int i = 0; i < 3; ++i) Platform_FrameTick();
  Platform_Shutdown();
  EXPECT_EQ(ReadBack(), file);
}

TEST_F(AchievementCache, TruncatedOversizedAndOverfullFilesAreReadSafely) {
  const std::string good = Record(1, "first", 1);
  WriteFile(good + Record(1, "second", 2).substr(0, 8));  // the last record cut short
  AchievementCache_Load();
  EXPECT_EQ(AchievementCache_Records().size(), 1u);

  AchievementCache_Clear();
  WriteFile(good + std::string(2 << 20, 'x'));  // a name that never ends, in a file far too big
  AchievementCache_Load();
  EXPECT_EQ(AchievementCache_Records().size(), 0u);

  AchievementCache_Clear();
  std::string many;
  for (int i = 0; i < 2100; ++i) many += Record(1, "n" + std::to_string(i), uint32_t(i));
  WriteFile(many);
  AchievementCache_Load();
  EXPECT_EQ(int32_t(AchievementCache_Records().size()), kAchievementCacheLimit);
}

TEST_F(AchievementCache, DeliveryWithAServiceTakesTheHeadAndBacksOffAfterAFailure) {
  WriteFile(Record(7, "odd", 0) + Record(1, "a", 5));
  AchievementCache_Load();
  Achievement_SetAvailable(true);
  const int32_t posted = AchievementCache_PostCount();
  AchievementCache_Step();  // the kind-7 record is dropped and the file rewritten
  EXPECT_EQ(ReadBack(), Record(1, "a", 5));
  for (int i = 0; i <= kAchievementBackoffFrames; ++i) AchievementCache_Step();
  EXPECT_EQ(AchievementCache_PostCount(), posted);
  AchievementCache_Step();  // idle again: the head goes to the service, once
  AchievementCache_Step();
  EXPECT_EQ(AchievementCache_PostCount(), posted + 1);
  AchievementCache_Answer(kSendDelivered);
  AchievementCache_Step();
  EXPECT_TRUE(AchievementCache_Records().empty());
}

TEST_F(AchievementCache, PostingChecksItsArgumentsAndDoesNothingWithoutAService) {
  if (Builtin_Find("achievement_post") < 0) {
    InitPushFunctions();
    InitZarnFunctions();
    InitWin8Functions();
  }
  ArmReturningErrors();
  EXPECT_EQ(CallBuiltinReal("achievement_post", std::vector<Value>{Value("ach"), Value(50.0)}), 0.0);
  EXPECT_EQ(LastErrorReport(), "");
  CallBuiltin("achievement_post", {Value("ach")});
  EXPECT_NE(LastErrorReport().find("Illegal argument count"), std::string::npos);
  CallBuiltin("achievement_post", {Value(1.0), Value(2.0)});
  EXPECT_NE(LastErrorReport().find("Illegal argument type"), std::string::npos);
  EXPECT_EQ(CallBuiltinReal("achievement_available", std::vector<double>{}), 0.0);
  ConsoleText().clear();
  EXPECT_EQ(CallBuiltinReal("cloud_file_save", std::vector<Value>{Value("missing.txt"), Value("d")}), 0.0);
  EXPECT_EQ(ConsoleText(), "ERROR!!! :: Failed to open file: missing.txt\n");
  Error_ResetState();
}

}  // namespace
