// The list forms of the collision queries and the point-based instance
// builtins, called through the builtin registry in both collision modes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/builtins.h"
#include "ds/ds.h"
#include "ds/containers.h"
#include "platform/timing.h"
#include "support/box_sprite.h"
#include "support/builtin_call.h"
#include "world/builtin_cores.h"
#include "world/instance.h"
#include "world/world_run.h"
#include "world/movement.h"
#include "world/room.h"
#include "world_fixture.h"

namespace {

Value Real(double x) { return Value(x); }

class InstanceListBuiltins : public WorldTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Collision_Settings() = CollisionSettings{GetParam(), false};
    box10 = AddBoxSprite(10, 10);
    AddObject(0, "rock")->spriteIndex = box10;
    AddObject(1, "pebble", 0)->spriteIndex = box10;  // a child of rock
    AddObject(2, "ghost")->spriteIndex = box10;
    InitInstanceAndRoomFunctions(false);
    list = DS_ListCreate();
  }
  void TearDown() override {
    DS_DestroyAll();
    Builtin_Free();
    WorldTest::TearDown();
    Collision_FreeTree();
    Sprite_ResetTable();
  }
  Value Call(const char* name, std::vector<Value> args, CInstance* self = nullptr) {
    return CallBuiltin(name, args, self);
  }
  double CallReal(const char* name, std::vector<Value> args, CInstance* self = nullptr) {
    return CallBuiltinReal(name, args, self);
  }
  std::vector<int32_t> ListIds() {
    std::vector<int32_t> ids;
    CDS_List* l = DS_GetList(list);
    for (int i = 0; i < l->Size(); ++i) ids.push_back(RValue_ToInt32(l->GetItem(i)));
    return ids;
  }
  int32_t box10 = -1;
  int32_t list = -1;
};

TEST_P(InstanceListBuiltins, ListFormsFillTheListInOrder) {
  // Three rocks along the x axis, a ghost on top of the middle one.
  CInstance* near = At(0, 0, 0);
  CInstance* mid = At(1, 20, 0);
  CInstance* far = At(0, 40, 0);
  CInstance* ghost = At(2, 23, 0);
  const double L = list;
  struct Case {
    const char* name;
    std::vector<Value> args;
    std::vector<int32_t> expect;  // ids, in list order
  };
  const Case cases[] = {
      // Ordered from the rectangle's centre (45, 5): far, then mid, then near.
      {"collision_rectangle_list",
       {Real(0), Real(0), Real(90), Real(10), Real(0), Real(0), Real(0), Real(L), Real(1)},
       {far->id, mid->id, near->id}},
      {"collision_ellipse_list",
       {Real(-10), Real(-10), Real(100), Real(20), Real(0), Real(0), Real(0), Real(L), Real(1)},
       {far->id, mid->id, near->id}},
      // The line's reference point is its start (50, 5).
      {"collision_line_list",
       {Real(50), Real(5), Real(-5), Real(5), Real(-3), Real(0), Real(0), Real(L), Real(1)},
       {far->id, ghost->id, mid->id, near->id}},
      {"collision_circle_list", {Real(25), Real(5), Real(4), Real(0), Real(0), Real(0), Real(L), Real(1)}, {mid->id}},
      {"collision_point_list", {Real(25), Real(5), Real(-3), Real(0), Real(0), Real(L), Real(1)}, {ghost->id, mid->id}},
      // Not me: the calling instance is left out.
      {"collision_point_list", {Real(25), Real(5), Real(-3), Real(0), Real(1), Real(L), Real(1)}, {ghost->id}},
      {"instance_position_list", {Real(29), Real(5), Real(-3), Real(L), Real(1)}, {ghost->id, mid->id}},
      // Self (mid) moved to 31 meets the ghost and the far rock.
      {"instance_place_list", {Real(31), Real(0), Real(-3), Real(L), Real(1)}, {ghost->id, far->id}},
      {"instance_place_list", {Real(31), Real(0), Real(0), Real(L), Real(1)}, {far->id}},
  };
  for (const Case& c : cases) {
    DS_ListClear(list);
    EXPECT_EQ(CallReal(c.name, c.args, mid), double(c.expect.size())) << c.name;
    EXPECT_EQ(ListIds(), c.expect) << c.name;
  }
}

TEST_P(InstanceListBuiltins, ListFormsAppendAndIgnoreUnknownLists) {
  CInstance* self = At(2, 100, 100);
  CInstance* a = At(0, 0, 0);
  CInstance* b = At(0, 5, 0);
  ErrorCapture capture;
  // A list id that names no list: nothing happens, the result stays unset.
  for (double bad : {-1.0, 57.0}) {
    Value r = Call("collision_point_list", {Real(1), Real(1), Real(0), Real(0), Real(0), Real(bad), Real(0)});
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    Value p = Call("instance_place_list", {Real(0), Real(0), Real(0), Real(bad), Real(0)}, self);
    EXPECT_EQ(p.Kind(), VALUE_UNDEFINED);
  }
  EXPECT_EQ(ErrorCapture::LastReport(), "");
  EXPECT_TRUE(ListIds().empty());
  // Two calls on one list: both results stay, the list is never cleared.
  EXPECT_EQ(CallReal("instance_place_list", {Real(0), Real(0), Real(0), Real(list), Real(0)}, self), 2);
  EXPECT_EQ(CallReal("instance_place_list", {Real(0), Real(0), Real(0), Real(list), Real(0)}, self), 2);
  std::vector<int32_t> twice = ListIds();
  std::sort(twice.begin(), twice.end());
  EXPECT_EQ(twice, (std::vector<int32_t>{a->id, a->id, b->id, b->id}));
  // instance_position_list without its fifth argument is unordered, and the
  // ids are reals in the list.
  DS_ListClear(list);
  EXPECT_EQ(CallReal("instance_position_list", {Real(6), Real(5), Real(0), Real(list)}), 2);
  EXPECT_EQ(DS_GetList(list)->GetItem(0)->Kind(), VALUE_REAL);
  std::vector<int32_t> ids = ListIds();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{a->id, b->id}));
  // A position that is not a number sorts last (its box was made before).
  std::vector<CInstance*> more;
  for (int i = 0; i < 40; ++i) more.push_back(At(0, float(i % 3), 0));
  DS_ListClear(list);
  CallReal("instance_position_list", {Real(6), Real(5), Real(0), Real(list)});
  a->x = NAN;
  b->x = 6;
  DS_ListClear(list);
  EXPECT_EQ(CallReal("instance_position_list", {Real(6), Real(5), Real(0), Real(list), Real(1)}), 42);
  ids = ListIds();
  EXPECT_EQ(ids.front(), b->id);
  EXPECT_EQ(ids.back(), a->id);
}

TEST_P(InstanceListBuiltins, PositionMeetingAndEmpty) {
  CInstance* rock = At(0, 0, 0);
  CInstance* pebble = At(1, 30, 0);
  At(2, 100, 100);
  // The index serves object targets in the indexed mode only.
  EXPECT_EQ(Collision_ChooseMethod(0), GetParam() ? 1 : 2);
  struct Case {
    double x, y;
    int32_t target;
    bool meets;
  } cases[] = {
      {5, 5, 0, true},           {35, 5, 0, true},  // the child counts for its parent
      {5, 5, 1, false},          {35, 5, 1, true},          {20, 5, -3, false},
      {5, 5, -1, true},          {35, 5, -1, false},  // self is the rock
      {35, 5, pebble->id, true}, {5, 5, pebble->id, false}, {5, 5, 77, false},
      {5, 5, -4, false},         {9.5, 9.5, 0, true},
  };
  for (const Case& c : cases) {
    Value r = Call("position_meeting", {Real(c.x), Real(c.y), Real(c.target)}, rock);
    EXPECT_EQ(r.Kind(), VALUE_BOOL);
    EXPECT_EQ(RValue_ToBool(r.get()), c.meets) << c.x << "," << c.y << " " << c.target;
    EXPECT_EQ(Position_Meeting(rock, nullptr, c.x, c.y, c.target), c.meets);
  }
  // A move in this step is seen at once.
  pebble->SetPosition(60, 0);
  EXPECT_FALSE(Position_Meeting(nullptr, nullptr, 35, 5, 1));
  EXPECT_TRUE(Position_Meeting(nullptr, nullptr, 65, 5, 1));
  EXPECT_EQ(CallReal("position_empty", {Real(20), Real(5)}), 1);
  EXPECT_EQ(CallReal("position_empty", {Real(105), Real(105)}), 0);
  rock->deactivated = 1;
  EXPECT_EQ(CallReal("position_empty", {Real(5), Real(5)}), 1);
}

TEST_P(InstanceListBuiltins, PositionDestroyAndChange) {
  CInstance* a = At(0, 0, 0);
  CInstance* b = At(2, 5, 5);
  CInstance* away = At(0, 50, 0);
  const int32_t marked = Instance_MarkedCount();
  Call("position_destroy", {Real(7), Real(7)});
  EXPECT_TRUE(a->marked && a->destroying);
  EXPECT_TRUE(b->marked && b->destroying);
  EXPECT_FALSE(away->marked);
  EXPECT_EQ(Instance_MarkedCount(), marked + 2);
  // Marked instances are not destroyed twice.
  Call("position_destroy", {Real(7), Real(7)});
  EXPECT_EQ(Instance_MarkedCount(), marked + 2);

  CInstance* c = At(0, 100, 0);
  ErrorCapture capture;
  Call("position_change", {Real(105), Real(5), Real(77), Real(0)});
  EXPECT_NE(ErrorCapture::LastReport().find("Asking to change into non-existing object: 77"), std::string::npos);
  EXPECT_EQ(c->object_index, 0);
  Error_ResetState();
  Error_State().showDialog = false;
  // Also reported when nothing stands there.
  Call("position_change", {Real(500), Real(500), Real(78), Real(0)});
  EXPECT_NE(ErrorCapture::LastReport().find("non-existing object: 78"), std::string::npos);
  Call("position_change", {Real(105), Real(5), Real(2), Real(1)});
  EXPECT_EQ(c->object_index, 2);
  EXPECT_EQ(away->object_index, 0);
}

TEST_P(InstanceListBuiltins, SpriteLayerCreationAndSavedGames) {
  CInstance* self = At(2, 0, 0);
  self->SetSpriteIndex(-1);
  ErrorCapture capture;
  Call("instance_sprite", {Real(box10)}, self);
  EXPECT_EQ(self->sprite_index, box10);
  Call("instance_sprite", {Real(55)}, self);
  EXPECT_EQ(self->sprite_index, box10);
  EXPECT_NE(ErrorCapture::LastReport().find("Setting instance to non-existing sprite: 55"), std::string::npos);

  // No room has layers: a layer id is answered quietly, a name is fatal.
  Error_ResetState();
  Error_State().showDialog = false;
  const int32_t count = Room_ActiveList().count;
  EXPECT_EQ(CallReal("instance_create_layer", {Real(0), Real(0), Real(3), Real(0)}), -4);
  EXPECT_EQ(ErrorCapture::LastReport(), "");
  EXPECT_EQ(CallReal("instance_create_layer", {Real(0), Real(0), Real(3), Real(99)}), -4);
  EXPECT_NE(ErrorCapture::LastReport().find("Creating instance for non-existing object: 99"), std::string::npos);
  const Value name("Instances");
  const std::string report = ErrorCapture::ExpectFatal([&] {
    CallReal("instance_create_layer", {Real(0), Real(0), name, Real(0)});
  });
  EXPECT_NE(report.find("instance_create_layer :: specified layer \"Instances\" does not exist"), std::string::npos);
  EXPECT_EQ(Room_ActiveList().count, count);
}

INSTANTIATE_TEST_SUITE_P(Modes, InstanceListBuiltins, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Indexed" : "Scan"; });

// The fake clock moves one microsecond per reading and by the whole amount
// per coarse sleep.
uint64_t g_fakeNow = 0;
const TimingSource kFakeClock{[] { return g_fakeNow++; }, [](int64_t ms) { g_fakeNow += uint64_t(ms) * 1000; }};

class SleepBuiltin : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_SetSource(&kFakeClock);
    InitInstanceAndRoomFunctions(false);
  }
  void TearDown() override {
    Builtin_Free();
    Timing_SetSource(nullptr);
  }
};

TEST_F(SleepBuiltin, WaitsMillisecondsUpToThreeSeconds) {
  const int32_t index = Builtin_Find("sleep");
  ASSERT_GE(index, 0);
  struct Case {
    double ms;
    uint64_t waited;  // microseconds
  } cases[] = {{5000, 3000000}, {3000, 3000000}, {20, 20000}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    RValue arg = RValue_MakeReal(c.ms);
    RValue result = RValue_MakeUndefined();
    RValue* args[] = {&arg};
    const uint64_t before = g_fakeNow;
    Builtin_CallByIndex(nullptr, nullptr, result, 1, index, args);
    const uint64_t waited = g_fakeNow - before;
    EXPECT_GE(waited, c.waited) << c.ms;
    EXPECT_LT(waited, c.waited + 20000) << c.ms;  // the clock readings of the final spin
  }
}

}  // namespace
