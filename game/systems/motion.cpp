#include "systems/motion.h"

#include "systems/game_code.h"

namespace game {

void ApplyFriction(Me me, const Var& speed, const Var& friction) {
  if (me[speed] > 0) {
    me[speed] = max(0, me[speed] - me[friction]);
  } else if (me[speed] < 0) {
    me[speed] = min(0, me[speed] + me[friction]);
  }
}

}  // namespace game
