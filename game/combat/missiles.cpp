#include "combat/missiles.h"

#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(shot);

bool LetterOnce(const Value& extras, const char* letter) { return string_count(letter, extras) == 1; }

bool RoomForProjectile() {
  return RoomForInstance(obj_projectile, kMostLiveProjectiles, "Projectile not shown", "projectiles fly");
}

bool RoomToFire(Me shooter) {
  if (RoomForProjectile()) return true;
  shooter[shot] = 1;
  return false;
}

}  // namespace game
