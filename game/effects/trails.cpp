#include "effects/trails.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(echo_trail_y);

// Every entry moves one place back (the oldest falls off), from the back so
// each is read before it is overwritten; the new height goes first. The
// echo and lag trails draw their copies from entries 2 and 4, 9 and 19.
// A whole history is taken off the instance while it moves, so the moves
// are made in an array no one else holds (one that is shared is copied
// once, as the first write would copy it) and the instance's variable is
// looked up twice rather than at every entry. Anything else moves entry by
// entry, with the errors a script would meet.
GAME_SCRIPT(process_echo_y) {
  Value trail = me[echo_trail_y];
  if (trail.IsArray() && array_length_1d(trail) >= kEchoTrailLength) {
    me[echo_trail_y] = 0;
    for (int32_t i = kEchoTrailLength - 1; i > 0; --i) trail.set(0, i, trail.at(i - 1));
    trail.set(0, 0, args[0]);
    me[echo_trail_y] = trail;
    return 0;
  }
  for (int32_t i = kEchoTrailLength - 1; i > 0; --i) me[echo_trail_y][i] = me[echo_trail_y][i - 1];
  me[echo_trail_y][0] = args[0];
  return 0;
}

}  // namespace game
