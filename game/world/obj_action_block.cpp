// An invisible 32 x 32 spot of the world where the server can ask the
// player for one action (`trigger`); its creator numbers it (`name`).
#include "systems/game_code.h"

namespace game {

GAME_VARS(name, trigger, text);

GAME_EVENT(obj_action_block, Create, 0) {
  me[name] = 0;
  me[trigger] = 0;
  me[text] = "";
}

GAME_EVENT(obj_action_block, Step, 0) {}

}  // namespace game
