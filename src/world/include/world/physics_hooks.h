// What the world asks of the physics layer: a room's physics world, an
// instance's body, and the frame's step. The physics layer binds the hooks;
// unbound, no room has a world and the world's own motion and collision
// passes run everywhere.
#pragma once

#include "platform/ports.h"

struct CInstance;
struct CRoom;

#define WORLD_PHYSICS_PORTS(PORT)                                                \
  /* Gives a run-time room that was just made from a template with the */        \
  /* physics flag its world, from the room's own settings. */                    \
  PORT(createRoomWorld, nullptr, void(CRoom* room))                              \
  /* Frees the room's world (the room is being freed, its instances gone). */    \
  PORT(freeRoomWorld, nullptr, void(CRoom* room))                                \
  /* Steps the current room's world for one frame (only called when it has */    \
  /* one): paths, sub-steps, instances moved, collision events. */               \
  PORT(step, nullptr, void(bool anyPath))                                        \
  /* Builds the instance's body when its object uses physics and `room` has a */ \
  /* world; an instance that has one keeps it. */                                \
  PORT(createBody, nullptr, void(CInstance* instance, CRoom* room))              \
  /* Destroys the instance's body with its joints (no-op without one). */        \
  PORT(destroyBody, nullptr, void(CInstance* instance))

struct WorldPhysicsHooks {
  WORLD_PHYSICS_PORTS(VESK_PORT_MEMBER)
};
WorldPhysicsHooks& World_PhysicsHooks();

// The hooks' calls, each a no-op while its hook is unbound.
void WorldPhysics_CreateBody(CInstance* instance, CRoom* room);
void WorldPhysics_DestroyBody(CInstance* instance);
// Destroys the body and builds it again (carried instances, change of object).
void WorldPhysics_ResetBody(CInstance* instance, CRoom* room);
