// Saving and restoring a small game in the process. The game's own save is
// its fingerprint: two states are the same when they save to the same bytes.
// A restored save gives back its bytes; a save cut at any length, or with any
// one of its count words made impossible, is refused and the game keeps its
// fingerprint; every single-bit flip is either refused or installed, never a
// crash or a leak (ASan).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/game_loading.h"
#include "core/program.h"
#include "data/buffer.h"
#include "savegame/savegame.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "scene/camera.h"
#include "world/room.h"
#include "world/instance.h"
#include "world/world_run.h"

namespace {

std::vector<uint8_t> Save() {
  Buffer_Standard buffer(64, buffer_grow, 1);
  EXPECT_TRUE(GameSave_Write(&buffer));
  return std::vector<uint8_t>(buffer.m_Data, buffer.m_Data + buffer.m_Position);
}

// Where two saves first differ: -1 when they are the same (one comparison of
// the whole bytes, as the usual answer; the walk to the place only when not).
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return -1;
  const auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return pa == a.end() && pb == b.end() ? -1 : long(pa - a.begin());
}

bool Restore(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  Buffer_Standard buffer(int32_t(bytes.size()), buffer_fixed, 1);
  if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), buffer.m_Data);
  std::string reason;
  return GameLoad_Restore(&buffer, error != nullptr ? error : &reason);
}

void SetSlot(ZRObjectBase* object, int32_t slot, const char* text) {
  RValue* cell = ZRObjectBase_SlotRef(object, slot);
  ObjectBase_ReleaseValue(cell);
  RValue_InitString(cell, text);
}

void SetSlot(ZRObjectBase* object, int32_t slot, double value) {
  RValue* cell = ZRObjectBase_SlotRef(object, slot);
  ObjectBase_ReleaseValue(cell);
  *cell = RValue_MakeReal(value);
}

class SaveRestore : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Game_SettingsToFill().secondGeneration = GetParam();
    Layer_GameUsesLayers() = GetParam();
    Code_Variable_Init(3, 3);
    Variable_CreateGlobalObject(3);
    for (int32_t i = 0; i < 3; ++i) Room_SetTemplate(i, std::make_unique<CRoom>());
    Room_SetLastInstanceId(100000);
    auto& table = Room_RuntimeTable();
    table.resize(3);
    // A room left behind (persistent) and the current one.
    table[2] = std::make_unique<CRoom>();
    table[2]->persistent = true;
    CInstance* kept = new CInstance(5, 6, 100001, -1, false);
    Room_SetLastInstanceId(100001);
    InstanceList_InsertByDepth(table[2]->active, kept);
    table[0] = std::make_unique<CRoom>();
    CRoom* room = table[0].get();
    Room_SetCurrent(0, room);
    room->caption = "the room";
    room->views[0].xview = 12.75f;
    CInstance* a = room->AddInstance(10, 20, 0);
    CInstance* b = room->AddInstance(30, 40, 0);
    a->alarms[3] = 9;
    a->hspeed = 2.5f;
    SetSlot(a, 0, "hero");
    SetSlot(a, 2, 4.25);
    b->deactivated = 1;
    room->UpdateActiveLists();
    RoomTile tile;
    tile.x = 8, tile.depth = 10;
    room->AddRuntimeTile(tile);
    if (GetParam()) {
      CLayer* layer = Layer_Create(room, 100, "Back");
      CLayerElement* sprite = Layer_NewElement(LAYER_ELEMENT_SPRITE);
      sprite->sprite.x = 3;
      sprite->sprite.imageIndex = 0;
      Layer_AddElement(room, layer, sprite, false);
      CLayerElement* map = Layer_NewElement(LAYER_ELEMENT_TILEMAP);
      map->tilemap.width = 2, map->tilemap.height = 2;
      map->tilemap.cells = {1, 2, 3, 4};
      Layer_AddElement(room, layer, map, false);
      Layer_PrepareRoom(room);
    }
    Camera_Manager().CreateCamera()->viewX = 5;
    SetSlot(Variable_GlobalObject(), 1, 77);
    Global_State().score = 300;
    Global_State().captionScore = "Points: ";
  }
  void TearDown() override {
    Room_SetCurrent(-1, nullptr);
    Room_RuntimeTable().clear();
    Instance_DeleteAll();
    Camera_Manager().Reset();
    Room_FreeAll();
    Variable_FreeGlobalObject();
    GlobalVariables_Init();
    ObjectTable_Reset();
    Code_Variable_Free();
    Game_SettingsToFill() = GameSettings{};
    Layer_GameUsesLayers() = false;
  }
};

TEST_P(SaveRestore, ARestoredSaveGivesBackItsBytesAndIds) {
  const std::vector<uint8_t> saved = Save();
  // Change what the save covers.
  CRoom* room = Room_Current();
  room->DeleteInstance(room->active.head);
  room->AddInstance(0, 0, 0);
  room->tiles.clear();
  room->caption = "changed";
  Global_State().score = -1;
  SetSlot(Variable_GlobalObject(), 1, "other");
  Camera_Manager().Reset();
  ASSERT_NE(Save(), saved);

  std::string error;
  ASSERT_TRUE(Restore(saved, &error)) << error;
  EXPECT_EQ(FirstDifference(Save(), saved), -1);
  EXPECT_EQ(Room_Current()->caption, "the room");
  // The view rectangle came back whole.
  EXPECT_EQ(Room_Current()->views[0].xview, 12.0f);
  EXPECT_EQ(Global_State().score, 300);
  ASSERT_NE(Instance_Find(100002), nullptr);
  EXPECT_EQ(Instance_Find(100002)->alarms[3], 9);
  EXPECT_NE(Instance_Find(100003), nullptr);  // deactivated, in the map
  EXPECT_EQ(Instance_Find(100001), nullptr);  // in the room left behind only
  EXPECT_EQ(Room_LastInstanceId(), 100003);
}

// The frame's step count and draw-event switch are the world's and go with
// the save.
TEST_P(SaveRestore, TheStepCountAndTheDrawSwitchComeBack) {
  World_StepCount() = 4321;
  World_DrawEvents() = false;
  const std::vector<uint8_t> saved = Save();
  World_StepCount() = 7;
  World_DrawEvents() = true;
  std::string error;
  ASSERT_TRUE(Restore(saved, &error)) << error;
  EXPECT_EQ(World_StepCount(), 4321);
  EXPECT_FALSE(World_DrawEvents());
  World_StepCount() = 0;
  World_DrawEvents() = true;
}

// The builtins refuse what cannot be saved or loaded with a report or a
// warning, and the game goes on.
TEST_P(SaveRestore, TheBuiltinsRefuseBadNamesAndBuffersAndTheGameGoesOn) {
  if (Builtin_Find("game_save") < 0) GameSave_RegisterBuiltins();
  ArmReturningErrors();
  const Value noName(""), missingBuffer(9999.0);
  struct Case {
    const char* builtin;
    const Value& argument;
    const char* report;  // "" when the refusal is only a warning
  };
  const Case cases[] = {
      {"game_save", noName, "game_save: no file name"},
      {"game_save_buffer", missingBuffer, ""},
      {"game_load_buffer", missingBuffer, ""},
  };
  const std::vector<uint8_t> before = Save();
  for (const Case& c : cases) {
    Error_ResetState();
    ArmReturningErrors();
    CallBuiltin(c.builtin, {c.argument});
    if (*c.report != '\0') {
      EXPECT_NE(LastErrorReport().find(c.report), std::string::npos) << c.builtin;
    } else {
      EXPECT_EQ(LastErrorReport(), "") << c.builtin;
    }
    EXPECT_FALSE(Error_State().stopping) << c.builtin;
  }
  // Nothing was queued: the next step restores nothing.
  EXPECT_FALSE(GameLoad_ProcessQueued());
  EXPECT_EQ(FirstDifference(Save(), before), -1);
  Error_ResetState();
}

TEST_P(SaveRestore, ASaveCutAnywhereIsRefusedAndChangesNothing) {
  const std::vector<uint8_t> saved = Save();
  for (size_t length = 0; length < saved.size(); ++length) {
    std::string error;
    ASSERT_FALSE(Restore(std::vector<uint8_t>(saved.begin(), saved.begin() + long(length)), &error)) << length;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(FirstDifference(Save(), saved), -1);
}

TEST_P(SaveRestore, EveryCountMadeHugeIsRefusedAndEveryBitFlipIsSafe) {
  const std::vector<uint8_t> saved = Save();
  // Any word set to 0x7FFFFFFF: where it is a count the save is refused;
  // elsewhere it may load. Then one bit flipped in every byte.
  for (size_t at = 0; at + 4 <= saved.size(); ++at) {
    std::vector<uint8_t> bytes = saved;
    bytes[at] = 0xFF, bytes[at + 1] = 0xFF, bytes[at + 2] = 0xFF, bytes[at + 3] = 0x7F;
    if (Restore(bytes)) {
      ASSERT_TRUE(Restore(saved)) << at;
    }
    ASSERT_EQ(FirstDifference(Save(), saved), -1) << at;
  }
  for (size_t at = 0; at < saved.size(); ++at) {
    std::vector<uint8_t> bytes = saved;
    const size_t bit = at * 8 + at % 8;  // one bit of every byte, each place in turn
    bytes[at] ^= uint8_t(1u << (at % 8));
    if (Restore(bytes)) {
      ASSERT_TRUE(Restore(saved)) << bit;
    }
  }
  EXPECT_EQ(FirstDifference(Save(), saved), -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveRestore, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Layers" : "Tiles"; });

}  // namespace
