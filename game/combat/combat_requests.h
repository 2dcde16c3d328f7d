// The combat's requests to the server: each sends one message and waits for
// no answer (what the server decides arrives later as its own messages).
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script send_death;    // (): SEND_DEATH, the local player died
extern const Script send_pvpheal;  // (): SEND_PVPHEAL, a heal at the PvP heal point
// (monster): HIT_MONSTER with the monster's text. Leaves `hmon` and `buff`.
extern const Script hit_monster;
extern const Script healnpc_full;  // (): HEALNPC_FULL
// (kind, x, y): SPAWN_MONSTER, a staff spawn. Leaves `sm`, `sx`, `sy`, `buff`.
extern const Script spawn_monster;
// (kind, x, y): SPAWN_DECOY, a staff spawn of an attractive mob.
extern const Script spawn_decoy;
// (item sprite name): USE_POSSESSION with the monster's name and whether the
// item was the rare one (its name ended in "_rare").
extern const Script use_possession;
extern const Script trihard_plus;      // (): TRIHARD_PLUS
extern const Script attacked_monster;  // (): nothing
}  // namespace game
