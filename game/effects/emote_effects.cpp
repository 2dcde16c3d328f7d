// The poses with particles of their own: the confetti cannon's volley, the
// four seats that burn, snow or bubble while the player sits on them, the
// make-fire emote's two fires and the rain-again emote's cloud and rain.
#include <string_view>

#include "effects/cosmetic_effects.h"
#include "effects/effect_regions.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(particles, emoting, emote, confetticannon_shot, sd, sitting, equipped_sit, sit, rainagain_init);
GAME_VARS(confetticannon_sys, confetticannon_emitter, confetticannon_part, snowfall_sit_sys, snowfall_sit_emitter,
          snowfall_sit_part, potog_sys, potog_emit, potog_part, cop_sit_sys, cop_sit_emit, cop_sit_part, tikifire_sys,
          tikifire_emit, tikifire_part, tikifire_part_cinder, makesfire_sys, makesfire1_emit, makesfire2_emit,
          makesfire_part, makesfire_part_cinder, rainagain_sys, rainagain_emit_cloud, rainagain_emit_rain,
          rainagain_part_cloud, rainagain_part_rain);

namespace {

// Particles on, and the player shown.
bool Showing(Me me, Wearer wearer) { return all_whole({global[particles]}) && ShownToPlayer(me, wearer); }

bool OnFrame(Me me, double frame) { return floor(me[image_index]) == frame; }

// ---------------------------------------------------------------------------
// Seats

struct Seat {
  std::string_view icon;
  const Var *system, *emitter;
  Region region;
  const Var* main;
  int main_count;
  const Var* cinder;  // or none
  int cinder_count;
};

// clang-format off
const Seat kSeats[] = {
    // Snow over the whole sprite, from 20 to 10 pixels above its top.
    {"spr_sit_snowfall_1_icon", &snowfall_sit_sys, &snowfall_sit_emitter,
     {OfSize(-0.5, -10), OfSize(0.5, 10), OfSize(-1, -20), OfSize(-1, -10), ps_shape_rectangle, ps_distr_linear},
     &snowfall_sit_part, -15, nullptr, 0},
    {"spr_sit_potog_1_icon", &potog_sys, &potog_emit,
     {At(-10), At(10), At(-28), At(-33), ps_shape_rectangle, ps_distr_linear}, &potog_part, -3, nullptr, 0},
    {"spr_sit_cauldronopoison_1_icon", &cop_sit_sys, &cop_sit_emit,
     {At(-10), At(10), At(-28), At(-30), ps_shape_line, ps_distr_linear}, &cop_sit_part, -4, nullptr, 0},
    // A torch flame 75 pixels up, behind the player.
    {"spr_sit_tiki_1_icon", &tikifire_sys, &tikifire_emit,
     {Along(-8), Along(-3), At(-75), At(-75), ps_shape_ellipse, ps_distr_gaussian}, &tikifire_part, 8,
     &tikifire_part_cinder, -7},
};
// clang-format on

// ---------------------------------------------------------------------------
// Emotes

// Two fires: 9 to 15 pixels behind the player and 17 to 23 in front.
void MakeFires(Me me) {
  const Value side = sign(me[sd]);
  const Value system = me[makesfire_sys], fire = me[makesfire_part], cinder = me[makesfire_part_cinder];
  part_system_depth(system, me[depth] - 1);
  part_emitter_region(system, me[makesfire1_emit], me[x] - side * 15, me[x] - side * 9, me[y] - 30, me[y] - 30,
                      ps_shape_ellipse, ps_distr_linear);
  part_emitter_burst(system, me[makesfire1_emit], fire, 8);
  part_emitter_burst(system, me[makesfire1_emit], cinder, -7);
  part_emitter_region(system, me[makesfire2_emit], me[x] + side * 17, me[x] + side * 23, me[y] - 29, me[y] - 29,
                      ps_shape_ellipse, ps_distr_linear);
  part_emitter_burst(system, me[makesfire2_emit], fire, 8);
  part_emitter_burst(system, me[makesfire2_emit], cinder, -7);
}

// The cloud over the head, grown whole at once by running its system ahead.
void BuildRainCloud(Me me) {
  const Value system = me[rainagain_sys];
  part_system_depth(system, me[depth] - 1);
  part_emitter_region(system, me[rainagain_emit_cloud], me[x] - 20, me[x] + 40, me[y] - 120, me[y] - 100,
                      ps_shape_ellipse, ps_distr_gaussian);
  part_emitter_stream(system, me[rainagain_emit_cloud], me[rainagain_part_cloud], -4);
  if (me[rainagain_init]) {
    for (int i = 0; i < 300; ++i) part_system_update(system);
    me[rainagain_init] = 0;
  }
}

}  // namespace

void ConfettiCannonShot(Me me, Wearer wearer) {
  if (all_whole({me[emoting]}) && me[emote] == "spr_emote_confetticannon1" && !me[confetticannon_shot] &&
      OnFrame(me, 4) && Showing(me, wearer)) {
    me[confetticannon_shot] = 1;
    // Up and forwards.
    const double aim = me[sd] == 1 ? 20 : 160;
    part_type_direction(me[confetticannon_part], aim - 10, aim + 10, 0, 5);
    const Value muzzle = me[x] + sign(me[sd]) * 31;
    part_emitter_region(me[confetticannon_sys], me[confetticannon_emitter], muzzle, muzzle, me[y] - 47, me[y] - 47,
                        ps_shape_rectangle, ps_distr_gaussian);
    part_emitter_burst(me[confetticannon_sys], me[confetticannon_emitter], me[confetticannon_part],
                       irandom_range(25, 35));
  }
  // One volley per emote.
  if (!me[emoting]) me[confetticannon_shot] = 0;
}

void SitEffects(Me me, Wearer wearer) {
  if (!all_whole({me[sitting]})) return;
  const Seat* seat = row_named(kSeats, &Seat::icon, me[wearer == Wearer::kLocalPlayer ? equipped_sit : sit]);
  if (seat == nullptr || !Showing(me, wearer)) return;
  const Value system = me[*seat->system], emitter = me[*seat->emitter];
  PlaceRegion(me, system, emitter, seat->region);
  part_emitter_burst(system, emitter, me[*seat->main], seat->main_count);
  if (seat->cinder != nullptr) part_emitter_burst(system, emitter, me[*seat->cinder], seat->cinder_count);
}

void EmoteEffects(Me me, Wearer wearer) {
  const bool playing = all_whole({me[emoting]});
  if (playing && me[sprite_index] == spr_emote_makesfire1 && OnFrame(me, 4) && Showing(me, wearer)) MakeFires(me);
  const bool raining = playing && me[sprite_index] == spr_emote_rainagain1;
  if (raining && all_whole({me[rainagain_init]}) && Showing(me, wearer)) BuildRainCloud(me);
  // After the emote the cloud stops growing, and its puffs die out.
  if (!me[rainagain_init] && !me[emoting])
    part_emitter_stream(me[rainagain_sys], me[rainagain_emit_cloud], me[rainagain_part_cloud], 0);
  // The rain falls whatever the particle setting, once the cloud is there.
  if (!me[rainagain_init] && raining && ShownToPlayer(me, wearer)) {
    part_emitter_region(me[rainagain_sys], me[rainagain_emit_rain], me[x] - 20, me[x] + 20, me[y] - 120, me[y] - 100,
                        ps_shape_line, ps_distr_linear);
    part_emitter_burst(me[rainagain_sys], me[rainagain_emit_rain], me[rainagain_part_rain], -1);
  }
}

void RainCloudRearm(Me me) {
  if (!me[emoting]) me[rainagain_init] = 1;
}

}  // namespace game
