// A cover over a hidden area of the world. "gc1" shows its cover in front
// of everything while the local player is outside it and the open area
// behind everything as soon as the player's mask meets it; "cu" shows its
// cover unless the server has marked the player inside (`in_cu`), and only
// moves to the back or the front.
#include "systems/game_code.h"

namespace game {

GAME_VARS(name, in_cu);

GAME_EVENT(obj_sr, Step, 0) {
  const bool inside = place_meeting(me[x], me[y], obj_player).Bool();
  const Value kind = me[name];
  const bool gardens = kind.IsString() && kind == "gc1";
  if (gardens) me[sprite_index] = inside ? spr_sr_gc_1 : spr_sr_gc_0;
  me[depth] = inside ? 1000002 : -9999999;
  if (kind.IsString() && kind == "cu") me[visible] = of(obj_player)[in_cu] > 0.5 ? 0 : 1;
}

GAME_EVENT(obj_sr, Draw, 0) { draw_self(); }

}  // namespace game
