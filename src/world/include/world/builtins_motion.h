// Builtins of the collision and motion queries (place tests, collision
// queries, nearest instances, contact moves and bouncing), the step planners
// and the motion grids.
#pragma once

#include "core/value.h"

class CPath;
struct CInstance;

void InitMotionAndCollisionFunctions();
// The mp_grid_* builtins (registered by the call above, in its order).
void InitMotionGridFunctions();

// The path that argument `index` names; a missing one is reported ("Trying to
// assign to a non-existing path.") and gives null.
CPath* Motion_PathArgument(RValue* args, int index);

// move_random's core: up to `attempts` random free places inside the room
// (the bounding box kept inside), snapped to the grid when the snap is above 0.
void Motion_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts);
// True when self's position lies on the grid (a snap of 0 or less always does).
bool Motion_PlaceSnapped(const CInstance* self, float hsnap, float vsnap);
