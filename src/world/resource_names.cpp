#include "world/resource_names.h"

#include <cstring>

#include "assets/sprite.h"
#include "core/constants.h"
#include "world/object.h"
#include "world/path.h"
#include "world/room.h"
#include "world/timeline.h"

namespace {

// The first room named `name` (exact comparison) in table order, -1 when none.
int32_t FindRoom(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < Room_Count(); ++i) {
    const CRoom* room = Room_Get(i);
    if (room != nullptr && room->name == name) return i;
  }
  return -1;
}

}  // namespace

void World_RegisterResourceNames() {
  ConstantSources& constants = Code_Constant_Sources();
  constants.object = Object_Find;
  constants.room = FindRoom;
  constants.sprite = Sprite_Find;
  constants.path = Path_Find;
  constants.timeLine = TimeLine_Find;
}
