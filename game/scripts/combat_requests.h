// The local player's combat reports to the server.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script send_death;    // (): SEND_DEATH, the local player died
extern const Script send_pvpheal;  // (): SEND_PVPHEAL, a heal at the PvP heal point
}  // namespace game
