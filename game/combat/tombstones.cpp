#include "combat/tombstones.h"

#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(who);

Value PlaceTombstone(const Value& at_x, const Value& at_y, const Value& name) {
  if (!RoomForInstance(obj_tombstone, kMostTombstones, "Tombstone not placed", "tombstones stand")) return noone;
  const Value stone = instance_create(at_x, at_y, obj_tombstone);
  of(stone)[who] = name;
  return stone;
}

}  // namespace game
