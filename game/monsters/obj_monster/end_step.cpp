// The end step moves a monster by the speeds its behaviour step chose: a
// pixel-stepped walk or knockback against walls and step blocks, friction,
// a pixel-stepped fall or rise that lands on ground and platforms, then the
// balls' own motion, monster gravity and the elder spirit's pose.

#include "monsters/monsters.h"
#include "monsters/obj_monster/monster.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {


GAME_VARS(sprite, info_type, info_gold, info_damage, info_jumpwait, info_flees, info_knockresist, info_knockx,
          info_knocky, info_aspeed, hspd, vspd, sd, f, knock, kspd, kd, remove, attacking, gg_stage, gg_timer, inair,
          first_touch, chasing, target, mcjt, u, mok, chki, vmok, nomob, status, nv, balloons);

namespace {

Value Gravity() { return movement_setting(MovementSetting::gravity); }

// The pull every other mover feels: g less g per cent of itself.
Value Pull() { return Gravity() - Gravity() * (Gravity() / 100); }

bool IsStoppedKind(const Value& kind) {
  return kind == "spr_bbp3e" || kind == "spr_pirateghost" || kind == "spr_tidalwave";
}

// Near the local player, or before its first landing, or for staff who see
// everything; and not dying, attacking or one of the kinds with rails.
bool Moves(Me me) {
  const bool seen = distance_to_object(obj_player) < 3000 || of(obj_player)[status] >= 95 || !me[first_touch];
  return seen && !me[remove] && !me[attacking] && !IsStoppedKind(me[sprite]);
}

void KnockBack(Me me) {
  me[kd] = sign(me[kspd]);
  SteppingLoop(me, kspd, u, [&](const Value& dx) {
    const Value to = me[x] + dx;
    if (PlaceMeeting(me, to, me[y], obj_step_on) || PlaceMeeting(me, to, me[y], obj_wall)) {
      me[kspd] = 0;
    } else if (me[x] > 5 && me[x] < me[room_width] - 15) {
      me[x] = to;
    }
  });
}

// Walkers stop at a step block they cannot climb and at walls; interactive
// kinds turn back at step blocks, probing `info_gold` pixels further.
void Walk(Me me) {
  const bool wanders = me[info_type] == "wander";
  const bool interactive = me[info_type] == "interactive";
  SteppingLoop(me, hspd, u, [&](const Value& dx) {
    if (wanders) {
      me[x] += dx;  // through walls and blocks alike
      return;
    }
    me[mok] = 0;
    const Value reach = interactive ? me[info_gold] * sign(me[hspd]) : Value(0);
    me[chki] = instance_place(me[x] + dx + reach, me[y] - 1, obj_step_on);
    if (me[chki] == noone) {
      // The wall probe follows the facing, not the speed.
      if (PlaceMeeting(me, me[x] + ceil(me[u] * me[sd]), me[y] - 1, obj_wall)) {
        me[hspd] = 0;
      } else {
        me[mok] = 1;
      }
    } else if (me[sd] == 1) {
      if (interactive) {
        me[hspd] = -me[hspd];
        me[sd] = -1;
      } else if (of(me[chki])[x] > me[x] + me[u]) {
        me[hspd] = 0;
      } else {
        me[mok] = 1;
      }
    } else {
      if (interactive) {
        me[hspd] = -me[hspd];
        me[sd] = 1;
      } else if (of(me[chki])[x] < me[x] - me[u]) {
        me[hspd] = 0;
      } else {
        me[mok] = 1;
      }
    }
    if (me[mok]) me[x] += me[u] * sign(me[hspd]);
  });
}

void Land(Me me) {
  me[vspd] = 0;
  me[inair] = 0;
  if (!me[first_touch]) me[first_touch] = 1;
  if (me[knock]) {
    SetEach(me, {{knock, 0}, {kspd, 0}, {hspd, 0}, {chasing, 0}, {target, "no"}});
  }
}

// A ball keeps a share of its landing speed as a rebound, none when that is
// clearly below its least rebound; other interactive kinds just stop.
void InteractiveLanding(Me me) {
  if (me[sprite] == "spr_soccerball" || me[sprite] == "spr_beachball") {
    me[nv] = -(me[vspd] * me[info_damage]);
    if (abs(me[nv]).Real() - me[info_jumpwait].Real() < -2e-10) me[nv] = 0;
    me[vspd] = me[nv];
  } else {
    me[vspd] = 0;
  }
}

bool OnPlatformCase(Me me) {
  const Value platform = me[mcjt];
  if (platform == noone) return false;
  const Value carries = of(platform)[nomob];
  const Value kind = me[sprite];
  const Value stage = me[gg_stage];
  return carries.IsNumber() && carries == 0 && !(kind == "spr_elderspirit") && !(kind == "spr_bbp3d") &&
         !(stage.IsNumber() && stage == 2);
}

void FallPass(Me me) {
  me[vmok] = 0;
  me[mcjt] = instance_place(me[x], me[y], obj_jump_through);
  const Value below = me[y] + sign(me[vspd]);
  if (OnPlatformCase(me)) {
    if (collision_rectangle(me[bbox_left], me[bbox_bottom] - 1, me[bbox_right], me[bbox_bottom] + 1, obj_jump_through,
                            false, true) != noone) {
      Land(me);
    } else {
      me[vmok] = 1;  // inside the platform: sink through it
      if (!PlaceMeeting(me, me[x], below, obj_step_on)) {
        me[y] = below;
        me[inair] = 1;
      }
    }
  } else if (PlaceMeeting(me, me[x], below, obj_step_on) && !(me[sprite] == "spr_bbp3d")) {
    if (get_monster_info(me[sprite], "type") == "interactive") {
      InteractiveLanding(me);
    } else {
      Land(me);
      if (me[gg_stage] == 2) me[gg_stage] = 0;
    }
  } else {
    me[y] = below;
    me[inair] = 1;
    me[vmok] = 0;
  }
}

void RisePass(Me me) {
  const Value above = me[y] + sign(me[vspd]);
  if (PlaceMeeting(me, me[x], above, obj_step_on)) {
    me[vspd] = 0;  // the head meets a block; platforms never stop a rise
  } else {
    me[y] = above;
    me[inair] = 1;
  }
}

void Vertical(Me me) {
  const int passes = PixelPasses(me[vspd]);
  for (int pass = 0; pass < passes; ++pass) {
    if (me[vspd] >= 0) {
      FallPass(me);
    } else {
      RisePass(me);
    }
  }
}

// The balls roll within their speed limit, slow down, stop when clearly
// slower than their rest speed, and fall by a gravity of their own.
void BallMotion(Me me) {
  const bool soccer = me[sprite] == "spr_soccerball";
  if (!soccer && !(me[sprite] == "spr_beachball")) return;
  me[hspd] = clamp(me[hspd], -me[info_flees], me[info_flees]);
  if (abs(me[hspd]).Real() - me[info_knockresist].Real() < -2e-10) me[hspd] = 0;
  const Value speed = me[hspd];
  if (!(speed.IsNumber() && speed == 0)) me[hspd] = speed - me[info_knockx] * sign(speed);
  const Value felt = Gravity() - Gravity() * (me[info_aspeed] / 100);
  me[vspd] += soccer ? felt + me[info_knocky] : felt - me[info_knocky];
}

// Birds and interactive kinds feel none; the levitation lifts, holds, then
// drops ever faster; each balloon takes a quarter off the pull.
void MonsterGravity(Me me) {
  if (me[sprite] == "spr_forestbird_1" || me[sprite] == "spr_forestbird_2" || me[info_type] == "interactive") return;
  const Value stage = me[gg_stage];
  if (stage.IsNumber() && stage == 1) {
    if (me[gg_timer] > 15) {
      if (me[vspd] > -3) me[vspd] -= Pull() - 0.8;
    } else {
      me[vspd] = 0;
    }
  } else if (stage.IsNumber() && stage == 2) {
    me[vspd] += Pull() + 0.5 * me[gg_timer];
  } else if (me[vspd] < 14) {
    me[vspd] += Pull() - 0.25 * ds_map_size(me[balloons]);
  }
}

// The elder spirit shows its jump only while it attacks.
void ElderSpiritPose(Me me) {
  const Value shown = me[sprite_index];
  if (!(shown.IsNumber() && shown == spr_elderspirit_jump) || me[attacking]) return;
  const Value speed = me[hspd];
  me[sprite_index] = speed.IsNumber() && speed == 0 ? spr_elderspirit : spr_elderspirit_walk;
}

// The three kinds on rails: a free fall, or a glide through everything.
void Rails(Me me) {
  if (me[sprite] == "spr_bbp3e") {
    if (me[vspd] < 26) me[vspd] += Pull();
    const int passes = PixelPasses(me[vspd]);
    for (int pass = 0; pass < passes; ++pass) me[y] += sign(me[vspd]);
  } else if (me[sprite] == "spr_pirateghost" || me[sprite] == "spr_tidalwave") {
    SteppingLoop(me, hspd, u, [&](const Value& dx) { me[x] += dx; });
  }
}

}  // namespace

GAME_EVENT(obj_monster, Step, 2) {
  me[y] = floor(me[y]);
  me[mask_index] = monster::KindSprite(me, "_mask");
  Rails(me);
  if (Moves(me)) {
    if (me[knock]) {
      KnockBack(me);
    } else {
      Walk(me);
    }
    ApplyFriction(me, hspd, f);
    Vertical(me);
    BallMotion(me);
    MonsterGravity(me);
  }
  ElderSpiritPose(me);
}

}  // namespace game
