// Bursts at a weapon's attack points (we_point): on each new frame of the
// attack, with a chance of one half, a random choice of the frame's points,
// each at most once, in random order. The fused weapon's sparkle (tinted by
// its trait) and the weapon effect keep apart state, so each has its own
// coin; the six weapon effects share theirs.
#include <string_view>

#include "items/item_kinds.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "weapons/weapon_effects.h"
#include "weapons/weapon_particles.h"

namespace game {

GAME_VARS(attacking, particles, sd, cwep, wep_base, weapon, weapons, equipped_weaponeffect);
GAME_VARS(fwe_active, fwe_chosen, fwe_ca, fwe_numpoints, fwe_points, fwe_pp, fwe_num, fwe_i, fwe_p);
GAME_VARS(we_active, we_chosen, we_ca, we_numpoints, we_points, we_pp, we_num, we_i, we_p);
GAME_VARS(fuse_sys, fuse_emit, fuse_part, we_bubbles_sys, we_bubbles_emit, we_bubbles_part, we_cherryblossoms_sys,
          we_cherryblossoms_emit, we_cherryblossoms_part, we_shootingstar_sys, we_shootingstar_emit,
          we_shootingstar_part, we_stellar_sys, we_stellar_emit, we_stellar_part, we_sparky_sys, we_sparky_emitter,
          we_sparky_spark, we_smokey_sys, we_smokey_emitter, we_smokey_smoke);
GAME_VARS(color_impatient, color_lightweight, color_mighty, color_piercing, color_swift, color_extreme);

namespace {

bool IsText(const Value& value, std::string_view text) { return value.IsString() && value.Text() == text; }

// A family's state: the frame it last ran on, its coin, the frame's
// points, their shuffled rows and how many of them burst.
struct PointState {
  const Var &active, &chosen, &points, &count, &rows, &fill, &last, &i, &row;
};
const PointState kFusedState{fwe_active, fwe_chosen, fwe_ca, fwe_numpoints, fwe_points, fwe_pp, fwe_num, fwe_i, fwe_p};
const PointState kEffectState{we_active, we_chosen, we_ca, we_numpoints, we_points, we_pp, we_num, we_i, we_p};

// Where a burst goes and what it makes.
struct PointBurst {
  const Var &system, &emitter, &type;
  double shape, distribution;
  int count;
};

struct WeaponEffect {
  std::string_view icon;
  PointBurst burst;
  // A remote player's sparks and smoke follow its base weapon, the rest its
  // weapon's sprite.
  bool remote_base_weapon;
};

const WeaponEffect kWeaponEffects[] = {
    {"spr_weaponeffect_bubbles_icon",
     {we_bubbles_sys, we_bubbles_emit, we_bubbles_part, ps_shape_rectangle, ps_distr_linear, 1},
     false},
    {"spr_weaponeffect_cherryblossoms_icon",
     {we_cherryblossoms_sys, we_cherryblossoms_emit, we_cherryblossoms_part, ps_shape_rectangle, ps_distr_gaussian, 1},
     false},
    {"spr_weaponeffect_shootingstar_icon",
     {we_shootingstar_sys, we_shootingstar_emit, we_shootingstar_part, ps_shape_rectangle, ps_distr_gaussian, 1},
     false},
    {"spr_weaponeffect_stellar_icon",
     {we_stellar_sys, we_stellar_emit, we_stellar_part, ps_shape_rectangle, ps_distr_gaussian, 1},
     false},
    {"spr_weaponeffect_sparky_icon",
     {we_sparky_sys, we_sparky_emitter, we_sparky_spark, ps_shape_ellipse, ps_distr_gaussian, 3},
     true},
    {"spr_weaponeffect_smokey_icon",
     {we_smokey_sys, we_smokey_emitter, we_smokey_smoke, ps_shape_ellipse, ps_distr_gaussian, 1},
     true},
};

const PointBurst kFusedSparkle{fuse_sys, fuse_emit, fuse_part, ps_shape_rectangle, ps_distr_linear, 1};

// A fused weapon's trait colours its sparkle: a flare for five traits, a
// star for the extreme one; any other word whitens it and keeps its shape.
struct Trait {
  std::string_view word;
  const Var& colour;
  double shape;
};
const Trait kTraits[] = {
    {"impatient", color_impatient, pt_shape_flare}, {"lightweight", color_lightweight, pt_shape_flare},
    {"mighty", color_mighty, pt_shape_flare},       {"piercing", color_piercing, pt_shape_flare},
    {"swift", color_swift, pt_shape_flare},         {"extreme", color_extreme, pt_shape_star}};

void TintByTrait(Me me, const Value& fused_weapon) {
  const Value word = get_word(fused_weapon, 3, kUnderscore);
  for (const Trait& trait : kTraits) {
    if (IsText(word, trait.word)) {
      part_type_color1(me[fuse_part], me[trait.colour]);
      part_type_shape(me[fuse_part], trait.shape);
      return;
    }
  }
  part_type_color1(me[fuse_part], c_white);
}

void BurstAt(Me me, const PointBurst& burst, const Value& points, const Value& row) {
  part_system_depth(me[burst.system], me[depth] - 1);  // just in front of the player
  const Value at_x = me[x] + points.at(row.Int(), 0), at_y = me[y] - points.at(row.Int(), 1);
  part_emitter_region(me[burst.system], me[burst.emitter], at_x, at_x, at_y, at_y, burst.shape, burst.distribution);
  part_emitter_burst(me[burst.system], me[burst.emitter], me[burst.type], burst.count);
}

// One family's try on this frame, at the points of `weapon`'s frame;
// `fused_weapon` is the weapon whose trait tints the sparkle, or undefined.
void PointBursts(Me me, Wearer wearer, const PointState& s, const Value& weapon, const PointBurst& burst,
                 const Value& fused_weapon) {
  const Value frame = floor(me[image_index]);
  if (me[s.active] == frame) return;
  me[s.chosen] = irandom_range(0, 1);
  if (me[s.chosen] == 1) {
    me[s.points] = -1;
    me[s.points] = we_point(weapon, frame, me[sd]);
    if (!(me[s.points] == "na")) {
      me[s.count] = array_height_2d(me[s.points]);
      if (me[s.count] > 0) {
        me[s.rows] = ds_list_create();
        for (me[s.fill] = 0; me[s.fill] < me[s.count]; me[s.fill] += 1) ds_list_add(me[s.rows], me[s.fill]);
        ds_list_shuffle(me[s.rows]);
        me[s.last] = me[s.count] < 3 ? Value(0) : irandom_range(0, whole(me[s.count] - 1));
        if (!fused_weapon.IsUndefined()) TintByTrait(me, fused_weapon);
        const Value points = me[s.points];
        // The local player lights rows 0 to `last`, a remote player one fewer.
        const auto more = [&] { return wearer == Wearer::kLocalPlayer ? me[s.i] <= me[s.last] : me[s.i] < me[s.last]; };
        for (me[s.i] = 0; more(); me[s.i] += 1) {
          me[s.row] = ds_list_find_value(me[s.rows], me[s.i]);
          // A frame beyond the weapon's animation answers one row without a
          // height: it has no point.
          if (array_length_2d(points, me[s.row]) < 2) continue;
          BurstAt(me, burst, points, me[s.row]);
        }
        ds_list_destroy(me[s.rows]);
      }
    }
  }
  me[s.active] = frame;
}

}  // namespace

void WeaponPointEffects(Me me, Wearer wearer) {
  if (!(all_whole({me[attacking]}) && all_whole({global[particles]}))) return;
  if (!ShownToPlayer(me, wearer)) return;
  const bool local = wearer == Wearer::kLocalPlayer;
  // A fused weapon sparkles on the points of the weapon it was made from.
  const Value fused = local ? me[cwep] : me[weapon];
  if (weapon_fused(fused)) {
    const Value base = local ? me[wep_base] : join("", {"spr_", get_word(fused, 2, kUnderscore)});
    PointBursts(me, wearer, kFusedState, base, kFusedSparkle, fused);
  }
  const Value effect = me[equipped_weaponeffect];
  for (const WeaponEffect& one : kWeaponEffects) {
    if (!IsText(effect, one.icon)) continue;
    const Value on = local || one.remote_base_weapon ? me[wep_base] : me[weapons];
    PointBursts(me, wearer, kEffectState, on, one.burst, Value());
  }
}

}  // namespace game
