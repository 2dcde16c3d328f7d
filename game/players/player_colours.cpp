#include "players/player_colours.h"

#include "items/item_colours.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(color_extreme, part_iticip_shift, part_iticip_pt_color, part_iticip_count, part_iticip_timer, replay_outline,
          glitch_color1, glitch_color2);

void SetFuseTraitColours(Me me) {
  SetFusionTraitColours(me);
  me[color_extreme] = make_colour_rgb(255, 193, 39);
}

void SetTorchedColourCycles(Me me) {
  // Red, orange, yellow, green, a second green (lime), indigo, violet.
  const int shift[7][3] = {{255, 0, 0}, {255, 165, 0}, {255, 255, 0},  {0, 128, 0},
                           {0, 255, 0}, {75, 0, 130},  {238, 130, 238}};
  for (int i = 0; i < 7; ++i) me[part_iticip_shift][i] = make_colour_rgb(shift[i][0], shift[i][1], shift[i][2]);
  me[part_iticip_pt_color][0] = c_red;
  me[part_iticip_pt_color][1] = c_orange;
  me[part_iticip_pt_color][2] = c_yellow;
  me[part_iticip_count] = 0;
  me[part_iticip_timer] = 0;
}

void SetTagAndGlitchColours(Me me) {
  me[replay_outline] = make_colour_rgb(96, 149, 202);
  me[glitch_color1] = make_colour_rgb(0, 255, 255);
  me[glitch_color2] = make_colour_rgb(255, 0, 0);
}

}  // namespace game
