// The login screen's character-name field: it collects the typed letters,
// digits and hyphens itself (at most 20) into the global `character`.
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(key_user, allowed, bk_delay, focus, character, password);

GAME_EVENT(obj_input_character, Create, 0) {
  me[key_user] = "";
  me[allowed] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
  me[bk_delay] = 0;
}

GAME_EVENT(obj_input_character, Step, 0) {
  if (global[focus] == "character") {
    if (me[bk_delay] > 0) me[bk_delay] -= 1;
    const Value lastKey = me[keyboard_lastkey];
    const Value lastChar = me[keyboard_lastchar];

    // A held Backspace deletes at once, then every 7 steps.
    if (keyboard_check(vk_backspace) && me[key_user] != "" && me[bk_delay] == 0) {
      me[key_user] = string_copy(me[key_user], 1, string_length(me[key_user]) - 1);
      me[bk_delay] = 7;
      global[character] = me[key_user];
    }
    if (keyboard_check_pressed(vk_anykey) && !keyboard_check_pressed(vk_shift)) {
      if (string_length(me[key_user]) < 20 && lastKey != 15) {
        if (string_count(lastChar, me[allowed]) > 0) me[key_user] += lastChar;
        global[character] = me[key_user];
      }
      // The key is taken: the character is cleared (a number would leave it
      // in place, and a key that types nothing would add it again).
      me[keyboard_lastchar] = "";
      me[keyboard_lastkey] = -1;
    }
    if (keyboard_check_pressed(vk_enter) || keyboard_check_pressed(vk_tab)) {
      global[focus] = "password";
      // Typing in the password field goes on after what is already there.
      me[keyboard_string] = global[password] != "" ? Value(global[password]) : Value("");
    }
  }
  me[visible] = LoginFieldsShown();
}

GAME_EVENT(obj_input_character, Mouse, 4) {
  global[focus] = "character";
  me[keyboard_string] = global[character];
}

GAME_EVENT(obj_input_character, Mouse, 10) { ShowTextCursor(me); }
GAME_EVENT(obj_input_character, Mouse, 11) { window_set_cursor(cr_arrow); }

GAME_EVENT(obj_input_character, Draw, 64) { DrawLoginField(me, global[character], global[focus] == "character"); }

}  // namespace game
