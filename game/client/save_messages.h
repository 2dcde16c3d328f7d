// Saving the player's client-side state, and leaving the game.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script save_state;         // (): SAVE_STATE, resent up to three times; csg back to 0
extern const Script save_state_second;  // (): SAVE_STATE_SECOND
extern const Script quit_game;          // ("clean" or "timeout")
}  // namespace game
