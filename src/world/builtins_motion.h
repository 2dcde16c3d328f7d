// Builtins of the collision and motion queries (place tests, collision
// queries, nearest instances, contact moves and bouncing), the step planners
// and the motion grids.
#pragma once

#include "core/value.h"

class CPath;

void InitMotionAndCollisionFunctions();
// The mp_grid_* builtins (registered by the call above, in its order).
void InitMotionGridFunctions();

// The path that argument `index` names; a missing one is reported ("Trying to
// assign to a non-existing path.") and gives null.
CPath* Motion_PathArgument(RValue* args, int index);
