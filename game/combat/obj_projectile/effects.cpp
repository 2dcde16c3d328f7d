// Each step a projectile ages, shows its owner's weapon skin and weapon
// effect and the smoke of its petal skin, and lives its kind's life: the
// arrow turns along its path, cannons and fireworks end at their age, seeds
// spin, the spirit force glides and fades, a firework launches its flare,
// and snowballs, noarks and gravity glitches start to fall.
#include <string_view>

#include "combat/obj_projectile/projectile.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(alive, owner, fifth, _we_count, skin, px, py, rot, rota, fadeaway, spirit_alpha, spirit_ease, init, shot, fd,
          candle_c1, candle_c2, hspd, vspd, realgrav, _sb_init, _na_init, _gg_init, particles, equipped_weaponskin,
          equipped_weaponeffect, candle_sys, candle_emitter, candle_flare_part, candle_spark_part, iticipf_sys,
          iticipf_emit, iticipf_part, iticipi_sys, iticipi_emit, iticipi_part, we_bubbles_sys, we_bubbles_emit,
          we_bubbles_part, we_cherryblossoms_sys, we_cherryblossoms_emit, we_cherryblossoms_part, we_shootingstar_sys,
          we_shootingstar_emit, we_shootingstar_part, we_stellar_sys, we_stellar_emit, we_stellar_part);

namespace {

constexpr double kLevelSteps = 15;  // snowballs, noarks and glitches fly level this long
constexpr double kSpiritGlide = 15;

bool ParticlesOn() { return whole(global[particles]) > 0; }

struct WeaponEffect {
  const char* icon;
  const Var& system;
  const Var& emitter;
  const Var& type;
};
const WeaponEffect kWeaponEffects[] = {
    {"spr_weaponeffect_bubbles_icon", we_bubbles_sys, we_bubbles_emit, we_bubbles_part},
    {"spr_weaponeffect_cherryblossoms_icon", we_cherryblossoms_sys, we_cherryblossoms_emit, we_cherryblossoms_part},
    {"spr_weaponeffect_shootingstar_icon", we_shootingstar_sys, we_shootingstar_emit, we_shootingstar_part},
    {"spr_weaponeffect_stellar_icon", we_stellar_sys, we_stellar_emit, we_stellar_part},
};

// A star every fourth step for an owner with the starry onyx skin.
void StarrySkin(Me me, const Value& shooter) {
  if (!(of(shooter)[equipped_weaponskin] == "spr_weaponskin_starryonyx_icon") || !ParticlesOn()) return;
  me[fifth] += 1;
  if (me[fifth] == 5) {
    effect_create_above(ef_star, me[x], me[y], 1, choose(c_black, c_silver, c_dkgray));
    me[fifth] = 1;
  }
}

// One particle of the owner's weapon effect every third step, just in front
// of the projectile.
void WeaponEffectBursts(Me me, const Value& shooter) {
  for (const WeaponEffect& effect : kWeaponEffects) {
    if (!(of(shooter)[equipped_weaponeffect] == effect.icon) || !ParticlesOn()) continue;
    me[_we_count] += 1;
    if (me[_we_count] < 4) continue;
    me[_we_count] = 1;
    part_system_depth(me[effect.system], me[depth] - 1);
    part_emitter_region(me[effect.system], me[effect.emitter], me[x], me[x], me[y], me[y], ps_shape_rectangle,
                        ps_distr_linear);
    part_emitter_burst(me[effect.system], me[effect.emitter], me[effect.type], 1);
  }
}

void SmokeTrail(Me me, const char* kind, const Var& system, const Var& emitter, const Var& part) {
  if (!(me[skin] == kind) || !ParticlesOn()) return;
  part_emitter_region(me[system], me[emitter], me[x] - 3, me[x] + 3, me[y] - 2, me[y] + 2, ps_shape_ellipse,
                      ps_distr_gaussian);
  part_emitter_burst(me[system], me[emitter], me[part], 1);
}

void EndAfter(Me me, double steps) {
  if (me[alive] > steps) instance_destroy();
}

void StepRotation(Me me) {
  if (me[rot] == 1) {
    me[rota] += 10;
    if (me[rota] >= 360) me[rota] = 0;
  } else if (me[rot] == 0) {
    me[rota] -= 10;
    if (me[rota] <= 0) me[rota] = 360;
  }
  me[image_angle] = me[rota];
}

void Glide(Me me) {
  if (me[alive] > kSpiritGlide && !me[fadeaway]) me[fadeaway] = 1;
  if (me[fadeaway]) me[spirit_alpha] -= 0.05;
  me[spirit_ease] = max(me[spirit_ease] - 0.15, 0);
  if (me[spirit_alpha] <= 0) instance_destroy();
}

void KindLife(Me me, ShotKind kind) {
  if (kind == ShotKind::kArrow) {
    me[image_angle] = point_direction(me[px], me[py], me[x], me[y]);
  } else if (kind == ShotKind::kCannon) {
    EndAfter(me, 55);
  } else if (kind == ShotKind::kShipcannon) {
    EndAfter(me, 110);
  } else if (kind == ShotKind::kFirework) {
    EndAfter(me, 70);
  } else if (kind == ShotKind::kSeed) {
    StepRotation(me);
  } else if (kind == ShotKind::kSpiritforce) {
    Glide(me);
  }
}

// The firework's one flare: off to the side it faces, shedding sparks.
void LaunchFlare(Me me) {
  if (!(whole(me[init]) > 0) || me[shot] || !ParticlesOn()) return;
  me[shot] = 1;
  part_type_direction(me[candle_flare_part], me[fd], me[fd], 0, 0);
  part_type_color3(me[candle_flare_part], c_white, me[candle_c1], me[candle_c2]);
  part_type_step(me[candle_flare_part], irandom_range(1, 4), me[candle_spark_part]);
  part_emitter_region(me[candle_sys], me[candle_emitter], me[x], me[x], me[y], me[y], ps_shape_ellipse,
                      ps_distr_gaussian);
  part_emitter_burst(me[candle_sys], me[candle_emitter], me[candle_flare_part], 1);
}

// After its level flight the shot falls from rest, nearly unslowed.
void StartFall(Me me, const Var& started) {
  if (me[started] || !(me[alive] > kLevelSteps)) return;
  me[realgrav] = 0.01;
  me[vspd] = 0;
  me[started] = 1;
}

void Tumble(Me me, double degrees) {
  if (me[hspd] > 0) {
    me[image_angle] -= degrees;
  } else {
    me[image_angle] += degrees;
  }
}

}  // namespace

Value Shooter(Me me) {
  const Value who = me[owner];
  return who.IsNumber() && is_instance(who) ? who : Value(noone);
}

GAME_EVENT(obj_projectile, Step, 0) {
  me[alive] += 1;
  const Value shooter = Shooter(me);
  if (!(shooter == noone)) {
    StarrySkin(me, shooter);
    WeaponEffectBursts(me, shooter);
  }
  SmokeTrail(me, "iticipf", iticipf_sys, iticipf_emit, iticipf_part);
  SmokeTrail(me, "iticipi", iticipi_sys, iticipi_emit, iticipi_part);
  const ShotKind kind = KindOf(me);
  KindLife(me, kind);
  if (kind == ShotKind::kFirework) LaunchFlare(me);
  if (kind == ShotKind::kSnowball) StartFall(me, _sb_init);
  if (kind == ShotKind::kGravityglitch) {
    me[image_speed] = 0.5;
    StartFall(me, _gg_init);
    Tumble(me, 10);
  }
  if (kind == ShotKind::kNoark) {
    StartFall(me, _na_init);
    Tumble(me, 40);
  }
}

}  // namespace game
