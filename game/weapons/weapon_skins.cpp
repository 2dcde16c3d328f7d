// The weapon skins whose particles follow the swing: the starry onyx's star
// sparks at fixed frames, and the petal family's trail, laid along the blade
// frame by frame from the keyframe table (weapons/data/weapon_keyframes.h).
#include <iterator>
#include <string_view>

#include "systems/game_code.h"
#include "weapons/data/weapon_keyframes.h"
#include "weapons/weapon_effects.h"
#include "weapons/weapon_particles.h"

namespace game {

GAME_VARS(attacking, equipped_weaponskin, possessed, particles, sd, vfx, v_stop1, v_stop2);
GAME_VARS(iticipf_weapon_sys, iticipf_weapon_sys2, iticipf_weapon_emit, iticipf_weapon_emit_petal_1,
          iticipf_weapon_emit_petal_2, iticipf_weapon_emit_petal_3, iticipf_weapon_emit_petal_4,
          iticipf_weapon_emit_petal_5, iticipf_weapon_emit_petal_6, iticipf_weapon_emit_petal_7,
          iticipf_weapon_emit_petal_8, iticipf_weapon_part, iticipf_weapon_part_swoosh, iticipf_weapon_part_petal_1,
          iticipf_weapon_part_petal_2, iticipf_weapon_part_petal_3, iticipf_weapon_part_petal_4,
          iticipf_weapon_part_petal_5, iticipf_weapon_part_petal_6, iticipf_weapon_part_petal_7,
          iticipf_weapon_part_petal_8);
GAME_VARS(iticipf_end, iticipf_step, iticipf_x, iticipf_y, iticipf_dir, iticipf_stream, iticipf_rsx1, iticipf_rsx2,
          iticipf_rsy1, iticipf_rsy2, iticipf_petal_1_dir, iticipf_petal_2_dir, iticipf_petal_3_dir,
          iticipf_petal_4_dir, iticipf_petal_5_dir, iticipf_petal_6_dir, iticipf_petal_7_dir, iticipf_petal_8_dir,
          part_iticip_timer, part_iticip_count, part_iticip_shift, part_iticip_pt_color);

namespace {

// ---------------------------------------------------------------------------
// Starry onyx

enum class SparkFlags { kFirst, kSecond, kBoth };

// A spark at frame `frame` of the weapon's swing, (dx, dy) forwards and up
// from the feet; a first spark waits for its flag, a second does not.
struct OnyxSpark {
  std::string_view weapon;
  int frame, dx, dy, size;
  SparkFlags sets;
};

constexpr OnyxSpark kSparks[] = {
    {"spr_kodachi", 1, 40, 30, 1, SparkFlags::kFirst},     {"spr_kodachi", 3, 35, 27, 1, SparkFlags::kSecond},
    {"spr_kitchenknife", 2, 14, 30, 1, SparkFlags::kBoth}, {"spr_whip", 5, 110, 4, 1, SparkFlags::kBoth},
    {"spr_shoddysword", 3, 40, 13, 1, SparkFlags::kBoth},  {"spr_leafblade", 1, 40, 86, 1, SparkFlags::kFirst},
    {"spr_leafblade", 3, 33, 20, 1, SparkFlags::kSecond},  {"spr_broom", 3, 72, 10, 1, SparkFlags::kFirst},
    {"spr_broom", 5, -40, 10, 1, SparkFlags::kSecond},     {"spr_woodenclub", 4, 45, 10, 1, SparkFlags::kBoth},
    {"spr_shivera", 5, 50, 15, 2, SparkFlags::kBoth},      {"spr_rubberhammer", 5, 83, 5, 1, SparkFlags::kBoth},
    {"spr_flowerflail", 7, 90, 44, 2, SparkFlags::kBoth},  {"spr_classicsword", 4, 50, 15, 2, SparkFlags::kBoth},
    {"spr_carvedaxe", 2, 50, 15, 2, SparkFlags::kBoth},    {"spr_maple2x4", 4, 50, 10, 2, SparkFlags::kBoth},
    {"spr_oak2x4", 4, 50, 10, 2, SparkFlags::kBoth},       {"spr_cuckooclock", 3, 90, 35, 2, SparkFlags::kBoth},
    {"spr_newspaper", 2, 35, 35, 1, SparkFlags::kBoth},    {"spr_punch", 1, 30, 40, 1, SparkFlags::kBoth},
    {"spr_kick", 2, 25, 10, 1, SparkFlags::kBoth},
};

void Sparkle(Me me, const OnyxSpark& spark) {
  effect_create_above(me[vfx], me[x] + spark.dx * me[sd], me[y] - spark.dy, spark.size,
                      choose(c_black, c_dkgray, c_silver));
}

// ---------------------------------------------------------------------------
// The petal family's colours

// The trail's ten particle types, in the one order they are set in: the
// trail, the swoosh, petals 1 to 8.
const Var* const kTrailTypes[] = {&iticipf_weapon_part,         &iticipf_weapon_part_swoosh,
                                  &iticipf_weapon_part_petal_1, &iticipf_weapon_part_petal_2,
                                  &iticipf_weapon_part_petal_3, &iticipf_weapon_part_petal_4,
                                  &iticipf_weapon_part_petal_5, &iticipf_weapon_part_petal_6,
                                  &iticipf_weapon_part_petal_7, &iticipf_weapon_part_petal_8};
constexpr int kTypes = int(std::size(kTrailTypes));
constexpr int kSwoosh = 1;
// Petals 2, 4, 6 and 8 take the second colour of the two-tone skins.
bool EvenPetal(int type) { return type >= 2 && (type - 2) % 2 == 1; }

const Var* const kPetalEmitters[] = {&iticipf_weapon_emit_petal_1, &iticipf_weapon_emit_petal_2,
                                     &iticipf_weapon_emit_petal_3, &iticipf_weapon_emit_petal_4,
                                     &iticipf_weapon_emit_petal_5, &iticipf_weapon_emit_petal_6,
                                     &iticipf_weapon_emit_petal_7, &iticipf_weapon_emit_petal_8};
const Var* const kPetalDirections[] = {&iticipf_petal_1_dir, &iticipf_petal_2_dir, &iticipf_petal_3_dir,
                                       &iticipf_petal_4_dir, &iticipf_petal_5_dir, &iticipf_petal_6_dir,
                                       &iticipf_petal_7_dir, &iticipf_petal_8_dir};
constexpr int kPetals = 8;

VarRef Petal(Me me, int k) { return me[*kTrailTypes[2 + k]]; }

// The cycling skins take their cycle's next colour every sixth attacking
// step, the first at once: position `part_iticip_count` of `colours`
// (`length` of them), over the start colour each type takes from `start`.
template <typename StartColour>
void CycleColours(Me me, int length, const Var& colours, StartColour start) {
  me[part_iticip_timer] -= 1;
  if (me[part_iticip_count] >= length) me[part_iticip_count] = 0;
  if (!(me[part_iticip_timer] <= 0)) return;
  const Value colour = me[colours][int32_t(whole(me[part_iticip_count]))];
  for (int type = 0; type < kTypes; ++type) part_type_color3(me[*kTrailTypes[type]], start(type), colour, colour);
  me[part_iticip_timer] = 6;
  me[part_iticip_count] += 1;
}

void ColourTrail(Me me, Wearer wearer) {
  const Value skin = me[equipped_weaponskin];
  if (skin == "spr_weaponskin_iticipf_icon") {  // Torched
    for (const Var* type : kTrailTypes) part_type_color2(me[*type], c_orange, c_red);
  } else if (skin == "spr_weaponskin_iticipi_icon") {  // Chilled
    for (const Var* type : kTrailTypes) part_type_color2(me[*type], c_white, c_aqua);
  } else if (skin == "spr_weaponskin_iticipg_icon") {  // Venom
    for (int type = 0; type < kTypes; ++type) {
      if (type == kSwoosh) {
        part_type_color3(me[*kTrailTypes[type]], c_lime, c_lime, c_green);
      } else {
        part_type_color3(me[*kTrailTypes[type]], c_green, c_lime, c_green);
      }
    }
  } else if (skin == "spr_weaponskin_iticippo_icon") {  // Cosmic
    for (int type = 0; type < kTypes; ++type) {
      const double last = type == kSwoosh ? c_orange : EvenPetal(type) ? c_orange : c_purple;
      const double middle = EvenPetal(type) ? c_purple : c_orange;
      part_type_color3(me[*kTrailTypes[type]], c_purple, middle, last);
    }
  } else if (skin == "spr_weaponskin_iticiprs_icon") {  // Prism
    CycleColours(me, 7, part_iticip_shift, [](int) { return c_white; });
  } else if (skin == "spr_weaponskin_iticippt_icon") {  // Pulsing Torched
    CycleColours(me, 3, part_iticip_pt_color, [](int type) { return EvenPetal(type) ? c_yellow : c_orange; });
  } else if (skin == "spr_weaponskin_iticipe_icon" && wearer == Wearer::kLocalPlayer) {  // Grounded
    for (const Var* type : kTrailTypes) part_type_sprite(me[*type], spr_iticipe_sprite, 0, 0, 1);
    for (const Var* type : kTrailTypes) part_type_blend(me[*type], 0);
  }
}

// ---------------------------------------------------------------------------
// The petal family's keyframes

// A direction seen facing left: 180 - d, within 0 to 359.
int Mirrored(int d) { return ((180 - d) % 360 + 360) % 360; }

// The keyframe's state for the facing: facing right as the table has it,
// facing left mirrored; any other facing writes nothing, and what an
// earlier step left is used.
void TakeKeyframe(Me me, const WeaponTrail& trail, const TrailKeyframe& key) {
  const Value facing = me[sd];
  const bool right = facing == 1;
  if (!right && !(facing == -1)) return;
  const int side = right ? 1 : -1;
  if (trail.style != TrailStyle::kPetals) me[iticipf_dir] = right ? key.d : Mirrored(key.d);
  if (trail.style == TrailStyle::kLine) {
    me[iticipf_rsx1] = key.xmin * side;
    me[iticipf_rsx2] = key.xmax * side;
    me[iticipf_rsy1] = key.ymin;
    me[iticipf_rsy2] = key.ymax;
  } else {
    me[iticipf_x] += key.dx * side;
    me[iticipf_y] += key.dy;
  }
}

void PlaceOnBlade(Me me, const WeaponTrail& trail, const TrailKeyframe& key, Wearer wearer) {
  // The direction turns against the facing, by the row's turn per update.
  const Value turn = key.turn == 0 ? Value(0) : key.turn * me[sd];
  part_type_direction(me[iticipf_weapon_part], me[iticipf_dir] - trail.spread, me[iticipf_dir] + trail.spread, turn, 0);
  if (key.swoosh) part_type_direction(me[iticipf_weapon_part_swoosh], key.swoosh_min, key.swoosh_max, 0, 20);
  const Value at_x = me[iticipf_x], at_y = me[iticipf_y];
  if (trail.style == TrailStyle::kLine) {
    const double spread_by = wearer == Wearer::kRemotePlayer && trail.remote_gaussian ? ps_distr_gaussian
                                                                                      : ps_distr_linear;
    part_emitter_region(me[iticipf_weapon_sys], me[iticipf_weapon_emit], at_x + me[iticipf_rsx1],
                        at_x + me[iticipf_rsx2], at_y + me[iticipf_rsy1], at_y + me[iticipf_rsy2], ps_shape_line,
                        spread_by);
  } else {
    part_emitter_region(me[iticipf_weapon_sys], me[iticipf_weapon_emit], at_x - trail.ellipse_x, at_x + trail.ellipse_x,
                        at_y - trail.ellipse_y, at_y + trail.ellipse_y, ps_shape_ellipse, ps_distr_linear);
  }
}

void PlacePetals(Me me, const TrailKeyframe& key) {
  const Value at_x = me[iticipf_x], at_y = me[iticipf_y];
  for (const Var* emitter : kPetalEmitters)
    part_emitter_region(me[iticipf_weapon_sys], me[*emitter], at_x, at_x, at_y, at_y, ps_shape_ellipse,
                        ps_distr_linear);
  // The star of petals turns by the attack's steps.
  for (int k = 0; k < kPetals; ++k) {
    const Value direction = me[*kPetalDirections[k]] + me[iticipf_step];
    part_type_direction(Petal(me, k), direction, direction, 0, 0);
  }
  if (key.swoosh) part_type_direction(me[iticipf_weapon_part_swoosh], key.swoosh_min, key.swoosh_max, 0, 20);
}

// The weapon's header every attacking step, then its keyframe for the frame
// shown, if it has one: the trail goes on the blade, and the streak is laid
// down by running the system's updates at once.
void FollowBlade(Me me, const Value& weapon, Wearer wearer) {
  const WeaponTrail* trail = row_named(kWeaponTrails, &WeaponTrail::weapon, weapon);
  if (trail == nullptr) return;
  if (trail->sets_life) part_type_life(me[iticipf_weapon_part], trail->life_min, trail->life_max);
  if (trail->sets_size) part_type_size(me[iticipf_weapon_part], trail->size, trail->size, 0, 0);
  me[iticipf_stream] = trail->stream;
  if (trail->style == TrailStyle::kPetals) {
    for (int k = 0; k < kPetals; ++k) me[*kPetalDirections[k]] = 45 * k;
  }
  const double frame = floor(me[image_index]).Real();
  if (!(frame >= 0 && frame < double(trail->frames.size()))) return;
  const TrailKeyframe& key = trail->frames[size_t(frame)];
  TakeKeyframe(me, *trail, key);
  if (trail->style == TrailStyle::kPetals) {
    PlacePetals(me, key);
  } else {
    PlaceOnBlade(me, *trail, key, wearer);
  }
  const int updates = frame == 0 ? trail->first_updates : trail->updates;
  for (int i = 0; i < updates; ++i) part_system_update(me[iticipf_weapon_sys]);
}

// ---------------------------------------------------------------------------
// The petal family's steps

void SwingTrail(Me me, Wearer wearer) {
  ColourTrail(me, wearer);
  // The trail starts each step from the feet.
  me[iticipf_dir] = 0;
  me[iticipf_x] = me[x];
  me[iticipf_y] = me[y];
  me[iticipf_end] = 1;
  me[iticipf_step] += 2;
  part_type_size(me[iticipf_weapon_part], 0.1, 0.1, 0, 0);
  part_system_depth(me[iticipf_weapon_sys], me[depth] - 1);  // just in front of the player
  const Value weapon = me[WeaponOf(wearer)];
  FollowBlade(me, weapon, wearer);
  // The Grounded skin's sprite particles stream sparser.
  if (wearer == Wearer::kLocalPlayer && me[equipped_weaponskin] == "spr_weaponskin_iticipe_icon")
    me[iticipf_stream] = max(floor(me[iticipf_stream] / 5), 1);
  // The streams set now emit from the next update on.
  if (weapon == "spr_flowerflail") {
    for (int k = 0; k < kPetals; ++k)
      part_emitter_stream(me[iticipf_weapon_sys], me[*kPetalEmitters[k]], Petal(me, k), me[iticipf_stream]);
  } else if (iticipf_stream_needed(weapon)) {
    part_emitter_stream(me[iticipf_weapon_sys], me[iticipf_weapon_emit], me[iticipf_weapon_part], me[iticipf_stream]);
  }
  if (wearer == Wearer::kLocalPlayer) draw_set_blend_mode(bm_normal);
}

// After the swing: no more streams, and 90 updates let every particle run
// out at once.
void StopTrail(Me me) {
  part_emitter_stream(me[iticipf_weapon_sys], me[iticipf_weapon_emit], me[iticipf_weapon_part], 0);
  for (int k = 0; k < kPetals; ++k)
    part_emitter_stream(me[iticipf_weapon_sys], me[*kPetalEmitters[k]], Petal(me, k), 0);
  for (int i = 0; i < 90; ++i) part_system_update(me[iticipf_weapon_sys]);
  for (int i = 0; i < 90; ++i) part_system_update(me[iticipf_weapon_sys2]);
  me[iticipf_end] = 0;
  me[iticipf_step] = 0;
}

}  // namespace

void StarryOnyxSparks(Me me, Wearer wearer) {
  if (!(all_whole({me[attacking]}) && me[equipped_weaponskin] == "spr_weaponskin_starryonyx_icon" && !me[possessed] &&
        all_whole({global[particles]}) && ShownToPlayer(me, wearer)))
    return;
  if (me[v_stop1] && me[v_stop2]) return;
  me[vfx] = ef_star;
  const Value weapon = me[WeaponOf(wearer)];
  if (!weapon.IsString()) return;
  const std::string_view name = weapon.Text();
  const Value frame = floor(me[image_index]);
  for (const OnyxSpark& spark : kSparks) {
    if (spark.weapon != name || !(frame == spark.frame)) continue;
    if (spark.sets == SparkFlags::kFirst && me[v_stop1]) continue;
    Sparkle(me, spark);
    if (spark.sets != SparkFlags::kSecond) me[v_stop1] = 1;
    if (spark.sets != SparkFlags::kFirst) me[v_stop2] = 1;
  }
}

void PetalWeaponSkin(Me me, Wearer wearer) {
  const bool family_skin = string_count("weaponskin_iticip", me[equipped_weaponskin]) > 0;
  if (all_whole({me[attacking]}) && family_skin && all_whole({global[particles]}) && ShownToPlayer(me, wearer)) {
    SwingTrail(me, wearer);
  } else if (!me[attacking] && family_skin && all_whole({global[particles]}) && all_whole({me[iticipf_end]}) &&
             ShownToPlayer(me, wearer)) {
    StopTrail(me);
  }
}

}  // namespace game
