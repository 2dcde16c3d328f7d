#include "effects/hit_skin_marks.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(init, hval, hite, draw_skin);

void SetUpHitSkinMark(Me me) {
  SetEach(me, {{init, 0},
               {hval, 0},
               {hite, 0},
               {image_speed, 0.5},
               {image_index, 0},
               {sprite_index, spr_hite1},
               {draw_skin, spr_hite1}});
}

}  // namespace game
