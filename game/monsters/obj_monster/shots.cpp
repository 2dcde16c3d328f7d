// The ranged kinds fire out of their attack animation: the server only
// starts the attack, and the monster makes the projectile when the frame's
// whole part reaches the kind's firing frame, once per attack (`shot`).
#include "combat/missiles.h"
#include "monsters/obj_monster/monster.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(attacking, shot, cga, atkdir, sd, sprite, p3_shield, cgpx, cgpy, cghs, cgia, atkdirp, type, hspd, vspd, owner,
          realgrav, init);
GAME_VAR_AS(ca_x, "_ca_x");
GAME_VAR_AS(ca_y, "_ca_y");
GAME_VAR_AS(ca_a, "_ca_a");
GAME_VAR_AS(ca_s, "_ca_s");
GAME_VAR_AS(ca_d, "_ca_d");

}  // namespace game

namespace game::monster {

namespace {

bool AtFiringFrame(Me me, double frame) {
  return all_whole({me[attacking]}) && !me[shot] && floor(me[image_index]) == frame;
}

}  // namespace

void ShipCannonShot(Me me) {
  if (!AtFiringFrame(me, 2) || !RoomToFire(me)) return;
  me[cgpx] = me[x] - 35;
  me[cgpy] = me[y] - 23;
  me[cghs] = -30;
  const Value ball = instance_create(me[cgpx], me[cgpy], obj_projectile);
  auto the = of(ball);
  // Out on the open sea the ball flies flat.
  the[type] = me[x] > 80000 && me[y] > 9800 ? "shipcannonFlat" : "shipcannon";
  the[direction] = -1;
  the[sprite_index] = spr_cannonball1;
  the[hspd] = me[cghs];
  the[vspd] = 0;
  the[owner] = me[id];
  me[shot] = 1;
}

void CastleGuardShot(Me me) {
  if (!(all_whole({me[attacking]}) && IsCastleMonster(me[sprite]))) return;
  const bool bow = !me[shot] && me[cga] == "recurvebow" && floor(me[image_index]) == 4;
  const bool cannon = !bow && !me[shot] && me[cga] == "cannon" && floor(me[image_index]) == 10;
  if ((!bow && !cannon) || !RoomToFire(me)) return;
  const double facing = real(me[atkdir]) == 1 ? 1 : -1;
  me[cgpx] = me[x] + facing * (bow ? 14 : 46);
  me[cgpy] = me[y] - (bow ? 52 : 43);
  me[cghs] = facing * (bow ? 12 : 30);
  if (bow) me[cgia] = facing > 0 ? 40 : 140;
  me[atkdirp] = facing > 0 ? 0 : 180;
  const Value projectile = instance_create(me[cgpx], me[cgpy], obj_projectile);
  auto the = of(projectile);
  the[owner] = me[sprite];
  the[type] = bow ? "arrow" : "cannon";
  the[direction] = me[atkdirp];
  the[hspd] = me[cghs];
  the[vspd] = -10;
  if (bow) the[image_angle] = me[cgia];
  the[shot] = 1;
  the[sprite_index] = bow ? spr_arrow1 : spr_cannonball1;
  me[shot] = 1;
}

void CaptainShotAndShield(Me me) {
  if (AtFiringFrame(me, 10) && RoomToFire(me)) {
    const bool right = me[sd] == 1;
    me[ca_x] = me[x] + (right ? 35 : -35);
    me[ca_y] = me[y] - 45;
    me[ca_a] = right ? -30 : 30;
    me[ca_s] = right ? 15 : -15;
    me[ca_d] = right ? 1 : -1;
    const Value noark = instance_create(me[ca_x], me[ca_y], obj_projectile);
    auto the = of(noark);
    the[type] = "noark";
    the[direction] = me[direction];
    the[sprite_index] = spr_noark;
    the[image_angle] = me[ca_a];
    the[image_xscale] = real(me[ca_d]);
    the[hspd] = me[ca_s];
    the[vspd] = 0;
    the[realgrav] = 0;
    the[init] = 1;
    the[sd] = real(me[ca_d]);
    the[owner] = me[sprite];
    the[shot] = 1;
    me[shot] = 1;
  }
  // The boss battle's shield replaces whatever sprite was chosen.
  const Value shield = of(obj_bb)[p3_shield];
  if (shield.IsNumber() && shield > 0) {
    const double stage = whole(shield);
    if (stage == 1) me[sprite_index] = spr_bb_shield;
    if (stage == 2) me[sprite_index] = spr_bb_opposite;
    me[hspd] = 0;
  }
}

}  // namespace game::monster
