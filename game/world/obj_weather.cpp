// The world's weather: rain, switched by a chat command, and snow during
// the Christmas event. It only feeds the runner's particles and effects.
#include "systems/game_code.h"

namespace game {

GAME_VARS(rain, init, rain_leave, partrain_sys, partrain, partrain_emit, particles, showsnow, snownum, event_christmas);

namespace {
constexpr double kRainPerStep = 5;
constexpr double kRainReachLeft = 400, kRainAbove = 100;  // the line the rain starts on, from the view

// One rain type serves every shower: it is made at the first start.
void MakeRainType(Me me) {
  if (me[partrain].get().IsNumber()) return;
  me[partrain] = part_type_create();
  part_type_shape(me[partrain], pt_shape_line);
  part_type_size(me[partrain], 0.2, 0.3, 0, 0);
  part_type_color2(me[partrain], c_teal, c_white);
  part_type_alpha2(me[partrain], 0.8, 0.5);
  part_type_gravity(me[partrain], 0.1, 290);
  part_type_speed(me[partrain], 0.5, 0.5, 0, 0);
  part_type_orientation(me[partrain], 290, 290, 0, 0, false);
  part_type_direction(me[partrain], 250, 330, 0, 1);
  part_type_life(me[partrain], 20, 150);
}

// A stopped shower leaves -1, so that a system made later under the same
// index is never taken for the rain's.
bool RainBuilt(Me me) { return me[partrain_sys].get().IsNumber() && me[partrain_sys] >= 0; }

// The drops still falling vanish with the system.
void TakeDownRain(Me me) {
  part_emitter_destroy(me[partrain_sys], me[partrain_emit]);
  part_system_destroy(me[partrain_sys]);
  me[partrain_sys] = -1;
}
}  // namespace

GAME_EVENT(obj_weather, Create, 0) {
  me[rain] = 0;
  me[init] = 0;
  me[rain_leave] = 0;
}

GAME_EVENT(obj_weather, Step, 0) {
  if (all_whole({me[init], me[rain]})) {
    // A start while a stop still waits for the particles option replaces
    // the old shower, so that one rain system exists at most.
    if (RainBuilt(me)) TakeDownRain(me);
    me[rain_leave] = 0;
    me[partrain_sys] = part_system_create();
    MakeRainType(me);
    me[partrain_emit] = part_emitter_create(me[partrain_sys]);
    me[init] = 0;
  }
  // (Rain that was never built, or is already taken down, has no emitter to
  // move.)
  if (all_whole({me[rain]}) && !me[init] && all_whole({global[particles]}) && RainBuilt(me)) {
    const Value left = me[view_xview][0], top = me[view_yview][0];
    part_emitter_region(me[partrain_sys], me[partrain_emit], left - kRainReachLeft, left + me[view_wview][0],
                        top - kRainAbove, top - kRainAbove, ps_shape_line, ps_distr_linear);
    part_emitter_stream(me[partrain_sys], me[partrain_emit], me[partrain], kRainPerStep);
  }
  if (all_whole({me[rain_leave], global[particles]})) {
    if (RainBuilt(me)) TakeDownRain(me);
    me[rain_leave] = 0;
  }
  if (all_whole({global[event_christmas], global[showsnow], global[particles]})) {
    const int flakes = whole_int(global[snownum]);
    for (int k = 0; k < flakes; ++k) effect_create_above(ef_snow, 0, 0, 1, c_white);
  }
}

namespace {

// The shower, and the rain type once one was made: nothing else uses it.
void FreeRain(Me me) {
  if (RainBuilt(me)) TakeDownRain(me);
  if (me[partrain].get().IsNumber()) part_type_destroy(me[partrain]);
}

}  // namespace

GAME_EVENT(obj_weather, Destroy, 0) { FreeRain(me); }

// A logout restarts the game, which runs no Destroy event but this one: the
// rain gives back the same, or every session it rained in would leave it.
GAME_EVENT(obj_weather, Other, 3) { FreeRain(me); }

}  // namespace game
