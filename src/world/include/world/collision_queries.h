// Position, region and movement queries over the current room's instances.
// Targets: -3 every instance, 100000 and above an instance id, otherwise an
// object index (its instances and those of its descendants). Marked and
// deactivated instances are never found. With a list every hit is appended
// and no instance is returned.
#pragma once

#include <cstdint>
#include <vector>

struct CInstance;

using InstanceHits = std::vector<CInstance*>;

// 1 use the spatial index, 2 scan, -1 no such object.
int32_t Collision_ChooseMethod(int32_t target);

CInstance* Collision_QueryPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notMe,
                                InstanceHits* list = nullptr);
CInstance* Collision_QueryRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe, InstanceHits* list = nullptr);
CInstance* Collision_QueryEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                  bool precise, bool notMe, InstanceHits* list = nullptr);
CInstance* Collision_QueryLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe, InstanceHits* list = nullptr);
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
