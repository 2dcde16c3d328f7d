#include "windows/windows.h"

#include "systems/game_code.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(typing, hatfusing, weaponfusing);

GAME_SCRIPT(close_gui) {
  CloseGameWindows(WindowCloser::kCloseGui);
  of(obj_client)[typing] = 0;
  of(obj_client)[hatfusing] = 0;
  of(obj_client)[weaponfusing] = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// The window libraries' functions, each given the game window's handle in
// front of the caller's arguments. A function binds by name the first time
// a script calls it: only this game's container declares them, and another
// game file run by the same client must still load.

#define WINDOW_LIBRARY_FUNCTION(name) \
  static const Builtin name { #name }

GAME_SCRIPT(window_flash) {
  WINDOW_LIBRARY_FUNCTION(window_flash_raw);
  return window_flash_raw(window_handle(), args[0], args[1], args[2]);
}

GAME_SCRIPT(window_command_init) { return 0; }

GAME_SCRIPT(window_command_hook) {
  WINDOW_LIBRARY_FUNCTION(window_command_hook_raw);
  return window_command_hook_raw(window_handle(), args[0]);
}

GAME_SCRIPT(window_command_unhook) {
  WINDOW_LIBRARY_FUNCTION(window_command_unhook_raw);
  return window_command_unhook_raw(window_handle(), args[0]);
}

GAME_SCRIPT(window_command_run) {
  WINDOW_LIBRARY_FUNCTION(window_command_run_raw);
  const Value parameter = args.count() > 1 ? args[1] : Value(0);
  return window_command_run_raw(window_handle(), args[0], parameter);
}

GAME_SCRIPT(window_command_get_active) {
  WINDOW_LIBRARY_FUNCTION(window_command_get_active_raw);
  return window_command_get_active_raw(window_handle(), args[0]);
}

GAME_SCRIPT(window_command_set_active) {
  WINDOW_LIBRARY_FUNCTION(window_command_set_active_raw);
  return window_command_set_active_raw(window_handle(), args[0], args[1]);
}

GAME_SCRIPT(window_set_topmost) {
  WINDOW_LIBRARY_FUNCTION(window_set_topmost_raw);
  return window_set_topmost_raw(window_handle(), args[0]);
}

}  // namespace game
