// The game's client object as a session has it once logged in, set by hand
// for benchmarks that run inside the client on the game's own container
// (the dispatch fuzz target logs in for real instead): the global `client`
// names socket 1, the login's texts are stored, the client object is made
// as the world room makes it (its creation makes the local player and the
// windows) with what the player's creation and the inventory window would
// set, and the player counts as in the world (`connected`).
#pragma once

#include "core/program.h"
#include "core/value.h"
#include "world/instance.h"

namespace testing_support {

inline void SetVariableByName(CInstance* instance, const char* name, RValue value, int32_t index = ARRAY_INDEX_NONE) {
  Variable_SetOnInstance(instance, Code_Variable_Find(name), index, &value);
  RValue_Destruct(&value);
}

inline void SetGlobalByName(const char* name, RValue value) {
  Variable_SetGlobal(Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

// A global that holds a number (0 when it holds none).
inline double GlobalNumberByName(const char* name) {
  RValue value = RValue_MakeUndefined();
  Variable_GetGlobal(Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  const double number = value.IsNumber() ? RValue_AsReal(&value) : 0;
  RValue_Destruct(&value);
  return number;
}

inline RValue TextValue(const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  return value;
}

inline CInstance* CreateInstanceOf(const char* object) {
  return Instance_Find(Instance_Create(0, 0, Object_Find(object)));
}

// The first active instance of an object, or null.
inline CInstance* FindInstanceOf(const char* object) {
  CInstanceIterator it;
  for (it.Begin(Object_Find(object), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) return it.Current();
  }
  return nullptr;
}

// The first active instance of an object, made when there is none.
inline CInstance* FirstInstanceOf(const char* object) {
  CInstance* found = FindInstanceOf(object);
  return found != nullptr ? found : CreateInstanceOf(object);
}

// The current room gets a physics world (the world room has one; players
// and balloons make bodies).
inline void GivePhysicsToTheRoom() {
  int32_t create = CALLABLE_NONE;
  Callable_Resolve("physics_world_create", &create);
  RValue scale = RValue_MakeReal(0.1), result = RValue_MakeUndefined();
  RValue* args[] = {&scale};
  Callable_Call(nullptr, nullptr, result, 1, create, args);
  RValue_Destruct(&result);
}

struct LoggedInClient {
  CInstance* client = nullptr;
  CInstance* player = nullptr;
};

// `connected`: whether the messages that wait for the world are handled.
inline LoggedInClient MakeLoggedInClient(bool connected) {
  SetGlobalByName("client", RValue_MakeReal(1));
  // What the login stores that the player's creation and its sky read.
  SetGlobalByName(
      "data_one",
      TextValue("0>1>rm_world-0-0>0>stick>nohat>>12>0>Tester>>1:1:1:1:20_120_20_420_300_120_600_120:1>>--"));
  // The session start's other texts, stored whole (empty for a new character).
  for (const char* text : {"hat",           "skin_hat",      "skin_sit",    "initial_circle_unlocks",
                           "collection",    "emote_info",    "data_eleven", "data_twelve",
                           "circle_shop",   "shopinfo",      "data_two",    "data_three",
                           "data_four",     "data_five",     "data_six",    "data_seven",
                           "data_eight",    "data_nine",     "data_ten",    "data_skins",
                           "data_cbar",     "cbar_more",     "real_stats",  "act_stats",
                           "data_thirteen", "settings_motd", "potions",     "ss_pi",
                           "dinfo"})
    SetGlobalByName(text, TextValue(""));
  SetGlobalByName("guip2", TextValue("20_120_20_420_300_120_600_120"));
  for (const char* number : {"replay_level", "clouds", "particles", "spawn_x", "spawn_y"})
    SetGlobalByName(number, RValue_MakeReal(0));
  LoggedInClient made;
  made.client = CreateInstanceOf("obj_client");
  for (const char* counter : {"online", "ping"}) SetVariableByName(made.client, counter, RValue_MakeReal(0));
  made.player = FirstInstanceOf("obj_player");
  SetVariableByName(made.player, "ready", RValue_MakeReal(0));
  CInstance* inventory = FirstInstanceOf("obj_inventory");
  for (int i = 0; i < 3; ++i)
    SetVariableByName(inventory, "iarray", RValue_MakeReal(CreateInstanceOf("obj_islot")->id), i);
  if (connected) SetGlobalByName("connected", RValue_MakeReal(1));
  return made;
}

}  // namespace testing_support
