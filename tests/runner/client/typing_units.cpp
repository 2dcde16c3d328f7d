// Test units for typing and clicking through the window, written as the
// game's own are: they reach the runner only through core/game_api.h and
// world/unit_world.h. Each step prints what the step's input shows:
// "typed <frame> <keyboard_string>|<keyboard_lastchar>" and
// "pointer <frame> <mouse_x> <mouse_y> <left pressed>".
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Var keyboard_string{"keyboard_string"};
game::Var keyboard_lastchar{"keyboard_lastchar"};
game::Var mouse_x{"mouse_x"};
game::Var mouse_y{"mouse_y"};
game::Builtin mouse_check_button_pressed{"mouse_check_button_pressed"};
int g_typingFrame = 0;
}  // namespace

GAME_EVENT(obj_typist, Step, 0) {
  const int frame = g_typingFrame++;
  std::printf("typed %d %s|%s\n", frame, game::Get(keyboard_string, self).Text(),
              game::Get(keyboard_lastchar, self).Text());
  std::printf("pointer %d %d %d %d\n", frame, game::Get(mouse_x, self).Int(), game::Get(mouse_y, self).Int(),
              mouse_check_button_pressed(1).Int());
}
