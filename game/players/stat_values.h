// Numbers the movement, combat and level code works with, from the server's
// settings, the item table and the player's stats. None changes anything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game_api.h"

namespace game {
// The movement settings the login gives, in the order "/settings" shows them.
enum class MovementSetting : uint8_t { agi_base, agi, jump, leap, gravity };
inline constexpr size_t kMovementSettingCount = 5;
// A movement setting as game_setting(its name) gives it, read straight
// (every falling thing asks for the gravity each step).
Value movement_setting(MovementSetting which);
// (name) -> the movement setting the login gave: "agi_base", "agi", "jump",
// "leap" or "gravity"; 0 for any other name.
extern const Script game_setting;
// (weapon, who) -> the weapon's "attackspeed" scaled by the server's
// attack-speed rate (`who` is not used).
extern const Script get_attackspeed;
// (weapon, attack number) -> the attack's cooldown in frames, at least 1:
// the item's "atk<n>cooldown" seconds changed by the worn hat's percentage
// (or, hatless during a server event, the event hat's), the server's
// cooldown rate and the player's cooldown reduction.
extern const Script get_cooldown_time;
// (level, what) -> "xp": the experience that fills the level; "hp", "nrg":
// the base maxima of the level; 0 for anything else.
extern const Script get_level_info;
}  // namespace game
