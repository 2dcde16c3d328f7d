// The login screen's room: its view's port takes the size of the display.
#include "systems/game_code.h"

namespace game {

GAME_ROOM_CODE(rm_welcome) {
  me[view_hport][0] = display_get_height();
  me[view_wport][0] = display_get_width();
}

}  // namespace game
