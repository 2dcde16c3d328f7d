// A one-shot animation is over: a ship cannon that fired stands again on its
// idle frame, an attack ends and the monster walks on after its target, and
// the flower's rage completes.
#include "monsters/monsters.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(sprite, attacking, target, sd, hspd, enraging, enraged);

GAME_EVENT(obj_monster, Other, 7) {
  if (me[sprite] == "spr_shipcannon") {
    me[attacking] = 0;
    me[image_speed] = 0;
    me[image_index] = 0;
    me[sprite_index] = spr_shipcannon;
  }
  if (me[attacking]) {
    me[attacking] = 0;
    const Value speed = real(get_monster_info(me[sprite], "speed"));
    if (!(me[target] == "no")) me[hspd] = me[sd] * speed;
    me[image_speed] = speed;
  }
  if (whole(me[enraging]) > 0 && !me[enraged]) {
    me[image_speed] = real(get_monster_info(me[sprite], "speed"));
    me[enraged] = 1;
    me[enraging] = 0;
  }
}

}  // namespace game
