// Four sequences of keys, typed one after the other with no other key
// between them, each reported to the server by its code: the first
// anywhere once the player's step has armed it, the other three in a small
// area of the world's far east while the player is not typing. The end of
// the typed-key text (key_history.cpp) is compared with each sequence.
#include "client.h"
#include "inventory/equip_requests.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(agss, ags_init, s1_trigger1, data_eight, typing);
GAME_VAR_AS(ws_2, "___ws_2");
GAME_VAR_AS(ws_3, "___ws_3");

namespace {

// The decimal key codes of each sequence, as the typed-key text holds them.
constexpr const char* kFirst = "72697676798779827668";
constexpr const char* kSecond = "75798265";
constexpr const char* kThird = "846977666576";
constexpr const char* kFourth = "756983848265";

// The code each reports.
constexpr int kFirstCode = 1, kSecondCode = 6, kThirdCode = 11, kFourthCode = 12;

// The area in which the last three count, bounds included.
constexpr double kAreaLeft = 83220, kAreaRight = 83260, kAreaTop = 9840, kAreaBottom = 9870;

bool TypedLast(Me me, const char* sequence) {
  const Value typed = me[agss];
  const Value length = string_length(Value(sequence));
  return string_copy(typed, string_length(typed) - length + 1, length) == sequence;
}

bool InTheArea() {
  const Value px = of(obj_player)[x], py = of(obj_player)[y];
  return px >= kAreaLeft && px <= kAreaRight && py >= kAreaTop && py <= kAreaBottom;
}

}  // namespace

void WatchKeySequences(Me me) {
  if (!me[ags_init] && all_whole({global[s1_trigger1]}) && TypedLast(me, kFirst) &&
      string_char_at(global[data_eight], 1) == "0") {
    fose(kFirstCode);
  }
  if (!InTheArea() || me[typing]) return;
  // Reported in every step while the text still ends with it.
  if (TypedLast(me, kSecond) && string_char_at(global[data_eight], 6) == "0") fose(kSecondCode);
  if (TypedLast(me, kThird) && !me[ws_2]) {
    fose(kThirdCode);
    me[ws_2] = 1;
  }
  if (TypedLast(me, kFourth) && !me[ws_3]) {
    fose(kFourthCode);
    me[ws_3] = 1;
  }
}

}  // namespace game
