// What the world asks of the areas that hang their own state on its rooms
// and instances: physics (a room's physics world, an instance's body, the
// frame's step) and skeleton sprites (an instance's skeleton state, its
// frames, boxes and collision tests). Each area binds its own hooks;
// unbound, the world runs without them.
#pragma once

#include <cstdint>

#include "images/bitmap32.h"
#include "platform/ports.h"

// ============================================================================
// Physics
//
// What the world asks of the physics layer: a room's physics world, an
// instance's body, and the frame's step. The physics layer binds the hooks;
// unbound, no room has a world and the world's own motion and collision
// passes run everywhere.

struct CInstance;
struct CRoom;

#define WORLD_PHYSICS_PORTS(PORT)                                                \
  /* Gives a run-time room that was just made from a template with the */        \
  /* physics flag its world, from the room's own settings. */                    \
  PORT(createRoomWorld, nullptr, void(CRoom * room))                             \
  /* Frees the room's world (the room is being freed, its instances gone). */    \
  PORT(freeRoomWorld, nullptr, void(CRoom * room))                               \
  /* Steps the current room's world for one frame (only called when it has */    \
  /* one): paths, sub-steps, instances moved, collision events. */               \
  PORT(step, nullptr, void(bool anyPath))                                        \
  /* Builds the instance's body when its object uses physics and `room` has a */ \
  /* world; an instance that has one keeps it. */                                \
  PORT(createBody, nullptr, void(CInstance * instance, CRoom * room))            \
  /* Destroys the instance's body with its joints (no-op without one). */        \
  PORT(destroyBody, nullptr, void(CInstance * instance))

struct WorldPhysicsHooks {
  WORLD_PHYSICS_PORTS(VESK_PORT_MEMBER)
};
WorldPhysicsHooks& World_PhysicsHooks();

// The hooks' calls, each a no-op while its hook is unbound.
void WorldPhysics_CreateBody(CInstance* instance, CRoom* room);
void WorldPhysics_DestroyBody(CInstance* instance);
// Destroys the body and builds it again (carried instances, change of object).
void WorldPhysics_ResetBody(CInstance* instance, CRoom* room);

// ============================================================================
// Skeletons
//
// What the world asks of skeleton sprites: an instance's skeleton state
// (made on first use while its sprite is a skeleton sprite, owned by the
// instance), the frame count of its animation, the box of its bounding
// polygons and its collision tests. The skeleton area binds the hooks;
// unbound, no instance has skeleton state.

struct CInstance;
class CSkeletonInstance;

#define WORLD_SKELETON_PORTS(PORT)                                                                       \
  /* The instance's state, made when its sprite is a skeleton sprite and it */                           \
  /* has none (or one of another sprite); null for other sprites. */                                     \
  PORT(state, nullptr, CSkeletonInstance*(CInstance * instance))                                         \
  /* A new state posed like the source (instance copies). */                                             \
  PORT(copy, nullptr, CSkeletonInstance*(const CSkeletonInstance& source))                               \
  PORT(free, nullptr, void(CSkeletonInstance * state))                                                   \
  /* Frames of the animation on track 0 (the instance's image count). */                                 \
  PORT(frameCount, nullptr, int32_t(const CSkeletonInstance& state))                                     \
  /* The box of the bounding polygons at the instance's frame, position, */                              \
  /* scales and angle; false when the skeleton has none. */                                              \
  PORT(boundingBox, nullptr, bool(CInstance * instance, BBox * box))                                     \
  /* The precise tests against the bounding polygons, posed as the box. */                               \
  PORT(collidePoint, nullptr, bool(CInstance * instance, float px, float py))                            \
  PORT(collideRectangle, nullptr, bool(CInstance * instance, const BBox& rect))                          \
  PORT(collideEllipse, nullptr, bool(CInstance * instance, const BBox& rect))                            \
  PORT(collideLine, nullptr, bool(CInstance * instance, int32_t x1, int32_t y1, int32_t x2, int32_t y2)) \
  /* Against the other's skeleton when it has one, else its mask sprite. */                              \
  PORT(collideInstance, nullptr, bool(CInstance * instance, CInstance * other))

struct WorldSkeletonHooks {
  WORLD_SKELETON_PORTS(VESK_PORT_MEMBER)
};
WorldSkeletonHooks& World_SkeletonHooks();

// The instance's skeleton state (made on first use), null without.
CSkeletonInstance* WorldSkeleton_State(CInstance* instance);
// Frees the instance's state (sprite change, destruction).
void WorldSkeleton_Free(CInstance* instance);
// The destination's state becomes a copy of the source's (none when the
// source has none).
void WorldSkeleton_Copy(CInstance* destination, const CInstance& source);
// Gives the instance `state` (owned from then on); every state an instance
// holds is given through here. Until the first, no instance has one, and the
// step's walks need not read each instance's state pointer to know it.
void WorldSkeleton_Adopt(CInstance* instance, CSkeletonInstance* state);
// A reference, that a walk over many instances may hold.
const bool& WorldSkeleton_AnyAdopted();
// The skeleton's box becomes the instance's (precise, not dirty); false
// when the instance has no skeleton state or its skeleton no polygons.
bool WorldSkeleton_TakeBox(CInstance* instance);
