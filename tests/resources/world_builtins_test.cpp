// The path, time-line, object, room and asset builtins of the resource
// family: their answers for missing references, their refusals and the
// stored values they leave.
#include <gtest/gtest.h>

#include <memory>

#include "assets/background.h"
#include "core/array_ref.h"
#include "resources/resources.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "world/object.h"
#include "world/path.h"
#include "world/resource_names.h"
#include "world/room.h"
#include "world/timeline.h"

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
    World_RegisterResourceNames();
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

}  // namespace
