// One flying piece of a defeated player's body, a leg, an arm, the head, the
// torso or the hat, thrown by a finisher (obj_finisher). Its first step
// takes its sprite and launch speed by the finisher's look (`skin`); then it
// spins, bleeds in the ratede look, falls onto the terrain and ends at the
// look's age.
#include "combat/finishers.h"
#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(skin, init, ratede_part, life, inair, hspd, vspd, sd, aatw_part, aatw_hat, ratede_hat, erased_hat, fa_hat,
          crispy_part, crispy_hat, blood_sys, blood_part, blood_part2, blood_emit, blood_dir, blood_count, particles);

namespace {

// The bloody impact's drops and their trail, red turning dark red.
consteval ParticleLook Blood(const char* players, const char* type) {
  ParticleLook look = PlayerLook(players, type);
  look.colour = Colour(c_red, c_maroon, c_maroon);
  look.link = {};
  return look;
}
constexpr ParticleLook kBloodDrop = Blood("bim_hit_part", "blood_part");
constexpr ParticleLook kBloodTrail = Blood("bim_hit_part2", "blood_part2");

// The part's own sprite: its hat, or the part of that name.
Value PartSprite(Me me, const Var& part, const Var& hat) {
  if (me[part] == "hat") return me[hat];
  return asset_get_index(Value("spr_finisher_ratede_") + string(me[part]));
}

void SetUpPart(Me me) {
  if (FinisherIs(me, "spr_finisher_ratede_icon")) {
    me[sprite_index] = PartSprite(me, ratede_part, ratede_hat);
    me[hspd] = random_range(-3, 3);
    me[vspd] = random_range(-15, -5);
  } else if (FinisherIs(me, "spr_finisher_aatw_icon")) {
    me[sprite_index] = PartSprite(me, aatw_part, aatw_hat);
    me[hspd] = random_range(-30, 30);
    me[vspd] = random_range(-30, -20);
  } else if (FinisherIs(me, "spr_finisher_erased_icon")) {
    me[sprite_index] = me[erased_hat];
    me[vspd] = -2;
  } else if (FinisherIs(me, "spr_finisher_fadeaway_icon")) {
    me[sprite_index] = me[fa_hat];
    me[vspd] = -2;
  } else if (FinisherIs(me, "spr_finisher_crispy_icon")) {
    me[sprite_index] = PartSprite(me, crispy_part, crispy_hat);
    me[hspd] = random_range(-1, 1);
    me[vspd] = 0;
  }
  me[image_xscale] = me[sd];
  me[init] = 0;
}

// The head and torso spurt every 20 steps; arms and legs drip; hats never
// bleed.
void Bleed(Me me) {
  me[blood_count] = (me[life] % 20) == 0 ? irandom_range(10, 30) : Value(0);
  if (!(whole(global[particles]) > 0) || me[ratede_part] == "hat") return;
  finisher_parts_blood();
  part_type_direction(me[blood_part], me[blood_dir] - 10, me[blood_dir] + 10, 0, 0);
  const Value middle = me[y] - me[sprite_height] / 2;
  part_emitter_region(me[blood_sys], me[blood_emit], me[x], me[x], middle, middle, 0, 0);
  part_emitter_burst(me[blood_sys], me[blood_emit], me[blood_part], me[blood_count]);
}

void EndPartAfter(Me me, double steps) {
  if (me[life] > steps) instance_destroy();
}

void Spin(Me me, double turn) { me[image_angle] += me[hspd] * turn; }

Value FullGravity() { return movement_setting(MovementSetting::gravity); }
// A charred piece drifts down more slowly.
Value CharredGravity() { return movement_setting(MovementSetting::gravity) - 0.25; }

}  // namespace

GAME_EVENT(obj_finisher_part, Create, 0) {
  SetEach(
      me,
      {{skin, ""}, {init, 0}, {ratede_part, ""}, {life, 0}, {inair, 0}, {hspd, 0}, {vspd, 0}, {sd, 1}, {aatw_part, ""}});
  // spr_character_blank: the dead player wore no hat.
  for (const Var* hat : {&aatw_hat, &ratede_hat, &erased_hat, &fa_hat, &crispy_part, &crispy_hat})
    me[*hat] = spr_character_blank;
  me[blood_sys] = part_system_create();
  me[blood_part] = part_type_create();
  ApplyParticleLook(me[blood_part], kBloodDrop);
  me[blood_part2] = part_type_create();
  ApplyParticleLook(me[blood_part2], kBloodTrail);
  part_type_step(me[blood_part], irandom_range(1, 5), me[blood_part2]);
  me[blood_emit] = part_emitter_create(me[blood_sys]);
  me[blood_dir] = 0;
  me[blood_count] = 0;
}

namespace {

// The drops still alive go with the piece.
void FreeBlood(Me me) {
  part_type_destroy(me[blood_part]);
  part_type_destroy(me[blood_part2]);
  part_emitter_destroy(me[blood_sys], me[blood_emit]);
  part_system_destroy(me[blood_sys]);
}

}  // namespace

GAME_EVENT(obj_finisher_part, Destroy, 0) { FreeBlood(me); }

// A logout restarts the game, which runs no Destroy event but this one: a
// piece still flying gives back the same.
GAME_EVENT(obj_finisher_part, Other, 3) { FreeBlood(me); }

GAME_EVENT(obj_finisher_part, Step, 0) {
  if (me[init] > 0.5) {
    SetUpPart(me);
    return;
  }
  me[life] += 1;
  if (FinisherIs(me, "spr_finisher_ratede_icon")) {
    EndPartAfter(me, 70);
    Spin(me, 10);
    Bleed(me);
  } else if (FinisherIs(me, "spr_finisher_aatw_icon")) {
    Spin(me, 10);
    EndPartAfter(me, 90);
  } else if (FinisherIs(me, "spr_finisher_erased_icon")) {
    Spin(me, 5);
    EndPartAfter(me, 60);
  } else if (FinisherIs(me, "spr_finisher_fadeaway_icon")) {
    Spin(me, 5);
    EndPartAfter(me, 30);
  } else if (FinisherIs(me, "spr_finisher_crispy_icon")) {
    EndPartAfter(me, 30);
  }
}

// It flies with no friction until a wall or the landing stops it; it keeps
// no counter of its own.
GAME_EVENT(obj_finisher_part, Step, 2) {
  const FallRule rule{obj_step_on,  obj_jump_through,
                      nullptr,      FinisherIs(me, "spr_finisher_crispy_icon") ? CharredGravity : FullGravity,
                      kFastestFall, false};
  FallOntoGround(me, rule);
}

// The crispy head is a black silhouette, and so is the crispy hat of a
// player who wore one.
GAME_EVENT(obj_finisher_part, Draw, 0) {
  if (me[init] > 0.5 || !sprite_exists(me[sprite_index])) return;
  if (FinisherIs(me, "spr_finisher_crispy_icon")) {
    const Value hat = me[crispy_hat];
    if (hat.IsNumber() && hat == spr_character_blank && !(me[crispy_part] == "head")) {
      draw_self();
    } else {
      draw_sprite_ext(me[sprite_index], 0, me[x], me[y], me[image_xscale], 1, 0, 0, 1);
    }
  } else {
    draw_self();
  }
}

}  // namespace game
