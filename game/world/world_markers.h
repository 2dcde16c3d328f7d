// The world's server-driven markers: the action blocks (which action the
// server asks for where) and the doorbells of the door event.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script is_action;             // () -> 1 when the local player meets an action block
extern const Script required_action;       // () -> the `trigger` of the block nearest the local player
extern const Script update_action_blocks;  // (records "x:trigger;..."): the blocks' triggers and texts
extern const Script update_doorbell;       // (): `home` of the doorbell `doorbell_update` names
}  // namespace game
