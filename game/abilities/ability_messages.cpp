// Abilities as the server grants them: a player's ability starting or
// ending (with the local player's cooldown, or a remote player's colours),
// every cooldown cleared at once, and the server's tunables of abilities and
// the dash.
#include "chat/chat_log.h"
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "players/remote_players.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(ability, abilitytype, abilityblast, ability_start, abilitylevel, canattack, sitting, crouching, emoting,
          attacking, waving, movement_pressed, ab_echo, ab_array, ability_nojump, inair, hspd, effect_scol, effect_ecol,
          ability_part_one, ability_part_two, ability_particle_sys, ability_emit, abeffect, abeffect1, abcr, abstartcol,
          abmerg, iabcd, s_dart_length, s_dart_cd, s_dart_speed);
GAME_VARS(ability_str_cd, ability_agi_cd, ability_def_cd, ability_aspd_cd, ability_cd_cd, ability_jump_cd,
          ability_agiaspd_cd, ability_agicd_cd, ability_agidef_cd, ability_agijump_cd, ability_agistr_cd,
          ability_aspdcd_cd, ability_aspddef_cd, ability_aspdjump_cd, ability_aspdstr_cd, ability_cddef_cd,
          ability_cdjump_cd, ability_cdstr_cd, ability_defjump_cd, ability_defstr_cd, ability_jumpstr_cd,
          ability_bigh_cd);

namespace {

// The six base abilities, each shown in a colour of its own.
struct BaseAbility {
  const char* name;
  const Var& cooldown;
  double colour;
};
constexpr double kWhite = 16777215;
const BaseAbility kBase[] = {{"str", ability_str_cd, 255},     {"agi", ability_agi_cd, 16711680},
                             {"def", ability_def_cd, 8421504}, {"aspd", ability_aspd_cd, 4235519},
                             {"cd", ability_cd_cd, 16711935},  {"jump", ability_jump_cd, 65535}};

// The fifteen hybrids, each named by its two base abilities in order.
struct Hybrid {
  const char* name;
  const Var& cooldown;
  int first, second;  // places in kBase
};
enum { kStr, kAgi, kDef, kAspd, kCd, kJump };
const Hybrid kHybrids[] = {
    {"agiaspd", ability_agiaspd_cd, kAgi, kAspd}, {"agicd", ability_agicd_cd, kAgi, kCd},
    {"agidef", ability_agidef_cd, kAgi, kDef},    {"agijump", ability_agijump_cd, kAgi, kJump},
    {"agistr", ability_agistr_cd, kAgi, kStr},    {"aspdcd", ability_aspdcd_cd, kAspd, kCd},
    {"aspddef", ability_aspddef_cd, kAspd, kDef}, {"aspdjump", ability_aspdjump_cd, kAspd, kJump},
    {"aspdstr", ability_aspdstr_cd, kAspd, kStr}, {"cddef", ability_cddef_cd, kCd, kDef},
    {"cdjump", ability_cdjump_cd, kCd, kJump},    {"cdstr", ability_cdstr_cd, kCd, kStr},
    {"defjump", ability_defjump_cd, kDef, kJump}, {"defstr", ability_defstr_cd, kDef, kStr},
    {"jumpstr", ability_jumpstr_cd, kJump, kStr},
};
// The one ability apart from both.
constexpr const char* kBigHit = "bigh";

const BaseAbility* FindBase(const Value& name) {
  for (const BaseAbility& a : kBase) {
    if (name == a.name) return &a;
  }
  return nullptr;
}

const Hybrid* FindHybrid(const Value& name) {
  for (const Hybrid& h : kHybrids) {
    if (name == h.name) return &h;
  }
  return nullptr;
}

bool HasColon(const Value& level) { return string_count(":", level) > 0; }

// The local player's cooldown of the ability, in steps: a base ability's
// is shorter at level 3; scaled by the server's percentage `iabcd`.
void StartCooldown(Me me, const Value& name, const Value& level) {
  me[abcr] = real(level) == 3 ? 3600 : 0;
  const Value factor = global[iabcd] / 100;
  const auto player = of(obj_player);
  if (const BaseAbility* base = FindBase(name)) {
    player[base->cooldown] = (9000 - me[abcr]) * factor;
  } else if (const Hybrid* hybrid = FindHybrid(name)) {
    player[hybrid->cooldown] = 5400 * factor;
  } else if (name == kBigHit) {
    player[ability_bigh_cd] = 9000 * factor;
  }
}

// The local player's ability: the notice, the cooldown, and (on the ground
// only) the ability pose.
void UseLocalAbility(Me me, const Value& name, Value level, const Value& notice) {
  if (HasColon(level)) level = 1;
  display_chat("", 5, notice);
  StartCooldown(me, name, level);
  const auto player = of(obj_player);
  if (player[inair]) return;
  SetEach(player, {{ability, 1}, {abilitytype, name}, {abilityblast, 0}, {ability_start, 1}});
  player[abilitylevel] = real(level);
  // clang-format off
  SetEach(player, {{canattack, 0}, {sitting, 0}, {crouching, 0}, {emoting, 0}, {attacking, 0}, {waving, 0},
                   {movement_pressed, 0}, {ab_echo, 0}, {ab_array, ""}, {image_speed, 0.25}, {image_index, 0},
                   {sprite_index, spr_ability_stick}});
  // clang-format on
  of(obj_ability)[image_index] = 0;
  player[ability_nojump] = 0;
}

void ClearAbilityEmitter(const Value& player) {
  const auto p = of(player);
  if (part_emitter_exists(p[ability_particle_sys], p[ability_emit])) {
    part_emitter_clear(p[ability_particle_sys], p[ability_emit]);
  }
}

// A remote player's ability: its particles in the ability's colours (a base
// ability's from black at level 2, else from 40 % of the way from white; a
// hybrid's from between its two colours to white; the big hit's black), and
// the ability pose.
void UseRemoteAbility(Me me, const Value& player, const Value& name, const Value& level) {
  const auto p = of(player);
  if (real(level) == 2) {
    me[abstartcol] = 0;
    me[abmerg] = 0;
  } else {
    me[abstartcol] = kWhite;
    me[abmerg] = 0.4;
  }
  if (const BaseAbility* base = FindBase(name)) {
    p[effect_scol] = merge_color(me[abstartcol], base->colour, me[abmerg]);
    p[effect_ecol] = base->colour;
  } else if (const Hybrid* hybrid = FindHybrid(name)) {
    p[effect_scol] = merge_color(kBase[hybrid->first].colour, kBase[hybrid->second].colour, 0.5);
    p[effect_ecol] = kWhite;
  } else if (name == kBigHit) {
    p[effect_scol] = 0;
    p[effect_ecol] = 0;
  }
  ClearAbilityEmitter(player);
  const double whole_level = whole(real(level));
  if (whole_level == 1) part_type_color2(p[ability_part_one], p[effect_scol], p[effect_ecol]);
  if (whole_level == 2) part_type_color2(p[ability_part_two], p[effect_scol], p[effect_ecol]);
  SetEach(p, {{ability, 1}, {abilitytype, name}, {ability_start, 1}, {abilityblast, 0}});
  p[abilitylevel] = HasColon(level) ? Value(1) : level;
  // clang-format off
  SetEach(p, {{sitting, 0}, {crouching, 0}, {emoting, 0}, {attacking, 0}, {waving, 0}, {hspd, 0}, {movement_pressed, 0},
              {image_speed, 0.25}, {image_index, 0}, {sprite_index, spr_ability_stick}});
  // clang-format on
  me[abeffect1] = p[abeffect];
  of(me[abeffect1])[image_index] = 0;
  of(me[abeffect1])[depth] = p[depth] + 1;
}

}  // namespace

// A player's ability started (1), ended (0) or, for the local player,
// refused while it cools down (any other status).
SERVER_MESSAGE(on_ability_used) {
  const Value status = in.u8();
  const Value who = in.str();
  const Value name = in.str();
  const Value level = in.str();
  const Value notice = in.str();
  if (NamesLocalPlayer(who, LetterCase::Exact)) {
    if (status == 1) {
      UseLocalAbility(me, name, level, notice);
    } else if (status == 0) {
      of(obj_player)[ability] = 0;
      of(obj_player)[abilitytype] = "";
    } else {
      display_chat("", 5, "Selected ability still on cooldown.");
    }
    return;
  }
  const Value player = get_instance_from_character(who);
  if (player == "--") return;
  if (status == 1) {
    UseRemoteAbility(me, player, name, level);
  } else if (status == 0) {
    of(player)[ability] = 0;
    of(player)[abilitytype] = "";
    ClearAbilityEmitter(player);
  }
}

// Every cooldown of the local player ends, the base abilities' first.
SERVER_MESSAGE(on_ability_cooldowns_reset) {
  const auto player = of(obj_player);
  for (const Var* cooldown :
       {&ability_str_cd, &ability_agi_cd, &ability_cd_cd, &ability_jump_cd, &ability_def_cd, &ability_aspd_cd}) {
    player[*cooldown] = 0;
  }
  for (const Hybrid& h : kHybrids) player[h.cooldown] = 0;
  player[ability_bigh_cd] = 0;
}

// The percentage every ability cooldown is scaled by.
SERVER_MESSAGE(on_u16_119) { global[iabcd] = in.u16(); }

// The dash's length, cooldown and speed, as number texts.
SERVER_MESSAGE(on_dart_settings) {
  me[s_dart_length] = real(in.str());
  me[s_dart_cd] = real(in.str());
  me[s_dart_speed] = real(in.str());
}

}  // namespace game
