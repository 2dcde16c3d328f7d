// A merchant: the balloon merchant the server announces, or a public or
// private merchant a player placed. It drops onto the floor below it (with
// a little sideways jiggle at first), holds its stock for the store window,
// and rises away when told to close. The runner draws its sprite.
#include "balloons/balloons.h"
#include "balloons/player_balloons.h"
#include "players/stat_values.h"
#include "shops/data/merchants.h"
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(character, inair, jiggle, alive, vspd, realgrav, owner, open, close, shop_desc, items, col1, col2, col3,
          canuse, equipped_balloonskin, balloons, closetimer, name);

namespace {
constexpr double kBelowTheWorld = 10200;
constexpr int kJiggleSteps = 10;
constexpr double kClosingSteps = 5;
constexpr double kHalfWidth = 9;  // the row the merchant stands on: x - 9 to x + 9

bool Floor(const Value& object, Me me, double row) {
  return collision_rectangle(me[x] - kHalfWidth, row, me[x] + kHalfWidth, row, object, false, false) != noone;
}
}  // namespace

GAME_EVENT(obj_merchant, Create, 0) {
  // Never the local player's name, so its balloons are another owner's.
  SetEach(me, {{character, "x"}, {inair, 1}, {jiggle, 1}, {alive, 0}, {vspd, 0}, {realgrav, 0}});
  MakeBalloonHolder(me, 1);
  me[owner] = "";
  me[open] = 1;
  me[close] = 0;
  // A kind the client does not know names none; its store shows no title.
  me[name] = "";
  me[shop_desc] = "";
  me[items] = ds_list_create();
  me[col1] = ds_list_create();
  me[col2] = ds_list_create();
  me[col3] = ds_list_create();
  me[canuse] = 1;
  me[equipped_balloonskin] = "no_skin";
}

GAME_EVENT(obj_merchant, Step, 0) {
  if (me[y] > kBelowTheWorld) instance_destroy();
  if (me[close]) {
    SetEach(me, {{closetimer, kClosingSteps}, {open, 0}, {close, 0}, {vspd, -1}});
    if (me[name] == kBalloonMerchant.name) release_balloons(me[id], 0, "f", "all");
  }
  if (!me[open]) {
    if (me[closetimer] > 0) {
      me[closetimer] -= 1;
    } else if (me[closetimer] == 0) {
      instance_destroy();
    }
  }
  // A player's merchant may not trade beside a flag or a shop NPC.
  if (!(me[name] == kBalloonMerchant.name)) {
    if (distance_to_object(obj_flag) < kMerchantUseFlagSpacing ||
        distance_to_object(obj_shop) < kMerchantUseShopSpacing)
      me[canuse] = 0;
    if (!me[canuse]) me[visible] = false;
  }
}

GAME_EVENT(obj_merchant, Step, 2) {
  if (me[alive] < kJiggleSteps) {
    me[alive] += 1;
  } else {
    me[jiggle] = 0;
  }
  if (me[inair] && me[open] && me[vspd] < kFastestFall) {
    const Value g = movement_setting(MovementSetting::gravity);
    me[vspd] += g - g * me[realgrav] / 100;
  }
  // One pixel at a time; the speed is read again before each pixel.
  for (int i = 0; i < abs(me[vspd]).Real() && i < kMostPixelPasses; ++i) {
    if (me[vspd] < 0) {
      if (Floor(obj_step_on, me, me[y].Real() - 1)) {
        me[vspd] = 0;
        continue;
      }
      me[y] -= 1;
    } else {
      if (Floor(obj_step_on, me, me[y].Real()) || Floor(obj_jump_through, me, me[y].Real())) {
        me[vspd] = 0;
        continue;
      }
      me[y] += 1;
    }
    if (me[jiggle]) me[x] += irandom_range(-1, 1);
  }
  const bool grounded = Floor(obj_step_on, me, me[y].Real()) || Floor(obj_jump_through, me, me[y].Real());
  me[inair] = grounded ? 0 : 1;
}

namespace {

void GiveBack(Me me) {
  ds_list_destroy(me[items]);
  ds_list_destroy(me[col1]);
  ds_list_destroy(me[col2]);
  ds_list_destroy(me[col3]);
  FreeBalloonHolder(me);
}

}  // namespace

GAME_EVENT(obj_merchant, Destroy, 0) { GiveBack(me); }

// A logout restarts the game, which runs no Destroy event but this one.
GAME_EVENT(obj_merchant, Other, 3) { GiveBack(me); }

}  // namespace game
