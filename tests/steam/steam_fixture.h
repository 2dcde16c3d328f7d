// What the Steam tests share: the console lines, the steam_* builtins
// registered once, the service started on the fake library (loaded by file
// name, a fresh one for each test), and every asynchronous event delivered
// with its map read out.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/game_loading.h"
#include "core/program.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "fake_steam.h"
#include "steam/steam.h"
#include "steam/steam_service.h"
#include "support/builtin_call.h"
#include "support/scratch_dir.h"

namespace steam_test {

// One asynchronous event: its subtype and its map's keys with their values
// written as text ("i64:" before 64-bit values, a nested list as "list:<id>").
struct Event {
  int32_t subtype = 0;
  std::map<std::string, std::string> keys;
  std::vector<std::map<std::string, std::string>> results;  // the maps of "results_list"
  bool Has(const std::string& key) const { return keys.count(key) != 0; }
  std::string operator[](const std::string& key) const {
    auto it = keys.find(key);
    return it != keys.end() ? it->second : "<missing>";
  }
};

inline std::string& ConsoleText() {
  static std::string text;
  return text;
}
inline std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}

inline std::string ValueText(const RValue& value) {
  switch (value.Kind()) {
    case VALUE_STRING: return RValue_StringText(&value);
    case VALUE_INT64: return "i64:" + std::to_string(value.i64);
    case VALUE_REAL: {
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", value.real);
      return text;
    }
    default: return "kind" + std::to_string(value.Kind());
  }
}

inline std::map<std::string, std::string> MapKeys(int32_t id) {
  std::map<std::string, std::string> keys;
  if (CDS_Map* map = DS_GetMap(id)) {
    map->ForEach([&](const CDS_MapEntry* entry) { keys[RValue_StringText(&entry->key)] = ValueText(entry->value); });
  }
  return keys;
}

inline void RecordEvent(int32_t subtype, int32_t map) {
  Event event;
  event.subtype = subtype;
  event.keys = MapKeys(map);
  if (CDS_Map* m = DS_GetMap(map)) {
    Value key("results_list");
    if (CDS_MapEntry* entry = m->Find(key.get())) {
      if (CDS_List* list = DS_GetList(int32_t(entry->value.real))) {
        for (int i = 0; i < list->Size(); ++i) event.results.push_back(MapKeys(int32_t(list->GetItem(i)->real)));
      }
    }
  }
  Events().push_back(event);
}

class SteamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Console_Settings();
    ConsoleText().clear();
    Events().clear();
    Console_Settings().headless = true;
    Console_Settings().outputFile.clear();
    Console_Settings().debugOutputFile.clear();
    Console_Settings().remoteSink = [](const char* text) { ConsoleText() += text; };
    Console_EnableDebugOutput(true);
    Steam_ResetForTests();
    // Registered once, without an app id: nothing starts.
    if (Builtin_Find("steam_initialised") < 0) InitSteamFunctions();
    FakeSteam_Reset();
    Steam_SetLibraryPath(VESK_FAKE_STEAM);
    // A negative app id asks for the service without writing the app id file.
    Game_SettingsToFill().steamAppId = -1;
  }
  void TearDown() override {
    Steam_ResetForTests();
    Async_ProcessRequests(RecordEvent);  // what the shut-down completed goes
    Steam_SetLibraryPath(nullptr);
    Game_SettingsToFill().steamAppId = 0;
    Game_SettingsToFill().executableFolder.clear();
    Console_EnableDebugOutput(false);
    Console_Settings() = saved_;
  }

  // Starts the service on the fake and lets the statistics arrive.
  FakeSteam& Start() {
    Steam_Init();
    EXPECT_TRUE(Steam_IsInitialised()) << ConsoleText();
    Frame();
    return *Fake();
  }
  // One frame: the callbacks run, then the asynchronous pass.
  void Frame() {
    Steam_Update();
    Async_ProcessRequests(RecordEvent);
  }
  static bool Logged(const std::string& text) { return ConsoleText().find(text) != std::string::npos; }
  static const Event* LastEvent(const std::string& type) {
    for (auto it = Events().rbegin(); it != Events().rend(); ++it) {
      if ((*it)["event_type"] == type) return &*it;
    }
    return nullptr;
  }

 private:
  ConsoleSettings saved_;
};

// The Steam tests with a save area and a game folder of their own, the
// runner's path rules pointed at them for the test's length.
class SteamFilesTest : public SteamTest {
 protected:
  void SetUp() override {
    SteamTest::SetUp();
    saved_ = LoadSave_Places();
    std::filesystem::create_directories(dir_ / "save");
    std::filesystem::create_directories(dir_ / "game");
    LoadSave_Places() = SavePathPlaces{};
    LoadSave_Places().saveArea = dir_ / "save";
    LoadSave_Places().gameDirectory = dir_ / "game";
  }
  void TearDown() override {
    LoadSave_Places() = saved_;
    SteamTest::TearDown();
  }
  testing_support::ScratchDir dir_;

 private:
  SavePathPlaces saved_;
};

}  // namespace steam_test
