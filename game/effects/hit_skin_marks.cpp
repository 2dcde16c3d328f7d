#include "effects/hit_skin_marks.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(init, hval, hite, draw_skin);

void SetUpHitSkinMark(Me me) {
  me[init] = 0;
  me[hval] = 0;
  me[hite] = 0;
  me[image_speed] = 0.5;
  me[image_index] = 0;
  me[sprite_index] = spr_hite1;
  me[draw_skin] = spr_hite1;
}

}  // namespace game
