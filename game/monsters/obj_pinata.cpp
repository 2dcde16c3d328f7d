// The piñata a "spr_pinata" monster carries: a physics body hung by a
// distance joint from its anchor (obj_pinata_anchor), which follows the
// monster. Every step it is driven down and a little sideways, held by the
// joint and by two leashes; a hit reported by the server knocks it aside and
// throws a burst of candy. It goes with its anchor, when the monster goes.
#include "systems/game_code.h"

namespace game {

GAME_VARS(owner, anchor, joint, cys, cxs, confetti, confetti_hit_sys, confetti_hit_part, confetti_hit_emitter,
          particles, remove);

namespace {

constexpr double kFall = 10;     // cys, pixels a step downwards
constexpr double kDrift = 0.15;  // cxs settles between +-0.15 and +-0.25
constexpr double kMostSideways = 5;
constexpr double kSideLeash = 2, kDropLeash = 100;
constexpr double kRopeAlpha = 0.3;

bool Hangs(Me me) { return is_instance(me[anchor]) && is_instance(me[owner]); }

void Settle(Me me) {
  if (me[cys] < kFall) me[cys] += 0.25;
  if (me[cys] < -kFall) me[cys] = -kFall;
  if (me[cxs] > -kDrift) me[cxs] -= 0.1;
  if (me[cxs] < kDrift) me[cxs] += 0.1;
}

void Leash(Me me) {
  const auto held_by = of(me[anchor]);
  if (me[phy_position_x] > held_by[x] + kSideLeash) {
    me[phy_position_x] -= 0.5;
  } else if (me[phy_position_x] < held_by[x] - kSideLeash) {
    me[phy_position_x] += 0.5;
  }
  if (me[phy_position_y] > held_by[y] + kDropLeash) {
    me[phy_position_y] = held_by[y] + kDropLeash;
  } else if (me[phy_position_y] < held_by[y] - kDropLeash) {
    me[phy_position_y] = held_by[y] - kDropLeash;
  }
}

void CandyBurst(Me me) {
  if (!(me[confetti] > 0.5)) return;
  if (global[particles] > 0.5) {
    part_emitter_region(me[confetti_hit_sys], me[confetti_hit_emitter], me[phy_position_x] - 20,
                        me[phy_position_x] + 20, me[phy_position_y] - 10, me[phy_position_y], ps_shape_rectangle,
                        ps_distr_gaussian);
    part_emitter_burst(me[confetti_hit_sys], me[confetti_hit_emitter], me[confetti_hit_part], irandom_range(4, 8));
  }
  me[confetti] = 0;
}

}  // namespace

GAME_EVENT(obj_pinata, Create, 0) {
  me[owner] = "";
  me[anchor] = "";
  me[cys] = kFall;
  me[cxs] = -kDrift;
  me[confetti] = 0;
  me[joint] = 0;
  me[confetti_hit_sys] = part_system_create();
  part_system_depth(me[confetti_hit_sys], -1000001);
  const Value candy = part_type_create();
  me[confetti_hit_part] = candy;
  part_type_sprite(candy, spr_hitskin_candy_sheet, false, false, true);
  part_type_orientation(candy, 0, 360, 5, 35, false);
  part_type_direction(candy, 65, 115, 0, 5);
  part_type_gravity(candy, 0.35, 270);
  part_type_life(candy, 30, 50);
  part_type_speed(candy, 4.5, 6, 0, 0);
  part_type_size(candy, 1, 1, 0, 0);
  part_type_alpha3(candy, 1, 1, 0);
  me[confetti_hit_emitter] = part_emitter_create(me[confetti_hit_sys]);
}

namespace {

// The candies still in flight go with the system.
void FreeConfetti(Me me) {
  part_type_destroy(me[confetti_hit_part]);
  part_emitter_destroy(me[confetti_hit_sys], me[confetti_hit_emitter]);
  part_system_destroy(me[confetti_hit_sys]);
}

}  // namespace

GAME_EVENT(obj_pinata, Destroy, 0) { FreeConfetti(me); }

// A logout restarts the game, which runs no Destroy event but this one (nor
// the anchor's, which would destroy the pinata): a pinata hanging then
// gives back the same.
GAME_EVENT(obj_pinata, Other, 3) { FreeConfetti(me); }

GAME_EVENT(obj_pinata, Step, 0) {
  if (!Hangs(me)) return;
  // It turns with the direction from it to its monster.
  const auto carrier = of(me[owner]);
  const float towards = float(point_direction(me[x], me[y], carrier[x], carrier[y]).Real());
  me[phy_rotation] = 90.0f - towards + 180.0f - 15.0f;
  Settle(me);
  me[phy_speed_y] = me[cys];
  me[phy_speed_x] = clamp(me[cxs], -kMostSideways, kMostSideways);
  Leash(me);
  CandyBurst(me);
}

GAME_EVENT(obj_pinata, Draw, 0) {
  if (!is_instance(me[owner])) return;
  draw_set_alpha(kRopeAlpha);
  draw_set_colour(c_black);
  if (!(of(me[owner])[remove] > 0.5) && is_instance(me[anchor])) {
    draw_line(me[x], me[y], of(me[anchor])[x] - 2, of(me[anchor])[y] - 2);
  }
  draw_set_alpha(1);
  draw_self();
}

}  // namespace game
