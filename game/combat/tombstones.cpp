#include "combat/tombstones.h"

#include <string>

#include "systems/game_code.h"
#include "world/data/world_object_limits.h"

namespace game {

GAME_VARS(who);

Value PlaceTombstone(const Value& at_x, const Value& at_y, const Value& name) {
  if (instance_number(obj_tombstone) >= kMostTombstones) {
    show_debug_message("Tombstone not placed: " + std::to_string(kMostTombstones) + " tombstones stand");
    return noone;
  }
  const Value stone = instance_create(at_x, at_y, obj_tombstone);
  of(stone)[who] = name;
  return stone;
}

}  // namespace game
