// The behaviour step: every decision about a monster is the server's, and
// this turns the flags its messages set (attacking, knocked, hit, removed,
// enraged ...) into the sprite, the animation speed and the horizontal speed
// the end step moves by; it also starts the death, counts the hit display
// down and runs the kinds with rules of their own.
#include <cmath>

#include "monsters/monsters.h"
#include "monsters/obj_monster/effects.h"
#include "monsters/obj_monster/monster.h"
#include "systems/game_code.h"

namespace game {

using monster::KindSprite;

GAME_VARS(sprite, info_speed, info_aspeed, sd, target, attacking, knock, inair, hit, hittime, hp, enraged, enraging, ia,
          gg_stage, gg_timer, s_emit, chasing, remove, death_effect, hspd, cga);

namespace {

// Kinds that show their base sprite, not a walk, while they move.
bool WalksAsItself(const Value& kind) {
  return kind == "spr_forestbirdegg" || kind == "spr_forestbird_1" || kind == "spr_forestbird_2" ||
         kind == "spr_rareforestbirdegg" || kind == "spr_spoiledegg";
}

void Levitation(Me me) {
  if (me[gg_stage] == 1) {
    me[gg_timer] -= 1;
    if (me[gg_timer] <= 0) me[gg_stage] = 2;
  } else if (me[gg_stage] == 2) {
    me[gg_timer] += 1;  // the end step's landing ends the stage
  }
}

void HitCountdown(Me me) {
  if (me[hit]) me[hittime] -= 1;
  if (me[hittime] == 0) me[hit] = 0;
}

// The flower walks, attacks and idles with sprites of its own once enraged.
void Flower(Me me) {
  if (me[enraged]) {
    const bool chases = all_whole({me[chasing]});
    if (chases && !me[attacking]) {
      me[sprite_index] = spr_flowa_walk;
    } else if (chases && all_whole({me[attacking]})) {
      me[sprite_index] = spr_flowa_attack;
      me[image_speed] = me[info_aspeed];
      me[hspd] = 0;
    } else if (!me[chasing] && !me[attacking]) {
      me[sprite_index] = spr_flowa_enrage_idle;
      me[hspd] = 0;
    }
  } else if (me[enraging]) {
    me[sprite_index] = spr_flowa_enrage;
    me[image_speed] = me[info_speed] / 6;
  } else {
    me[sprite_index] = spr_flowa;
  }
}

void MovementAndAnimation(Me me) {
  const Value kind = me[sprite];
  if (all_whole({me[chasing]}) && !me[knock]) {
    if (!me[attacking]) {
      me[sprite_index] = WalksAsItself(kind) ? KindSprite(me, "") : KindSprite(me, "_walk");
      me[image_speed] = me[info_speed] / 6;
      me[hspd] = me[sd] * me[info_speed];
    } else {
      // A castle guard's attack sprite names its weapon.
      me[sprite_index] = monster::IsCastleGuard(kind) ? KindSprite(me, Value("_attack_") + string(me[cga]))
                                                      : KindSprite(me, "_attack");
      me[image_speed] = me[info_aspeed];
      me[hspd] = 0;
    }
  } else if (kind == "spr_flowa") {
    Flower(me);
  } else if (kind == "spr_bagoftreats") {
    me[image_speed] = 0.25;
  } else {
    me[hspd] = 0;
    me[sprite_index] = KindSprite(me, "");
    me[image_speed] = me[info_speed] / 6;
    me[image_index] = 0;  // the idle sprite shows its first frame
  }
}

void InTheAir(Me me) {
  const Value jump = KindSprite(me, "_jump");
  if (!(all_whole({me[inair]}) && sprite_exists(jump))) return;
  if (me[sprite] == "spr_flowa") {
    me[sprite_index] = me[enraged] ? spr_flowa_jump : spr_flowa;
  } else {
    me[sprite_index] = jump;
  }
  me[image_speed] = 0.3;
}

void Knocked(Me me) {
  if (!me[knock]) return;
  me[hspd] = 0;
  const Value jump = KindSprite(me, "_jump");
  me[sprite_index] = sprite_exists(jump) ? jump : KindSprite(me, "");
}

// The ordinary monster: death, chase, sprites, hit display and shots.
void Ordinary(Me me) {
  if (all_whole({me[remove]}) && !me[death_effect]) {
    me[death_effect] = 1;
    me[sprite_index] = spr_character_blank;
    me[alarm][1] = 1;
  }
  if (real(me[hp]) <= 0) me[remove] = 1;  // the death starts next step
  me[chasing] = me[target] == "no" ? 0 : 1;
  MovementAndAnimation(me);
  InTheAir(me);
  HitCountdown(me);
  Knocked(me);
  if (IsForestBird(me[sprite])) me[hspd] = me[sd] * me[info_speed];  // birds keep flying
  monster::CastleGuardShot(me);
  if (me[sprite] == "spr_captain") monster::CaptainShotAndShield(me);
}

// A rolling body turns with its speed, against its facing.
void Roll(Me me) {
  if (me[sd] == 1) {
    me[ia] -= round(me[hspd] * 3);
  } else if (me[sd] == -1) {
    me[ia] += round(me[hspd] * 3);
  }
  me[ia] = std::fmod(me[ia].Real(), 360.0);
}

void GhostSize(Me me) {
  const Value kind = me[sprite];
  if (kind == "spr_skiddishpumpkin") {
    me[image_xscale] = 0.5;
    me[image_yscale] = 0.5;
  } else if (kind == "spr_spiritminion") {
    me[image_xscale] = 0.5 * me[sd];
    me[image_yscale] = 0.5;
  } else if (kind == "spr_elderspirit") {
    me[image_xscale] = 1.5 * me[sd];
    me[image_yscale] = 1.5;
  }
}

// The ghosts show only near the local player.
void GhostFade(Me me) {
  const Value kind = me[sprite];
  if (kind == "spr_fguardghost") {
    const Value d = distance_to_object(obj_player);
    me[image_alpha] = d < 300 ? min(1, 1 - ((d - 100) / 2) / 100) : Value(0);
  } else if (kind == "spr_pirateghost") {
    const Value d = distance_to_object(obj_player);
    me[image_alpha] = d < 100 ? min(0.7, (1 - (d - 100)) / 100) : Value(0);
  }
}

}  // namespace

GAME_EVENT(obj_monster, Step, 0) {
  const Value type = get_monster_info(me[sprite], "type");
  // 1. A wandering kind always chases, even right after a knock.
  if (type == "wander") {
    me[chasing] = 1;
    me[image_speed] = me[info_speed] / 6;
    me[target] = "fb";
  }
  Levitation(me);
  // 3. One branch by kind.
  const Value kind = me[sprite];
  if (kind == "spr_shipcannon") {
    monster::ShipCannonShot(me);
    HitCountdown(me);
  } else if (kind == "spr_tidalwave") {
    me[hspd] = -real(me[info_speed]);
  } else if (!(type == "interactive")) {
    Ordinary(me);
  } else {
    Roll(me);
  }
  audio_emitter_position(me[s_emit], me[x], me[y], 0);
  GhostSize(me);
  GhostFade(me);
  me[depth] = -(me[bbox_bottom] - 1);  // lower feet are drawn in front
  monster::PlayEffects(me);
}

}  // namespace game
