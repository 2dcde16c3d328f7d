// Drops in the world. A gold drop is split greedily into coins, the largest
// first; the coins fly to the player by themselves and the item falls where
// it is made: the scatter is their own creation's.
#include "items/drops.h"

#include <algorithm>
#include <iterator>

#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(ditem, dix, diy, dia, dfr, duni, c1000, c500, c100, c50, c10, c5, c1, c, dinst, amount, sprite, from, unique);

namespace {

struct Denomination {
  double gold;
  const Var& count;
  int32_t sprite;
};
const Denomination kDenominations[] = {{1000, c1000, spr_gold1000}, {500, c500, spr_gold500}, {100, c100, spr_gold100},
                                       {50, c50, spr_gold50},       {10, c10, spr_gold10},    {5, c5, spr_gold5},
                                       {1, c1, spr_gold1}};

// Coins one drop makes at most. The amount is the server's u32: a drop of
// billions would otherwise be millions of instances. The last coin made
// carries the gold of those not made, so the drop's total is kept.
constexpr double kMostCoins = 200;

// At most `most` coins (at least 1).
void MakeCoins(Me me, double most) {
  double made = 0;
  for (const Denomination& d : kDenominations) {
    for (double n = 0; n < whole(me[d.count]); ++n) {
      double worth = d.gold;
      if (made == most - 1) {
        // The rest of this denomination and every smaller one.
        worth = d.gold * (whole(me[d.count]) - n);
        for (const Denomination* smaller = &d + 1; smaller != std::end(kDenominations); ++smaller) {
          worth += smaller->gold * whole(me[smaller->count]);
        }
      }
      me[c] = instance_create(me[dix], me[diy], obj_coin);
      of(me[c])[sprite_index] = d.sprite;
      of(me[c])[amount] = worth;
      if (++made == most) return;
    }
  }
}

}  // namespace

GAME_SCRIPT(display_drop) {
  SetEach(me, {{ditem, args[0]}, {dix, args[1]}, {diy, args[2]}, {dia, args[3]}, {dfr, args[4]}, {duni, args[5]}});
  if (me[ditem] == "spr_gold") {
    if (!RoomForInstance(obj_coin, kMostFlyingCoins, "Gold drop not shown", "coins fly")) return 0;
    for (const Denomination& d : kDenominations) {
      if (d.gold == 1) {
        me[d.count] = me[dia];
        break;
      }
      me[d.count] = floor(me[dia] / d.gold);
      me[dia] -= me[d.count] * d.gold;
    }
    MakeCoins(me, std::min(kMostCoins, kMostFlyingCoins - instance_number(obj_coin).Real()));
    return 0;
  }
  if (!RoomForInstance(obj_item, kMostLyingDrops, "Drop not shown", "drops lie")) return 0;
  me[dinst] = instance_create(me[dix], me[diy], obj_item);
  const auto item = of(me[dinst]);
  item[sprite_index] = asset_get_index(me[ditem]);
  item[amount] = me[dia];
  item[sprite] = me[ditem];
  item[from] = me[dfr];
  item[unique] = me[duni];
  return 0;
}

}  // namespace game
