// The keys the player presses, kept as one text of their decimal codes,
// oldest first, so that the step can compare its end with fixed
// sequences. Past 100 characters the oldest characters make room for each
// new code, so the text stays 101 to 103 characters long.
#include "systems/game_code.h"

namespace game {

GAME_VARS(agss, co);

namespace {
constexpr int kGrowLimit = 100;
}  // namespace

GAME_EVENT(obj_client, KeyPress, 1) {
  const Value code = string(me[keyboard_lastkey]);
  if (string_length(me[agss]) <= kGrowLimit) {
    me[agss] = me[agss] + code;
    return;
  }
  const Value n = string_length(code);
  me[co] = string_copy(me[agss], n + 1, string_length(me[agss]) - n);
  me[agss] = me[co] + code;
}

}  // namespace game
