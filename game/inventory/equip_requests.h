// The player's equipment and fusion decisions, sent to the server.
#pragma once

#include "core/game_api.h"

namespace game {
// (key, on): PLAYER_EQUIP; for a hat, records the fused hat's style.
extern const Script player_equip;
// (code): FOSE; marks the client's `ags_init`.
extern const Script fose;
// (first hat, second hat): FUSE_HATS, the second hat first.
extern const Script fuse_hats;
// (weapons, joined by ":"): FUSE_WEAPONS.
extern const Script fuse_weapons;
// (): nothing; the equipment slot calls it once.
extern const Script send_new_equipped;
}  // namespace game
