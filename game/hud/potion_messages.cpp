// Potions and vials players drink: a vial's effect switched on or off on
// the player who drank it (the local player or a remote one), a potion shown
// as drunk, and the server's potion settings. A running effect keeps the
// setting it started with.
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "players/remote_players.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(pot_speed, pot_jump, pot_cd, pot_str, pot_active_speed, pot_active_jump, pot_active_cd, pot_active_str,
          potion_used, potion_used_type, potion_used_timer, potions_duration, potions_cooldown, potions_speed,
          potions_jump, potions_impatience, potions_strength);
GAME_VAR_AS(pc, "_pc");
GAME_VAR_AS(pse, "_pse");
GAME_VAR_AS(pt, "_pt");
GAME_VAR_AS(pu, "_pu");
GAME_VAR_AS(settings_text, "_ps");

namespace {

// A vial: its effect and switch on the player, the client's setting it
// starts with, and the value its effect ends at on the local player (a
// remote player's ends at 0).
struct Vial {
  const char* item;
  const Var& effect;
  const Var& active;
  const Var& setting;
  double localEnd;
};
const Vial kVials[] = {
    {"spr_vial_speed_1", pot_speed, pot_active_speed, potions_speed, 0},
    {"spr_vial_launch_1", pot_jump, pot_active_jump, potions_jump, 0},
    {"spr_vial_impatience_1", pot_cd, pot_active_cd, potions_impatience, 100},
    {"spr_vial_strength_1", pot_str, pot_active_str, potions_strength, 0},
};

// The two potions, shown as drunk whatever the state.
struct Potion {
  const char* item;
  const char* kind;
};
const Potion kPotions[] = {{"spr_potion_health_1", "hp"}, {"spr_potion_stamina_1", "stamina"}};

}  // namespace

SERVER_MESSAGE(on_potion_used) {
  me[pc] = in.str();
  me[pse] = in.u8();
  me[pt] = in.str();
  const bool local = NamesLocalPlayer(me[pc], LetterCase::Exact);
  Value drinker = obj_player;
  if (!local) {
    me[pu] = get_instance_from_character(me[pc]);
    if (me[pu] == "--" || !instance_exists(me[pu])) return;
    drinker = me[pu];
  }
  const auto p = of(drinker);
  for (const Vial& vial : kVials) {
    if (me[pt] != vial.item) continue;
    if (me[pse] == 1) {
      p[vial.effect] = me[vial.setting];
      p[vial.active] = 1;
    } else {
      p[vial.effect] = local ? vial.localEnd : 0;
      p[vial.active] = 0;
    }
    return;
  }
  for (const Potion& potion : kPotions) {
    if (me[pt] != potion.item) continue;
    p[potion_used] = 1;
    p[potion_used_type] = potion.kind;
    p[potion_used_timer] = 15;
    return;
  }
}

// Duration, cooldown, speed, jump and impatience, joined by ":".
SERVER_MESSAGE(on_potion_settings) {
  me[settings_text] = in.str();
  const Var* settings[] = {&potions_duration, &potions_cooldown, &potions_speed, &potions_jump, &potions_impatience};
  for (int n = 0; n < 5; ++n) me[*settings[n]] = real(get_word(me[settings_text], n + 1, kColon));
}

}  // namespace game
