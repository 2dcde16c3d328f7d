// The circle shop's catalogue and its running circle buffs. An entry key is
// a type word, ">" and a value word: a buff ("str>10", "fun>super") or an
// item's sprite name (the unlockables).
#pragma once

#include "core/game_api.h"

namespace game {
// (text): rebuilds the client's six shop lists from "list:key:price;" records
// (list "1" server buffs, "2" circle buffs, "3" unlockables).
extern const Script init_circle_shop;
// (key) -> the entry's shown name, never empty: "Medium Strength Boost".
extern const Script circle_shop_item_info;
// (key) -> 0 while a circle buff of the key's type word runs, else 1.
extern const Script circle_buff_allowed;
// (key) -> the steps left of the circle buff with exactly this key, or 0.
extern const Script get_circle_buff_timer;
}  // namespace game
