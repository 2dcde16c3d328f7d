// A test unit for the rooms a game makes while it runs and for the screen
// snapshot: the first step builds a room with one instance of this object and
// goes there; in that room the instance reports where it is, copies the room
// and saves the screen, once with a name and once without.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin room_add{"room_add"};
game::Builtin room_set_width{"room_set_width"};
game::Builtin room_instance_add{"room_instance_add"};
game::Builtin room_duplicate{"room_duplicate"};
game::Builtin room_get_name{"room_get_name"};
game::Builtin room_goto{"room_goto"};
game::Builtin instance_number{"instance_number"};
game::Builtin action_snapshot{"action_snapshot"};
game::Builtin game_end{"game_end"};
game::Var x{"x"};
game::Var y{"y"};
game::Var object_index{"object_index"};
game::Var room{"room"};
game::Var room_width{"room_width"};
int g_steps = 0;
}  // namespace

GAME_EVENT(obj_runcmd, Step, 0) {
  if (g_steps++ == 0) {
    const game::Value made = room_add();
    room_set_width(made, 500);
    room_instance_add(made, 7.8, 9.2, game::Get(object_index, self));
    room_goto(made);
    return;
  }
  const game::Value here = game::Get(room, self);
  std::printf("in %s width %d at %d %d count %d\n", room_get_name(here).Text(), game::Get(room_width, self).Int(),
              game::Get(x, self).Int(), game::Get(y, self).Int(), instance_number(game::Get(object_index, self)).Int());
  const game::Value copy = room_duplicate(here);
  std::printf("copy %s\n", room_get_name(copy).Text());
  action_snapshot("snapshot.png");
  action_snapshot("");
  game_end();
}

// The display builtins a headless run answers: no device multisampling, no
// display to offer modes, and the desktop's mode never changed.
namespace {
game::Builtin display_test_all{"display_test_all"};
game::Builtin display_set_size{"display_set_size"};
game::Var display_aa{"display_aa"};
}  // namespace

GAME_EVENT(obj_displaymodes, Step, 0) {
  std::printf("display_aa %d test %d set %d\n", game::Get(display_aa, self).Int(),
              display_test_all(1024, 768, 0, 32).Int(), display_set_size(1024, 768).Int());
  game_end();
}
