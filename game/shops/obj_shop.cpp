// A shop NPC of the world room. The room's creation code names it; the
// server's shop data fills its lists (init_shops); the store window sells
// from them. Its sprite follows its name.
#include "systems/game_code.h"

namespace game {

GAME_VARS(items, col1, col2, col3, canuse, name);

GAME_EVENT(obj_shop, Create, 0) {
  me[items] = ds_list_create();
  me[col1] = ds_list_create();
  me[col2] = ds_list_create();
  me[col3] = ds_list_create();
  me[canuse] = 1;
}

GAME_EVENT(obj_shop, Step, 0) {
  if (me[name] == "Willy") {
    me[sprite_index] = spr_tomes;
  } else if (me[name] == "Zudir") {
    me[sprite_index] = spr_100shop;
  } else {
    me[sprite_index] = spr_shop;
  }
}

}  // namespace game
