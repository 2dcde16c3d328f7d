// Units of an object-script game, written as a compiler for that language
// would emit them: object operations go through the "@@" hook builtins,
// and after each call a unit asks whether an exception is travelling.
#include <string>

#include "core/game_api.h"

namespace {
game::Builtin show_debug_message{"show_debug_message"};
game::Builtin variable_global_get{"variable_global_get"};
game::Builtin type_of{"@@typeof@@"};
game::Builtin new_object{"@@new@@"};
game::Builtin instance_of{"@@instanceof@@"};
game::Builtin try_hook{"@@try_hook@@"};
game::Builtin try_unhook{"@@try_unhook@@"};
game::Builtin throw_value{"@@throw@@"};
game::Builtin finish_catch{"@@finish_catch@@"};
game::Builtin finish_finally{"@@finish_finally@@"};
game::Builtin script_ref{"@@script_ref@@"};
game::Builtin this_object{"@@This@@"};

void Say(const std::string& text) { show_debug_message(text); }
}  // namespace

// js_thrower(): throw "boom".
GAME_SCRIPT(js_thrower) {
  throw_value("boom");
  if (game::UnitFrame::Throwing()) return 0;
  Say("thrower went on");
  return 0;
}

// js_middle(): try { js_thrower() } finally { say "finally ran" }.
GAME_SCRIPT(js_middle) {
  // Scripts of this game only: bound when first reached, not at every load.
  static game::Builtin js_thrower{"js_thrower"};
  try_hook(-1, 2);
  js_thrower();
  if (game::UnitFrame::Throwing()) {
    if (unit_frame_.Catch(nullptr) != 2) return 0;
    try_unhook();
    Say("finally ran");
    finish_finally();
    if (game::UnitFrame::Throwing()) return 0;
  }
  Say("middle went on");
  return 0;
}

// js_point(x): a constructor; `this` is the object being made.
GAME_SCRIPT(js_point) {
  Say("js_point runs on an " + std::string(type_of(this_object()).Text()) + " with " + std::to_string(args.count()) +
      " argument");
  return 0;
}

// The room of the object-script game: the standard objects exist, and a
// throw two calls deep reaches this unit's catch block.
GAME_ROOM_CODE(rm_objscript) {
  static game::Builtin js_middle{"js_middle"};
  static game::Builtin script_execute{"script_execute"};
  // A function value is called by the runtime, in a game that has it.
  if (std::string(type_of(variable_global_get("Object")).Text()) == "function") {
    script_execute(script_ref(100000 + 2), 4, 5);
  }
  Say("resource is " + std::string(type_of(variable_global_get("resource")).Text()));
  game::Value objectConstructor = variable_global_get("Object");
  Say("Object is " + std::string(type_of(objectConstructor).Text()));
  game::Value made = new_object(objectConstructor);
  Say(std::string("new Object() instanceof Object: ") + (instance_of(objectConstructor, made).Bool() ? "yes" : "no"));
  game::Value point = script_ref(100000 + 2);  // the game's third script
  Say("js_point is a " + std::string(type_of(point).Text()));
  game::Value p = new_object(point, 3);
  Say(std::string("new js_point(3) instanceof js_point: ") + (instance_of(point, p).Bool() ? "yes" : "no"));

  try_hook(1, -1);
  js_middle();
  if (game::UnitFrame::Throwing()) {
    game::Value caught;
    if (unit_frame_.Catch(&caught) != 1) return;
    try_unhook();
    Say("caught " + std::string(caught.Text()));
    finish_catch();
    return;
  }
  try_unhook();
  Say("nothing was thrown");
}

// A throw that no try block handles ends the run as fatal errors do.
GAME_ROOM_CODE(rm_objscript_unhandled) {
  throw_value("lost");
  if (game::UnitFrame::Throwing()) return;
  Say("went on after the throw");
}
