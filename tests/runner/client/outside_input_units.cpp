// Units of the test client for applying outside input: a step event that
// applies three "server messages" a frame, each raising a runtime error
// deep inside (in a script, inside a with-loop, a non-fatal and a fatal
// one, one from the runner's builtins); the game goes on and then raises an
// error of its own, whose report shows the call chain as it stands.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin string_set_byte_at{"string_set_byte_at"};
game::Builtin show_error{"show_error"};
game::Builtin draw_sprite{"draw_sprite"};
game::Builtin instance_copy{"instance_copy"};  // in games of both generations
game::Builtin instance_number{"instance_number"};
game::Builtin asset_get_index{"asset_get_index"};
}  // namespace

// Writes past the end of an empty text: a non-fatal error of the runner.
GAME_SCRIPT(courier_mark_slot) {
  GAME_WITH(-1) { string_set_byte_at("", 255, 1); }
  std::fputs("courier_mark_slot went on\n", stderr);
  return 0;
}

GAME_EVENT(obj_courier, Step, 0) {
  UNIT_LINE(7);
  const bool first = game::ApplyOutsideInput("message 90 SECRET_FOUND", [&] {
    courier_mark_slot();
    std::fputs("the first message went on\n", stderr);
  });
  const bool second = game::ApplyOutsideInput("message 7 FATAL", [&] { show_error("The server says stop.", true); });
  const bool third = game::ApplyOutsideInput("message 1 PLAIN", [&] { std::fputs("a plain message\n", stderr); });
  // A message that makes an instance and fails before it has set it up:
  // the instance goes with the message.
  const game::Value courier = asset_get_index("obj_courier");
  const bool fourth = game::ApplyOutsideInput("message 62 MAKES", [&] {
    instance_copy(false);
    string_set_byte_at("", 255, 1);
  });
  std::fprintf(stderr, "courier applied %d %d %d %d, couriers %d\n", int(first), int(second), int(third), int(fourth),
               instance_number(courier).Int());
  // An error of the game's own: reported in the runner's form.
  UNIT_LINE(12);
  draw_sprite(5, 0, 0, 0);
}
