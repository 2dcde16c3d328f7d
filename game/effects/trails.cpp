#include "effects/trails.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(echo_trail_y);

// Every entry moves one place back (the oldest falls off), from the back so
// each is read before it is overwritten; the new height goes first. The
// echo and lag trails draw their copies from entries 2 and 4, 9 and 19.
GAME_SCRIPT(process_echo_y) {
  for (int32_t i = kEchoTrailLength - 1; i > 0; --i) me[echo_trail_y][i] = me[echo_trail_y][i - 1];
  me[echo_trail_y][0] = args[0];
  return 0;
}

}  // namespace game
