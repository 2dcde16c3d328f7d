// An item dropped for somebody else, as this client sees it: it pops up,
// falls onto the terrain like a real drop and lies there a minute as a dark,
// half-transparent shape. It cannot be picked up.
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(sprite);

namespace {
constexpr double kOneMinute = 1800;
}  // namespace

GAME_EVENT(obj_item_others, Create, 0) {
  TossDroppedItem(me);
  me[sprite] = "";
  me[alarm][0] = kOneMinute;
}

GAME_EVENT(obj_item_others, Alarm, 0) { instance_destroy(); }

GAME_EVENT(obj_item_others, Step, 0) {}

GAME_EVENT(obj_item_others, Step, 2) { FallAsDroppedItem(me); }

// A key that names no sprite draws nothing.
GAME_EVENT(obj_item_others, Draw, 0) {
  const Value picture = asset_get_index(me[sprite]);
  if (!sprite_exists(picture)) return;
  draw_sprite_ext(picture, me[image_index], me[x], me[y], 1, 1, 0, c_black, 0.4);
}

}  // namespace game
