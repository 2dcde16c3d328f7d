// What the world asks of skeleton sprites: an instance's skeleton state
// (made on first use while its sprite is a skeleton sprite, owned by the
// instance), the frame count of its animation, the box of its bounding
// polygons and its collision tests. The skeleton area binds the hooks;
// unbound, no instance has skeleton state.
#pragma once

#include <cstdint>

#include "images/bitmap32.h"

struct CInstance;
class CSkeletonInstance;

struct WorldSkeletonHooks {
  // The instance's state, made when its sprite is a skeleton sprite and it
  // has none (or one of another sprite); null for other sprites.
  CSkeletonInstance* (*state)(CInstance* instance) = nullptr;
  // A new state posed like the source (instance copies).
  CSkeletonInstance* (*copy)(const CSkeletonInstance& source) = nullptr;
  void (*free)(CSkeletonInstance* state) = nullptr;
  // Frames of the animation on track 0 (the instance's image count).
  int32_t (*frameCount)(const CSkeletonInstance& state) = nullptr;
  // The box of the bounding polygons at the instance's frame, position,
  // scales and angle; false when the skeleton has none.
  bool (*boundingBox)(CInstance* instance, BBox* box) = nullptr;
  // The precise tests against the bounding polygons, posed as the box.
  bool (*collidePoint)(CInstance* instance, float px, float py) = nullptr;
  bool (*collideRectangle)(CInstance* instance, const BBox& rect) = nullptr;
  bool (*collideEllipse)(CInstance* instance, const BBox& rect) = nullptr;
  bool (*collideLine)(CInstance* instance, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
  // Against the other's skeleton when it has one, else its mask sprite.
  bool (*collideInstance)(CInstance* instance, CInstance* other) = nullptr;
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
