// The world's own effects, built by the client's start-up: its sound
// emitter, the castle fire, the falling snow and the Christmas snow; and
// their release (with the game's sockets) before the game restarts. Then
// what the step does with them, with the clouds, the placing of a platform
// by the mouse and the arena's camera.
#include "client/obj_client/client.h"
#include "effects/fire.h"
#include "systems/game_code.h"
#include "world/world_requests.h"

namespace game {

GAME_VARS(s_emit, castlefire_sys, castlefire_part, castlefire_part_cinder, castlefire1_emit, castlefire2_emit,
          newsnow_sys, newsnow_part, newsnow_part2, newsnow_emit, event_christmas, particles, client, clientudp, udp1,
          udp2, clouds, cloud, cloudspeed, castlefire_display, snow_display, arena_view, placing_platform,
          platform_type, pp_tint);

void CreateSoundEmitter(Me me) {
  me[s_emit] = audio_emitter_create();
  audio_falloff_set_model(audio_falloff_linear_distance);
  audio_emitter_falloff(me[s_emit], 100, 2000, 1);
}

void StartChristmasSnow() {
  if (all_whole({global[event_christmas], global[particles]})) effect_create_below(ef_snow, 0, 0, 1, c_gray);
}

void CreateCastleFire(Me me) {
  me[castlefire_sys] = part_system_create();

  CreateFireTypes(me, castlefire_part, castlefire_part_cinder,
                  {.flame_size = {0.09, 0.11},
                   .flame_alpha = {0.3, 0.4},
                   .flame_life = {7, 15},
                   .cinder_size = {0.09, 0.11},
                   .cinder_life = {12, 20}});

  me[castlefire1_emit] = part_emitter_create(me[castlefire_sys]);
  me[castlefire2_emit] = part_emitter_create(me[castlefire_sys]);
}

void CreateFallingSnow(Me me) {
  me[newsnow_sys] = part_system_create();
  const Value flake = me[newsnow_part] = part_type_create();
  part_system_depth(me[newsnow_sys], -1000001);
  part_type_sprite(flake, spr_hitskin_snowfall_sheet, 0, 0, 1);
  part_type_speed(flake, 2.5, 4, 0, 0.05);
  part_type_scale(flake, 1, 1);
  part_type_size(flake, 1, 1, 0, 0);
  part_type_life(flake, 300, 400);
  part_type_alpha3(flake, 0.7, 1, 0);
  part_type_orientation(flake, 0, 360, 0, 20, 0);
  part_type_direction(flake, 260, 280, 0, 20);

  // A speck has no speed of its own: gravity pulls it down.
  const Value speck = me[newsnow_part2] = part_type_create();
  part_type_shape(speck, pt_shape_pixel);
  part_type_size(speck, 1, 1, 0, 0.5);
  part_type_life(speck, 30, 40);
  part_type_direction(speck, 65, 115, 0, 0);
  part_type_gravity(speck, 0.03, 270);
  part_type_speed(speck, 0, 0, 0, 0);
  part_type_color1(speck, c_white);
  part_type_alpha1(speck, 0.6);

  // Every flake sheds a speck every 5 steps.
  part_type_step(flake, -5, speck);
  me[newsnow_emit] = part_emitter_create(me[newsnow_sys]);
}

namespace {

void CloseSocket(const VarRef& socket) {
  if (socket.get().IsNumber() && socket.get() >= 0) network_destroy(socket);
  socket = -1;
}

}  // namespace

void ReleaseSession(Me me) {
  for (const Var* socket : {&client, &clientudp, &udp1, &udp2}) CloseSocket(global[*socket]);
  for (const Var* type : {&castlefire_part, &castlefire_part_cinder, &newsnow_part, &newsnow_part2}) {
    if (me[*type].get().IsNumber()) part_type_destroy(me[*type]);
  }
  // A system takes its emitters with it.
  for (const Var* system : {&castlefire_sys, &newsnow_sys}) {
    if (me[*system].get().IsNumber()) part_system_destroy(me[*system]);
  }
  if (me[s_emit].get().IsNumber()) audio_emitter_free(me[s_emit]);
}

// ---------------------------------------------------------------------------
// The effects' work in every step

namespace {

constexpr double kCloudSteps = 2400;  // between two clouds at speed 1

// The two entrances of the arena, where Ctrl switches the camera, and the
// arena camera's starting corner.
constexpr double kArenaEntrances[][2] = {{38528, 38592}, {39488, 39552}};
constexpr double kArenaTop = 9024, kArenaBottom = 9504;
constexpr double kArenaViewX = 38400, kArenaViewY = 8512;

}  // namespace

void SpawnClouds(Me me) {
  if (!global[clouds]) return;
  if (me[cloud] > 0) me[cloud] -= 1;
  // At or below 0: a countdown that steps past 0 (2400 / speed not whole)
  // still brings the next cloud. A speed of 0 or less brings none: its
  // countdown would make a cloud in every step.
  if (me[cloud] <= 0 && me[cloudspeed] > 0) {
    instance_create(0, 0, obj_cloud);
    me[cloud] = kCloudSteps / me[cloudspeed].Real();
  }
}

// A left click while a platform is being placed puts it where the pointer
// is, centred, once the player's preview shows the place as free (white).
// Placing goes on until the server's answer or Escape ends it.
void PlacePlatform(Me me) {
  if (!all_whole({global[placing_platform]}) || !mouse_check_button_pressed(mb_left) ||
      of(obj_player)[pp_tint] != c_white) {
    return;
  }
  const Value picture = asset_get_index(string(global[platform_type]) + "_1");
  use_platform(global[platform_type], me[mouse_x] - sprite_get_width(picture) / 2,
               me[mouse_y] - sprite_get_height(picture) / 2);
}

void BurnCastleFire(Me me) {
  if (!all_whole({me[castlefire_display], global[particles]})) return;
  const Value system = me[castlefire_sys];
  part_system_depth(system, me[depth] - 1);
  // A flame burst a step on each of the two torches, and one cinder in seven.
  for (const auto& [emitter, left] : {std::pair{&castlefire1_emit, 45598}, std::pair{&castlefire2_emit, 45726}}) {
    part_emitter_region(system, me[*emitter], left, left + 4, 9037, 9037, ps_shape_ellipse, ps_distr_linear);
    part_emitter_burst(system, me[*emitter], me[castlefire_part], 8);
    part_emitter_burst(system, me[*emitter], me[castlefire_part_cinder], -7);
  }
}

void FollowViewWithSnow(Me me) {
  if (!me[snow_display]) return;
  part_system_position(me[newsnow_sys], me[view_xview][0], me[view_yview][0]);
  part_emitter_region(me[newsnow_sys], me[newsnow_emit], 0, me[view_wview][0], 0, 0, ps_shape_line, ps_distr_linear);
  part_emitter_burst(me[newsnow_sys], me[newsnow_emit], me[newsnow_part], -2);
}

void SwitchArenaCamera(Me me) {
  const Value px = of(obj_player)[x];
  const Value py = of(obj_player)[y];
  bool atEntrance = false;
  for (const auto& [left, right] : kArenaEntrances) atEntrance = atEntrance || (px > left && px < right);
  if (!atEntrance || !(py > kArenaTop && py < kArenaBottom) || !keyboard_check_pressed(vk_control)) return;
  if (me[arena_view]) {
    me[view_object][0] = obj_player;
    me[arena_view] = 0;
  } else {
    me[view_object][0] = obj_arenaview;
    me[arena_view] = 1;
    me[view_xview][0] = kArenaViewX;
    me[view_yview][0] = kArenaViewY;
  }
}

}  // namespace game
