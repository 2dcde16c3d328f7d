// The game's windows as a whole.
#pragma once

#include "core/game_api.h"

namespace game {
// (): hides every game window and clears the flags that tie the player to
// one (shopping, typing, fusing).
extern const Script close_gui;
// The window libraries, given the game window's handle: each returns the
// library's answer (0 where the library cannot act).
extern const Script window_flash;               // (flags, count, milliseconds): draws attention to the window
extern const Script window_command_init;        // (): nothing
extern const Script window_command_hook;        // (command)
extern const Script window_command_unhook;      // (command)
extern const Script window_command_run;         // (command, [parameter]): 61472 minimises the window
extern const Script window_command_get_active;  // (command)
extern const Script window_command_set_active;  // (command, value)
extern const Script window_set_topmost;         // (flag)
}  // namespace game
