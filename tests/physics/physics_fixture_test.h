// A room with a physics world of 10 pixels to the metre, run in-process, and
// the physics builtins called by name on its instances.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "physics/physics.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "support/error_capture.h"
#include "world/instance.h"
#include "world/room_fixture.h"

class PhysicsTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    ArmReturningErrors();
    InitPhysicsFunctions();
    Physics_BindServices();
  }
  void TearDown() override {
    RoomTest::TearDown();
    World_PhysicsHooks() = WorldPhysicsHooks{};
    Physics_FreeAll();
    Builtin_Free();
    Error_ResetState();
  }

  // Objects 0 and 1, one instance of each (ids 100001 and 100002), in a room
  // with a world (gravity `gravityY` m/s^2) or without one.
  void StartRoom(bool world, int32_t gravityY = 0,
                 std::vector<std::pair<int32_t, std::pair<int, int>>> instances = {{0, {100, 50}}, {1, {200, 50}}}) {
    if (Object_Lookup(0) == nullptr) AddObject(0, "obj_a");
    if (Object_Lookup(1) == nullptr) AddObject(1, "obj_b");
    CRoom* room = AddRoom(0, instances);
    room->physicsWorld = world;
    room->pixelToMetre = 0.1f;
    room->gravityY = gravityY;
    Start({0});
  }

  // (Public: tables of cases call it from lambdas.)
 public:
  // Calls a builtin with `self` (and other) as the calling instance.
  double Call(const char* name, std::initializer_list<double> arguments, CInstance* self = nullptr) {
    const int32_t index = Builtin_Find(name);
    EXPECT_GE(index, 0) << name;
    if (index < 0) return -999;
    const char* found = nullptr;
    BuiltinFunction fn = nullptr;
    int32_t argc = 0;
    bool flag = false;
    Builtin_GetEntry(index, &found, &fn, &argc, &flag);
    EXPECT_EQ(argc, int32_t(arguments.size())) << name;
    std::vector<RValue> args;
    for (double a : arguments) args.push_back(RValue_MakeReal(a));
    RValue result = RValue_MakeUndefined();
    fn(result, self, self, int(args.size()), args.data());
    const double value = result.kind == VALUE_REAL ? result.real : -999;
    RValue_FreeToUndefined(&result);
    return value;
  }

 protected:
  CInstance* A() const { return Instance_Find(100001); }
  CInstance* B() const { return Instance_Find(100002); }
  PhysicsWorld* World() const { return PhysicsWorld_Current(); }

  // A fixture made by the builtins: a circle of `radius` pixels.
  int32_t Circle(double radius, double density) {
    const double f = Call("physics_fixture_create", {});
    Call("physics_fixture_set_circle_shape", {f, radius});
    Call("physics_fixture_set_density", {f, density});
    return int32_t(f);
  }

  // Runs one motion pass (the world's step).
  void Step() { World_UpdateMotion(false); }

  std::string Last() const { return LastErrorReport(); }
};
