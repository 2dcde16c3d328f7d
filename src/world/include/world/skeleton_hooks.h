// What the world asks of skeleton sprites: an instance's skeleton state
// (made on first use while its sprite is a skeleton sprite, owned by the
// instance), the frame count of its animation, the box of its bounding
// polygons and its collision tests. The skeleton area binds the hooks;
// unbound, no instance has skeleton state.
#pragma once

#include <cstdint>

#include "images/bitmap32.h"
#include "platform/ports.h"

struct CInstance;
class CSkeletonInstance;

#define WORLD_SKELETON_PORTS(PORT)                                                                      \
  /* The instance's state, made when its sprite is a skeleton sprite and it */                          \
  /* has none (or one of another sprite); null for other sprites. */                                    \
  PORT(state, nullptr, CSkeletonInstance*(CInstance* instance))                                         \
  /* A new state posed like the source (instance copies). */                                            \
  PORT(copy, nullptr, CSkeletonInstance*(const CSkeletonInstance& source))                              \
  PORT(free, nullptr, void(CSkeletonInstance* state))                                                   \
  /* Frames of the animation on track 0 (the instance's image count). */                                \
  PORT(frameCount, nullptr, int32_t(const CSkeletonInstance& state))                                    \
  /* The box of the bounding polygons at the instance's frame, position, */                             \
  /* scales and angle; false when the skeleton has none. */                                             \
  PORT(boundingBox, nullptr, bool(CInstance* instance, BBox* box))                                      \
  /* The precise tests against the bounding polygons, posed as the box. */                              \
  PORT(collidePoint, nullptr, bool(CInstance* instance, float px, float py))                            \
  PORT(collideRectangle, nullptr, bool(CInstance* instance, const BBox& rect))                          \
  PORT(collideEllipse, nullptr, bool(CInstance* instance, const BBox& rect))                            \
  PORT(collideLine, nullptr, bool(CInstance* instance, int32_t x1, int32_t y1, int32_t x2, int32_t y2)) \
  /* Against the other's skeleton when it has one, else its mask sprite. */                             \
  PORT(collideInstance, nullptr, bool(CInstance* instance, CInstance* other))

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
// The skeleton's box becomes the instance's (precise, not dirty); false
// when the instance has no skeleton state or its skeleton no polygons.
bool WorldSkeleton_TakeBox(CInstance* instance);
