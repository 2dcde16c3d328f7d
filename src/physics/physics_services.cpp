// The physics area's side of the world's hooks, and the accessors of the
// physics instance variables.
#include "physics/physics.h"
#include "physics_fixture.h"
#include "physics_joints.h"
#include "physics_object.h"
#include "physics_variables.h"
#include "physics_world.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

// A room entered from a template with the physics flag: its scale, its
// speed as update speed (a second-generation game's speed), its gravity.
void CreateRoomWorld(CRoom* room) {
  const int32_t speed = Game_Settings().secondGeneration ? PhysicsWorld_FrameSpeed() : room->speed;
  PhysicsWorld* world = PhysicsWorld_CreateFor(room, room->pixelToMetre, speed);
  if (world != nullptr) world->SetGravity(float(room->gravityX), float(room->gravityY));
}

void CreateBody(CInstance* instance, CRoom* room) { PhysicsObject_CreateFromObject(instance, room->physics); }

void Step(bool anyPath) {
  if (PhysicsWorld* world = PhysicsWorld_Current()) world->Update(PhysicsWorld_FrameSpeed(), anyPath);
}

}  // namespace

void Physics_BindServices() {
  WorldPhysicsHooks& hooks = World_PhysicsHooks();
  hooks.createRoomWorld = CreateRoomWorld;
  hooks.freeRoomWorld = PhysicsWorld_FreeOf;
  hooks.step = Step;
  hooks.createBody = CreateBody;
  hooks.destroyBody = PhysicsObject_Destroy;
  Physics_ProvideVariables();
}

void Physics_FreeAll() {
  PhysicsFixture_FreeAll();
  PhysicsJoint_FreeAll();
}
