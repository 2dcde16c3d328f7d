// The histories the players' trail skins draw from.
#pragma once

#include <cstdint>

#include "core/game_api.h"

namespace game {

// The heights each player keeps for its echo and lag trails.
inline constexpr int32_t kEchoTrailLength = 20;

extern const Script process_echo_y;  // (y): the caller's newest height, first of its last twenty

}  // namespace game
