// A one-shot animation is over: the ability pose returns to idle, and an
// attack ends with the marks its weapon-skin effects keep for one swing.
#include "scripts/emotes.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(attacking, v_stop1, v_stop2, dummy_stencil_imageindex, dummy_stencil_x, dummy_stencil_y, emoting, emote,
          confetticannon_shot);

GAME_EVENT(obj_player_dummy, Other, 7) {
  // An emote that does not loop ends with its animation.
  if (me[emoting]) {
    const Value loops = real(get_emote_info(me[emote], "loop"));
    if (loops.IsNumber() && loops == 0) {
      me[emoting] = 0;
      me[sprite_index] = spr_character_idle;
      me[confetticannon_shot] = 0;
    }
  }
  if (me[sprite_index] == spr_ability_stick) me[sprite_index] = spr_character_idle;
  if (me[attacking]) {
    me[attacking] = 0;
    me[v_stop1] = 0;
    me[v_stop2] = 0;
    me[dummy_stencil_imageindex] = 0;
    me[dummy_stencil_x] = 0;
    me[dummy_stencil_y] = 0;
  }
}

}  // namespace game
