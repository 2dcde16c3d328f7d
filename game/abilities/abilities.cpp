// The ability record and the rules over it: levels, hybrid sides, upgrades
// from ability items, and the use, upgrade, boost and stat requests.
#include "abilities/abilities.h"

#include "chat/chat_log.h"
#include "hud/hotbar.h"
#include "inventory/inventory.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(player_abilities, abilities_list, data_four, sprite, name, count, level, type, iarray, abilitytimer,
          ability_nojump, ability_nojump_wait, mounted, attacking, gg_stage);
GAME_VARS(ability_agi_cd, ability_aspd_cd, ability_cd_cd, ability_def_cd, ability_jump_cd, ability_str_cd,
          ability_agiaspd_cd, ability_agicd_cd, ability_agidef_cd, ability_agijump_cd, ability_agistr_cd,
          ability_aspdcd_cd, ability_aspddef_cd, ability_aspdjump_cd, ability_aspdstr_cd, ability_cddef_cd,
          ability_cdjump_cd, ability_cdstr_cd, ability_defjump_cd, ability_defstr_cd, ability_jumpstr_cd,
          ability_bigh_cd);

namespace {

// The ability table: an ability's place is its entry in the record. A
// hybrid names its two abilities by their places; "bigh" is read as a
// single ability.
struct Ability {
  const char* name;
  int left;  // -1 for a single ability
  int right;
  const Var& cooldown;  // the player's frames until it may be used again
};

const Ability kAbilities[] = {
    {"agi", -1, -1, ability_agi_cd},       {"aspd", -1, -1, ability_aspd_cd},
    {"cd", -1, -1, ability_cd_cd},         {"def", -1, -1, ability_def_cd},
    {"jump", -1, -1, ability_jump_cd},     {"str", -1, -1, ability_str_cd},
    {"agiaspd", 0, 1, ability_agiaspd_cd}, {"agicd", 0, 2, ability_agicd_cd},
    {"agidef", 0, 3, ability_agidef_cd},   {"agijump", 0, 4, ability_agijump_cd},
    {"agistr", 0, 5, ability_agistr_cd},   {"aspdcd", 1, 2, ability_aspdcd_cd},
    {"aspddef", 1, 3, ability_aspddef_cd}, {"aspdjump", 1, 4, ability_aspdjump_cd},
    {"aspdstr", 1, 5, ability_aspdstr_cd}, {"cddef", 2, 3, ability_cddef_cd},
    {"cdjump", 2, 4, ability_cdjump_cd},   {"cdstr", 2, 5, ability_cdstr_cd},
    {"defjump", 3, 4, ability_defjump_cd}, {"defstr", 3, 5, ability_defstr_cd},
    {"jumpstr", 4, 5, ability_jumpstr_cd}, {"bigh", -1, -1, ability_bigh_cd},
};
constexpr int kAbilityCount = int(std::size(kAbilities));

// The place of an ability by its exact name; -1 for anything else (a value
// that is no text names nothing).
int AbilityIndex(const Value& name) {
  if (!name.IsString()) return -1;
  for (int i = 0; i < kAbilityCount; ++i) {
    if (name == kAbilities[i].name) return i;
  }
  return -1;
}

bool IsHybrid(int index) { return index >= 0 && kAbilities[index].left >= 0; }

// An entry of the record as stored; the real 0 where nothing was written.
Value Entry(int index) {
  const Value record = of(obj_client)[player_abilities];
  if (!record.IsArray() || index >= array_length_1d(record).Int()) return 0;
  return record[index];
}

void SetEntry(int index, const Value& value) { of(obj_client)[player_abilities][index] = value; }

// An abilities text into the record: entry i from the (i + 1)-th field;
// whatever follows the last ";" is no entry.
void ParseAbilities(const Value& text) {
  const double n = string_count(";", text).Real();
  const Fields entries(text, kSemicolon);
  for (int i = 0; i < n; ++i) SetEntry(i, entries(i + 1));
}

// The ability name and the level an ability item's key grants: its third
// and fourth "_" words ("spr_ability_agi_2", or "..._icon").
struct ItemGrant {
  Value ability;
  Value level;
};
ItemGrant GrantOf(const Value& key) { return {get_word(key, 3, kUnderscore), real(get_word(key, 4, kUnderscore))}; }

}  // namespace

// ---------------------------------------------------------------------------
// The record

GAME_SCRIPT(init_abilities) {
  ParseAbilities(global[data_four]);
  for (int i = 0; i < kAbilityCount; ++i) of(obj_client)[abilities_list][i] = kAbilities[i].name;
  return 0;
}

GAME_SCRIPT(save_abilities) {
  ParseAbilities(args[0]);
  return 0;
}

GAME_SCRIPT(ability_level) {
  const int i = AbilityIndex(args[0]);
  if (i < 0) return 0;
  const Value entry = Entry(i);
  if (!IsHybrid(i)) return real(entry);
  // The two sides in order (each read leaves the caller's scan position).
  const Value first = real(get_word(entry, 1, kColon));
  return first + real(get_word(entry, 2, kColon));
}

GAME_SCRIPT(update_ability) {
  const int i = AbilityIndex(args[0]);
  if (IsHybrid(i)) SetEntry(i, args[1]);
  return 0;
}

GAME_SCRIPT(hybrid_level) {
  const int i = AbilityIndex(args[0]);
  if (!IsHybrid(i)) return 0;
  return real(get_word(Entry(i), args[1], kColon));
}

// ---------------------------------------------------------------------------
// Upgrades and stat points

GAME_SCRIPT(ability_can_upgrade) {
  const ItemGrant grant = GrantOf(args[0]);
  const int i = AbilityIndex(grant.ability);
  // An item that names no ability of the table raises nothing.
  if (i < 0) return 0;
  if (IsHybrid(i)) {
    // A hybrid is learned once, from both of its abilities at level 3.
    const Value learned = ability_level(grant.ability);
    if (!(learned.IsNumber() && learned == 0)) return 0;
    return real(Entry(kAbilities[i].left)) == 3 && real(Entry(kAbilities[i].right)) == 3 ? 1 : 0;
  }
  // Level 3 is reached from level 2 only; the others from any level below.
  const Value current = real(Entry(i));
  if (grant.level == 3) return current == 2 ? 1 : 0;
  return current < grant.level ? 1 : 0;
}

GAME_SCRIPT(ability_upgrade) {
  const Value key = args[0];
  const ItemGrant grant = GrantOf(key);
  const int i = AbilityIndex(grant.ability);
  if (i < 0) return 0;
  SetEntry(i, IsHybrid(i) ? Value("50:50") : grant.level);
  // The slot already showing the ability (the last one met) is rewritten;
  // else the first open one takes it.
  Value shown;
  GAME_WITH(obj_hslot) {
    if (get_word(Me{self}[sprite], 3, kUnderscore) == grant.ability) shown = Me{self}[id];
  }
  if (shown.IsUndefined()) {
    const Value open = get_next_open_hotbar_slot("i");
    if (open > 0 && open <= 10) shown = inventory_slot(of(obj_hotbar)[iarray], open);
  }
  if (!shown.IsUndefined()) {
    const auto slot = of(shown);
    slot[name] = get_item_info(key, "name");
    slot[sprite] = get_item_info(key, "sprite");
    slot[count] = 0;
    slot[level] = grant.level;
    slot[type] = grant.ability;
  }
  Outgoing(to_server::ABILITY_UPGRADE).str(grant.ability).u8(grant.level).send();
  return 0;
}

GAME_SCRIPT(add_stat) {
  Outgoing(to_server::ADD_STAT).str(args[0]).send();
  return 0;
}

// ---------------------------------------------------------------------------
// Hybrids

GAME_SCRIPT(can_learn_hybrid) {
  const int i = AbilityIndex(args[0]);
  if (!IsHybrid(i)) return 0;
  const Value left = ability_level(kAbilities[kAbilities[i].left].name);
  const Value right = ability_level(kAbilities[kAbilities[i].right].name);
  return left == 3 && right == 3 ? 1 : 0;
}

GAME_SCRIPT(boost_hybrid) {
  Outgoing(to_server::BOOST_HYBRID).str(string(args[0])).u8(real(args[1])).send();
  return 0;
}

// ---------------------------------------------------------------------------
// Activation

// How long the jump waits for the server's word on an activation before
// it is given back.
constexpr double kJumpHoldSteps = 300;

GAME_SCRIPT(ability_activate) {
  const auto player = of(obj_player);
  const Value stage = player[gg_stage];
  const bool allowed = player[abilitytimer] < 1 && !player[mounted] && !player[attacking] && stage.IsNumber() &&
                       stage == 0;
  if (allowed) {
    Outgoing(to_server::ABILITY_ACTIVATE).str(args[0]).send();
    player[abilitytimer] = 60;
    player[ability_nojump] = 1;
    player[ability_nojump_wait] = kJumpHoldSteps;
    return 0;
  }
  if (player[abilitytimer] < 1 && whole(player[mounted]) >= 1) {
    display_chat("", 5, "You cannot be mounted and activate an ability.");
  } else if (player[attacking]) {
    display_chat("", 5, "You cannot be attacking and activate an ability.");
  } else {
    display_chat("", 5, "You need to wait 2 seconds in between activating abilities.");
  }
  return 0;
}

GAME_SCRIPT(ability_cooldown) {
  const int i = AbilityIndex(args[0]);
  if (i < 0) return 0;
  return of(obj_player)[kAbilities[i].cooldown];
}

}  // namespace game
