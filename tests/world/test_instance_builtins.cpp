#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/builtins.h"
#include "core/game_loading.h"
#include "core/value.h"
#include "room_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

class InstanceBuiltins : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    InitInstanceAndRoomFunctions(false);
  }
  void TearDown() override {
    Game_SettingsToFill().objectScript = false;
    Builtin_Free();
    RoomTest::TearDown();
  }
  // Calls a builtin by name with real arguments; NaN when it left the result unset.
  double Call(const char* name, std::vector<Value> args, CInstance* self = nullptr, CInstance* other = nullptr) {
    return CallBuiltinReal(name, args, self, other);
  }
  // A world of a parent object 0, its child 1 and an unrelated object 2, with
  // two children and one of each other in room 0.
  void Build() {
    AddObject(0, "parent");
    AddObject(1, "child");
    AddObject(2, "other");
    Object_Lookup(1)->parentIndex = 0;
    Object_ResolveParents();
    AddRoom(0, {{0, {10, 10}}, {1, {50, 50}}, {1, {200, 200}}, {2, {300, 10}}});
    AddRoom(1);
    Start({0, 1});
    Room_SetLastInstanceId(200000);
    for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) all.push_back(i);
  }
  CInstance* Of(int32_t object, int n = 0) {
    for (CInstance* i : all) {
      if (i->object_index == object && n-- == 0) return i;
    }
    return nullptr;
  }
  std::vector<CInstance*> all;
};

TEST_F(InstanceBuiltins, QueriesOverObjectsParentsAndIds) {
  Build();
  CInstance* child = Of(1);
  struct Case {
    const char* name;
    std::vector<Value> args;
    double expect;
  };
  const Case cases[] = {
      {"instance_number", {0}, 3},  // the parent counts its children
      {"instance_number", {1}, 2},      {"instance_number", {2}, 1},    {"instance_number", {-3}, 4},
      {"instance_number", {-1}, 1},     {"instance_number", {-2}, 0},  // no other
      {"instance_number", {77}, 0},                                    // no such object
      {"instance_number", {999999}, 0}, {"instance_exists", {1}, 1},    {"instance_exists", {double(child->id)}, 1},
      {"instance_exists", {123456}, 0}, {"instance_exists", {-4}, 0},   {"instance_find", {1, 0}, double(child->id)},
      {"instance_find", {1, 2}, -4},    {"instance_find", {1, -1}, -4}, {"instance_find", {55, 0}, -4},
      {"room_previous", {0}, -1},       {"room_next", {0}, 1},          {"room_next", {1}, -1},
      {"room_next", {9}, -1},           {"transition_exists", {0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args, child), c.expect) << c.name << " " << c.args[0];
}

TEST_F(InstanceBuiltins, CreateAndDestroy) {
  Build();
  ErrorCapture capture;
  trace.clear();
  const double id = Call("instance_create", {5, 6, 2});
  ASSERT_GT(id, 100000);
  CInstance* made = Instance_Find(int32_t(id));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->x, 5);
  EXPECT_EQ(Call("instance_number", {2}), 2);
  // Destroy by id with and without the destroy event.
  On(2, EVENT_DESTROY, 0);
  On(2, EVENT_CLEANUP, 0);
  trace.clear();
  Call("instance_destroy", {id, 0});
  EXPECT_EQ(trace, (std::vector<std::string>{"other:12.0"}));
  EXPECT_EQ(Call("instance_exists", {id}), 0);
  trace.clear();
  Call("instance_destroy", {}, Of(2));  // self, with the destroy event
  EXPECT_EQ(trace, (std::vector<std::string>{"other:1.0", "other:12.0"}));
  EXPECT_EQ(Call("instance_number", {2}), 0);
  EXPECT_EQ(Call("instance_number", {-1}, Of(2)), 0);  // self marked deleted
  Call("instance_destroy", {0});                       // the parent takes its children
  EXPECT_EQ(Call("instance_number", {-3}), 0);
  Call("instance_destroy", {123456});  // nothing to destroy, no crash
  Call("instance_destroy", {-1});      // no self
  // A missing object (Clean Up is skipped from here on, after the report): object: a warning and -1.
  EXPECT_EQ(Call("instance_create", {0, 0, 42}), -1);
  EXPECT_EQ(Call("instance_create_depth", {0, 0, 3, -7}), -1);
}

// A change of object shows at once in the queries, before the end of the pass
// files the instance under its new object.
TEST_F(InstanceBuiltins, ChangedInstancesAreFoundUnderTheirNewObject) {
  Build();
  CInstance* changed = Of(2);
  Call("instance_change", {1, 0}, changed);
  EXPECT_EQ(Call("instance_find", {1, 2}), changed->id);
  EXPECT_EQ(Call("instance_exists", {double(changed->id)}), 1);
  // Destroying by object reaches it too, once.
  On(1, EVENT_DESTROY, 0);
  trace.clear();
  Call("instance_destroy", {1});
  EXPECT_EQ(trace.size(), 3u);
}

// Object-script games get the instance itself, or a null object, where other
// games get an id.
TEST_F(InstanceBuiltins, ObjectScriptGamesGetInstancesAsObjects) {
  Build();
  ErrorCapture capture;
  Game_SettingsToFill().objectScript = true;
  const auto call = [](const char* name, std::vector<Value> args) {
    const Value result = CallBuiltin(name, args);
    EXPECT_EQ(result->Kind(), VALUE_OBJECT) << name;
    return static_cast<CInstance*>(result->obj);
  };
  EXPECT_EQ(call("instance_find", {1, 1}), Of(1, 1));
  EXPECT_EQ(call("instance_find", {1, 5}), nullptr);
  CInstance* made = call("instance_create", {5, 6, 2});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Instance_Find(made->id), made);
  EXPECT_EQ(call("instance_create_depth", {0, 0, 3, 2})->object_index, 2);
  EXPECT_EQ(call("instance_create_depth", {0, 0, 3, -7}), nullptr);
  EXPECT_EQ(call("instance_create_layer", {0, 0, 1, 2}), nullptr);  // no such layer
}

TEST_F(InstanceBuiltins, DeactivationAndActivation) {
  Build();
  CInstance* parent = Of(0);
  // Objects and ids.
  Call("instance_deactivate_object", {1});
  EXPECT_EQ(Call("instance_number", {0}), 1);
  EXPECT_EQ(Call("instance_find", {0, 0}), parent->id);
  EXPECT_EQ(Call("instance_exists", {1}), 0);
  Call("instance_activate_object", {double(Of(1, 1)->id)});
  EXPECT_EQ(Call("instance_number", {1}), 1);
  Call("instance_activate_object", {0});
  EXPECT_EQ(Call("instance_number", {-3}), 4);
  // All, keeping self.
  Call("instance_deactivate_all", {1}, parent);
  EXPECT_EQ(Call("instance_number", {-3}), 1);
  Call("instance_activate_all", {});
  EXPECT_EQ(Call("instance_number", {-3}), 4);
  // Regions: instances at (10,10), (50,50), (200,200), (300,10), sprite-less.
  Call("instance_deactivate_region", {0, 0, 100, 100, 1, 1}, parent);
  EXPECT_EQ(Call("instance_number", {-3}), 3);  // (50,50) only; self kept
  EXPECT_EQ(Of(1)->deactivated, 1);
  Call("instance_activate_all", {});
  Call("instance_deactivate_region", {0, 0, 100, 100, 0, 0});  // outside it
  EXPECT_EQ(Call("instance_number", {-3}), 2);
  Call("instance_activate_region", {150, 150, 100, 100, 1});  // by position
  EXPECT_EQ(Call("instance_number", {-3}), 3);
  EXPECT_EQ(Of(2)->deactivated, 1);
  Call("instance_activate_region", {0, 0, 100, 100, 0});  // outside: (300,10)
  EXPECT_EQ(Call("instance_number", {-3}), 4);
  // The lists follow the flags after the pass.
  Call("instance_deactivate_object", {2});
  Room_Current()->UpdateActiveLists();
  EXPECT_EQ(Room_ActiveList().count, 3);
  EXPECT_EQ(Room_DeactivatedList().count, 1);
  Call("instance_activate_object", {-3});
  Room_Current()->UpdateActiveLists();
  EXPECT_EQ(Room_ActiveList().count, 4);
}

TEST_F(InstanceBuiltins, DeactivateRegionSpecialKeepsAndForces) {
  Build();
  CInstance* parent = Of(0);       // (10,10)
  CInstance* farChild = Of(1, 1);  // (200,200)
  // keep: object 0 and its children; force: the far child by id.
  RValue keep = RValue_MakeUndefined(), force = RValue_MakeUndefined();
  RValue zero = RValue_MakeReal(0), id = RValue_MakeReal(farChild->id);
  RValue_SetIndexed(&keep, &zero, 0);
  RValue_SetIndexed(&force, &id, 0);
  // clang-format off
  std::vector<RValue> args = {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(400), RValue_MakeReal(400),
                              RValue_MakeReal(1), RValue_MakeReal(0), keep, force};
  // clang-format on
  const int32_t index = Builtin_Find("instance_deactivate_region_special");
  const char* n = nullptr;
  BuiltinFunction fn = nullptr;
  int32_t argc = 0;
  bool flag = false;
  Builtin_GetEntry(index, &n, &fn, &argc, &flag);
  RValue result = RValue_MakeUndefined();
  fn(result, parent, parent, int(args.size()), args.data());
  EXPECT_EQ(parent->deactivated, 0);
  EXPECT_EQ(Of(1)->deactivated, 0);     // kept through its parent object
  EXPECT_EQ(farChild->deactivated, 1);  // forced
  EXPECT_EQ(Of(2)->deactivated, 1);     // inside the region
  // Fewer arguments: empty lists, inside false.
  Call("instance_activate_all", {});
  std::vector<RValue> few = {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(100), RValue_MakeReal(100)};
  fn(result, nullptr, nullptr, int(few.size()), few.data());
  EXPECT_EQ(Call("instance_number", {-3}), 2);  // (200,200) and (300,10) lie outside
  RValue_Destruct(&keep);
  RValue_Destruct(&force);
}

TEST_F(InstanceBuiltins, RoomAndGameRequests) {
  Build();
  ErrorCapture capture;
  Call("room_goto_next", {});
  EXPECT_EQ(World_PendingRoom(), 1);
  Call("room_restart", {});
  EXPECT_EQ(World_PendingRoom(), 0);
  Call("game_end", {});
  EXPECT_EQ(World_PendingRoom(), PENDING_END_GAME);
  Call("game_restart", {});
  EXPECT_EQ(World_PendingRoom(), PENDING_RESTART_GAME);
  const std::string previous = ErrorCapture::ExpectFatal([&] { Call("room_goto_previous", {}); });
  EXPECT_NE(previous.find("Moving to previous room before the first room."), std::string::npos);
  const std::string missing = ErrorCapture::ExpectFatal([&] { Call("room_goto", {7}); });
  EXPECT_NE(missing.find("Unexisting room number: 7"), std::string::npos);
  World_PendingRoom() = -1;
  World_GotoRoom(1, false);
  const std::string last = ErrorCapture::ExpectFatal([&] { Call("room_goto_next", {}); });
  EXPECT_NE(last.find("Moving to next room after the last room."), std::string::npos);
  EXPECT_EQ(World_PendingRoom(), PENDING_ABORT);
}

// The run commands' own pieces: the error text, the screen save's refusal of
// an empty name, and the restart's debugger tag in second-generation games.
TEST_F(InstanceBuiltins, ErrorTextScreenSaveAndRestartTag) {
  EXPECT_STREQ(Command_ErrorText("Unexisting room number: ", -12), "Unexisting room number: -12");
  EXPECT_STREQ(Command_ErrorText(nullptr, 7), "7");

  static std::vector<std::string> saved;
  static std::vector<std::pair<int32_t, std::string>> tags;
  saved.clear(), tags.clear();
  CommandServices& services = Command_Services();
  const CommandServices kept = services;
  services.saveScreen = [](const char* name) { saved.push_back(name); };
  services.debugTag = [](int32_t kind, const char* text) { tags.emplace_back(kind, text); };
  {
    ErrorCapture capture;
    Command_ScreenSave("");
    EXPECT_NE(LastErrorReport().find("Trying to save screen to empty image file name."), std::string::npos);
    Command_ScreenSave(nullptr);
    Command_ScreenSave("shot.png");
  }
  EXPECT_EQ(saved, std::vector<std::string>{"shot.png"});

  Game_SettingsToFill().secondGeneration = false;
  Command_GameRestart();
  EXPECT_TRUE(tags.empty());
  Game_SettingsToFill().secondGeneration = true;
  Command_GameRestart();
  Game_SettingsToFill().secondGeneration = false;
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0], (std::pair<int32_t, std::string>{2, "Game restarted"}));
  EXPECT_EQ(World_PendingRoom(), PENDING_RESTART_GAME);
  World_PendingRoom() = PENDING_NONE;
  services = kept;
}

TEST_F(InstanceBuiltins, GeometricTests) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    double expect;
  };
  const Case cases[] = {
      {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
      {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
      {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},  // corners not reordered
      {"point_in_triangle", {1, 1, 0, 0, 10, 0, 0, 10}, 1},
      {"point_in_triangle", {6, 6, 0, 0, 10, 0, 0, 10}, 0},
      {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},  // collinear
      {"point_in_circle", {3, 4, 0, 0, 5}, 1},
      {"point_in_circle", {3, 4.1, 0, 0, 5}, 0},
      {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
      {"rectangle_in_rectangle", {10, 10, 0, 0, -5, -5, 20, 20}, 1},
      {"rectangle_in_rectangle", {-10, 4, 20, 6, 4, -10, 6, 20}, 2},  // a plus sign
      {"rectangle_in_rectangle", {0, 0, 1, 1, 5, 5, 6, 6}, 0},
      {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
      {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
      {"rectangle_in_triangle", {-100, -100, 100, 100, 0, 0, 10, 0, 0, 10}, 0},
      {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
      {"rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}, 2},
      {"rectangle_in_circle", {20, 20, 30, 30, 0, 0, 5}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.expect) << c.name << " " << c.args[0];
}

}  // namespace
