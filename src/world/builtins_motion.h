// Builtins of the collision and motion queries (place tests, collision
// queries, nearest instances, contact moves and bouncing).
#pragma once

void InitMotionAndCollisionFunctions();
