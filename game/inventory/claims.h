// The item claims: parcels the server holds for the player, cut from the
// claims text into the global table `claims`.
#pragma once

#include "core/game_api.h"

namespace game {
// (): rebuilds `claims` from obj_client's `_current_claims`; announces them.
extern const Script init_claim;
// (): empties `claims`.
extern const Script reset_claim;
}  // namespace game
