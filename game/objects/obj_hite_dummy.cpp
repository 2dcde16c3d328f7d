// Another player's hit-skin mark: as the local player's, with the name of
// that player's hit skin (none by default). Nothing creates one.
#include "systems/game_code.h"

namespace game {

GAME_VARS(init, hval, hite, others_hitskin, draw_skin);

GAME_EVENT(obj_hite_dummy, Create, 0) {
  me[init] = 0;
  me[hval] = 0;
  me[hite] = 0;
  me[image_speed] = 0.5;
  me[image_index] = 0;
  me[sprite_index] = spr_hite1;
  me[others_hitskin] = "noskin";
  me[draw_skin] = spr_hite1;
}

GAME_EVENT(obj_hite_dummy, Step, 0) {}
GAME_EVENT(obj_hite_dummy, Other, 7) {}
GAME_EVENT(obj_hite_dummy, Draw, 0) {}

}  // namespace game
