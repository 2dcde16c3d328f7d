// Units of the test client for the profiler's call markers and for modal
// dialogs under a connected debugger: a step that calls a builtin three times
// and a script once, and a create event that shows dialogs with and without
// the stand-in debugger.
#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin abs_{"abs"};
game::Builtin script_execute{"script_execute"};
game::Builtin show_message{"show_message"};
game::Builtin show_question{"show_question"};
game::Builtin get_string{"get_string"};
game::Builtin show_message_async{"show_message_async"};
game::Builtin action_message{"action_message"};
game::Builtin test_debugger_connect{"test_debugger_connect"};
}  // namespace

GAME_SCRIPT(prof_work) { return game::Value(args.count()); }

GAME_EVENT(obj_prof, Step, 0) {
  for (int i = 0; i < 3; ++i) abs_(-i);
  script_execute(0);  // prof_work, the game's only script
}

GAME_EVENT(obj_dbg, Create, 0) {
  show_message("alone");
  test_debugger_connect(1);
  show_message("served");
  show_question("served question");
  get_string("served query", "");
  action_message("served action");
  show_message_async("not modal");
  test_debugger_connect(0);
  show_message("alone again");
}
