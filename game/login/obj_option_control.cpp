// The login screen's "control" menu option.
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_option_control, Step, 0) { ShowMenuOption(me, "control", spr_control_press, spr_control_nopress); }
GAME_EVENT(obj_option_control, Mouse, 4) { SelectMenuOption("control"); }
GAME_EVENT(obj_option_control, Draw, 64) { draw_self(); }

}  // namespace game
