// What world's builtin families share among themselves: the target argument,
// the instances a target selects, the path an argument names, and the cores
// of the instance, event and game builtins that other families of the world
// call directly.
#pragma once

#include <cstdint>
#include <vector>

#include "core/builtins.h"
#include "world/instance.h"

class CPath;

// The target argument at `index`, resolved.
inline int32_t Target_Arg(RValue* args, int index, const CInstance* self, const CInstance* other) {
  return Target_Resolve(Arg_Int32(args, index), self, other);
}

// The instances a target selects (-1 self, -2 other, -3 all, an instance id,
// an object with its descendants) that are neither marked deleted nor
// deactivated, gathered first so that the caller may change the lists.
std::vector<CInstance*> Instance_ActiveTargets(CInstance* self, CInstance* other, int32_t target);

bool Instance_Exists(CInstance* self, CInstance* other, int32_t target);
// As position_meeting: an instance of the target covers (x, y).
bool Position_Meeting(CInstance* self, CInstance* other, double x, double y, int32_t target);
void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent);
void Game_End();
void Game_Restart();

// As place_meeting and collision_rectangle, the target resolved: `coords`
// holds x and y, or x1, y1, x2, y2 (read as the builtins' arguments are).
bool Motion_PlaceMeetingAt(CInstance* self, RValue* coords, int32_t target);
CInstance* Collision_RectangleAt(CInstance* self, RValue* corners, int32_t target, bool precise, bool notMe);

// User event n (Other, subtype n + 10) of self's object on self.
void Event_PerformUser(CInstance* self, CInstance* other, int32_t n);

// The path that argument `index` names; a missing one is reported ("Trying to
// assign to a non-existing path.") and gives null.
CPath* Motion_PathArgument(RValue* args, int index);
