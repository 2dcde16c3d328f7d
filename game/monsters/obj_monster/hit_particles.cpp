// The hit skins that play particles on the monster, and the one order in
// which the step plays every hit effect and aura. Each skin's region is
// computed from the monster's place and size in the step of the trigger;
// particles stay where they were placed and do not follow the monster.
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(hit, particles, phitdir);
GAME_VARS(comical_hit, comical_hit_sys, comical_hit_part, comical_hit_emitter, confetti_hit, confetti_hit_sys,
          confetti_hit_part, confetti_hit_emitter, hbats_hit, hbats_hit_sys, hbats_hit_part, hbats_hit_emitter,
          cherryb_hit, cherryb_hit_sys, cherryb_hit_part, cherryb_hit_emitter, snowfall_hit, snowfall_hit_sys,
          snowfall_hit_part, snowfall_hit_emitter, snowflake_hit, snowflake_hit_sys, snowflake_hit_part,
          snowflake_hit_emitter, fireworkhit_hit, fireworkhit_sys, fireworkhit_emit, fireworkhit_part_exp,
          fireworkhit_part_flare, fireworkhit_part_red, fireworkhit_part_blue, fireworkhit_part_yellow,
          fireworkhit_part_purple, fireworkhit_part_green);
GAME_VARS(bim_hit, bim_hit_sys, bim_hit_part, bim_hit_emit, bubbles_hit, bubbles_hit_sys, bubbles_hit_part,
          bubbles_hit_emit, redi_hit, redi_hit_sys, redi_hit_part, redi_hit_emitter, vpr_hit, vpr_hit_sys, vpr_hit_part,
          vpr_hit_emit, vbr_hit, vbr_hit_sys, vbr_hit_part, vbr_hit_emit, vpp_hit, vpp_hit_sys, vpp_hit_part,
          vpp_hit_emit, vbp_hit, vbp_hit_sys, vbp_hit_part, vbp_hit_emit, vbu_hit, vbu_hit_sys, vbu_hit_part,
          vbu_hit_emit, lhs_hit, lhs_hit_sys, lhs_hit_part, lhs_hit_emit);
GAME_VARS(alhs_hit, alhs_hit_sys, alhs_hit_part, alhs_hit_emit, candy_hit, candy_hit_sys, candy_hit_part,
          candy_hit_emitter, stings_hit, stings_hit_sys, stings_hit_part, stings_hit_emit, popcorn_hit, popcorn_hit_sys,
          popcorn_hit_part, popcorn_hit_emit, magician_hit, magician_hit_sys, magician_hit_part_left,
          magician_hit_part_right, magician_hit_emit, bah_hit, bah_hit_sys, bah_hit_part, bah_hit_emitter,
          knockedout_hit, knockedout_hit_sys, knockedout_hit_emit, knockedout_hit_part_left_1,
          knockedout_hit_part_left_2, knockedout_hit_part_left_3, knockedout_hit_part_right_1,
          knockedout_hit_part_right_2, knockedout_hit_part_right_3, firestarter_hit, dya_hit, throwinacorns_hit,
          ornaments_hit, cupcake_hit, coins_hit);

}  // namespace game

namespace game::monster {

bool Pending(Me me, const Var& flag) { return all_whole({me[flag], me[hit]}); }
bool ParticlesOn() { return global[particles] > 0.5; }
bool ParticlesWhollyOn() { return all_whole({global[particles]}); }

namespace {

// A skin's particle system and the emitter its regions and bursts use.
struct Skin {
  const Var& system;
  const Var& emitter;
};

void Region(Me me, Skin skin, const Value& x1, const Value& x2, const Value& y1, const Value& y2, int shape,
            int distribution) {
  part_emitter_region(me[skin.system], me[skin.emitter], x1, x2, y1, y2, shape, distribution);
}
void Burst(Me me, Skin skin, const Var& type, const Value& count) {
  part_emitter_burst(me[skin.system], me[skin.emitter], me[type], count);
}
void InFrontOfMonster(Me me, const Var& system) { part_system_depth(me[system], me[depth] - 1); }

// Regions most skins share.
void Point(Me me, Skin skin, const Value& above, int distribution) {
  Region(me, skin, me[x], me[x], me[y] - above, me[y] - above, ps_shape_rectangle, distribution);
}
void Band(Me me, Skin skin, const Value& half_width) {
  Region(me, skin, me[x] - half_width, me[x] + half_width, me[y] - 10, me[y], ps_shape_rectangle, ps_distr_gaussian);
}
void LowerHalf(Me me, Skin skin) {
  Region(me, skin, me[x] - me[sprite_width] / 2, me[x] + me[sprite_width] / 2, me[y] - me[sprite_height] / 2, me[y],
         ps_shape_rectangle, ps_distr_gaussian);
}
Value HalfHeight(Me me) { return me[sprite_height] / 2; }

// --- the first group ----------------------------------------------------------

void FirstGroup(Me me) {
  Trigger(me, comical_hit, [&] {
    const Skin skin{comical_hit_sys, comical_hit_emitter};
    Point(me, skin, 10, ps_distr_gaussian);
    Burst(me, skin, comical_hit_part, 1);
  });
  Trigger(me, confetti_hit, [&] {
    const Skin skin{confetti_hit_sys, confetti_hit_emitter};
    Band(me, skin, 20);
    Burst(me, skin, confetti_hit_part, irandom_range(4, 8));
  });
  Trigger(me, hbats_hit, [&] {
    const Skin skin{hbats_hit_sys, hbats_hit_emitter};
    Band(me, skin, 30);
    Burst(me, skin, hbats_hit_part, irandom_range(3, 6));
  });
  Trigger(me, cherryb_hit, [&] {
    const Skin skin{cherryb_hit_sys, cherryb_hit_emitter};
    Band(me, skin, 30);
    Burst(me, skin, cherryb_hit_part, irandom_range(4, 7));
  });
  // Snow falls from a band just above the sprite's top; flakes rise from its feet.
  Trigger(me, snowfall_hit, [&] {
    const Skin skin{snowfall_hit_sys, snowfall_hit_emitter};
    const Value w = me[sprite_width], h = me[sprite_height];
    Region(me, skin, me[x] - w / 2, me[x] + w / 2, me[y] - h - 10, me[y] - h, ps_shape_rectangle, ps_distr_linear);
    Burst(me, skin, snowfall_hit_part, irandom_range(4, 7));
  });
  Trigger(me, snowflake_hit, [&] {
    const Skin skin{snowflake_hit_sys, snowflake_hit_emitter};
    const Value w = me[sprite_width];
    Region(me, skin, me[x] - w / 2, me[x] + w / 2, me[y] - 10, me[y], ps_shape_rectangle, ps_distr_linear);
    Burst(me, skin, snowflake_hit_part, irandom_range(4, 7));
  });
  // One colour for all of a firework's sparks; the new depth moves the
  // sparks of earlier fireworks too.
  Trigger(me, fireworkhit_hit, [&] {
    const Skin skin{fireworkhit_sys, fireworkhit_emit};
    InFrontOfMonster(me, fireworkhit_sys);
    const Value colour = choose(me[fireworkhit_part_green], me[fireworkhit_part_red], me[fireworkhit_part_blue],
                                me[fireworkhit_part_yellow], me[fireworkhit_part_purple]);
    Region(me, skin, me[x], me[x], me[y] - HalfHeight(me), me[y] - HalfHeight(me), ps_shape_ellipse, ps_distr_gaussian);
    Burst(me, skin, fireworkhit_part_exp, 3);
    Burst(me, skin, fireworkhit_part_flare, 1);
    part_emitter_burst(me[fireworkhit_sys], me[fireworkhit_emit], colour, irandom_range(35, 45));
  });
}

// --- the second group ---------------------------------------------------------

// A pulse: one particle, but only while the switch is wholly on; otherwise
// the flag waits for a hit with particles on.
void Pulse(Me me, const Var& flag, Skin skin, const Var& type, bool lower_half) {
  if (!Pending(me, flag) || !ParticlesWhollyOn()) return;
  InFrontOfMonster(me, skin.system);
  if (lower_half) {
    LowerHalf(me, skin);
  } else {
    Point(me, skin, HalfHeight(me), ps_distr_linear);
  }
  Burst(me, skin, type, 1);
  me[flag] = 0;
}

// A burst of hearts: one particle while the switch is on, and four pieces
// thrown whatever it is. The undecided heart picks its colour at each hit.
void HeartBurst(Me me, const Var& flag, Skin skin, const Var& type, bool picks_colour) {
  if (!Pending(me, flag)) return;
  if (ParticlesOn()) {
    InFrontOfMonster(me, skin.system);
    Point(me, skin, HalfHeight(me), ps_distr_linear);
    if (picks_colour) {
      part_type_sprite(me[type],
                       choose(spr_v_medium_red, spr_v_medium_blue, spr_v_medium_green, spr_v_medium_pink,
                              spr_v_medium_purple, spr_v_medium_dark, spr_v_medium_light),
                       0, 0, 0);
    }
    Burst(me, skin, type, 1);
  }
  ThrowHeartPieces(me, flag);
  me[flag] = 0;
}

void SecondGroup(Me me) {
  // The spray leaves to the side the hit came from; another direction keeps
  // the last spray's.
  Trigger(me, bim_hit, [&] {
    const Skin skin{bim_hit_sys, bim_hit_emit};
    const Value from = me[phitdir];
    if (from.IsNumber() && from == 1) {
      part_type_direction(me[bim_hit_part], 0, 50, 0, 0);
    } else if (from.IsNumber() && from == -1) {
      part_type_direction(me[bim_hit_part], 130, 180, 0, 0);
    }
    Point(me, skin, HalfHeight(me), ps_distr_linear);
    Burst(me, skin, bim_hit_part, irandom_range(40, 60));
  });
  Trigger(me, bubbles_hit, [&] {
    const Skin skin{bubbles_hit_sys, bubbles_hit_emit};
    InFrontOfMonster(me, bubbles_hit_sys);
    LowerHalf(me, skin);
    Burst(me, skin, bubbles_hit_part, irandom_range(3, 5));
  });
  ThrowStars(me);
  Pulse(me, redi_hit, {redi_hit_sys, redi_hit_emitter}, redi_hit_part, false);
  Pulse(me, vpr_hit, {vpr_hit_sys, vpr_hit_emit}, vpr_hit_part, true);
  HeartBurst(me, vbr_hit, {vbr_hit_sys, vbr_hit_emit}, vbr_hit_part, false);
  Pulse(me, vpp_hit, {vpp_hit_sys, vpp_hit_emit}, vpp_hit_part, true);
  HeartBurst(me, vbp_hit, {vbp_hit_sys, vbp_hit_emit}, vbp_hit_part, false);
  HeartBurst(me, vbu_hit, {vbu_hit_sys, vbu_hit_emit}, vbu_hit_part, true);
  Trigger(me, lhs_hit, [&] {
    const Skin skin{lhs_hit_sys, lhs_hit_emit};
    Band(me, skin, 20);
    Burst(me, skin, lhs_hit_part, irandom_range(4, 8));
  });
}

// --- the third group ----------------------------------------------------------

void ThirdGroupBeforeTheAuras(Me me) {
  Trigger(me, alhs_hit, [&] {
    const Skin skin{alhs_hit_sys, alhs_hit_emit};
    Band(me, skin, 20);
    Burst(me, skin, alhs_hit_part, irandom_range(4, 8));
  });
  Trigger(me, candy_hit, [&] {
    const Skin skin{candy_hit_sys, candy_hit_emitter};
    Band(me, skin, 20);
    Burst(me, skin, candy_hit_part, irandom_range(4, 8));
  });
  // Each hit's stings curl their own way, and keep it until the next hit.
  Trigger(me, stings_hit, [&] {
    const Skin skin{stings_hit_sys, stings_hit_emit};
    part_type_direction(me[stings_hit_part], 45, 135, irandom_range(-10, 10), 15);
    Band(me, skin, 20);
    Burst(me, skin, stings_hit_part, 1);
  });
  for (const Var* drop : {&dya_hit, &throwinacorns_hit, &ornaments_hit, &cupcake_hit}) DropTrigger(me, *drop);
  Trigger(me, popcorn_hit, [&] {
    const Skin skin{popcorn_hit_sys, popcorn_hit_emit};
    InFrontOfMonster(me, popcorn_hit_sys);
    Band(me, skin, 20);
    Burst(me, skin, popcorn_hit_part, irandom_range(3, 6));
  });
  // One card, up to one side.
  Trigger(me, magician_hit, [&] {
    const Skin skin{magician_hit_sys, magician_hit_emit};
    Band(me, skin, 20);
    const Value side = choose(-1, 1);
    Burst(me, skin, side == -1 ? magician_hit_part_left : magician_hit_part_right, 1);
  });
  PlaceMark(me);
  Trigger(me, bah_hit, [&] {
    const Skin skin{bah_hit_sys, bah_hit_emitter};
    Band(me, skin, 20);
    Burst(me, skin, bah_hit_part, irandom_range(4, 8));
  });
}

// Six stars, one along each of 165, 180, 195, 15, 0 and 345 degrees.
void ThirdGroupAfterTheAuras(Me me) {
  Trigger(me, knockedout_hit, [&] {
    const Skin skin{knockedout_hit_sys, knockedout_hit_emit};
    InFrontOfMonster(me, knockedout_hit_sys);
    Region(me, skin, me[x] - 5, me[x] + 5, me[y] - 15, me[y] - 10, ps_shape_rectangle, ps_distr_gaussian);
    for (const Var* star : {&knockedout_hit_part_left_1, &knockedout_hit_part_left_2, &knockedout_hit_part_left_3,
                            &knockedout_hit_part_right_1, &knockedout_hit_part_right_2, &knockedout_hit_part_right_3})
      Burst(me, skin, *star, 1);
  });
  DropTrigger(me, coins_hit);
  Trigger(me, firestarter_hit, [&] { ThrowDrops(me, firestarter_hit); });
}

}  // namespace

void PlayEffects(Me me) {
  FirstGroup(me);
  SecondGroup(me);
  RareSparkles(me);
  ThirdGroupBeforeTheAuras(me);
  KindAuras(me);
  ThirdGroupAfterTheAuras(me);
  Icebound(me);
  Twinkle(me);
  PlaceRedFlash(me);
  Pi(me);
}

}  // namespace game::monster
