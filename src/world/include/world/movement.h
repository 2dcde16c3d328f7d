// Movement: where instances meet and how they move. Whatever moves or places
// instances, or asks where they are, includes this header; the world's own
// sources include the part they use.
//   movement/collision.h  the tests of one instance against a point, a shape
//                         or another instance; the queries over the current
//                         room's instances; the spatial index of their boxes
//                         and the frame's collision-event pass.
//   movement/motion.h     paths and their table; the step planners that move
//                         an instance towards a goal, straight or round
//                         obstacles; the motion builtins' shared cores.
#pragma once

#include "world/movement/collision.h"
#include "world/movement/motion.h"
