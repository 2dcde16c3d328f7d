// Units of the test client for the platform services: an object that calls
// the functions of an extension package and of external_define, a few
// platform builtins, and follows the in-app purchase store through its
// states until the store's event arrives. It prints what it sees.
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin game_end{"game_end"};
game::Builtin external_define{"external_define"};
game::Builtin external_call{"external_call"};
game::Builtin base64_encode{"base64_encode"};
game::Builtin md5_string_utf8{"md5_string_utf8"};
game::Builtin iap_status{"iap_status"};
game::Builtin iap_activate{"iap_activate"};
game::Builtin ds_list_create{"ds_list_create"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin facebook_status{"facebook_status"};
game::Builtin xboxone_get_user_count{"xboxone_get_user_count"};
game::Builtin os_get_config{"os_get_config"};
game::Var iap_data{"iap_data"};

std::string Text(const game::Value& value) {
  if (value.IsString()) return value.Text();
  const double real = value.Real();
  return real == double(int64_t(real)) ? std::to_string(int64_t(real)) : std::to_string(real);
}
void Say(const std::string& text) { show_debug_message(text); }

int g_platformSteps = 0;

}  // namespace

GAME_EVENT(obj_platform, Create, 0) {
  // The package's functions, found by name once the game is loaded.
  static game::Builtin ext_add{"ext_add"};
  static game::Builtin ext_greet{"ext_greet"};
  static game::Builtin ext_started{"ext_started"};
  Say("ext_add " + Text(ext_add(2.5, 5)));
  Say("ext_greet " + Text(ext_greet("there")));
  Say("ext_started " + Text(ext_started()));

  const game::Value add = external_define("testlib.dll", "add2", 0, 0, 2, 0, 0);
  Say("external_call " + Text(external_call(add, 40, 2)));
  const game::Value greet = external_define("testlib.so", "greet", 0, 1, 1, 1);
  Say("external_call greet " + Text(external_call(greet, "vesk")));
  Say("missing library " + Text(external_define("nolib.dll", "add2", 0, 0, 2, 0, 0)));
  Say("missing export " + Text(external_define("testlib.so", "nothing_here", 0, 0, 1, 0)));
  Say("five with a string " + Text(external_define("testlib.so", "weigh16", 0, 0, 5, 0, 0, 1, 0, 0)));

  Say("base64 " + Text(base64_encode("vesk")) + " md5 " + Text(md5_string_utf8("vesk")));
  Say("facebook " + Text(facebook_status()) + " xbox " + Text(xboxone_get_user_count()));
  Say("config " + Text(os_get_config()));
  Say("iap before " + Text(iap_status()));
  iap_activate(ds_list_create());
  Say("iap activating " + Text(iap_status()));
}

GAME_EVENT(obj_platform, Step, 0) {
  if (++g_platformSteps > 5) game_end();
}

GAME_EVENT(obj_platform, Other, 66) {
  const game::Value map = game::Get(iap_data, self);
  Say("iap event type " + Text(ds_map_find_value(map, "type")) + " status " + Text(ds_map_find_value(map, "status")) +
      " store " + Text(iap_status()));
}

// Named as the finalisation function of the platform game's package: a
// script of that name runs in its place when the game ends.
GAME_SCRIPT(platform_final) {
  Say("package finalised");
  return game::Value(0);
}
