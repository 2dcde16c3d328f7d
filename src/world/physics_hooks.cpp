#include "world/instance/hooks.h"

#include "world/instance.h"

WorldPhysicsHooks& World_PhysicsHooks() {
  static WorldPhysicsHooks hooks;
  return hooks;
}

void WorldPhysics_CreateBody(CInstance* instance, CRoom* room) {
  if (World_PhysicsHooks().createBody != nullptr && room != nullptr) World_PhysicsHooks().createBody(instance, room);
}

void WorldPhysics_DestroyBody(CInstance* instance) {
  if (instance->physics != nullptr && World_PhysicsHooks().destroyBody != nullptr) {
    World_PhysicsHooks().destroyBody(instance);
  }
}

void WorldPhysics_ResetBody(CInstance* instance, CRoom* room) {
  WorldPhysics_DestroyBody(instance);
  WorldPhysics_CreateBody(instance, room);
}
