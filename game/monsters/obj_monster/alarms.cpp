// The end of a monster's death: alarm 1, a step after the death starts,
// shows the burst and gives the burst 30 steps; alarm 0 then takes the
// monster out of the live table and destroys it.
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(livemonsters);

GAME_EVENT(obj_monster, Alarm, 0) {
  // MONSTER_REMOVED may have deleted the entry already; deleting again does
  // nothing.
  ds_map_delete(of(obj_client)[livemonsters], me[id]);
  instance_destroy();
}

GAME_EVENT(obj_monster, Alarm, 1) {
  monster::DeathBurst(me);
  me[alarm][0] = 30;
}

}  // namespace game
