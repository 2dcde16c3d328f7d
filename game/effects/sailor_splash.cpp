#include "effects/sailor_splash.h"

#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(equipped_hat, hat, sailor_fuse_effect, type, init, owner, sailor_effect);
GAME_VAR_AS(local_drop, "me");

namespace {

// A text hat with the marker; a number or any other kind has none. The
// setting counts only from 1 up (0.9 is off).
bool Splashes(const Value& worn) {
  return worn.IsString() && string_count("_sail_", worn) > 0 && whole(of(obj_client)[sailor_fuse_effect]) > 0;
}

// Past the bound a splash makes no more drops, and the wearer, none of
// whose drops will end, may splash again.
bool RoomForSplashDrop() {
  return RoomForInstance(obj_fuseeffect, kMostSplashDrops, "Splash drop not shown", "splash drops fall");
}

// Makes one drop at (x, y) and answers it.
Value Drop(const Value& at_x, const Value& at_y) {
  const Value drop = instance_create(at_x, at_y, obj_fuseeffect);
  of(drop)[type] = "sailorsplash";
  of(drop)[init] = 0;
  return drop;
}

}  // namespace

GAME_SCRIPT(do_sailor_splash) {
  if (!Splashes(of(obj_player)[equipped_hat])) return 0;
  const int drops = irandom_range(15, 25).Int();
  for (int k = 0; k < drops && RoomForSplashDrop(); ++k) {
    of(Drop(real(args[0]), real(args[1])))[local_drop] = 1;
    of(obj_player)[sailor_effect] = 1;
  }
  return 0;
}

GAME_SCRIPT(do_sailor_splash_dummy) {
  const Value player = args[0];
  if (!is_instance(player) || !Splashes(of(player)[hat])) return 0;
  const int drops = irandom_range(15, 25).Int();
  for (int k = 0; k < drops && RoomForSplashDrop(); ++k) {
    // The player's place is read afresh for each drop.
    const Value drop = Drop(of(player)[x], of(player)[y]);
    of(drop)[local_drop] = 0;
    of(drop)[owner] = player;
    of(player)[sailor_effect] = 1;
  }
  return 0;
}

void SplashUnlessSplashing(Me me, Wearer wearer) {
  if (me[sailor_effect]) return;
  if (wearer == Wearer::kLocalPlayer) {
    do_sailor_splash(me[x], me[y]);
  } else {
    do_sailor_splash_dummy(me[id]);
  }
}

}  // namespace game
