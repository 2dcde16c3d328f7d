// What the game does to its windows as a whole, each from the table of
// windows (window_table.h): closing them, giving way to the emote window,
// making the client's, and the stacking of grabbed windows (the window
// grabbed last is drawn on top at depth -10000, the others fall back to
// -9999).
#pragma once

#include <cstdint>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// Who closes the windows as a whole.
enum class WindowCloser : uint8_t { kEscape, kCloseGui };

// What Escape or close_gui closes: every window the table hides for it, and
// the shopping, in the table's order. A window not made yet (outside the
// world room) is passed over.
void CloseGameWindows(WindowCloser closer);

// The windows that give way to the emote window, closed as CloseGameWindows
// closes them.
void MakeWayForEmotes();

// Creates at (0, 0) the windows the client's creation makes, in the table's
// order.
void MakeClientWindows();

// Whether a window that holds the game window has its `moving` set.
bool AnyWindowHoldsTheGameWindow();

// The grab of `window` by its title strip: its depth -10000, its name in the
// global `gui`, and depth -9999 on every other window that stacks (one that
// has no instance yet is passed over).
void BringToFront(Me me, int32_t window);

// Whether the global `gui` still names `window` (its grab is the latest).
bool HoldsTheGrab(int32_t window);

// Whether the player has locked the windows in place (the global
// `guilock`, which stays unset until the first "/guilock").
bool WindowsLocked();

}  // namespace game
