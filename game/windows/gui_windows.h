// What the game's draggable windows share: the window grabbed last is drawn
// on top (depth -10000) and the others fall back to -9999.
#pragma once

#include <initializer_list>

#include "core/game_api.h"

namespace game {

// depth -9999 on every instance of each window object; a window that has no
// instance (its owner has not made it yet) is passed over.
void PushWindowsBack(std::initializer_list<int32_t> windows);

// Whether the player has locked the windows in place (the global
// `guilock`, which stays unset until the first "/guilock").
bool WindowsLocked();

}  // namespace game
