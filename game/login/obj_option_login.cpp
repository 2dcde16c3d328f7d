// The login screen's "login" menu option.
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_option_login, Step, 0) { ShowMenuOption(me, "login", spr_login_press, spr_login_nopress); }
GAME_EVENT(obj_option_login, Mouse, 4) { SelectMenuOption("login"); }
GAME_EVENT(obj_option_login, Draw, 64) { draw_self(); }

}  // namespace game
