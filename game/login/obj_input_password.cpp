// The login screen's password field: it takes the runner's typed text
// unfiltered (at most 100 characters) and shows it as asterisks.
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(focus, password, password_hide);

GAME_EVENT(obj_input_password, Step, 0) {
  if (global[focus] == "password") {
    me[keyboard_string] = string_copy(me[keyboard_string], 1, 100);
    global[password] = me[keyboard_string];
    global[password_hide] = string_repeat("*", string_length(global[password]));
  }
  me[visible] = LoginFieldsShown();
}

GAME_EVENT(obj_input_password, Mouse, 4) {
  global[focus] = "password";
  me[keyboard_string] = global[password];
}

GAME_EVENT(obj_input_password, Mouse, 10) { ShowTextCursor(me); }
GAME_EVENT(obj_input_password, Mouse, 11) { window_set_cursor(cr_arrow); }

GAME_EVENT(obj_input_password, Draw, 64) { DrawLoginField(me, global[password_hide], global[focus] == "password"); }

}  // namespace game
