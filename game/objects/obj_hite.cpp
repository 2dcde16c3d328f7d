// The local player's hit-skin mark. Nothing creates one: the players keep
// variables of these names themselves. It sets its hit sprite up and does
// nothing more; its empty draw keeps it unseen.
#include "systems/game_code.h"

namespace game {

GAME_VARS(init, hval, hite, draw_skin);

GAME_EVENT(obj_hite, Create, 0) {
  me[init] = 0;
  me[hval] = 0;
  me[hite] = 0;
  me[image_speed] = 0.5;
  me[image_index] = 0;
  me[sprite_index] = spr_hite1;
  me[draw_skin] = spr_hite1;
}

GAME_EVENT(obj_hite, Step, 0) {}
GAME_EVENT(obj_hite, Other, 7) {}
GAME_EVENT(obj_hite, Draw, 0) {}

}  // namespace game
