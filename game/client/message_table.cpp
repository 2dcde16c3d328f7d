// The dispatch table of the server's messages, indexed by id: every id of
// GAME_SERVER_MESSAGES has its name, the ones below their gate, and each
// handled id its layout and handler. An id without a handler is dropped
// (the client deletes its buffer).
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "client/server_messages.h"
#include "items/item_table.h"
#include "monsters/monster_table.h"
#include "systems/message_layout.h"

namespace game {
namespace {

using namespace from_server;

// Messages about the world, which wait until the player is in it.
constexpr int kGated[] = {PLAYER_KEY,         MONSTER_SPAWN,    MONSTER_ACTION, PLAYER_AIR,
                          CHAT_MESSAGE,       PLAYER_ATTACK,    MONSTER_HIT,    MONSTER_REMOVED,
                          PLAYER_HURT,        MONSTER_SYNC,     PVP_HIT,        PLAYER_DIED,
                          PLAYER_LOGGED_OUT,  FIREWORK,         BALLOON_USED,   PLAYER_HIT_BY_MONSTER,
                          HAT_STATE,          BALLOON_MERCHANT, MERCHANT_GONE,  BALLOON_RELEASED_F,
                          BALLOON_RELEASED_P, MONSTER_MOVE};

// The numbers the messages carry in their texts, which a world must be able
// to use (client/message_numbers.h): the movement settings, the places a
// player is put at ("room-x-y") or a tombstone falls from ("x:y"), and the
// knocks that push a player ("x:y").
constexpr std::array<NumberInText, std::size(kMovementSettingNumbers)> MovementSettingTexts() {
  std::array<NumberInText, std::size(kMovementSettingNumbers)> texts{};
  for (size_t i = 0; i < texts.size(); ++i) {
    const NumberInField& setting = kMovementSettingNumbers[i];
    texts[i] = {setting.word, {0, 0, setting.kind, setting.name}};
  }
  return texts;
}
constexpr auto kMovementSettingTexts = MovementSettingTexts();
constexpr NumberInText kRespawnPlaceNumbers[] = {{1, kPlaceNumbers[0]}, {1, kPlaceNumbers[1]}};
constexpr NumberInText kDeathPlaceNumbers[] = {{2, kPlaceNumbers[0]},
                                               {2, kPlaceNumbers[1]},
                                               {3, {1, ':', WorldNumber::kPlace, "tombstone's x"}},
                                               {3, {2, ':', WorldNumber::kPlace, "tombstone's y"}}};
constexpr NumberInText kWarpPlaceNumbers[] = {{2, kPlaceNumbers[0]}, {2, kPlaceNumbers[1]}};
// The knocks of hits and knock-backs, in their first, second or third text.
constexpr NumberInText kKnockFirst[] = {{1, kKnockNumbers[0]}, {1, kKnockNumbers[1]}};
constexpr NumberInText kKnockSecond[] = {{2, kKnockNumbers[0]}, {2, kKnockNumbers[1]}};
constexpr NumberInText kKnockThird[] = {{3, kKnockNumbers[0]}, {3, kKnockNumbers[1]}};

struct Handled {
  int id;
  const char* layout;
  MessageHandler handler;
  std::span<const NumberInText> numbers = {};
};

constexpr Handled kHandled[] = {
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
    {MONSTER_DEFINITION, "u16[18*s]", on_monster_definition},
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
    {PLAYER_SPAWN, "s u32 u16 s16 s16 s u8 u8 s s s s u8 8*s 5*s s s s s u8 u8 s u16 u32", on_player_spawn},
    {PLAYER_LOGGED_IN, "s u32 u16 s16 s16 u8 s s s s s u8 8*s u8 s u32", on_player_logged_in},
    {PLAYER_LOGGED_OUT, "s", on_player_logged_out},
    {PLAYER_KICKED, "s", on_player_kicked},
    {WARP_PLAYER, "s s", on_warp_player, kWarpPlaceNumbers},
    {ROOM_CHANGE, "s u32 u32", on_room_change},
    {POSSESSED, "s s u8", on_possessed},
    {POSSESSION_END, "s", on_possession_end},
    {PVP_FLAG, "s", on_pvp_flag},
    // Other players' movement. The status effect's three numbers follow
    // only for a remote player; its handler reads them then.
    {PLAYER_KEY, "s u8 u8 u32 u16 4*s", on_player_key},
    {PLAYER_AIR, "s u32 u16 s", on_player_air},
    {PLAYER_MOVED, "s u32 u16", on_player_moved},
    {REMOTE_POSITION, "s u32 u32 3*s", on_remote_position},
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
    {PLAYER_ATTACK, "s s u32 u16 s s", on_player_attack},
    // The local player's numbers.
    {PLAYER_VITALS, "4*u16", on_player_vitals},
    {EFFECTIVE_STATS, "6*u8 s u16 u16 4*s u16 u8 s", on_effective_stats},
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
    {POTION_SETTINGS, "s", on_potion_settings},
    // Abilities and the server's tunables of abilities and the dash.
    {ABILITY_USED, "u8 4*s", on_ability_used},
    {ABILITY_COOLDOWNS_RESET, "", on_ability_cooldowns_reset},
    {U16_119, "u16", on_u16_119},
    {DART_SETTINGS, "3*s", on_dart_settings},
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
    {MONSTER_ACTION, "s u32 u16 s s", on_monster_action},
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
    {DOT_EFFECT, "s s u8 s u8", on_dot_effect},
    {DAMAGE_TEXT, "s u8 u8", on_damage_text},
    // Decoys, fools and the boss battle.
    {DECOY_SPAWN, "s s u32 u16", on_decoy_spawn},
    {DECOY_MOVE, "s u32 u16 s s", on_decoy_move},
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
    {MERCHANT_SPAWN, "u8[3*s u32]", on_merchant_spawn},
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
  for (const Handled& h : kHandled) {
    table[h.id].layout = h.layout;
    table[h.id].handler = h.handler;
    table[h.id].numbers = h.numbers;
  }
  return table;
}

constexpr std::array<ServerMessage, 256> kTable = BuildTable();

// Whether `what` is "message <id> <name>", the id written in decimal.
constexpr bool NamesItsMessage(const char* what, int id, const char* name) {
  const char prefix[] = "message ";
  size_t at = 0;
  for (; prefix[at] != '\0'; ++at) {
    if (what[at] != prefix[at]) return false;
  }
  int number = 0;
  for (; what[at] >= '0' && what[at] <= '9'; ++at) number = number * 10 + (what[at] - '0');
  if (number != id || what[at++] != ' ') return false;
  for (size_t i = 0;; ++i, ++at) {
    if (what[at] != name[i]) return false;
    if (name[i] == '\0') return true;
  }
}

// How many texts a layout lays before its first counted group (the texts
// whose place in the message the layout alone fixes).
constexpr size_t LeadingTexts(std::string_view layout) {
  size_t texts = 0;
  for (size_t i = 0; i < layout.size();) {
    const size_t end = std::min(layout.find(' ', i), layout.size());
    const std::string_view word = layout.substr(i, end - i);
    if (word.find('[') != std::string_view::npos) break;
    const size_t star = word.find('*');
    if (word.substr(star == std::string_view::npos ? 0 : star + 1) == "s") {
      size_t repeat = star == std::string_view::npos ? 1 : 0;
      for (size_t d = 0; d < star && star != std::string_view::npos; ++d) repeat = repeat * 10 + size_t(word[d] - '0');
      texts += repeat;
    }
    i = end + 1;
  }
  return texts;
}

// Every number a row names lies in one of the layout's leading texts, which
// the frame's check keeps for it.
constexpr bool NumbersAreItsTexts(const Handled& h) {
  const size_t texts = std::min(LeadingTexts(h.layout), Incoming::kFoundTexts);
  for (const NumberInText& number : h.numbers) {
    if (number.text < 1 || number.text > texts || (number.field.word > 0 && number.field.delimiter == '\0'))
      return false;
  }
  return true;
}

// Every handled id is named, handled once, with a well-written layout and
// numbers in its texts; every named id's scope names it.
constexpr bool TableIsSound() {
  int named = 0, gated = 0;
  for (size_t id = 0; id < kTable.size(); ++id) {
    const ServerMessage& m = kTable[id];
    named += m.name[0] != '\0' ? 1 : 0;
    gated += m.gated ? 1 : 0;
    if (m.name[0] != '\0' && !NamesItsMessage(m.what, int(id), m.name)) return false;
  }
  for (size_t i = 0; i < std::size(kHandled); ++i) {
    const Handled& h = kHandled[i];
    if (h.id <= 0 || h.id > 255 || kTable[size_t(h.id)].name[0] == '\0' || !is_layout(h.layout) ||
        !NumbersAreItsTexts(h))
      return false;
    for (size_t j = 0; j < i; ++j) {
      if (kHandled[j].id == h.id) return false;
    }
  }
  return named == 159 && gated == 22;
}
static_assert(TableIsSound(),
              "159 named ids, 22 gated, each scope naming its message; every handled id named, once, with a "
              "well-written layout and its numbers in its texts");

constexpr std::string_view LayoutOf(int id) {
  for (const Handled& h : kHandled) {
    if (h.id == id) return h.layout;
  }
  return "";
}

// Whether `layout` is "u16[N*s]": a u16 count, then rows of N texts.
constexpr bool IsRowsOfTexts(std::string_view layout, int texts) {
  constexpr std::string_view head = "u16[", tail = "*s]";
  if (!layout.starts_with(head) || !layout.ends_with(tail) || layout.size() == head.size() + tail.size()) return false;
  int n = 0;
  for (const char c : layout.substr(head.size(), layout.size() - head.size() - tail.size())) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n == texts;
}
// The reference tables' rows hold as many texts as their owners' columns.
static_assert(IsRowsOfTexts(LayoutOf(ITEM_DEFINITION), ItemTable::kServerFields),
              "an item row holds the item table's columns before the traits, then the ranks");
static_assert(IsRowsOfTexts(LayoutOf(MONSTER_DEFINITION), MonsterTable::kColumns),
              "a monster row holds the monster table's columns");

}  // namespace

const ServerMessage& server_message(int id) { return kTable[size_t(id) & 0xff]; }

}  // namespace game
