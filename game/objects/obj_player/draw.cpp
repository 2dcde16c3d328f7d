// The local player's draw: where the worn hat sits this frame, worked out
// before anything is drawn (the step event places the hat's particles at
// the point this leaves), then the body, as the runner draws an instance
// without a draw event: nothing while it has no sprite.
#include "systems/game_code.h"
#include "systems/hat_placement.h"

namespace game {

GAME_EVENT(obj_player, Draw, 0) {
  PlaceLocalHat(me);
  if (sprite_exists(me[sprite_index])) draw_self();
}

}  // namespace game
