// What the world asks of the physics layer: a room's physics world, an
// instance's body, and the frame's step. The physics layer binds the hooks;
// unbound, no room has a world and the world's own motion and collision
// passes run everywhere.
#pragma once

struct CInstance;
struct CRoom;

struct WorldPhysicsHooks {
  // Gives a run-time room that was just made from a template with the
  // physics flag its world, from the room's own settings.
  void (*createRoomWorld)(CRoom* room) = nullptr;
  // Frees the room's world (the room is being freed, its instances gone).
  void (*freeRoomWorld)(CRoom* room) = nullptr;
  // Steps the current room's world for one frame (only called when it has
  // one): paths, sub-steps, instances moved, collision events.
  void (*step)(bool anyPath) = nullptr;
  // Builds the instance's body when its object uses physics and `room` has a
  // world; an instance that has one keeps it.
  void (*createBody)(CInstance* instance, CRoom* room) = nullptr;
  // Destroys the instance's body with its joints (no-op without one).
  void (*destroyBody)(CInstance* instance) = nullptr;
};
WorldPhysicsHooks& World_PhysicsHooks();

// The hooks' calls, each a no-op while its hook is unbound.
void WorldPhysics_CreateBody(CInstance* instance, CRoom* room);
void WorldPhysics_DestroyBody(CInstance* instance);
// Destroys the body and builds it again (carried instances, change of object).
void WorldPhysics_ResetBody(CInstance* instance, CRoom* room);
