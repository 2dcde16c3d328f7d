// Picked-up drops: into the purse, onto the potion dial or into the
// inventory tab of the item's class, and reported to the server.
#pragma once

#include "core/game_api.h"

namespace game {
// (key, amount, source, unique): takes the drop; works in the caller's
// `iamt`, `ifr`, `iuni`, `iclass`, `iary`, `i`, `hislot` and `ps`.
extern const Script pick_up_item;
// (key, source, unique, amount): PICKUP_TO_SERVER.
extern const Script pickup_to_server;
}  // namespace game
