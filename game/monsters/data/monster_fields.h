// The monster table's columns: one row per monster kind, 18 texts each, in
// the order the server sends them. Column 1, the kind's base sprite name, is
// the key of every lookup.
#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kMonsterFields[] = {
    "name",   "sprite", "speed",   "xp",          "damage", "atkspeed", "drops", "gold", "knockx",
    "knocky", "hp",     "defence", "knockresist", "flees",  "sight",    "jump",  "type", "jumpwait",
};

inline constexpr int kMonsterKeyColumn = 1;

}  // namespace game
