// Collisions: the tests of one instance against a point, a shape or another
// instance that every query ends in; the queries over the current room's
// instances (positions, regions, movement); and the spatial index of the
// room's instance boxes with the collision-event pass each frame.
#pragma once

#include <cstdint>
#include <vector>

// ============================================================================
// Instance tests
//
// Instance-level collision tests: the bounding box of an instance and the
// point, rectangle, ellipse, line and instance-against-instance tests that
// every collision query ends in. Each test rejects on the integer bounding
// box first, then (rotated or precise masks) on the oriented box, and last,
// when precise checking is asked and the mask is precise, per pixel.

struct CInstance;
class CSprite;

// Fixed for the run from the game's options.
struct CollisionSettings {
  bool spatialIndex = false;  // collision events and queries through the R-tree
  bool roundedBoxes = false;  // bounding boxes rounded rather than truncated
  bool pairTable = false;     // the object pair table is kept in the index mode too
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

// Whether (px, py) lies in the triangle (point_in_triangle).
bool Math_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

// ============================================================================
// Queries
//
// Position, region and movement queries over the current room's instances.
// Targets: -3 every instance, 100000 and above an instance id, otherwise an
// object index (its instances and those of its descendants). Marked and
// deactivated instances are never found. With a list every hit is appended
// and no instance is returned.

struct CInstance;

using InstanceHits = std::vector<CInstance*>;

// 1 use the spatial index, 2 scan, -1 no such object.
int32_t Collision_ChooseMethod(int32_t target);

CInstance* Collision_QueryPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notMe,
                                InstanceHits* list = nullptr);
CInstance* Collision_QueryRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe, InstanceHits* list = nullptr);
CInstance* Collision_QueryEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                                  bool notMe, InstanceHits* list = nullptr);
CInstance* Collision_QueryLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                               bool notMe, InstanceHits* list = nullptr);
CInstance* Instance_AtPosition(float x, float y, int32_t target, InstanceHits* list = nullptr);
bool Instance_AnyAtPosition(float x, float y, int32_t target);
// The index form of the point test: the one-point box at (x, y), the point
// tested precisely; the first hit or null (also without a tree).
CInstance* Instance_AtPointIndexed(int32_t x, int32_t y, int32_t target);
// The first instance meeting self placed at (x, y); self goes back.
CInstance* Instance_Place(CInstance* self, float x, float y, int32_t target, InstanceHits* list = nullptr);
CInstance* Instance_Nearest(float x, float y, int32_t target);
CInstance* Instance_Furthest(float x, float y, int32_t target);

// Destroy then Clean Up (once) for every active instance covering (x, y).
void Position_Destroy(float x, float y);
// Changes every active instance covering (x, y) into `object`; an object
// that does not exist is a non-fatal error and changes nothing.
void Position_Change(float x, float y, int32_t object, bool performEvents);

bool Motion_PlaceEmpty(CInstance* self, float x, float y);
bool Motion_PlaceFree(CInstance* self, float x, float y);
bool Motion_PlaceMeeting(CInstance* self, int32_t target, float x, float y);
void Motion_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
bool Motion_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
void Motion_Bounce(CInstance* self, bool advanced, bool all);

// ============================================================================
// The spatial index
//
// The spatial index of the current room's instance boxes, the moved and
// to-check lists that feed it, and the collision-event pass of each frame.

class RTree;
struct CInstance;

// Null until the first instance is filed (or outside the index mode).
// Maintenance below does nothing outside the index mode.
RTree* Collision_Tree();
// An empty tree and empty lists.
void Collision_ResetTree();
// A new tree holding every active instance of the room that takes part.
void Collision_RebuildTree();
// Drops the tree alone; the moved and to-check lists stay (a rebuild follows).
void Collision_DeleteTree();
// Frees the tree and empties the lists (end of the game, tests).
void Collision_FreeTree();
// A new instance of the room: filed under its box and queued for a check.
void Collision_AddInstance(CInstance* instance);
// Index entry of a moved instance: queued for the next flush and check.
void Collision_MarkInstanceMoved(CInstance* instance);
void Collision_MarkForCheck(CInstance* instance);
// Files the instance under its current box (or drops it when it no longer
// takes part).
void Collision_UpdateInstance(CInstance* instance);
void Collision_RemoveInstance(CInstance* instance);
// Brings the tree up to date; every index query runs it first.
void Collision_FlushMoved();
// Filed when its object asks for the index and it is neither marked nor
// deactivated.
bool Collision_TakesPart(const CInstance* instance);

// The collision-event pass: once per overlapping pair with a collision
// event, solid pairs put back to their previous places.
void HandleCollision();
int32_t& Collision_FrameCounter();
