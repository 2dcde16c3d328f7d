// The login screen's "credits" menu option.
#include "login/login_screen.h"
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_option_credits, Step, 0) { ShowMenuOption(me, "credits", spr_credits_press, spr_credits_nopress); }
GAME_EVENT(obj_option_credits, Mouse, 4) { SelectMenuOption("credits"); }
GAME_EVENT(obj_option_credits, Draw, 64) { draw_self(); }

}  // namespace game
