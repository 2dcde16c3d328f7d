#include "players/wearer.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(__dit_hide, cweps, weapons);

bool ShownToPlayer(Me me, Wearer wearer) { return wearer == Wearer::kLocalPlayer || !me[__dit_hide]; }

const Var& WeaponOf(Wearer wearer) { return wearer == Wearer::kLocalPlayer ? cweps : weapons; }

}  // namespace game
