// A resist totem: a beach umbrella or a warding totem a player placed. The
// server's placement and removal messages make and end it; it only shows
// the picture of its kind, and nothing while it has none.
#include "systems/game_code.h"

namespace game {

GAME_VARS(owner, type);

GAME_EVENT(obj_dotresist, Create, 0) {
  me[owner] = "";
  me[type] = "";
  me[image_speed] = 0.5;
}

// Any kind but the warding totem shows the umbrella.
GAME_EVENT(obj_dotresist, Step, 0) {
  me[sprite_index] = me[type] == "wardingtotem" ? spr_wardingtotem_anim : spr_beachumbrella;
}

GAME_EVENT(obj_dotresist, Draw, 0) {
  if (me[type] == "") return;
  draw_self();
}

}  // namespace game
