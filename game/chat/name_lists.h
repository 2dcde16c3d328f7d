// Friends, blocked players, and finding players by name.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script init_friendlist;              // (): `friendlist` from `friendlist_data`
extern const Script init_blocklist;               // (): `blocklist` from `blocklist_data`
extern const Script is_friend;                    // (name) -> 1 or 0, ignoring case
extern const Script is_blocked;                   // (name) -> 1 or 0, ignoring case
extern const Script get_instance_from_character;  // (name) -> the remote player's id, or "--"
extern const Script is_last;                      // (sprite) -> 1 when at most one equipment slot holds it
extern const Script update_playerlist;            // (): obj_client.mod_move from obj_client.clients
}  // namespace game
