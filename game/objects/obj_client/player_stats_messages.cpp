// The local player's own numbers as the server counts them.
#include "objects/obj_client/server_messages.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(re1, re2, re3, re4, hp, nrg, hpmax, nrgmax);

// Health and energy, current and maximum, written as they come (a health
// above the new maximum is not clamped).
SERVER_MESSAGE(on_player_vitals) {
  me[re1] = in.u16();
  me[re2] = in.u16();
  me[re3] = in.u16();
  me[re4] = in.u16();
  const auto player = of(obj_player);
  player[hp] = me[re1];
  player[nrg] = me[re2];
  player[hpmax] = me[re3];
  player[nrgmax] = me[re4];
}

}  // namespace game
