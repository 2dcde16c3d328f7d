// The world's events and extras: the prize wheel, the fool, the unofficial
// host's countdown, the Booshy count and the end of the door event.
#pragma once

#include "core/game_api.h"

namespace game {
// (token sprite name): SPIN_PRIZEWHEEL, and a line in the chat.
extern const Script spin_prizewheel;
// (text, x, y): SPAWN_FOOL.
extern const Script spawn_fool;
// (command text): UNOFFICIAL_HOST_SEND.
extern const Script unofficial_host_send;
// (mechanic, start number, stage word): starts the fight countdown on the
// local player for the mechanic "countdown1".
extern const Script unofficial_host_mech;
// () -> the size of the first Booshy stack in the inventory's second tab.
extern const Script booshy_count;
// (): removes every doorbell.
extern const Script end_halloween;
}  // namespace game
