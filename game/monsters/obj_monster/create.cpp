// A new monster: the record every later server message and every event of
// the monster share, its sound emitter, the piñata's fixture, its hit
// effects and auras, and the balloon holder. The client's handler fills in
// the kind, position and database copies right after this runs.
#include "balloons/player_balloons.h"
#include "monsters/data/monster_effects.h"
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(remove, info_speed, info_aspeed, info_jump, info_name, info_type, info_gold, info_damage, info_jumpwait,
          info_flees, info_knockresist, info_knockx, info_knocky, character, first_touch, cga, isa, mcjt, hidden,
          attacking, atkdir, shot, sd, f, phitdir, hspd, vspd, inair, target, hp, maxhp, hit, hittime, chasing, knock,
          kd, kspd, israre, death_effect, pinata, equipped_balloonskin, equipped_weaponeffect, equipped_weaponskin,
          info_aspd, pinata_fixture, s_emit, enraging, enraged, ia, gg_stage, gg_timer);

GAME_EVENT(obj_monster, Create, 0) {
  // 1. The record, every value independent of the others.
  // clang-format off
  SetEach(me, {{remove, 0}, {info_speed, 0}, {info_aspeed, 0}, {info_jump, 0}, {info_name, ""}, {info_type, ""},
               {info_gold, 0}, {info_damage, 0}, {info_jumpwait, 0}, {info_flees, 0}, {info_knockresist, 0},
               {info_knockx, 0}, {info_knocky, 0}});
  // clang-format on
  me[character] = "";  // a monster's balloons are never reported to the server
  // clang-format off
  SetEach(me, {{first_touch, 0}, {direction, 0}, {image_xscale, 1}, {image_speed, 0}, {cga, ""}, {isa, "monster"},
               {mcjt, noone}, {hidden, 0}, {attacking, 0}, {atkdir, 0}, {shot, 0}, {sd, 1}, {f, 0}, {phitdir, 1},
               {hspd, 0}, {vspd, 0}});
  // clang-format on
  me[inair] = 1;  // a new monster falls onto the ground
  // clang-format off
  SetEach(me, {{target, "no"}, {hp, 1}, {maxhp, 0}, {hit, 0}, {hittime, 30}, {chasing, 0}, {knock, 0}, {kd, 0},
               {kspd, 0}, {israre, 0}, {death_effect, 0}, {pinata, ""}, {equipped_balloonskin, "no_skin"},
               {equipped_weaponeffect, "no_skin"}, {equipped_weaponskin, "no_skin"}, {info_aspd, 0}});
  // clang-format on

  // 2. The fixture a piñata hangs by; only the piñata kind binds it.
  me[pinata_fixture] = physics_fixture_create();
  physics_fixture_set_circle_shape(me[pinata_fixture], 1);

  // 3. The monster's sounds fade out linearly to 2000 pixels.
  me[s_emit] = audio_emitter_create();
  audio_falloff_set_model(audio_falloff_linear_distance);
  audio_emitter_falloff(me[s_emit], 100, 2000, 1);

  // 4. The flower's rage, and the turn of a rolling body.
  me[enraging] = 0;
  me[enraged] = 0;
  me[ia] = irandom_range(0, 360);

  // 5. The hit effects and auras, each made whole before the next; balloons
  // tied to the monster share one collision group.
  monster::BuildEffects(me, 0, kMonsterEffectsBeforeBalloons);
  MakeBalloonHolder(me, 1);
  monster::BuildEffects(me, kMonsterEffectsBeforeBalloons, -1);

  // 6. The levitation.
  me[gg_stage] = 0;
  me[gg_timer] = 0;
}

}  // namespace game
