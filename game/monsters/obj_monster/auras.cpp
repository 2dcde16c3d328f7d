// What a monster gives off for as long as it lives: the sparkles of rare and
// super-rare monsters, and the auras of five kinds (known by the sprite they
// show). None has a flag to clear: each emits in every step in which its
// condition holds. Also the blood splash of the spr_v_ah kind, which a hit
// starts and that kind's aura plays, and the puff of a monster's death.
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(israre, issuper, sd, vrh_bs_hit, israre_sys, israre_emit, israre_part, issuper_sys, issuper_emit,
          issuper_part, anniversary_sys, anniversary_emit, anniversary_part, snowman_sys, snowman_emitter, snowman_part,
          csfire_sys, csfire1_emit, csfire2_emit, csfire_part, csfire_part_cinder, vfh_mob_sys, vfh_mob_emit,
          vfh_mob_part_red, vfh_mob_part_pink, vah_mob_sys, vah_mob_emit, vah_mob_part_dark, vah_mob_part_light,
          vah_mob_part_line, vrh_bs_sys, vrh_bs_emit, vrh_bs_emit2, vrh_bs_part, vrh_bs_part3, death_sys, death_emit,
          death_part);

}  // namespace game

namespace game::monster {

namespace {

void AuraRegion(Me me, const Var& system, const Var& emitter, const Value& x1, const Value& x2, const Value& y1,
                const Value& y2, int shape = ps_shape_rectangle) {
  part_emitter_region(me[system], me[emitter], x1, x2, y1, y2, shape, ps_distr_linear);
}
void AuraBurst(Me me, const Var& system, const Var& emitter, const Value& type, const Value& count) {
  part_emitter_burst(me[system], me[emitter], type, count);
}

// The band two thirds of the sprite wide and 6 pixels high about the feet.
void FeetBand(Me me, const Var& system, const Var& emitter) {
  const Value third = me[sprite_width] / 3;
  AuraRegion(me, system, emitter, me[x] - third, me[x] + third, me[y] - 3, me[y] + 3);
}

void Sparkle(Me me, const Var& flag, const Var& system, const Var& emitter, const Var& type) {
  if (!all_whole({me[flag]}) || me[sprite_index] == spr_flowa) return;
  part_system_depth(me[system], me[depth] - 1);
  FeetBand(me, system, emitter);
  AuraBurst(me, system, emitter, me[type], 2);
}

// A kind's aura runs while the monster shows exactly the kind's sprite.
bool Shows(Me me, int32_t sprite) { return me[sprite_index] == sprite && ParticlesWhollyOn(); }

// Two flames at fixed places beside the head, mirrored with the facing.
void Flame(Me me, const Var& emitter, double near, double far, double above) {
  const Value side = sign(me[sd]);
  AuraRegion(me, csfire_sys, emitter, me[x] + near * side, me[x] + far * side, me[y] - above, me[y] - above,
             ps_shape_ellipse);
  AuraBurst(me, csfire_sys, emitter, me[csfire_part], 8);
  AuraBurst(me, csfire_sys, emitter, me[csfire_part_cinder], -7);
}

// Two sprays from fixed points above the monster that do not turn with it.
void BloodSplash(Me me) {
  if (!(me[vrh_bs_hit] > 0.5)) return;
  part_system_depth(me[vrh_bs_sys], me[depth] - 1);
  AuraRegion(me, vrh_bs_sys, vrh_bs_emit, me[x] + 15, me[x] + 15, me[y] - 30, me[y] - 30);
  AuraRegion(me, vrh_bs_sys, vrh_bs_emit2, me[x] - 5, me[x] - 5, me[y] - 42, me[y] - 42);
  AuraBurst(me, vrh_bs_sys, vrh_bs_emit, me[vrh_bs_part], irandom_range(40, 60));
  AuraBurst(me, vrh_bs_sys, vrh_bs_emit2, me[vrh_bs_part3], irandom_range(40, 60));
  me[vrh_bs_hit] = 0;
}

}  // namespace

void RareSparkles(Me me) {
  Sparkle(me, israre, israre_sys, israre_emit, israre_part);
  Sparkle(me, issuper, issuper_sys, issuper_emit, issuper_part);
}

void KindAuras(Me me) {
  const Value w = me[sprite_width], h = me[sprite_height];
  if (Shows(me, spr_present_anniversary)) {
    part_system_depth(me[anniversary_sys], me[depth] - 1);
    FeetBand(me, anniversary_sys, anniversary_emit);
    AuraBurst(me, anniversary_sys, anniversary_emit, me[anniversary_part], -2);
  }
  // Flakes from a band above the snowman's head, wider than the snowman.
  if (Shows(me, spr_chubbysnowman)) {
    AuraRegion(me, snowman_sys, snowman_emitter, me[x] - w / 2 - 10, me[x] + w / 2 + 10, me[y] - h - 20,
               me[y] - h - 10);
    AuraBurst(me, snowman_sys, snowman_emitter, me[snowman_part], -15);
  }
  if (Shows(me, spr_cs)) {
    part_system_depth(me[csfire_sys], me[depth] - 1);
    Flame(me, csfire1_emit, -15, -9, 30);
    Flame(me, csfire2_emit, 17, 23, 29);
  }
  // Hearts rise from behind the monster's feet.
  if (Shows(me, spr_v_fh)) {
    part_system_depth(me[vfh_mob_sys], me[depth] + 1);
    const Value heart = choose(me[vfh_mob_part_red], me[vfh_mob_part_pink]);
    AuraRegion(me, vfh_mob_sys, vfh_mob_emit, me[x] - w / 2, me[x] + w / 2, me[y], me[y]);
    AuraBurst(me, vfh_mob_sys, vfh_mob_emit, heart, -6);
  }
  if (Shows(me, spr_v_ah)) {
    part_system_depth(me[vah_mob_sys], me[depth] + 1);
    const Value piece = choose(me[vah_mob_part_dark], me[vah_mob_part_light]);
    AuraRegion(me, vah_mob_sys, vah_mob_emit, me[x] - w - 10, me[x] + w / 2, me[y] - h - 15, me[y] - h + 20);
    AuraBurst(me, vah_mob_sys, vah_mob_emit, piece, -1);
    AuraBurst(me, vah_mob_sys, vah_mob_emit, me[vah_mob_part_line], -2);
    BloodSplash(me);
  }
}

void DeathBurst(Me me) {
  part_system_depth(me[death_sys], me[depth] - 1);
  FeetBand(me, death_sys, death_emit);
  AuraBurst(me, death_sys, death_emit, me[death_part], 20);
}

}  // namespace game::monster
