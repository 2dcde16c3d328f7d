// The hat whose weapon-cooldown change a player without a hat gets while a
// server event runs: the item of the table whose "cooldown" is -100, so that
// weapon cooldowns fall to their one-frame least.
#pragma once

namespace game {
inline constexpr char kEventHat[] = "spr_strawhat";
}  // namespace game
