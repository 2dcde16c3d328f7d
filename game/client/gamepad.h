// The gamepad the game reads.
#pragma once
#include "core/game_api.h"
namespace game {
// (): global `gamepad` = the first connected gamepad's slot; unchanged when
// none is connected.
extern const Script check_gamepad;
}  // namespace game
