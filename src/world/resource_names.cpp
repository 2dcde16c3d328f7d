#include "world/resource_names.h"

#include <cstring>

#include "core/constants.h"
#include "world/object.h"
#include "world/room.h"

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
  Code_Constant_Sources().object = Object_Find;
  Code_Constant_Sources().room = FindRoom;
}
