// The login screen's "register" menu option.
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_option_register, Step, 0) { ShowMenuOption(me, "register", spr_register_press, spr_register_nopress); }
GAME_EVENT(obj_option_register, Mouse, 4) { SelectMenuOption("register"); }
GAME_EVENT(obj_option_register, Draw, 64) { draw_self(); }

}  // namespace game
