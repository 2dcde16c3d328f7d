// Circles, the players' guilds, as the client shows them.
#pragma once

#include "core/game_api.h"

namespace game {

// (name) -> the name made of letters only: each space-separated word keeps
// its letters, the words joined by one space and trimmed.
extern const Script circlename_format;

}  // namespace game
