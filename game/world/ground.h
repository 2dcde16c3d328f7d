// The ground and platform tests every mover runs in its end step: does the
// instance stand on solid ground (obj_step_on) or on top of a one-way
// platform (obj_jump_through)? A platform counts only when the instance comes
// from above and does not already overlap it, so a mover that is partly
// through one falls on through it.
#pragma once

#include "core/game_api.h"

namespace game {
// () -> 1 on solid ground just below, or on a platform while not moving up
// (`vspd` not below 0); else 0. Writes `through_own` through check_through.
extern const Script check_ground;
// (x, y) -> 1 when moving to (x, y) puts the instance on top of a platform
// that counts for it: its own personal platform (`owner` = its `character`)
// or one of the map's (`owner` "0"). Leaves the platform found under the
// bounding box, or noone, in the caller's `through_own`.
extern const Script check_through;
// (x, y) -> as check_through, but every platform counts except personal
// ones (`type` "temp"), whoever owns them. Writes nothing.
extern const Script check_through_formobs;
}  // namespace game
