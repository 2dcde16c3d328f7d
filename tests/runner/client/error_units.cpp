// Units of the test client for the error-dialog tests: draw events that
// raise a runtime error, one the game survives and one that ends it. Each
// first says on standard error (unbuffered, so that a test watching a client
// that waits still sees it) that it is about to.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin draw_sprite{"draw_sprite"};
game::Builtin show_error{"show_error"};
}  // namespace

// The game has no sprite 5: reported, and the game goes on.
GAME_EVENT(obj_faulty, Draw, 0) {
  std::fputs("obj_faulty draws\n", stderr);
  draw_sprite(5, 0, 0, 0);
}

// A fatal error: the run ends.
GAME_EVENT(obj_doomed, Draw, 0) {
  std::fputs("obj_doomed draws\n", stderr);
  show_error("The doomed painter gives up.", true);
}
