// Instance-level collision tests: the bounding box of an instance and the
// point, rectangle, ellipse, line and instance-against-instance tests that
// every collision query ends in. Each test rejects on the integer bounding
// box first, then (rotated or precise masks) on the oriented box, and last,
// when precise checking is asked and the mask is precise, per pixel.
#pragma once

#include <cstdint>

struct CInstance;
class CSprite;

// Fixed for the run from the game's options.
struct CollisionSettings {
  bool spatialIndex = false;   // collision events and queries through the R-tree
  bool roundedBoxes = false;   // bounding boxes rounded rather than truncated
  bool pairTable = false;      // the object pair table is kept in the index mode too
};
CollisionSettings& Collision_Settings();

// The sprite whose mask an instance uses (mask_index, else sprite_index);
// null when it names no sprite.
CSprite* Instance_MaskSprite(const CInstance* instance);

// Recomputes the box from the mask sprite; with `updateIndex` the spatial
// index learns the new box.
void Instance_ComputeBoundingBox(CInstance* instance, bool updateIndex);
// Recomputes the box only when it is dirty (no index update).
void Instance_FreshBoundingBox(CInstance* instance);

bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool precise);
bool Instance_CollisionRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
// The ellipse inscribed in the rectangle.
bool Instance_CollisionEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollisionLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
// Never true for the instance itself or a marked instance.
bool Instance_CollisionInstance(CInstance* instance, CInstance* other, bool precise);

// The mask box scaled and rotated about the instance position, corners in
// order, each coordinate rounded.
struct OrientedBox {
  float x[4], y[4];
};
OrientedBox OrientedBox_Corners(const CInstance* instance, const CSprite* sprite);
// Separating-axis tests; shapes that only touch are separate.
bool OrientedBox_Overlap(const OrientedBox& a, const OrientedBox& b);
bool OrientedBox_SegmentOverlap(const OrientedBox& box, float x1, float y1, float x2, float y2);
