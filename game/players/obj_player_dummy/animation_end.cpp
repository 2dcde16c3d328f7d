// A one-shot animation is over: an emote that does not loop ends, the
// ability pose returns to idle, and an attack ends with the marks its
// weapon-skin effects keep for one swing.
#include "cosmetics/emotes.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(attacking, v_stop1, v_stop2, dummy_stencil_imageindex, dummy_stencil_x, dummy_stencil_y);

GAME_EVENT(obj_player_dummy, Other, 7) {
  EndEmoteWithItsAnimation(me);
  if (me[sprite_index] == spr_ability_stick) me[sprite_index] = spr_character_idle;
  if (me[attacking]) {
    SetEach(me, {{attacking, 0},
                 {v_stop1, 0},
                 {v_stop2, 0},
                 {dummy_stencil_imageindex, 0},
                 {dummy_stencil_x, 0},
                 {dummy_stencil_y, 0}});
  }
}

}  // namespace game
