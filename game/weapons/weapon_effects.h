// What the players' weapon effects ask of their weapon: where on it effects
// may spark in a frame of its attack, and whether it streams the petal skins'
// trail.
#pragma once

#include "core/game_api.h"

namespace game {

// (weapon sprite name, frame, facing) -> one row (x, height above the
// feet) per attack point of that frame, x signed by the facing; for a frame
// outside the weapon's animation the one-element array [0]; for a name
// without points the text "na".
extern const Script we_point;
// (weapon sprite name) -> 0 for the weapons whose attack streams no trail
// (fists, kicks, bows, cannons, clubs ...), 1 for any other value.
extern const Script iticipf_stream_needed;

}  // namespace game
