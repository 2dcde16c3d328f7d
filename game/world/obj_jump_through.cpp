// A one-way ledge: movers land on it from above and pass through it from
// below and from the sides. `owner` "0" and an empty `type` mark the map's
// ledges; placed platforms and boss arenas retag theirs.
#include "systems/game_code.h"

namespace game {

GAME_VARS(owner, type, nomob, leaves_with_room);

GAME_EVENT(obj_jump_through, Create, 0) { SetEach(me, {{owner, "0"}, {type, ""}, {nomob, 0}, {leaves_with_room, 0}}); }

// The second map room's terrain leaves with the room (init_map_squared_default).
GAME_EVENT(obj_jump_through, Other, 5) {
  if (me[leaves_with_room]) instance_destroy();
}

// A debugging label: the owner's text at the ledge's corner, and no sprite.
// Ledges are invisible, so this runs only for one made visible.
GAME_EVENT(obj_jump_through, Draw, 0) {
  draw_set_font(font_smallfont_12);
  draw_set_colour(c_black);
  draw_text(me[x], me[y], me[owner]);
}

}  // namespace game
