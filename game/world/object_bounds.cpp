#include "world/object_bounds.h"

#include "systems/game_code.h"

namespace game {

bool RoomForOneMore(const Value& held, double most, const Value& refused, const char* held_as) {
  if (held < most) return true;
  show_debug_message(refused + ": " + string(most) + " " + held_as);
  return false;
}

bool RoomForInstance(int32_t object, double most, const Value& refused, const char* held_as) {
  return RoomForOneMore(instance_number(object), most, refused, held_as);
}

}  // namespace game
