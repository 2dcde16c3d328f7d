// A remote player's draw: nothing of it while the local player is in the
// other cut-scene state; otherwise where its worn hat sits this frame,
// worked out before anything is drawn, then the body.
#include "systems/game_code.h"
#include "systems/hat_placement.h"

namespace game {

GAME_EVENT(obj_player_dummy, Draw, 0) {
  if (!RemotePlayerShown(me)) return;
  PlaceRemoteHat(me);
  if (me[sprite_index] != -1) draw_self();
}

}  // namespace game
