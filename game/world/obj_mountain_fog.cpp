// Clouds of fog drifting left through the upper mountain while the local
// player is there. Its settings are variables so that chat commands can
// tune them; the cloud type is built from them once, at creation.
#include "systems/game_code.h"

namespace game {

GAME_VARS(fog_enabled, fog_countdown_timer, fog_countdown, fog_num, fog_size_min, fog_size_max, fog_size_inc,
          fog_speed_min, fog_speed_max, fog_speed_inc, fog_scale_x, fog_scale_y, fog_life_min, fog_life_max,
          fog_grav_speed, fog_grav_dir, fog_alpha_one, fog_alpha_two, fog_alpha_three, mountain_fog_sys,
          mountain_fog_part, mountain_fog_emit, particles, area);

namespace {
constexpr double kFogDepth = -1000002;  // in front of every instance and the water
// Where the clouds are born.
constexpr double kFogLeft = 32000, kFogRight = 36000, kFogTop = 5700, kFogBottom = 6200;
}  // namespace

GAME_EVENT(obj_mountain_fog, Create, 0) {
  me[fog_enabled] = 1;
  me[fog_countdown_timer] = 900;
  me[fog_countdown] = me[fog_countdown_timer];
  // clang-format off
  SetEach(me, {{fog_num, 10}, {fog_size_min, 4}, {fog_size_max, 4}, {fog_size_inc, 0.01}, {fog_speed_min, 0.02},
               {fog_speed_max, 0.04}, {fog_speed_inc, 0.003}, {fog_scale_x, 3}, {fog_scale_y, 3}, {fog_life_min, 900},
               {fog_life_max, 1800}, {fog_grav_speed, 0.0005}, {fog_grav_dir, 180}, {fog_alpha_one, 0.2},
               {fog_alpha_two, 0.6}, {fog_alpha_three, 0.1}});
  // clang-format on

  me[mountain_fog_sys] = part_system_create();
  part_system_depth(me[mountain_fog_sys], kFogDepth);
  const Value part = part_type_create();
  me[mountain_fog_part] = part;
  part_type_shape(part, pt_shape_cloud);
  part_type_scale(part, me[fog_scale_x], me[fog_scale_y]);
  part_type_size(part, me[fog_size_min], me[fog_size_max], me[fog_size_inc], 0);
  part_type_alpha3(part, me[fog_alpha_one], me[fog_alpha_two], me[fog_alpha_three]);
  part_type_speed(part, me[fog_speed_min], me[fog_speed_max], me[fog_speed_inc], 0);
  part_type_gravity(part, me[fog_grav_speed], me[fog_grav_dir]);
  part_type_life(part, me[fog_life_min], me[fog_life_max]);
  part_type_direction(part, 180, 180, 0, 0);
  me[mountain_fog_emit] = part_emitter_create(me[mountain_fog_sys]);
}

// Outside the mountain the countdown stands still and the clouds made drift
// on and die out.
GAME_EVENT(obj_mountain_fog, Step, 0) {
  const bool active = all_whole({me[fog_enabled], global[particles]}) && of(obj_player)[area] == "mountain";
  if (!active) return;
  if (me[fog_countdown] > 0) {
    me[fog_countdown] -= 1;
    return;
  }
  part_emitter_region(me[mountain_fog_sys], me[mountain_fog_emit], kFogLeft, kFogRight, kFogTop, kFogBottom,
                      ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[mountain_fog_sys], me[mountain_fog_emit], me[mountain_fog_part], me[fog_num]);
  me[fog_countdown] = me[fog_countdown_timer];
}

// A logout restarts the game, which keeps particle systems: the fog's go
// with it, or every login would leave one behind.
GAME_EVENT(obj_mountain_fog, Other, 3) {
  part_emitter_destroy(me[mountain_fog_sys], me[mountain_fog_emit]);
  part_type_destroy(me[mountain_fog_part]);
  part_system_destroy(me[mountain_fog_sys]);
}

}  // namespace game
