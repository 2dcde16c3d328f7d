#include "windows/gui_windows.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(guilock);

void PushWindowsBack(std::initializer_list<int32_t> windows) {
  for (const int32_t window : windows) {
    if (instance_exists(window).Bool()) of(window)[depth] = -9999;
  }
}

bool WindowsLocked() {
  const Value locked = global[guilock];
  return locked.IsNumber() && locked.Bool();
}

}  // namespace game
