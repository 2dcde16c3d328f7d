// The storage panel: hangs left of the inventory window, 40 pixels below
// its top, while storage is open (a storage key opens it; Escape's prompt
// closes it). The storage slots sit on it; hiding it ends a storage drag.
#include "systems/game_code.h"

namespace game {

GAME_VARS(bg_color, w, h, inventory_columns, storage, smoving);

GAME_EVENT(obj_storage, Create, 0) {
  me[bg_color] = make_colour_rgb(107, 52, 16);
  me[visible] = false;
  global[smoving] = 0;
}

GAME_EVENT(obj_storage, Step, 0) {
  const auto window = of(obj_inventory);
  me[x] = window[x] - 330;
  me[y] = window[y] + 40;
  me[w] = 330;
  me[h] = window[inventory_columns] * 40 + 10;
  me[visible] = of(obj_client)[storage];
  if (!me[visible]) global[smoving] = 0;
}

GAME_EVENT(obj_storage, Draw, 64) {
  if (!me[visible]) return;
  draw_set_colour(me[bg_color]);
  draw_set_alpha(0.85);
  draw_rectangle(me[x], me[y], me[x] + me[w], me[y] + me[h], false);
  draw_set_alpha(1);
}

}  // namespace game
