// The tunables the server sets at login: jump, leap, gravity and agility.
#pragma once

#include "core/game_api.h"

namespace game {
// (name) -> the tunable of that name ("agi_base", "agi", "jump", "leap",
// "gravity"); the real 0 for any other name or a name that is no text.
extern const Script game_setting;
}  // namespace game
