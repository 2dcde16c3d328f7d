// The shot's sprite (the spirit force with its own facing and fading
// opacity), and the electric weapon effect's arc about it.
#include "combat/obj_projectile/projectile.h"
#include "systems/game_code.h"
#include "weapons/electric_effects.h"

namespace game {

GAME_VARS(type, sd, spirit_alpha, _we_count, _wee_draw, equipped_weaponeffect);

GAME_EVENT(obj_projectile, Draw, 0) {
  // A kind given no sprite shows nothing.
  const bool pictured = sprite_exists(me[sprite_index]).Bool();
  if (pictured && me[type] == "spiritforce") {
    draw_sprite_ext(me[sprite_index], 0, me[x], me[y], me[sd], 1, 0, c_white, me[spirit_alpha]);
  } else if (pictured) {
    draw_self();
  }
  const Value shooter = Shooter(me);
  if (shooter == noone || !(of(shooter)[equipped_weaponeffect] == "spr_weaponeffect_electric_icon")) return;
  // An arc every third drawn frame, whatever the particle setting.
  me[_we_count] += 1;
  if (me[_we_count] < 4) return;
  me[_we_count] = 1;
  me[_wee_draw] = wee_place(me[x], me[y], 15);
  const Value ends = me[_wee_draw];
  wee_draw(ends[0], ends[1], ends[2], ends[3], 1, 20, 1, 8, 3);
}

}  // namespace game
