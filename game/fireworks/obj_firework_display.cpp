// A firework launcher: from where it stands it fires types 2 and 4 every
// half second to second and a half, and types 3, 5, 6, 7 and 8 every six
// to ten seconds, while fireworks are switched on. A timer that fires while
// they are off launches once more and stops for good.
#include "fireworks/data/firework_shows.h"
#include "fireworks/fireworks.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(fireworks_emitter, partsys_fireworks, fireworks);

GAME_EVENT(obj_firework_display, Create, 0) {
  me[fireworks_emitter] = part_emitter_create(global[partsys_fireworks]);
  me[alarm][0] = random(35) + 1;
  me[alarm][1] = random(240) + 1;
}

GAME_EVENT(obj_firework_display, Alarm, 0) {
  LaunchFirework(me[x], me[y], choose(kDisplayShortTypes[0], kDisplayShortTypes[1]));
  if (global[fireworks]) me[alarm][0] = irandom_range(15, 45) + 1;
}

GAME_EVENT(obj_firework_display, Alarm, 1) {
  LaunchFirework(me[x], me[y],
                 choose(kDisplayLongTypes[0], kDisplayLongTypes[1], kDisplayLongTypes[2], kDisplayLongTypes[3],
                        kDisplayLongTypes[4]));
  if (global[fireworks]) me[alarm][1] = irandom_range(180, 300) + 1;
}

// The shared system stays for the rockets still in the air and for other
// displays: a display gives back only its own emitter.
GAME_EVENT(obj_firework_display, Destroy, 0) { part_emitter_destroy(global[partsys_fireworks], me[fireworks_emitter]); }

}  // namespace game
