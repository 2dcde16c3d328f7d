// The client object's networking event dispatches each server message by
// its id through one table (message_table.cpp): the message's name, its
// layout (systems/message_layout.h), the numbers its texts carry
// (client/message_numbers.h), whether it waits for the player to be in the
// world (`connected`), and its handler. The handlers live beside it,
// one file per area of the game.
#pragma once

#include <span>

#include "client/message_numbers.h"
#include "core/game_api.h"
#include "systems/messages.h"
#include "systems/vars.h"

namespace game {

// A handler runs inside the networking event with the client instance as
// self. It reads its fields from `in` in order, right after the id byte (the
// frame has checked that the message holds them all), into the client
// variables its message names, and applies them. It never rewinds or deletes
// the message's buffer.
using MessageHandler = void (*)(CInstance*& self, CInstance*& other, Me me, Incoming& in);
#define SERVER_MESSAGE(handler)                                                                                       \
  void handler([[maybe_unused]] CInstance*& self, [[maybe_unused]] CInstance*& other, [[maybe_unused]] ::game::Me me, \
               [[maybe_unused]] ::game::Incoming& in)
GAME_UNITS_ON(SERVER_MESSAGE, obj_client);

struct ServerMessage {
  const char* name = "";             // "" for an id the client does not know
  const char* what = "";             // "message <id> <name>", as errors in its handler name it
  const char* layout = nullptr;      // the fields after the id
  LayoutSteps steps;                 // the layout's, read once
  bool gated = false;                // handled only while `connected` (cut to a whole number) is at least 1
  MessageHandler handler = nullptr;  // nullptr: not handled, the client deletes the buffer
  // The numbers its texts carry, and those its rows carry (a table's
  // columns), which must fit the world before it runs.
  std::span<const NumberInText> numbers;
  RowNumbers rows = {};
};

// The table's entry of a message id (0 to 255).
const ServerMessage& server_message(int id);

// "Currently N players online." (N above 1), else "... player online.".
Value players_online_line(const Value& players);

// The connection: loading steps, end of the initial data, pings, saves.
SERVER_MESSAGE(on_echo_request);
SERVER_MESSAGE(on_session_data_done);
SERVER_MESSAGE(on_pong);
SERVER_MESSAGE(on_auto_pong);
SERVER_MESSAGE(on_save_second_ack);
SERVER_MESSAGE(on_resend_save);

// Log-in data and reference tables.
SERVER_MESSAGE(on_just_connected_info);
SERVER_MESSAGE(on_item_definition);
SERVER_MESSAGE(on_players_online_info);
SERVER_MESSAGE(on_item_list_end);
SERVER_MESSAGE(on_monster_definition);
SERVER_MESSAGE(on_monster_list_end);
SERVER_MESSAGE(on_shops_data);
SERVER_MESSAGE(on_abilities_data);
SERVER_MESSAGE(on_online_count);
SERVER_MESSAGE(on_hotbar_data);
SERVER_MESSAGE(on_claims_init);
SERVER_MESSAGE(on_actions_data);
SERVER_MESSAGE(on_lootboxes_data);
SERVER_MESSAGE(on_emotes_data);
SERVER_MESSAGE(on_defoption_set);
SERVER_MESSAGE(on_item_database);

// Other players: arrivals and departures, warps, rooms, possessions, the
// PvP flag (remote_player_messages.cpp); movement
// (remote_movement_messages.cpp); looks and attacks
// (remote_looks_messages.cpp).
SERVER_MESSAGE(on_player_spawn);
SERVER_MESSAGE(on_player_logged_in);
SERVER_MESSAGE(on_player_logged_out);
SERVER_MESSAGE(on_player_kicked);
SERVER_MESSAGE(on_warp_player);
SERVER_MESSAGE(on_room_change);
SERVER_MESSAGE(on_possessed);
SERVER_MESSAGE(on_possession_end);
SERVER_MESSAGE(on_pvp_flag);
SERVER_MESSAGE(on_player_key);
SERVER_MESSAGE(on_player_air);
SERVER_MESSAGE(on_player_moved);
SERVER_MESSAGE(on_remote_position);
SERVER_MESSAGE(on_player_status_fx);
SERVER_MESSAGE(on_cosmetic_state);
SERVER_MESSAGE(on_hat_state);
SERVER_MESSAGE(on_title_set);
SERVER_MESSAGE(on_circle_set);
SERVER_MESSAGE(on_morph);
SERVER_MESSAGE(on_emote);
SERVER_MESSAGE(on_player_attack);

// The local player's numbers (player_stats_messages.cpp), its special
// levels and secrets (player_levels_messages.cpp) and potions
// (potion_messages.cpp).
SERVER_MESSAGE(on_player_vitals);
SERVER_MESSAGE(on_effective_stats);
SERVER_MESSAGE(on_xp_update);
SERVER_MESSAGE(on_level_up);
SERVER_MESSAGE(on_stats_update);
SERVER_MESSAGE(on_level_reset);
SERVER_MESSAGE(on_stats_reset);
SERVER_MESSAGE(on_level_set);
SERVER_MESSAGE(on_energy_gain);
SERVER_MESSAGE(on_combo_result);
SERVER_MESSAGE(on_replay_level);
SERVER_MESSAGE(on_trihard_result);
SERVER_MESSAGE(on_secret_found);
SERVER_MESSAGE(on_potion_used);
SERVER_MESSAGE(on_potion_settings);

// Abilities and the server's tunables of abilities and the dash
// (ability_messages.cpp).
SERVER_MESSAGE(on_ability_used);
SERVER_MESSAGE(on_ability_cooldowns_reset);
SERVER_MESSAGE(on_u16_119);
SERVER_MESSAGE(on_dart_settings);

// Items, drops and currency (item_messages.cpp), claims
// (claim_messages.cpp), collections and hybrid abilities
// (collection_messages.cpp).
SERVER_MESSAGE(on_item_drop);
SERVER_MESSAGE(on_drop_at);
SERVER_MESSAGE(on_credits_at);
SERVER_MESSAGE(on_item_sold);
SERVER_MESSAGE(on_item_removed);
SERVER_MESSAGE(on_currency_removed);
SERVER_MESSAGE(on_inventory_row_added);
SERVER_MESSAGE(on_droprate_boost);
SERVER_MESSAGE(on_prizewheel_broadcast);
SERVER_MESSAGE(on_prizewheel_result);
SERVER_MESSAGE(on_item_claim_list);
SERVER_MESSAGE(on_claims_update);
SERVER_MESSAGE(on_current_claims);
SERVER_MESSAGE(on_collection_item);
SERVER_MESSAGE(on_hybrid_boost_result);
SERVER_MESSAGE(on_hybrid_maxed);

// Monsters: arrivals, moves and actions, hits and removal
// (monster_messages.cpp).
SERVER_MESSAGE(on_monster_spawn);
SERVER_MESSAGE(on_monster_existing);
SERVER_MESSAGE(on_monster_move);
SERVER_MESSAGE(on_monster_sync);
SERVER_MESSAGE(on_monster_action);
SERVER_MESSAGE(on_monster_hit);
SERVER_MESSAGE(on_monster_removed);

// Hits on players (player_hit_messages.cpp); deaths, respawns and saved
// spawn points (death_messages.cpp); effects that last and damage numbers
// (effect_messages.cpp).
SERVER_MESSAGE(on_player_hurt);
SERVER_MESSAGE(on_pvp_hit);
SERVER_MESSAGE(on_player_hit_by_monster);
SERVER_MESSAGE(on_player_knocked);
SERVER_MESSAGE(on_pvp_hit_skin);
SERVER_MESSAGE(on_player_respawn);
SERVER_MESSAGE(on_spawn_saved);
SERVER_MESSAGE(on_player_died);
SERVER_MESSAGE(on_dot_effect);
SERVER_MESSAGE(on_damage_text);

// Decoys, fools and the boss battle (creature_messages.cpp).
SERVER_MESSAGE(on_decoy_spawn);
SERVER_MESSAGE(on_decoy_move);
SERVER_MESSAGE(on_decoy_hp);
SERVER_MESSAGE(on_decoy_removed);
SERVER_MESSAGE(on_decoy_at);
SERVER_MESSAGE(on_fool_spawn);
SERVER_MESSAGE(on_boss_pos);
SERVER_MESSAGE(on_boss_phase);

// Chat, notices, the world's characters and unofficial hosts.
SERVER_MESSAGE(on_chat_message);
SERVER_MESSAGE(on_global_message);
SERVER_MESSAGE(on_notice);
SERVER_MESSAGE(on_guard_text);
SERVER_MESSAGE(on_chat_notice);
SERVER_MESSAGE(on_boss_message);
SERVER_MESSAGE(on_boss_text);
SERVER_MESSAGE(on_news);
SERVER_MESSAGE(on_npc_text_173);
SERVER_MESSAGE(on_npc_status);
SERVER_MESSAGE(on_npc_text_175);
SERVER_MESSAGE(on_doorbell_response);
SERVER_MESSAGE(on_content);
SERVER_MESSAGE(on_remix);
SERVER_MESSAGE(on_unofficial_host);

// The server's events: rates, game modes, seasons, monster removals.
SERVER_MESSAGE(on_server_event);

// Circles.
SERVER_MESSAGE(on_circle_shop_list);
SERVER_MESSAGE(on_circle_buff);
SERVER_MESSAGE(on_circle_buff_times);
SERVER_MESSAGE(on_wait_clear);
SERVER_MESSAGE(on_circle_comp_data);
SERVER_MESSAGE(on_spawn_party_fund);
SERVER_MESSAGE(on_circle_roster);
SERVER_MESSAGE(on_circle_error);
SERVER_MESSAGE(on_circle_funds);
SERVER_MESSAGE(on_circle_invite);
SERVER_MESSAGE(on_circle_unlock_msg);
SERVER_MESSAGE(on_circle_unlocks);

// Fireworks and balloons players use.
SERVER_MESSAGE(on_firework);
SERVER_MESSAGE(on_balloon_used);
SERVER_MESSAGE(on_balloon_released_f);
SERVER_MESSAGE(on_balloon_released_p);

// Merchants, platforms and deployables the server places.
SERVER_MESSAGE(on_balloon_merchant);
SERVER_MESSAGE(on_merchant_gone);
SERVER_MESSAGE(on_merchant_spawn);
SERVER_MESSAGE(on_merchant_at);
SERVER_MESSAGE(on_merchant_to);
SERVER_MESSAGE(on_platform_placed);
SERVER_MESSAGE(on_deployable_placed);
SERVER_MESSAGE(on_deployable_removed);

}  // namespace game
