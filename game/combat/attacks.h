// The local player's attacks: the animation they start, the report to the
// server, and the dash's cooldown.
#pragma once

#include "core/game_api.h"

namespace game {
// (): the equipped weapon's attack: turns the hitbox, starts the (skinned)
// attack animation, sends DO_ATTACK with slot 0.
extern const Script do_attack;
// (): DO_ATTACK in its plain form for a possessed player; nothing else.
extern const Script do_possessed_attack;
// (slot 1-5): the attack of that combo slot's weapon, split into base and
// fuse id when fused; sends DO_ATTACK with the slot and the fuse id. Leaves
// `wep_base`, `wep_fuse`, `wep_fuseid` on the caller.
extern const Script do_attack_combo;
// () -> the dash's cooldown in frames for the player's `dart` level, the
// server's factor and the trihard level; never below 5.
extern const Script get_dart_cd;
}  // namespace game
