// Fireworks are shown only when the server says a player fired one; using
// the item only asks it to.
#include "fireworks/fireworks.h"

#include "fireworks/data/firework_shows.h"
#include "fireworks/firework_types.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(partsys_fireworks, fw);

GAME_SCRIPT(init_firework_displays) {
  global[partsys_fireworks] = part_system_create();
  MakeSharedFireworkTypes();
  MakeRocketTypes();
  return 0;
}

void FreeFireworkDisplays() {
  FreeSharedFireworkTypes();
  FreeRocketTypes();
  part_system_destroy(global[partsys_fireworks]);
}

GAME_SCRIPT(firework_choose_color) {
  if (args[0] == 1) {
    static constexpr double kPrimaries[] = {c_lime, c_red, c_aqua, c_yellow, c_fuchsia, c_orange};
    return kPrimaries[int(irandom_range(1, 6).Real()) - 1];
  }
  const double colour = whole(args[0]);
  for (const FireworkPalette& palette : kFireworkPalettes)
    if (colour == palette.bright) return palette.dark;
  return colour == c_orange ? double(c_orange) : double(c_white);
}

GAME_SCRIPT(use_firework) {
  Outgoing message(to_server::USE_FIREWORK);
  message.str(args[0]);
  message.send();
  return 0;
}

Value LaunchFirework(const Value& x, const Value& y, const Value& type) {
  if (!RoomForInstance(obj_firework, kMostLiveRockets, "Firework not launched", "rockets are in the air")) return noone;
  const Value rocket = instance_create(x, y, obj_firework);
  of(rocket)[fw] = type;
  return rocket;
}

}  // namespace game
