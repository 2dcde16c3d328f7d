// The dispatch table of the server's messages, indexed by id: every id of
// GAME_SERVER_MESSAGES has its name, the ones below their gate, and each
// handled id its layout, its handler and the numbers its texts carry
// (message_table_numbers.h). An id without a handler is dropped (the
// client deletes its buffer). The build proves the table sound
// (message_table_checks.h).
#include <array>
#include <span>

#include "client/layout_texts.h"
#include "client/message_table_checks.h"
#include "client/message_table_numbers.h"
#include "client/server_messages.h"
#include "items/item_table.h"
#include "monsters/monster_table.h"

namespace game {
namespace {

using namespace from_server;
using namespace dispatch_table;

// Messages about the world, which wait until the player is in it.
constexpr int kGated[] = {PLAYER_KEY,         MONSTER_SPAWN,    MONSTER_ACTION, PLAYER_AIR,
                          CHAT_MESSAGE,       PLAYER_ATTACK,    MONSTER_HIT,    MONSTER_REMOVED,
                          PLAYER_HURT,        MONSTER_SYNC,     PVP_HIT,        PLAYER_DIED,
                          PLAYER_LOGGED_OUT,  FIREWORK,         BALLOON_USED,   PLAYER_HIT_BY_MONSTER,
                          HAT_STATE,          BALLOON_MERCHANT, MERCHANT_GONE,  BALLOON_RELEASED_F,
                          BALLOON_RELEASED_P, MONSTER_MOVE};

constexpr HandledMessage kHandled[] = {
    // The connection.
    {PONG, "", on_pong},
    {AUTO_PONG, "", on_auto_pong},
    {SAVE_SECOND_ACK, "", on_save_second_ack},
    {ECHO_REQUEST_190, "", on_echo_request},
    {ECHO_REQUEST_191, "", on_echo_request},
    {ECHO_REQUEST_192, "", on_echo_request},
    {ECHO_REQUEST_193, "", on_echo_request},
    {ECHO_REQUEST_194, "", on_echo_request},
    {ECHO_REQUEST_195, "", on_echo_request},
    {ECHO_REQUEST_196, "", on_echo_request},
    {ECHO_REQUEST_197, "", on_echo_request},
    {SESSION_DATA_DONE, "", on_session_data_done},
    {RESEND_SAVE, "", on_resend_save},
    // Log-in data and reference tables.
    {JUST_CONNECTED_INFO, "s u16 u16 u32 u8", on_just_connected_info},
    {ITEM_DEFINITION, "u16[35*s]", on_item_definition},
    {PLAYERS_ONLINE_INFO, "6*s u16", on_players_online_info, kMovementSettingTexts},
    {ITEM_LIST_END, "", on_item_list_end},
    {MONSTER_DEFINITION, "u16[18*s]", on_monster_definition, kMonsterRows},
    {MONSTER_LIST_END, "", on_monster_list_end},
    {SHOPS_DATA, "s", on_shops_data},
    {ABILITIES_DATA, "s", on_abilities_data},
    {ONLINE_COUNT, "u16", on_online_count},
    {HOTBAR_DATA, "s", on_hotbar_data},
    {CLAIMS_INIT, "s", on_claims_init},
    {ACTIONS_DATA, "s", on_actions_data},
    {LOOTBOXES_DATA, "s", on_lootboxes_data},
    {EMOTES_DATA, "s", on_emotes_data},
    {DEFOPTION_SET, "u8", on_defoption_set},
    {ITEM_DATABASE, "s", on_item_database},
    // Other players: arrivals and departures, warps, rooms, possessions.
    {PLAYER_SPAWN, "s u32 u16 s16 s16 s u8 u8 s s s s u8 8*s 5*s s s s s u8 u8 s u16 u32", on_player_spawn,
     kPlayerSpawnNumbers},
    {PLAYER_LOGGED_IN, "s u32 u16 s16 s16 u8 s s s s s u8 8*s u8 s u32", on_player_logged_in, kPlayerLoggedInNumbers},
    {PLAYER_LOGGED_OUT, "s", on_player_logged_out},
    {PLAYER_KICKED, "s", on_player_kicked},
    {WARP_PLAYER, "s s", on_warp_player, kWarpPlaceNumbers},
    {ROOM_CHANGE, "s u32 u32", on_room_change},
    {POSSESSED, "s s u8", on_possessed},
    {POSSESSION_END, "s", on_possession_end},
    {PVP_FLAG, "s", on_pvp_flag},
    // Other players' movement. The status effect's three numbers follow
    // only for a remote player; its handler reads them then.
    {PLAYER_KEY, "s u8 u8 u32 u16 4*s", on_player_key, kPlayerKeyNumbers},
    {PLAYER_AIR, "s u32 u16 s", on_player_air},
    {PLAYER_MOVED, "s u32 u16", on_player_moved},
    {REMOTE_POSITION, "s u32 u32 3*s", on_remote_position, kRemotePositionNumbers},
    {PLAYER_STATUS_FX, "s", on_player_status_fx},
    // Other players' looks and attacks.
    {SIT_STATE, "s u8 s", on_cosmetic_state},
    {MOUNT_STATE, "s u8 s", on_cosmetic_state},
    {WEAPONSKIN_STATE, "s u8 s", on_cosmetic_state},
    {HATSKIN_STATE, "s u8 s", on_cosmetic_state},
    {TRAILSKIN_STATE, "s u8 s", on_cosmetic_state},
    {AIRSKIN_STATE, "s u8 s", on_cosmetic_state},
    {HITSKIN_STATE, "s u8 s", on_cosmetic_state},
    {BALLOONSKIN_STATE, "s u8 s", on_cosmetic_state},
    {PLATFORMSKIN_STATE, "s u8 s", on_cosmetic_state},
    {WEAPONEFFECT_STATE, "s u8 s", on_cosmetic_state},
    {HAT_STATE, "s u8 s", on_hat_state},
    {TITLE_SET, "s s", on_title_set},
    {CIRCLE_SET, "s s", on_circle_set},
    {MORPH, "s u8", on_morph},
    {EMOTE, "s s", on_emote},
    {PLAYER_ATTACK, "s s u32 u16 s s", on_player_attack, kPlayerAttackNumbers},
    // The local player's numbers.
    {PLAYER_VITALS, "4*u16", on_player_vitals},
    {EFFECTIVE_STATS, "6*u8 s u16 u16 4*s u16 u8 s", on_effective_stats, kEffectiveStatNumbers},
    {XP_UPDATE, "u32", on_xp_update},
    {LEVEL_UP, "u8 u16 u16 u32 u8", on_level_up},
    {STATS_UPDATE, "5*u8 u16 u16 u8", on_stats_update},
    {LEVEL_RESET, "u16 u16 u32 u8", on_level_reset},
    {STATS_RESET, "u8 u8", on_stats_reset},
    {LEVEL_SET, "u8 u8", on_level_set},
    {ENERGY_GAIN, "u8", on_energy_gain},
    {COMBO_RESULT, "s u8 s", on_combo_result},
    {REPLAY_LEVEL, "s u32", on_replay_level},
    {TRIHARD_RESULT, "s u16", on_trihard_result},
    {SECRET_FOUND, "u8 u8", on_secret_found},
    {POTION_USED, "s u8 s", on_potion_used},
    {POTION_SETTINGS, "s", on_potion_settings, kPotionNumbers},
    // Abilities and the server's tunables of abilities and the dash.
    {ABILITY_USED, "u8 4*s", on_ability_used},
    {ABILITY_COOLDOWNS_RESET, "", on_ability_cooldowns_reset},
    {U16_119, "u16", on_u16_119},
    {DART_SETTINGS, "3*s", on_dart_settings, kDashNumbers},
    // Items, drops, claims and currency.
    {ITEM_DROP, "s u32 u16 u32 s s", on_item_drop},
    {DROP_AT, "s u32 u16", on_drop_at},
    {CREDITS_AT, "3*u32", on_credits_at},
    {ITEM_SOLD, "s u8", on_item_sold},
    {ITEM_REMOVED, "s", on_item_removed},
    {CURRENCY_REMOVED, "s u32", on_currency_removed},
    {INVENTORY_ROW_ADDED, "u8", on_inventory_row_added},
    {DROPRATE_BOOST, "s u8", on_droprate_boost},
    {PRIZEWHEEL_BROADCAST, "3*s", on_prizewheel_broadcast},
    {PRIZEWHEEL_RESULT, "s s", on_prizewheel_result},
    {ITEM_CLAIM_LIST, "s", on_item_claim_list},
    {CLAIMS_UPDATE, "s", on_claims_update},
    {CURRENT_CLAIMS, "s", on_current_claims},
    // Collections and hybrid abilities.
    {COLLECTION_ITEM, "3*s u8 u8", on_collection_item},
    {HYBRID_BOOST_RESULT, "u8 s", on_hybrid_boost_result},
    {HYBRID_MAXED, "s s", on_hybrid_maxed},
    // Monsters.
    {MONSTER_SPAWN, "s s u32 u16 u8 u8 s", on_monster_spawn},
    {MONSTER_EXISTING, "s s u32 u32 u16 4*u8 s", on_monster_existing},
    {MONSTER_MOVE, "s u32 u16 s", on_monster_move},
    {MONSTER_SYNC, "s u32 u16", on_monster_sync},
    {MONSTER_ACTION, "s u32 u16 s s", on_monster_action, kMonsterActionNumbers},
    {MONSTER_HIT, "s u32 s s", on_monster_hit},
    {MONSTER_REMOVED, "s", on_monster_removed},
    // Hits, deaths and effects on players.
    {PLAYER_HURT, "u16 s", on_player_hurt, kKnockFirst},
    {PVP_HIT, "s u16 s u8 s s u8 s", on_pvp_hit, kKnockSecond},
    {PLAYER_HIT_BY_MONSTER, "3*s", on_player_hit_by_monster, kKnockThird},
    {PLAYER_KNOCKED, "s u32 u16 s s", on_player_knocked, kKnockThird},
    {PVP_HIT_SKIN, "s u32 s", on_pvp_hit_skin},
    {PLAYER_RESPAWN, "s u16 u16", on_player_respawn, kRespawnPlaceNumbers},
    {SPAWN_SAVED, "u8", on_spawn_saved},
    {PLAYER_DIED, "s s u16 u16 s s u16", on_player_died, kDeathPlaceNumbers},
    {DOT_EFFECT, "s s u8 s u8", on_dot_effect, kEffectNumbers},
    {DAMAGE_TEXT, "s u8 u8", on_damage_text},
    // Decoys, fools and the boss battle.
    {DECOY_SPAWN, "s s u32 u16", on_decoy_spawn},
    {DECOY_MOVE, "s u32 u16 s s", on_decoy_move, kDecoyMoveNumbers},
    {DECOY_HP, "s u8", on_decoy_hp},
    {DECOY_REMOVED, "s", on_decoy_removed},
    {DECOY_AT, "u32 u32 u16", on_decoy_at},
    {FOOL_SPAWN, "u8 3*s u32 u32", on_fool_spawn},
    {BOSS_POS, "u32 u32 u8", on_boss_pos},
    {BOSS_PHASE, "u8 u32 u32 u8 u32", on_boss_phase},
    // Chat, notices, the world's characters and unofficial hosts.
    {CHAT_MESSAGE, "s u8 s", on_chat_message},
    {GLOBAL_MESSAGE, "s", on_global_message},
    {NOTICE, "s", on_notice},
    {GUARD_TEXT, "", on_guard_text},
    {CHAT_NOTICE, "s", on_chat_notice},
    {BOSS_MESSAGE, "u8 s", on_boss_message},
    {BOSS_TEXT, "s", on_boss_text},
    {NEWS, "u8", on_news},
    {NPC_TEXT_173, "s", on_npc_text_173},
    {NPC_STATUS, "u8", on_npc_status},
    {NPC_TEXT_175, "s", on_npc_text_175},
    {DOORBELL_RESPONSE, "u8", on_doorbell_response},
    {CONTENT, "s", on_content},
    {REMIX, "3*s", on_remix},
    {UNOFFICIAL_HOST, "3*s", on_unofficial_host},
    // The server's events.
    {SERVER_EVENT, "s s", on_server_event},
    // Circles.
    {CIRCLE_SHOP_LIST, "s", on_circle_shop_list},
    {CIRCLE_BUFF, "u8 s s u8 u16", on_circle_buff},
    {CIRCLE_BUFF_TIMES, "s", on_circle_buff_times},
    {WAIT_CLEAR, "", on_wait_clear},
    {CIRCLE_COMP_DATA, "s", on_circle_comp_data},
    {SPAWN_PARTY_FUND, "s 3*u32", on_spawn_party_fund},
    {CIRCLE_ROSTER, "s", on_circle_roster},
    {CIRCLE_ERROR, "s", on_circle_error},
    {CIRCLE_FUNDS, "s32", on_circle_funds},
    {CIRCLE_INVITE, "3*s", on_circle_invite},
    {CIRCLE_UNLOCK_MSG, "s", on_circle_unlock_msg},
    {CIRCLE_UNLOCKS, "s", on_circle_unlocks},
    // Fireworks and balloons.
    {FIREWORK, "s s", on_firework},
    {BALLOON_USED, "s s", on_balloon_used},
    {BALLOON_RELEASED_F, "s s", on_balloon_released_f},
    {BALLOON_RELEASED_P, "s s", on_balloon_released_p},
    // Merchants, platforms and deployables.
    {BALLOON_MERCHANT, "s s u32 s u32 u8", on_balloon_merchant},
    {MERCHANT_GONE, "", on_merchant_gone},
    {MERCHANT_SPAWN, "u8[3*s u32]", on_merchant_spawn, kMerchantRows},
    {MERCHANT_AT, "s s u32 u32", on_merchant_at},
    {MERCHANT_TO, "s", on_merchant_to},
    {PLATFORM_PLACED, "3*s 2*u32 u8", on_platform_placed},
    {DEPLOYABLE_PLACED, "s s 2*u32 s", on_deployable_placed},
    {DEPLOYABLE_REMOVED, "s", on_deployable_removed},
};

constexpr std::array<ServerMessage, 256> BuildTable() {
  std::array<ServerMessage, 256> table{};
#define GAME_SERVER_MESSAGE_ROW_(id_, name_) \
  table[id_].name = #name_;                  \
  table[id_].what = "message " #id_ " " #name_;
  GAME_SERVER_MESSAGES(GAME_SERVER_MESSAGE_ROW_)
#undef GAME_SERVER_MESSAGE_ROW_
  for (int id : kGated) table[id].gated = true;
  for (const HandledMessage& h : kHandled) {
    table[h.id].layout = h.layout;
    table[h.id].steps = layout_steps(h.layout);
    table[h.id].handler = h.handler;
    table[h.id].numbers = h.numbers.texts;
    table[h.id].rows = {h.numbers.rows, LeadingTexts(h.layout), RowTexts(h.layout)};
  }
  return table;
}

constexpr std::array<ServerMessage, 256> kTable = BuildTable();

static_assert(TableIsSound(kTable, kHandled, 159, 22),
              "159 named ids, 22 gated, each scope naming its message; every handled id named, once, with a "
              "well-written layout and its numbers in its texts");
// Every handled layout is walked by its steps, read once.
constexpr bool EveryLayoutHasItsSteps(const std::array<ServerMessage, 256>& table) {
  for (const ServerMessage& message : table) {
    if (message.layout != nullptr && !message.steps.read) return false;
  }
  return true;
}
static_assert(EveryLayoutHasItsSteps(kTable), "every handled layout is read into its steps");
// The reference tables' rows hold as many texts as their owners' columns.
static_assert(IsRowsOfTexts(LayoutOf(kHandled, ITEM_DEFINITION), ItemTable::kServerFields),
              "an item row holds the item table's columns before the traits, then the ranks");
static_assert(IsRowsOfTexts(LayoutOf(kHandled, MONSTER_DEFINITION), MonsterTable::kColumns),
              "a monster row holds the monster table's columns");

}  // namespace

const ServerMessage& server_message(int id) { return kTable[size_t(id) & 0xff]; }

}  // namespace game
