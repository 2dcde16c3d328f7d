// The path, time-line, object, room and asset builtins of the resource
// family: their answers for missing references, their refusals and the
// stored values they leave.
#include <gtest/gtest.h>

#include <memory>

#include "assets/background.h"
#include "core/program.h"
#include "core/script_table.h"
#include "core/value.h"
#include "resources/resources.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/room.h"

namespace {

class WorldBuiltins : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (Builtin_Find("sprite_exists") < 0) Resource_RegisterFunctions(true);
  }
  void SetUp() override {
    Path_FreeAll();
    Object_FreeAll();
    TimeLine_FreeAll();
    Room_FreeAll();
    ArmReturningErrors();
  }
  void TearDown() override {
    Path_FreeAll();
    Object_FreeAll();
    TimeLine_FreeAll();
    Room_FreeAll();
  }
  // Runs a builtin and gives the error it reported ("" when none).
  std::string ReportOf(const char* builtin, const std::vector<double>& args) {
    Error_ResetState();
    ArmReturningErrors();
    CallBuiltin(builtin, std::vector<Value>(args.begin(), args.end()));
    return LastErrorReport();
  }
};

// A builtin of number arguments, its result as a real.
double Call(const char* name, std::initializer_list<double> args = {}) {
  return CallBuiltinReal(name, std::vector<double>(args));
}

bool Mentions(const std::string& report, const char* text) { return report.find(text) != std::string::npos; }

TEST_F(WorldBuiltins, PathsAnswerForMissingPointsAndPaths) {
  const double p = Call("path_add");
  Call("path_add_point", {p, 10, 20, 50});
  Call("path_add_point", {p, 30, 20, 100});
  EXPECT_EQ(Call("path_get_number", {p}), 2);
  EXPECT_EQ(Call("path_get_point_x", {p, 2}), 0);  // one past the last point
  EXPECT_EQ(Call("path_get_point_speed", {p, 2}), 1);
  EXPECT_EQ(Call("path_get_point_x", {p, 1}), 30);
  Call("path_set_closed", {p, 0});
  EXPECT_EQ(Call("path_get_length", {p}), 20);
  EXPECT_EQ(Call("path_get_x", {p, 0.5}), 20);
  EXPECT_EQ(Call("path_get_closed", {p}), 0);
  Call("path_insert_point", {p, 5, 0, 0, 100});  // past the count: nothing
  Call("path_delete_point", {p, -1});
  EXPECT_EQ(Call("path_get_number", {p}), 2);
  Call("path_shift", {p, 1, 2});
  EXPECT_EQ(Call("path_get_point_y", {p, 0}), 22);

  EXPECT_EQ(Call("path_get_length", {99}), -1);
  EXPECT_EQ(Call("path_get_closed", {99}), 0);
  EXPECT_EQ(CallBuiltin("path_get_name", {R(99)}), S("<undefined>"));
  EXPECT_EQ(Call("path_duplicate", {99}), 0);  // not -1
  EXPECT_TRUE(Mentions(ReportOf("path_duplicate", {99}), "Trying to duplicate non-existing path."));
  EXPECT_TRUE(Mentions(ReportOf("path_delete", {99}), "Trying to delete non-existing path."));
  EXPECT_TRUE(Mentions(ReportOf("path_append", {p, 99}), "Appending a non-existing path."));
  EXPECT_EQ(Call("path_get_number", {p}), 2);
  const std::string onlyDestination = ReportOf("path_append", {99, 98});
  EXPECT_TRUE(Mentions(onlyDestination, "Appending to non-existing path.")) << onlyDestination;
  EXPECT_FALSE(Mentions(onlyDestination, "Appending a non-existing path.")) << onlyDestination;

  const double copy = Call("path_duplicate", {p});
  Call("path_append", {copy, p});
  EXPECT_EQ(Call("path_get_number", {copy}), 4);
  EXPECT_EQ(Call("path_delete", {copy}), 1);
  EXPECT_EQ(Call("path_exists", {copy}), 0);
}

TEST_F(WorldBuiltins, TimeLinesCountTheirMoments) {
  const double t = Call("timeline_add");
  EXPECT_EQ(Call("timeline_max_moment", {t}), 0);
  EXPECT_EQ(Call("timeline_max_moment", {77}), -1);
  EXPECT_EQ(Call("timeline_size", {77}), -1);
  Call("timeline_moment_add_script", {t, 20, 3});
  Call("timeline_moment_add_script", {t, 5, 4});
  Call("timeline_moment_add_script", {t, 20, 9});  // the step has a moment: kept
  EXPECT_EQ(Call("timeline_size", {t}), 2);
  EXPECT_EQ(Call("timeline_max_moment", {t}), 20);
  EXPECT_EQ(TimeLine_Data(int32_t(t))->Get(1)->script, 3);
  Call("timeline_moment_clear", {t, 20});
  EXPECT_EQ(Call("timeline_max_moment", {t}), 5);
  Call("timeline_clear", {t});
  EXPECT_EQ(Call("timeline_size", {t}), 0);
  EXPECT_TRUE(Mentions(ReportOf("timeline_delete", {77}), "Trying to delete non-existing timeline."));
  EXPECT_EQ(Call("timeline_delete", {t}), 1);
}

TEST_F(WorldBuiltins, ObjectParentsNeverFormACycle) {
  const double a = Call("object_add");
  const double b = Call("object_add");
  const double c = Call("object_add");
  EXPECT_EQ(ReportOf("object_set_parent", {a, a}), "");
  EXPECT_EQ(Call("object_get_parent", {a}), -1);
  Call("object_set_parent", {b, a});
  Call("object_set_parent", {c, b});
  EXPECT_EQ(Call("object_is_ancestor", {c, a}), 1);
  EXPECT_EQ(Call("object_is_ancestor", {a, c}), 0);
  EXPECT_EQ(Call("object_is_ancestor", {a, a}), 0);
  EXPECT_TRUE(Mentions(ReportOf("object_set_parent", {a, c}), "Creating a cycle in the parent relation."));
  EXPECT_EQ(Call("object_get_parent", {a}), -1);
  EXPECT_TRUE(Mentions(ReportOf("object_set_parent", {a, 500}), "Setting a non-existing parent."));
  Call("object_set_parent", {c, -1});
  EXPECT_EQ(Call("object_is_ancestor", {c, a}), 0);

  Call("object_set_solid", {a, 1});
  Call("object_set_visible", {a, 0});
  Call("object_set_mask", {a, 12});
  EXPECT_EQ(Call("object_get_solid", {a}), 1);
  EXPECT_EQ(Call("object_get_visible", {a}), 0);
  EXPECT_EQ(Call("object_get_mask", {a}), 12);
  EXPECT_EQ(Call("object_get_solid", {500}), 0);
  EXPECT_EQ(Call("object_get_sprite", {500}), -1);
  EXPECT_EQ(CallBuiltin("object_get_name", {R(b)}), S("__newobject" + std::to_string(int(b))));
  EXPECT_TRUE(Mentions(ReportOf("object_delete", {500}), "Trying to delete non-existing object."));
  EXPECT_EQ(Call("object_delete", {c}), 1);
  EXPECT_EQ(Call("object_exists", {c}), 0);
}

TEST_F(WorldBuiltins, RoomDefinitionsTakeTilesAndViews) {
  const double room = Call("room_add");
  EXPECT_EQ(CallBuiltin("room_get_name", {R(room)}), S("__newroom" + std::to_string(int(room))));
  // No background exists: the background is reported once, before the room.
  EXPECT_EQ(Call("room_tile_add", {500, 3, 0, 0, 8, 8, 0, 0, 0}), -1);
  EXPECT_TRUE(Mentions(ReportOf("room_tile_add", {500, 3, 0, 0, 8, 8, 0, 0, 0}), "Background does not exist."));

  const double id = Call("room_instance_add", {room, 12.7, 4, 3});
  EXPECT_GT(id, 0);
  EXPECT_EQ(Call("room_instance_add", {500, 0, 0, 3}), -1);
  Call("room_instance_clear", {room});
  ASSERT_EQ(Room_Get(int32_t(room))->instances.size(), 1u);  // clearing changes nothing
  EXPECT_EQ(Room_Get(int32_t(room))->instances[0].x, 12);
  EXPECT_EQ(Room_Get(int32_t(room))->instances[0].id, int32_t(id));

  Call("room_set_viewport", {room, 2, 1, 10, 20, 300, 200});
  Call("room_set_viewport", {room, 8, 1, 10, 20, 300, 200});  // no view 8
  const Value port = CallBuiltin("room_get_viewport", {R(room), R(2)});
  ASSERT_TRUE(port.get()->IsArray());
  const ArrayRow& row = port.get()->arr->rows[0];
  ASSERT_EQ(row.length, 5);
  EXPECT_EQ(row.items[0].real, 1);
  EXPECT_EQ(row.items[3].real, 300);
  const Value missing = CallBuiltin("room_get_viewport", {R(500), R(0)});
  EXPECT_EQ(missing.get()->arr->rows[0].items[1].real, 0);
  Call("room_set_camera", {room, 1, 7});
  EXPECT_EQ(Call("room_get_camera", {room, 1}), 7);
  EXPECT_EQ(Call("room_get_camera", {room, 9}), -1);

  CallBuiltin("room_set_caption", {R(room), S("The caption")});
  CallBuiltin("room_set_code", {R(room), S("x = 1;")});
  const double copy = Call("room_duplicate", {room});
  EXPECT_EQ(Room_Get(int32_t(copy))->caption, "The caption");
  EXPECT_EQ(Room_Get(int32_t(copy))->codeText, "x = 1;");
  // The copy is a room of its own name, with its own definitions.
  EXPECT_EQ(CallBuiltin("room_get_name", {R(copy)}), S("__newroom" + std::to_string(int(copy))));
  ASSERT_EQ(Room_Get(int32_t(copy))->instances.size(), 1u);
  Call("room_instance_add", {copy, 1, 2, 3});
  EXPECT_EQ(Room_Get(int32_t(room))->instances.size(), 1u);
  // Assigning keeps the room's name and takes the other's settings.
  const double target = Call("room_add");
  Call("room_assign", {target, copy});
  EXPECT_EQ(CallBuiltin("room_get_name", {R(target)}), S("__newroom" + std::to_string(int(target))));
  EXPECT_EQ(Room_Get(int32_t(target))->caption, "The caption");
  EXPECT_EQ(Room_Get(int32_t(target))->instances.size(), 2u);
  EXPECT_TRUE(Room_Get(int32_t(target))->active.count == 0);  // nothing made until the room is entered
  EXPECT_EQ(Call("room_duplicate", {500}), -1);
  EXPECT_TRUE(Mentions(ReportOf("room_assign", {500, room}), "Error assigning a room."));
}

TEST_F(WorldBuiltins, TileAlphaBecomesTheBlendsTopByte) {
  // One background exists: a chunk of one entry without a page.
  const uint8_t chunk[] = {1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Container file(std::vector<uint8_t>(chunk, chunk + sizeof chunk));
  const Chunk body{0x444E4742, 0, uint32_t(sizeof chunk)};
  Background_Load(ChunkView(file, body), false);
  ASSERT_TRUE(Background_Exists(0));
  const double room = Call("room_add");
  const struct {
    double alpha;
    uint32_t blend;
  } cases[] = {{1.5, 0xFFFFFFFFu}, {0.5, 0x7FFFFFFFu}, {-2, 0x00FFFFFFu}};
  for (const auto& c : cases) {
    const double tile = Call("room_tile_add_ext", {room, 0, 0, 0, 8, 8, 5, 6, 100, 2, 3, c.alpha});
    const RoomTileDef& def = Room_Get(int32_t(room))->tileDefs.back();
    EXPECT_EQ(def.colour, c.blend) << c.alpha;
    EXPECT_EQ(def.id, int32_t(tile));
    EXPECT_EQ(def.xscale, 2);
    EXPECT_EQ(def.x, 5);
    EXPECT_EQ(def.depth, 100);
  }
  Call("room_tile_clear", {room});
  EXPECT_TRUE(Room_Get(int32_t(room))->tileDefs.empty());
  Background_Reset();
}

TEST_F(WorldBuiltins, AssetTypesFollowTheirSearchOrder) {
  const double object = Call("object_add");
  const double room = Call("room_add");
  EXPECT_EQ(CallBuiltinReal("asset_get_type", {Value(Object_Name(int32_t(object)))}), 0);
  EXPECT_EQ(CallBuiltinReal("asset_get_type", {Value(Room_Name(int32_t(room)))}), 3);
  EXPECT_EQ(CallBuiltinReal("asset_get_type", {S("no_such_asset")}), -1);
  EXPECT_EQ(CallBuiltinReal("asset_get_index", {Value(Room_Name(int32_t(room)))}), room);
  EXPECT_EQ(CallBuiltinReal("asset_get_index", {S("no_such_asset")}), -1);
}

// A name is looked up in the asset tables first (objects before scripts
// before rooms), then among the constants by its exact name.
TEST_F(WorldBuiltins, NamesResolveToAssetsBeforeConstants) {
  const int32_t room = int32_t(Call("room_add")), twinRoom = int32_t(Call("room_add"));
  const int32_t scriptRoom = int32_t(Call("room_add"));
  const int32_t object = int32_t(Call("object_add"));
  Room_Get(room)->name = "c_red";  // a room named like a constant wins
  Room_Get(twinRoom)->name = "twin";
  Object_Lookup(object)->SetName("twin");
  Room_Get(scriptRoom)->name = "scr_move";
  const ScriptTable scripts({{"scr_a", 0}, {"scr_move", 1}});
  scripts.Load();
  Code_Constant_AddBuiltins(false, false);
  const Value text("v");
  Code_Constant_Add("str_const", text.get());

  struct Case {
    const char* name;
    bool found;
    double value;
  };
  const Case cases[] = {
      {"c_red", true, double(room)}, {"twin", true, double(object)}, {"scr_move", true, 1}, {"c_blue", true, 16711680},
      {"vk_left", true, 37},         {"VK_LEFT", false, -1},         {"C_RED", false, -1},  {"nothing", false, -1},
  };
  for (const Case& c : cases) {
    Value result("old text");  // released by the lookup
    EXPECT_EQ(Resource_ValueByName(c.name, result.get()), c.found) << c.name;
    ASSERT_TRUE(result->IsReal()) << c.name;
    EXPECT_EQ(result->real, c.value) << c.name;
    EXPECT_EQ(CallBuiltinReal("asset_get_index", {S(c.name)}), c.value) << c.name;
  }
  Value result;
  ASSERT_TRUE(Resource_ValueByName("str_const", result.get()));
  EXPECT_STREQ(RValue_StringText(result.get()), "v");
  EXPECT_FALSE(Resource_ValueByName(nullptr, result.get()));
  Code_Constant_Clear();
  Script_Free();
}

}  // namespace

namespace {

TEST_F(WorldBuiltins, MissingSoundsAnswerAsTheOlderSystemDoes) {
  EXPECT_EQ(Call("sound_exists", {3}), 0);
  EXPECT_EQ(CallBuiltin("sound_get_name", {R(3)}), S("<undefined>"));
  EXPECT_EQ(Call("sound_get_kind", {3}), -1);
  EXPECT_EQ(Call("sound_get_preload", {3}), 0);
  EXPECT_TRUE(Mentions(ReportOf("sound_delete", {3}), "Trying to delete non-existing sound."));
  EXPECT_EQ(Call("audio_delete", {3}), 0);
  EXPECT_EQ(CallBuiltinReal("sound_add", {S("no_such.wav"), R(0), R(1)}), -1);
  EXPECT_EQ(CallBuiltinReal("sound_replace", {R(3), S("no_such.wav"), R(0), R(1)}), 0);
}

}  // namespace

namespace {

// New-style registration: the speed, viewport and camera builtins in place of
// the object-depth and room-view ones; the family in the order of its tables.
TEST(ResourceRegistration, NewStyleSelectsItsBuiltinsInTableOrder) {
  if (Builtin_Find("sprite_exists") < 0) Resource_RegisterFunctions(true);
  for (const char* name : {"sprite_get_speed", "sprite_get_speed_type", "sprite_set_speed", "room_set_viewport",
                           "room_get_viewport", "room_get_camera", "room_set_camera"}) {
    EXPECT_GE(Builtin_Find(name), 0) << name;
  }
  for (const char* name : {"object_get_depth", "object_set_depth", "room_set_view"}) {
    EXPECT_LT(Builtin_Find(name), 0) << name;
  }
  const char* const order[] = {"sprite_exists",    "sprite_get_precise", "sprite_get_speed",  "sprite_add",
                               "sprite_set_speed", "sprite_prefetch",    "background_exists", "sound_exists",
                               "path_exists",      "script_execute",     "timeline_exists",   "object_exists",
                               "room_exists",      "asset_get_index"};
  ExpectRegisteredInOrder(order);
}

}  // namespace
