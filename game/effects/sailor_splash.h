// The splash of a player who wears a hat fused from the sailor's hat (its
// key holds "_sail_"), while the client's `sailor_fuse_effect` is on: 15 to
// 25 drops at once, and the player's `sailor_effect` raised until the first
// drop goes. The callers splash only while that flag is down.
#pragma once

#include "core/game_api.h"
#include "players/wearer.h"

namespace game {
extern const Script do_sailor_splash;        // (x, y): the local player's, at that point
extern const Script do_sailor_splash_dummy;  // (remote player id): another player's, where it stands

// The splash of the running player (`me`, of that kind), unless its last
// splash is still on.
void SplashUnlessSplashing(Me me, Wearer wearer);
}  // namespace game
