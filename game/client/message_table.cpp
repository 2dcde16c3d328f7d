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
// player is put at ("room-x-y") or a tombstone falls from ("x:y"), the
// knocks that push a player ("x:y"), the players' and creatures' speeds,
// gravities, facings and attack speeds, and the monster table's columns
// that drive a monster's motion.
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

// A whole text that is one number of its kind.
constexpr NumberInField Whole(WorldNumber kind, const char* name) { return {0, 0, kind, name}; }
constexpr NumberInField kSpeed = Whole(WorldNumber::kSpeed, "speed");
constexpr NumberInField kVerticalSpeed = Whole(WorldNumber::kSpeed, "vertical speed");
constexpr NumberInField kGravity = Whole(WorldNumber::kGravity, "gravity");
constexpr NumberInField kFacing = Whole(WorldNumber::kFacing, "facing");
constexpr NumberInField kAttackSpeed = Whole(WorldNumber::kAnimationSpeed, "attack speed");

// Other players: a key's motion, an arrival's facing and gravity, a
// position report's speeds, an attack's speed.
constexpr NumberInText kPlayerKeyNumbers[] = {{2, kSpeed}, {3, kVerticalSpeed}, {4, kGravity}, {5, kFacing}};
constexpr NumberInText kPlayerSpawnNumbers[] = {{15, kFacing}, {24, kGravity}};
constexpr NumberInText kPlayerLoggedInNumbers[] = {{15, kGravity}};
constexpr NumberInText kRemotePositionNumbers[] = {{2, kSpeed}, {3, kVerticalSpeed}};
constexpr NumberInText kPlayerAttackNumbers[] = {{3, kAttackSpeed}};
// The local player's: its effective speed, jump, gravity and attack speed;
// the dash's length and speed; a potion's speed and jump ("duration:
// cooldown:speed:jump:impatience"); a soak's share of the speed, which only
// the water effect "j" carries.
constexpr NumberInText kEffectiveStatNumbers[] = {
    {1, kSpeed}, {2, Whole(WorldNumber::kSpeed, "jump")}, {3, kGravity}, {4, kAttackSpeed}};
constexpr NumberInText kDashNumbers[] = {{1, Whole(WorldNumber::kPlace, "dash length")},
                                         {3, Whole(WorldNumber::kSpeed, "dash speed")}};
constexpr NumberInText kPotionNumbers[] = {{1, {3, ':', WorldNumber::kSpeed, "potion's speed"}},
                                           {1, {4, ':', WorldNumber::kSpeed, "potion's jump"}}};
constexpr std::string_view kSoaking[] = {"j"};
constexpr NumberInText kEffectNumbers[] = {{3, Whole(WorldNumber::kSpeedFactor, "soak"), {2, kSoaking}}};
// A decoy's walk takes its facing; a jump ("j") and a stop ("0") do not.
constexpr std::string_view kDecoyStandsStill[] = {"j", "0"};
constexpr NumberInText kDecoyMoveNumbers[] = {{3, kFacing, {2, kDecoyStandsStill, true}}};
// A monster's action data: two speeds for a knock or a push ("k", "i",
// "x:y"), a seed's speed, else the monster's facing (but for the actions
// that leave the facing alone).
constexpr std::string_view kMonsterPushes[] = {"k", "i"};
constexpr std::string_view kMonsterSeeds[] = {"seed"};
constexpr std::string_view kMonsterKeepsItsFacing[] = {"a_shipcon", "seed", "i", "no", "k"};
constexpr NumberInText kMonsterActionNumbers[] = {{3, kFacing, {2, kMonsterKeepsItsFacing, true}},
                                                  {3, {1, ':', WorldNumber::kSpeed, "push's x"}, {2, kMonsterPushes}},
                                                  {3, {2, ':', WorldNumber::kSpeed, "push's y"}, {2, kMonsterPushes}},
                                                  {3, Whole(WorldNumber::kSpeed, "seed's speed"), {2, kMonsterSeeds}}};

// A monster table row's columns that move a monster, a decoy or a ball:
// the walk and the jump, the attack's speed (a ball's gravity share), the
// knocks (a ball's friction and extra fall), the knock resistance and the
// fleeing (a ball's rest and top speeds). The texts of a row count from 1.
constexpr uint8_t MonsterText(MonsterTable::Column column) { return uint8_t(column + 1); }
constexpr NumberInText kMonsterColumnNumbers[] = {
    {MonsterText(MonsterTable::kSpeed), kSpeed},
    {MonsterText(MonsterTable::kAttackSpeed), Whole(WorldNumber::kAnimationSpeed, "atkspeed")},
    {MonsterText(MonsterTable::kKnockX), Whole(WorldNumber::kSpeed, "knockx")},
    {MonsterText(MonsterTable::kKnockY), Whole(WorldNumber::kSpeed, "knocky")},
    {MonsterText(MonsterTable::kKnockResist), Whole(WorldNumber::kSpeed, "knockresist")},
    {MonsterText(MonsterTable::kFlees), Whole(WorldNumber::kSpeed, "flees")},
    {MonsterText(MonsterTable::kJump), Whole(WorldNumber::kSpeed, "jump")}};
// A merchant's place in its record: "x:y", or the balloon merchant's x.
constexpr NumberInText kMerchantPlaceNumbers[] = {{2, {1, ':', WorldNumber::kPlace, "merchant's x"}},
                                                  {2, {2, ':', WorldNumber::kPlace, "merchant's y"}}};

// What a row of the table names: the numbers in its texts, and in the
// texts of each of its rows (a table's columns).
struct MessageNumbers {
  std::span<const NumberInText> texts = {};
  std::span<const NumberInText> rows = {};
  constexpr MessageNumbers() = default;
  template <size_t N>
  constexpr MessageNumbers(const NumberInText (&numbers)[N]) : texts(numbers) {}
  template <size_t N>
  constexpr MessageNumbers(const std::array<NumberInText, N>& numbers) : texts(numbers) {}
  constexpr MessageNumbers(std::span<const NumberInText> inTexts, std::span<const NumberInText> inRows)
      : texts(inTexts), rows(inRows) {}
};
constexpr MessageNumbers kMonsterRows{{}, kMonsterColumnNumbers};
constexpr MessageNumbers kMerchantRows{{}, kMerchantPlaceNumbers};

struct Handled {
  int id;
  const char* layout;
  MessageHandler handler;
  MessageNumbers numbers = {};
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

// How many texts a run of layout words lays, a counted group being none
// ("s 2*u32 3*s": four).
constexpr size_t TextsOf(std::string_view words) {
  size_t texts = 0;
  for (size_t i = 0; i < words.size();) {
    const size_t end = std::min(words.find(' ', i), words.size());
    const std::string_view word = words.substr(i, end - i);
    const size_t star = word.find('*');
    if (word.find('[') == std::string_view::npos && word.substr(star == std::string_view::npos ? 0 : star + 1) == "s") {
      size_t repeat = star == std::string_view::npos ? 1 : 0;
      for (size_t d = 0; d < star && star != std::string_view::npos; ++d) repeat = repeat * 10 + size_t(word[d] - '0');
      texts += repeat;
    }
    i = end + 1;
  }
  return texts;
}

// A layout's parts about its first counted group: the words before the
// group's count, the group's own words, and the words after it (the group
// itself when the layout has none).
struct LayoutParts {
  std::string_view before, group, after;
};
constexpr LayoutParts PartsOf(std::string_view layout) {
  const size_t open = layout.find('[');
  if (open == std::string_view::npos) return {layout, {}, {}};
  const size_t count = layout.rfind(' ', open);
  const size_t close = layout.find(']', open);
  const std::string_view before = count == std::string_view::npos ? std::string_view() : layout.substr(0, count);
  if (close == std::string_view::npos) return {before, layout.substr(open + 1), {}};
  return {before, layout.substr(open + 1, close - open - 1), layout.substr(close + 1)};
}

// How many texts a layout lays before its first counted group (the texts
// whose place in the message the layout alone fixes).
constexpr size_t LeadingTexts(std::string_view layout) { return TextsOf(PartsOf(layout).before); }
// How many texts each row of its first counted group lays.
constexpr size_t RowTexts(std::string_view layout) { return TextsOf(PartsOf(layout).group); }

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
    table[h.id].numbers = h.numbers.texts;
    table[h.id].rows = {h.numbers.rows, LeadingTexts(h.layout), RowTexts(h.layout)};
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

// A number names one of `texts` texts, and a field only with a delimiter.
constexpr bool NamesATextOf(const NumberInText& number, size_t texts) {
  return number.text >= 1 && number.text <= texts && (number.field.word == 0 || number.field.delimiter != '\0');
}

// Every number a row names lies in one of the layout's leading texts, which
// the frame's check keeps for it, and so does the text its presence
// depends on. The numbers of its rows lie in a row's texts, of a layout
// whose one counted group, of flat fields, lays the last of its texts.
constexpr bool NumbersAreItsTexts(const Handled& h) {
  const size_t texts = std::min(LeadingTexts(h.layout), Incoming::kFoundTexts);
  for (const NumberInText& number : h.numbers.texts) {
    if (!NamesATextOf(number, texts) || number.when.text > texts) return false;
  }
  if (h.numbers.rows.empty()) return true;
  const LayoutParts parts = PartsOf(h.layout);
  const size_t perRow = RowTexts(h.layout);
  if (perRow == 0 || parts.group.find('[') != std::string_view::npos || TextsOf(parts.after) > 0 ||
      parts.after.find('[') != std::string_view::npos)
    return false;
  for (const NumberInText& number : h.numbers.rows) {
    if (!NamesATextOf(number, perRow) || number.when.text != 0) return false;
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
