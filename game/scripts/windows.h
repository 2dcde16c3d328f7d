// The game's windows as a whole.
#pragma once

#include "core/game_api.h"

namespace game {
// (): hides every game window and clears the flags that tie the player to
// one (shopping, typing, fusing).
extern const Script close_gui;
}  // namespace game
