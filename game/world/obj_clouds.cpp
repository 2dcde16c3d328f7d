// The sky, furthest back: faint stars and drifting clouds drawn into one
// surface the size of the view and laid over the view every frame, so it
// stays still while the playfield scrolls. Drawn while the player's
// `clouds` setting is above 0.5; new stars only while both `clouds` and
// `particles` are on as whole numbers.
#include "systems/game_code.h"

namespace game {

GAME_VARS(surf, stars_part, stars_sys, stars_emit, clouds, particles);

GAME_EVENT(obj_clouds, Create, 0) {
  me[surf] = surface_create(me[view_wview][0], me[view_hview][0]);
  surface_set_target(me[surf]);
  draw_clear_alpha(0, 0);
  surface_reset_target();
  me[depth] = 1000999;

  me[stars_part] = part_type_create();
  part_type_shape(me[stars_part], pt_shape_pixel);
  part_type_size(me[stars_part], 0.25, 1, 0, 0.02);
  part_type_orientation(me[stars_part], 0, 360, 1, 0.05, 0);
  part_type_color1(me[stars_part], c_white);
  part_type_alpha3(me[stars_part], 0, 1, 0);
  part_type_blend(me[stars_part], 1);
  part_type_speed(me[stars_part], 0, 0, 0, 0);
  part_type_life(me[stars_part], 600, 1200);
  me[stars_sys] = part_system_create();
  me[stars_emit] = part_emitter_create(me[stars_sys]);
  part_emitter_region(me[stars_sys], me[stars_emit], 0, me[view_wview][0], 0, me[view_hview][0], ps_shape_rectangle,
                      ps_distr_linear);
}

GAME_EVENT(obj_clouds, Step, 0) {
  // One star in 50 updates while the sky is on.
  const bool streaming = all_whole({global[clouds], global[particles]});
  part_emitter_stream(me[stars_sys], me[stars_emit], me[stars_part], streaming ? -50 : 0);
}

// A logout restarts the game, which keeps particle systems: the stars go
// with the sky, or every login would leave a sky's worth behind.
GAME_EVENT(obj_clouds, Other, 3) {
  part_type_destroy(me[stars_part]);
  part_system_destroy(me[stars_sys]);
}

GAME_EVENT(obj_clouds, Draw, 0) {
  if (!(global[clouds] > 0.5)) return;
  // A surface lost with the device is made again at the view's size.
  if (!surface_exists(me[surf])) me[surf] = surface_create(me[view_wview][0], me[view_hview][0]);
  surface_set_target(me[surf]);
  draw_clear_alpha(0, 0);
  part_system_drawit(me[stars_sys]);
  GAME_WITH(obj_cloud) { draw_sprite(me[sprite_index], -1, me[x], me[y]); }
  surface_reset_target();
  draw_surface(me[surf], me[view_xview][0], me[view_yview][0]);
}

}  // namespace game
