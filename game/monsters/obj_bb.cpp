// The boss battle's controller: it draws the ship (from the second phase
// its ladder and panel, and the big device when the server says so), shoots
// the phase-3 volleys of balls, and when it goes takes the battle's ground
// and its pirates with it.
#include "systems/game_code.h"

namespace game {

GAME_VARS(phase, p3_extra, p3e_init, p3e_timer, p3e_count, solids, p3_shield, type, sprite);

namespace {

constexpr double kBallEvery = 10;  // steps between the balls of a volley
constexpr double kVolleyBalls = 10;
constexpr double kBallX = 83315, kBallY = 9500;

bool IsBattleMonster(const Value& kind) {
  if (!kind.IsString()) return false;
  return kind == "spr_pirateghost" || kind == "spr_shipcannon" || kind == "spr_captain" ||
         string_count("pirate_", kind) > 0;
}

}  // namespace

GAME_EVENT(obj_bb, Create, 0) {
  SetEach(
      me,
      {{phase, 1}, {p3_extra, 0}, {p3e_init, 0}, {p3e_timer, kBallEvery}, {p3e_count, 0}, {solids, 0}, {p3_shield, 0}});
}

GAME_EVENT(obj_bb, Step, 0) {
  if (!me[p3e_init]) return;
  me[p3e_timer] -= 1;
  if (me[p3e_timer] <= 0) {
    instance_create(kBallX, kBallY, obj_bb_p3e);
    me[p3e_timer] = kBallEvery;
    me[p3e_count] += 1;
  }
  if (me[p3e_count] == kVolleyBalls) {
    me[p3e_timer] = kBallEvery;
    me[p3e_count] = 0;
    me[p3e_init] = 0;
  }
}

GAME_EVENT(obj_bb, Draw, 0) {
  draw_sprite(spr_bb_ship, 0, me[x], me[y]);
  if (!(me[phase] > 1)) return;
  draw_sprite(spr_bb_ladder, 0, 83184, 9530);
  draw_sprite(spr_bb_panel, 0, 83345, 9802);
  if (me[p3_extra]) draw_sprite(spr_bb_p3big, 0, 83315, 9532);
}

// The battle's own ground and monsters go with it; the world's stay.
GAME_EVENT(obj_bb, Destroy, 0) {
  GAME_WITH(obj_jump_through) {
    if (me[type] == "bb") instance_destroy();
  }
  GAME_WITH(obj_wall) {
    if (me[type] == "bb") instance_destroy();
  }
  GAME_WITH(obj_monster) {
    if (IsBattleMonster(me[sprite])) instance_destroy();
  }
}

}  // namespace game
