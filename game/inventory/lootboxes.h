// Lootbox contents from the server's lootbox text, and opening a lootbox.
#pragma once

#include "core/game_api.h"

namespace game {
// (text): replaces the global `lootbox` table with the records of the text.
extern const Script save_lootboxes;
// (lootbox key, "totalitems" | "totalweight" | column) -> the answer, or 0.
extern const Script get_lootbox_info;
// (key): OPEN_LOOTBOX.
extern const Script open_lootbox;
}  // namespace game
