// The world's own effects, built by the client's start-up: its sound
// emitter, the castle fire, the falling snow and the Christmas snow; and
// their release (with the game's sockets) before the game restarts.
#include "client.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(s_emit, castlefire_sys, castlefire_part, castlefire_part_cinder, castlefire1_emit, castlefire2_emit,
          newsnow_sys, newsnow_part, newsnow_part2, newsnow_emit, event_christmas, particles, client, clientudp,
          udp1, udp2);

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

  // Flames: the fire picture at random frames and angles, fading out.
  const Value flame = me[castlefire_part] = part_type_create();
  part_type_sprite(flame, spr_part_onfire, 0, 0, 1);
  part_type_size(flame, 0.09, 0.11, 0, 0);
  part_type_color2(flame, c_orange, c_red);
  part_type_alpha3(flame, 0.3, 0.4, 0);
  part_type_speed(flame, 1, 2, 0, 0);
  part_type_direction(flame, 85, 95, 0, 5);
  part_type_orientation(flame, 0, 359, 0, 0, 0);
  part_type_blend(flame, 1);
  part_type_life(flame, 7, 15);

  // Cinders: bright flares that rise a little longer.
  const Value cinder = me[castlefire_part_cinder] = part_type_create();
  part_type_shape(cinder, pt_shape_flare);
  part_type_size(cinder, 0.09, 0.11, 0, 0);
  part_type_color2(cinder, c_orange, c_red);
  part_type_alpha3(cinder, 1, 1, 0);
  part_type_speed(cinder, 1, 2, 0, 0);
  part_type_direction(cinder, 85, 95, 0, 0);
  part_type_blend(cinder, 1);
  part_type_life(cinder, 12, 20);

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

}  // namespace game
