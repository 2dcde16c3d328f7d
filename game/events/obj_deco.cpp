// A seasonal decoration: hidden until the event of its season (its `type`,
// "halloween" or "christmas") runs, then shown for good. Its creator gives
// it its place, season and picture.
#include "systems/game_code.h"

namespace game {

GAME_VARS(type, event_halloween, event_christmas);

GAME_EVENT(obj_deco, Create, 0) {
  me[type] = "";
  me[visible] = false;
}

GAME_EVENT(obj_deco, Step, 1) {
  if (me[type] == "halloween" && all_whole({global[event_halloween]})) me[visible] = true;
  if (me[type] == "christmas" && all_whole({global[event_christmas]})) me[visible] = true;
}

}  // namespace game
