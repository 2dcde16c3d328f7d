// The trail skins: what a player leaves behind while it moves on foot.
// Most stream particles from a strip or a line at the body, facing away
// from the way it looks; three paint the trail in the rainbow's colours;
// the flowers and the digits of pi are trail images (obj_trailimage) that
// stay where they were dropped.
#include <string_view>

#include "effects/cosmetic_effects.h"
#include "effects/effect_regions.h"
#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(particles, equipped_trailskin, mounted, hspd, kxamt, inair, sd, snowfall_trail_count, flower_trail_count,
          rainbowflaretrail_count, rainbowshifttrail_count, tpi_count, tpi_position, tpi_num, tpi_ii, pi_m, owner);
GAME_VAR_AS(image_skin, "skin");
GAME_VARS(snowfall_trail_sys, snowfall_trail_emitter, snowfall_trail_part, onfire_trail_sys, onfire_trail_emit,
          onfire_trail_part, onfire_trail_part_cinder, rflare_trail_sys, rflare_trail_emit, rflare_trail_part,
          rflare_trail_part_cinder, blizzard_sys, blizzard_emitter, blizzard_part, blizzard_part2, zoomin_trail_sys,
          zoomin_trail_emit, zoomin_trail_part, tpi_sys, tpi_emit, tpi_part_pi, dirty_sys, dirty_emit, dirty_part,
          bubbles_trail_sys, bubbles_trail_emit, bubbles_trail_part, vhh_trail_sys, vhh_trail_emit, vhh_trail_part_red,
          vhh_trail_part_pink, vshh_trail_sys, vshh_trail_emit, vshh_trail_part_dark, vshh_trail_part_light,
          cherryb_trail_sys, cherryb_trail_emitter, cherryb_trail_part, imrare_sys, imrare_emit, imrare_part,
          ab_trail_sys, ab_trail_emit, ab_trail_part);
GAME_VARS(rband_trail_sys, rband1_trail_emit, rband2_trail_emit, rband3_trail_emit, rband4_trail_emit,
          rband5_trail_emit, rband6_trail_emit, rband1_trail_part, rband2_trail_part, rband3_trail_part,
          rband4_trail_part, rband5_trail_part, rband6_trail_part, rband1_trail_part_cinder, rband2_trail_part_cinder,
          rband3_trail_part_cinder, rband4_trail_part_cinder, rband5_trail_part_cinder, rband6_trail_part_cinder);
GAME_VARS(rshift_trail_sys, rshift1_trail_emit, rshift2_trail_emit, rshift3_trail_emit, rshift4_trail_emit,
          rshift5_trail_emit, rshift6_trail_emit, rshift1_trail_part, rshift2_trail_part, rshift3_trail_part,
          rshift4_trail_part, rshift5_trail_part, rshift6_trail_part, rshift1_trail_part_cinder,
          rshift2_trail_part_cinder, rshift3_trail_part_cinder, rshift4_trail_part_cinder, rshift5_trail_part_cinder,
          rshift6_trail_part_cinder);

namespace {

enum class Motion : uint8_t {
  kMoving,           // walking or being pushed
  kWalking,          // walking
  kWalkingOnGround,  // walking, not in the air
  kMovingOnGround,   // moving, not in the air
};

enum class Trail : uint8_t {
  kSnowfall,      // a flake every 15 frames
  kStrip,         // a strip up the body, aimed backwards
  kRainbowFlare,  // the strip in the rainbow's colour of the frame
  kRainbowBand,   // six bands in their own colours
  kRainbowShift,  // six bands, each a colour behind the one above
  kFlower,        // a flower image every 10 frames
  kZoomin,        // speed lines straight back
  kPi,            // pi's digits, one every 4 frames
  kDirty,         // dust at the heel
  kColumn,        // a line up through the body
  kAutumnBreeze,  // leaves off a slanted line
};

struct TrailSkin {
  std::string_view icon;
  Trail trail;
  Motion motion;
  const Var *system = nullptr, *emitter = nullptr;
  const Var* types[2] = {};  // the main type and its cinder, or the two drawn between
  double wiggles[2] = {};
  int main_count = 0, second_count = 0;  // 0: no burst of that type
  bool in_front = false;
  bool either_type = false;  // one of the two types, drawn each frame
  bool local_only = false;
};

// clang-format off
const TrailSkin kTrailSkins[] = {
    {"spr_trailskin_snowfall_icon", Trail::kSnowfall, Motion::kMoving, &snowfall_trail_sys, &snowfall_trail_emitter,
     {&snowfall_trail_part}, {}, 1},
    {"spr_trailskin_onfire_icon", Trail::kStrip, Motion::kMoving, &onfire_trail_sys, &onfire_trail_emit,
     {&onfire_trail_part, &onfire_trail_part_cinder}, {0, 0}, 15, -7},
    {"spr_trailskin_rainbowflare_icon", Trail::kRainbowFlare, Motion::kMoving, &rflare_trail_sys, &rflare_trail_emit,
     {&rflare_trail_part, &rflare_trail_part_cinder}, {0, 0}, 15, -7},
    {"spr_trailskin_rainbowband_icon", Trail::kRainbowBand, Motion::kMoving, nullptr, nullptr, {}, {}, 3, -7},
    {"spr_trailskin_blizzard_icon", Trail::kStrip, Motion::kMoving, &blizzard_sys, &blizzard_emitter,
     {&blizzard_part, &blizzard_part2}, {10, 0}, 1, 0},
    {"spr_trailskin_rainbowshift_icon", Trail::kRainbowShift, Motion::kMoving, nullptr, nullptr, {}, {}, 3, -7},
    {"spr_trailskin_flower_icon", Trail::kFlower, Motion::kWalkingOnGround},
    {"spr_trailskin_zoomin_icon", Trail::kZoomin, Motion::kMovingOnGround, &zoomin_trail_sys, &zoomin_trail_emit,
     {&zoomin_trail_part}, {}, 1},
    {"spr_trailskin_pi_icon", Trail::kPi, Motion::kWalking, &tpi_sys, &tpi_emit, {&tpi_part_pi}, {}, -2, 0, false,
     false, true},
    {"spr_trailskin_dirty_icon", Trail::kDirty, Motion::kWalkingOnGround, &dirty_sys, &dirty_emit, {&dirty_part}, {},
     -1},
    {"spr_trailskin_bubbles_icon", Trail::kColumn, Motion::kMoving, &bubbles_trail_sys, &bubbles_trail_emit,
     {&bubbles_trail_part}, {}, -6, 0, true},
    {"spr_trailskin_hh_icon", Trail::kColumn, Motion::kMoving, &vhh_trail_sys, &vhh_trail_emit,
     {&vhh_trail_part_red, &vhh_trail_part_pink}, {}, -7, 0, true, true},
    {"spr_trailskin_shh_icon", Trail::kColumn, Motion::kMoving, &vshh_trail_sys, &vshh_trail_emit,
     {&vshh_trail_part_dark, &vshh_trail_part_light}, {}, -7, 0, true, true},
    {"spr_trailskin_cherryblossoms_icon", Trail::kColumn, Motion::kMoving, &cherryb_trail_sys, &cherryb_trail_emitter,
     {&cherryb_trail_part}, {}, -8},
    {"spr_trailskin_imrare_icon", Trail::kColumn, Motion::kMoving, &imrare_sys, &imrare_emit, {&imrare_part}, {}, -1,
     0, true},
    {"spr_trailskin_autumnbreeze_icon", Trail::kAutumnBreeze, Motion::kWalking, &ab_trail_sys, &ab_trail_emit,
     {&ab_trail_part}, {}, -2},
};
// clang-format on

// The six bands of the band trails, top to bottom: each its emitter, its
// type and its cinder.
struct Band {
  const Var &emitter, &main, &cinder;
};
const Band kRainbowBands[] = {
    {rband1_trail_emit, rband1_trail_part, rband1_trail_part_cinder},
    {rband2_trail_emit, rband2_trail_part, rband2_trail_part_cinder},
    {rband3_trail_emit, rband3_trail_part, rband3_trail_part_cinder},
    {rband4_trail_emit, rband4_trail_part, rband4_trail_part_cinder},
    {rband5_trail_emit, rband5_trail_part, rband5_trail_part_cinder},
    {rband6_trail_emit, rband6_trail_part, rband6_trail_part_cinder},
};
const Band kShiftBands[] = {
    {rshift1_trail_emit, rshift1_trail_part, rshift1_trail_part_cinder},
    {rshift2_trail_emit, rshift2_trail_part, rshift2_trail_part_cinder},
    {rshift3_trail_emit, rshift3_trail_part, rshift3_trail_part_cinder},
    {rshift4_trail_emit, rshift4_trail_part, rshift4_trail_part_cinder},
    {rshift5_trail_emit, rshift5_trail_part, rshift5_trail_part_cinder},
    {rshift6_trail_emit, rshift6_trail_part, rshift6_trail_part_cinder},
};

// A strip 4 pixels wide from the feet to 60 above them; a line up through x.
constexpr Region kStripRegion{At(-2), At(2), At(-60), At(0), ps_shape_rectangle, ps_distr_linear};
constexpr Region kColumnRegion{At(0), At(0), At(-60), At(0), ps_shape_rectangle, ps_distr_linear};
// Band k (0 at the top) of six, 10 pixels each, from 60 above the feet.
constexpr Region BandRegion(int k, double shape) {
  return {At(-2), At(2), At(-60 + 10 * k), At(-50 + 10 * k), shape, ps_distr_linear};
}

bool MotionHolds(Me me, Motion motion) {
  const bool walking = me[hspd] != 0;
  const bool moving = walking || me[kxamt] != 0;
  const bool on_ground = !me[inair];
  switch (motion) {
    case Motion::kMoving: return moving;
    case Motion::kWalking: return walking;
    case Motion::kWalkingOnGround: return on_ground && walking;
    case Motion::kMovingOnGround: return on_ground && moving;
  }
  return false;
}

// Backwards: to the left (175 to 185 degrees) facing right, to the right
// and a little up (0 to 5) facing left; any other facing keeps the aim.
void AimBackwards(Me me, const Value& type, double wiggle) {
  if (me[sd] == 1) {
    part_type_direction(type, 175, 185, 0, wiggle);
  } else if (me[sd] == -1) {
    part_type_direction(type, 0, 5, 0, wiggle);
  }
}

void Bursts(Me me, const TrailSkin& skin) {
  const Value system = me[*skin.system], emitter = me[*skin.emitter];
  if (skin.either_type) {
    part_emitter_burst(system, emitter, choose(me[*skin.types[0]], me[*skin.types[1]]), skin.main_count);
    return;
  }
  part_emitter_burst(system, emitter, me[*skin.types[0]], skin.main_count);
  if (skin.second_count != 0) part_emitter_burst(system, emitter, me[*skin.types[1]], skin.second_count);
}

void Snowfall(Me me, const TrailSkin& skin) {
  me[snowfall_trail_count] += 1;
  if (!(me[snowfall_trail_count] >= 15)) return;
  PlaceRegion(me, me[*skin.system], me[*skin.emitter],
              {At(0), At(0), OfSize(-0.5, -20), OfSize(-0.5, -5), ps_shape_rectangle, ps_distr_linear});
  Bursts(me, skin);
  me[snowfall_trail_count] = 0;
}

void Strip(Me me, const TrailSkin& skin) {
  for (int k = 0; k < 2 && skin.types[k] != nullptr; ++k) AimBackwards(me, me[*skin.types[k]], skin.wiggles[k]);
  if (skin.trail == Trail::kRainbowFlare) {
    StepRainbowCounter(me, rainbowflaretrail_count);
    const Value colour = RainbowColour(me[rainbowflaretrail_count], 0);
    for (const Var* type : skin.types) part_type_color2(me[*type], colour, colour);
  }
  PlaceRegion(me, me[*skin.system], me[*skin.emitter], kStripRegion);
  Bursts(me, skin);
}

// The bands: the rainbow band keeps its types' own colours in rectangles;
// the rainbow shift runs the cycle down ellipses, one colour a band.
template <size_t N>
void Bands(Me me, const TrailSkin& skin, const Band (&bands)[N], const Var& system) {
  for (const Band& band : bands) {
    AimBackwards(me, me[band.main], 0);
    AimBackwards(me, me[band.cinder], 0);
  }
  const bool shifting = skin.trail == Trail::kRainbowShift;
  if (shifting) StepRainbowCounter(me, rainbowshifttrail_count);
  for (int k = 0; k < int(N); ++k) {
    const Band& band = bands[k];
    if (shifting) {
      const Value colour = RainbowColour(me[rainbowshifttrail_count], k);
      part_type_color2(me[band.main], colour, colour);
      part_type_color2(me[band.cinder], colour, colour);
    }
    PlaceRegion(me, me[system], me[band.emitter], BandRegion(k, shifting ? ps_shape_ellipse : ps_shape_rectangle));
    part_emitter_burst(me[system], me[band.emitter], me[band.main], skin.main_count);
    part_emitter_burst(me[system], me[band.emitter], me[band.cinder], skin.second_count);
  }
}

bool RoomForTrailImage() {
  return RoomForInstance(obj_trailimage, kMostTrailImages, "Trail image not shown", "trail images show");
}

void Flower(Me me) {
  me[flower_trail_count] += 1;
  if (!(me[flower_trail_count] >= 10)) return;
  // The image picks its own flower.
  if (RoomForTrailImage()) of(instance_create(me[x], me[y], obj_trailimage))[image_skin] = "flower";
  me[flower_trail_count] = 0;
}

void Zoomin(Me me, const TrailSkin& skin) {
  const Value type = me[*skin.types[0]];
  if (me[sd] == 1) {
    part_type_direction(type, 180, 180, 0, 0);
  } else if (me[sd] == -1) {
    part_type_direction(type, 0, 0, 0, 0);
  }
  PlaceRegion(me, me[*skin.system], me[*skin.emitter], kStripRegion);
  Bursts(me, skin);
}

// The digits of pi ("3." and a million decimals, `pi_m`) dropped one every
// four frames of walking, from "3" again after every stop; the point shows
// as frame 9, a digit d as frame d - 1.
void Pi(Me me, const TrailSkin& skin) {
  const Value type = me[*skin.types[0]];
  if (me[sd] == 1) {
    part_type_direction(type, 170, 190, 0, 0);
    part_type_orientation(type, 0, 0, 5, 0, 0);
  } else {
    part_type_direction(type, -10, 10, 0, 0);
    part_type_orientation(type, 0, 0, -5, 0, 1);
  }
  PlaceRegion(me, me[*skin.system], me[*skin.emitter], kStripRegion);
  Bursts(me, skin);
  me[tpi_count] += 1;
  if (!(me[tpi_count] >= 5)) return;
  me[tpi_count] = 1;
  me[tpi_position] += 1;
  me[tpi_num] = string_char_at(me[pi_m], me[tpi_position]);
  if (!RoomForTrailImage()) return;
  const auto digit = of(instance_create(me[x], me[y] - 35, obj_trailimage));
  digit[image_skin] = "pi";
  me[tpi_ii] = me[tpi_position] == 2 ? Value(9) : real(me[tpi_num]) - 1;
  digit[sprite_index] = spr_tpi_numbers;
  digit[image_index] = me[tpi_ii];
  digit[sd] = 1;
  digit[owner] = me[id];
}

// The mirror of each angle a is 180 - a, and the turns change sign.
void Dirty(Me me, const TrailSkin& skin) {
  const Value type = me[*skin.types[0]];
  if (me[sd] == 1) {
    part_type_orientation(type, 0, 0, -1, 0, 0);
    part_type_direction(type, 175, 180, -5, 0);
  } else if (me[sd] == -1) {
    part_type_orientation(type, 0, 0, 1, 0, 0);
    part_type_direction(type, 5, 0, 5, 0);
  }
  PlaceRegion(me, me[*skin.system], me[*skin.emitter],
              {Along(-5), Along(-5), At(0), At(-3), ps_shape_line, ps_distr_linear});
  Bursts(me, skin);
}

void Column(Me me, const TrailSkin& skin) {
  if (skin.in_front) part_system_depth(me[*skin.system], me[depth] - 1);
  PlaceRegion(me, me[*skin.system], me[*skin.emitter], kColumnRegion);
  Bursts(me, skin);
}

// From 5 pixels behind the feet up to 70 above them at x.
void AutumnBreeze(Me me, const TrailSkin& skin) {
  const Value system = me[*skin.system], emitter = me[*skin.emitter], type = me[*skin.types[0]];
  if (me[sd] == 1) {
    PlaceRegion(me, system, emitter, {At(-5), At(0), At(0), At(-70), ps_shape_line, ps_distr_linear});
    part_type_direction(type, 165, 175, 0, 0);
  } else if (me[sd] == -1) {
    PlaceRegion(me, system, emitter, {At(5), At(0), At(0), At(-70), ps_shape_line, ps_distr_linear});
    part_type_direction(type, 5, 15, 0, 0);
  }
  Bursts(me, skin);
}

}  // namespace

void TrailSkinEffects(Me me, Wearer wearer) {
  const TrailSkin* skin = row_named(kTrailSkins, &TrailSkin::icon, me[equipped_trailskin]);
  if (skin == nullptr || (skin->local_only && wearer != Wearer::kLocalPlayer)) return;
  // The flowers are images, not particles: they come with particles off.
  if (me[mounted] || !(skin->trail == Trail::kFlower || all_whole({global[particles]})) || !ShownToPlayer(me, wearer))
    return;
  if (!MotionHolds(me, skin->motion)) return;
  switch (skin->trail) {
    case Trail::kSnowfall: return Snowfall(me, *skin);
    case Trail::kStrip:
    case Trail::kRainbowFlare: return Strip(me, *skin);
    case Trail::kRainbowBand: return Bands(me, *skin, kRainbowBands, rband_trail_sys);
    case Trail::kRainbowShift: return Bands(me, *skin, kShiftBands, rshift_trail_sys);
    case Trail::kFlower: return Flower(me);
    case Trail::kZoomin: return Zoomin(me, *skin);
    case Trail::kPi: return Pi(me, *skin);
    case Trail::kDirty: return Dirty(me, *skin);
    case Trail::kColumn: return Column(me, *skin);
    case Trail::kAutumnBreeze: return AutumnBreeze(me, *skin);
  }
}

}  // namespace game
