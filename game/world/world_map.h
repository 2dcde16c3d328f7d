// The map builders: the world room's terrain, action blocks and doorbells,
// the second map room's terrain, and the world's ground strip artwork.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script init_map;                  // (): the world room's 705 blocks
extern const Script init_action_blocks;        // (): the four action blocks, into obj_client's `action_blocks`
extern const Script init_doorbells;            // (): the fourteen doorbells, into `event_doorbells`
extern const Script init_map_squared_default;  // (): rm_squared_1's 26 blocks
extern const Script init_twokay;               // (): the 38 pictures of the ground strip
}  // namespace game
