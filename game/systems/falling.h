// The falling movement with floor landing: the End Step motion of world
// objects that are tossed into the air and come to rest on the terrain. The
// instance moves in one-pixel steps along its own `hspd` and `vspd`, stops
// at solid terrain in every direction and at one-way platforms when falling
// (landing dead still), takes friction and, while `inair`, gravity, and
// leaves `inair` set for the next frame by what lies one pixel below.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

struct FallingRules {
  Value solid;     // the object that stops moves in every direction
  Value platform;  // the object that stops falling only
  // The friction taken from the size of `hspd` each frame, and the gravity
  // added while airborne (fetched only in the frames in which it applies).
  Value (*friction)(Me me);
  Value (*gravity)(Me me);
  // The instance variable that counts the loops' passes, or none.
  const Var* counter = nullptr;
};

// Falling faster than this takes no more gravity.
inline constexpr double kFastestFall = 14;

void FallWithFloorLanding(Me me, const FallingRules& rules);

}  // namespace game
