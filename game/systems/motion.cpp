#include "systems/motion.h"

#include "scripts/stat_values.h"
#include "systems/game_code.h"

namespace game {

void ApplyFriction(Me me, const Var& speed, const Var& friction) {
  if (me[speed] > 0) {
    me[speed] = max(0, me[speed] - me[friction]);
  } else if (me[speed] < 0) {
    me[speed] = min(0, me[speed] + me[friction]);
  }
}

Value GravityLess(const Value& percent_taken) {
  return game_setting("gravity") - game_setting("gravity") * (percent_taken / 100);
}

bool HasCollisionShape(Me me) {
  return sprite_exists(me[mask_index]).Bool() || sprite_exists(me[sprite_index]).Bool();
}

}  // namespace game
