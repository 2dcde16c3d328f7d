#include "client/gamepad.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(gamepad);

GAME_SCRIPT(check_gamepad) {
  const int slots = gamepad_get_device_count().Int();
  for (int i = 0; i < slots; ++i) {
    if (gamepad_is_connected(i)) {
      global[gamepad] = i;
      break;
    }
  }
  return 0;
}

}  // namespace game
