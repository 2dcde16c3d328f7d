// The login screen's action button: "Play" sends the login request, and
// "Register" the register request once the name and password pass their
// checks; either connects again first when the server was not reached or
// has closed the connection since, and a request the connection lost before
// its answer is sent again on a new one. It shows pressed while the left
// button is held over it.
#include "client/data/client_version.h"
#include "login/game_server_link.h"
#include "login/login_messages.h"
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(info, character, password, l_name, l_pass, l_ver, character_name, character_pass);

namespace {

// The lost request again, from the texts its script kept in the button's
// variables when the press sent it.
void SendAgain(Me me, LoginRequest request) {
  if (request == LoginRequest::kLogin) {
    login_character(me[l_name], me[l_pass], me[l_ver]);
  } else if (request == LoginRequest::kRegister) {
    register_character(me[character_name], me[character_pass]);
  }
}

}  // namespace

// The step runs after the presses of its frame, whose requests it leaves to
// the frames that follow.
GAME_EVENT(obj_option_action, Step, 0) {
  SendAgain(me, RequestToSendAgain());
  const Value selected = LoginOption();
  if (selected != "login" && selected != "register") {
    me[sprite_index] = spr_blank;
    return;
  }
  const bool login = selected == "login";
  const Value mouseX = window_mouse_get_x();
  const Value mouseY = window_mouse_get_y();
  const bool held = mouse_check_button(mb_left) && mouseX > me[x] &&
                    mouseX < me[x] + sprite_get_width(me[sprite_index]) && mouseY > me[y] &&
                    mouseY < me[y] + sprite_get_height(me[sprite_index]);
  if (held) {
    me[sprite_index] = login ? spr_play_press : spr_registerb_press;
  } else {
    me[sprite_index] = login ? spr_play_nopress : spr_registerb_nopress;
  }
}

namespace {

// A name of letters, digits and hyphens only.
bool PlainName(const Value& name) {
  const Value lettersDigits = string_lettersdigits(name);
  return string_lower(lettersDigits) == string_lower(name) ||
         string_count("-", name) == string_length(name) - string_length(lettersDigits);
}

void Register(Me me) {
  me[sprite_index] = spr_registerb_press;
  const Value name = global[character];
  const Value pass = global[password];
  const auto screen = of(obj_welcome_control);
  if (string_length(name) < 3) screen[info] = "Character name must be at least 3 characters long.";
  if (string_length(pass) < 6) screen[info] = "Password must be at least 6 characters long.";
  if (string_char_at(pass, 1) == "'" || string_char_at(pass, string_length(pass)) == "'") return;
  if (!PlainName(name)) {
    screen[info] = "Invalid characters in username. Only letters, numbers, hyphens.";
  } else if (string_length(name) >= 3 && string_length(pass) >= 6 && GameServerReachable()) {
    register_character(name, pass);
    RequestWentOut(LoginRequest::kRegister);
  }
}

}  // namespace

GAME_EVENT(obj_option_action, Mouse, 4) {
  const Value selected = LoginOption();
  if (selected == "login") {
    me[sprite_index] = spr_play_press;
    if (GameServerReachable()) {
      login_character(global[character], global[password], kClientVersion);
      RequestWentOut(LoginRequest::kLogin);
    }
  } else if (selected == "register") {
    Register(me);
  }
  PlayClick();
}

}  // namespace game
