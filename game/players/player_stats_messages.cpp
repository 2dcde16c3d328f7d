// The local player's own numbers as the server counts them: health and
// energy, the base and effective stats, experience and levels, the stat
// resets, energy gained and the verdict on a combo. The server decides every
// level; the client only stores what it sends (nothing is clamped here).
#include "chat/chat_log.h"
#include "client/save_messages.h"
#include "client/server_messages.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "systems/set_each.h"

namespace game {

GAME_VARS(re1, re2, re3, re4, hp, nrg, hpmax, nrgmax, str, agi, vit, def, dart, statpoints, level, xp, xpmax, realstr,
          realagi, realvit, realint, realdef, realhpmax, realnrgmax, realbspeed, realjump, realgrav, realaspeed, cdr,
          soaked_value_unused, srr, nsp, crae, combo_name, combo_skill, combo_reward, combos_timer, combos_combo,
          combos_skill, combos_reward, combos_display);
GAME_VAR_AS(int_, "int");
GAME_VAR_AS(remix_active, "_remix_active");

namespace {

// The base stats back to a new character's: every stat 1, the defence 0
// where the reset says so.
void ResetBaseStats(bool withDefence) {
  const auto player = of(obj_player);
  SetEach(player, {{agi, 1}, {str, 1}, {vit, 1}, {int_, 1}});
  if (withDefence) player[def] = 0;
  player[dart] = 1;
}

}  // namespace

// Health and energy, current and maximum, written as they come (a health
// above the new maximum is not clamped): the client's copies first, then
// the player's from the same numbers.
SERVER_MESSAGE(on_player_vitals) {
  const Value health = in.u16(), energy = in.u16(), healthMax = in.u16(), energyMax = in.u16();
  SetEach(me, {{re1, health}, {re2, energy}, {re3, healthMax}, {re4, energyMax}});
  SetEach(of(obj_player), {{hp, health}, {nrg, energy}, {hpmax, healthMax}, {nrgmax, energyMax}});
}

// The stats the player object applies, worked out by the server. The agility
// comes twice: the later u16 is the one that stays. The remix flag only ever
// ends the remix period.
SERVER_MESSAGE(on_effective_stats) {
  const auto player = of(obj_player);
  player[realagi] = in.u8();
  player[realstr] = in.u8();
  player[realvit] = in.u8();
  player[realint] = in.u8();
  player[realdef] = in.u8();
  player[dart] = in.u8();
  player[realbspeed] = real(in.str());
  player[realhpmax] = in.u16();
  player[realnrgmax] = in.u16();
  player[realjump] = real(in.str());
  player[realgrav] = real(in.str());
  player[realaspeed] = real(in.str());
  player[cdr] = real(in.str());
  player[realagi] = real(in.u16());
  const Value remix = in.u8();
  player[soaked_value_unused] = real(in.str());
  if (!remix) me[remix_active] = 0;
}

// Experience gained; the server sends the level when it is reached.
SERVER_MESSAGE(on_xp_update) { of(obj_player)[xp] += in.u32(); }

SERVER_MESSAGE(on_level_up) {
  const auto player = of(obj_player);
  const Value reached = in.u8();
  player[level] = reached;
  player[realhpmax] = in.u16();
  player[realnrgmax] = in.u16();
  player[xpmax] = in.u32();
  player[statpoints] = in.u8();
  player[xp] = 1;
  display_chat("", 4, "You are now level " + string(reached));
}

SERVER_MESSAGE(on_stats_update) {
  const auto player = of(obj_player);
  player[str] = in.u8();
  player[agi] = in.u8();
  player[vit] = in.u8();
  player[int_] = in.u8();
  player[dart] = in.u8();
  player[hpmax] = in.u16();
  player[nrgmax] = in.u16();
  player[statpoints] = in.u8();
}

// Back to level 1 with the maxima the server gives; the defence and the
// experience stay.
SERVER_MESSAGE(on_level_reset) {
  const auto player = of(obj_player);
  player[level] = 1;
  ResetBaseStats(false);
  player[hpmax] = in.u16();
  player[nrgmax] = in.u16();
  player[xpmax] = in.u32();
  player[statpoints] = in.u8();
  display_chat("SERVER", 4, "Reset back to level 1.");
}

SERVER_MESSAGE(on_stats_reset) {
  me[srr] = in.u8();
  me[nsp] = in.u8();
  ResetBaseStats(true);
  of(obj_player)[statpoints] = me[nsp];
  if (me[srr] == 1) display_chat("", 0, "Successfully set all stats to 1.");
}

// A level the server set, with the experience it needs from the client's
// own level table; saved at once. (The line reads "Your are", as the game
// has always written it.)
SERVER_MESSAGE(on_level_set) {
  const auto player = of(obj_player);
  const Value set = in.u8();
  player[level] = set;
  player[statpoints] = in.u8();
  player[xp] = 1;
  player[xpmax] = get_level_info(set, "xp");
  display_chat("", 4, "Your are now level " + string(set));
  save_state();
}

// Energy gained is added, above the maximum too.
SERVER_MESSAGE(on_energy_gain) {
  me[crae] = in.u8();
  of(obj_player)[nrg] += me[crae];
}

// The verdict on a combo: "no" with reward "0" or "1" is one of the two
// refusals; anything else is a combo to show.
SERVER_MESSAGE(on_combo_result) {
  me[combo_name] = in.str();
  me[combo_skill] = in.u8();
  me[combo_reward] = in.str();
  const auto player = of(obj_player);
  if (me[combo_name] == "no" && me[combo_reward] == "0") {
    player[combos_timer] = 0;
    return;
  }
  if (me[combo_name] == "no" && me[combo_reward] == "1") {
    player[combos_timer] = 150;
    return;
  }
  player[combos_timer] = 150;
  player[combos_combo] = me[combo_name];
  player[combos_skill] = me[combo_skill];
  player[combos_reward] = me[combo_reward];
  player[combos_display] = 60;
}

}  // namespace game
