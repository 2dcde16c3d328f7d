// Step planners: moving an instance a step towards a goal, straight or by a
// potential field that steers round obstacles, and recording such walks into
// a path. Targets are those of the collision queries: -3 with `all` selects
// every instance (else solid ones only); any other target is an object index
// or an instance id whose instances block.
#pragma once

#include <cstdint>

struct CInstance;
class CPath;

// The potential planner's settings, shared by every instance.
struct PotentialSettings {
  float maxRotation = 30;   // largest turn from the current direction per step
  float rotationStep = 10;  // the search widens by this on each side
  float aheadSteps = 3;     // step lengths ahead that must be free too
  uint8_t rotateOnSpot = 1; // with no way forward, turn by maxRotation
};
PotentialSettings& Motion_PotentialSettings();
// The three numbers are raised to at least 1; the flag is kept as given.
void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);

// True when self placed at (x, y) is free of the target's instances.
bool Motion_PlaceTest(CInstance* self, float x, float y, int32_t target, bool all);
// Degrees, counter-clockwise, with y pointing down: 0 right, 90 up.
float Motion_PointDirection(float x1, float y1, float x2, float y2);

// One step of `step` pixels towards (x, y). True when the goal lay within
// the step, whether or not that last step was free.
bool Motion_LinearStep(CInstance* self, float x, float y, float step, int32_t target, bool all);
bool Motion_PotentialStep(CInstance* self, float x, float y, float step, int32_t target, bool all);
// Turns to `direction` and steps when the turn stays within the maximum
// rotation and both the step point and the look-ahead point are free.
bool Motion_TryDirection(float direction, CInstance* self, float step, int32_t target, bool all);

// Records the planner's walk into `path` (cleared, straight and open; points
// with speed 100) and answers whether the goal was reached. Self's position
// and direction are restored on every exit. A null path gives false.
bool Motion_LinearPath(CInstance* self, CPath* path, float x, float y, float step, int32_t target, bool all);
// Gives up when the path grows longer than the straight distance times
// `factor` (at least 1), or stops growing for more than 100 steps.
bool Motion_PotentialPath(CInstance* self, CPath* path, float x, float y, float step, float factor,
                          int32_t target, bool all);

// Entry for compiled code: Motion_PlaceFree.
bool Place_Free(CInstance* self, float x, float y);
