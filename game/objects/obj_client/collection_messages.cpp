// Progress the server records beyond items: monster-collection finds (the
// local player's own marked in its collection text) and hybrid abilities
// boosted in the hybrid window or maxed out by anyone.
#include "objects/obj_client/remote_players.h"
#include "objects/obj_client/server_messages.h"
#include "scripts/chat_log.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(collection);
GAME_VAR_AS(col_who, "_col_who");
GAME_VAR_AS(col_from, "_col_from");
GAME_VAR_AS(col_what, "_col_what");
GAME_VAR_AS(col_slot, "_col_slot");
GAME_VAR_AS(col_completed, "_col_completed");
GAME_VAR_AS(bhr_r, "_bhr_r");
GAME_VAR_AS(bhr_nv, "_bhr_nv");
GAME_VAR_AS(wait_, "_wait");

// A collection item found. The local player's slot is marked "1" in its
// collection text (one character per slot, from 1); a slot the text does
// not hold marks nothing. The lines name the collection and the slot's item,
// both from the collections' own tables:
//   local:  "You got the Rare Collectible for the <N> collection!" (what
//           "rc"), else "You got the <slot name> for the <N> collection!";
//           then, completed, "You've completed the <N> collection!";
//   others: rare finds and completed collections only.
// where N is string(get_collection_name(slot)) and the slot name
// get_collection_slot_name(slot); those, and update_collection() after the
// mark, come with the collections.
SERVER_MESSAGE(on_collection_item) {
  me[col_who] = in.str();
  me[col_from] = in.str();
  me[col_what] = in.str();
  me[col_slot] = in.u8();
  me[col_completed] = in.u8();
  if (!NamesLocalPlayer(me[col_who], LetterCase::Exact)) return;
  const auto player = of(obj_player);
  const Value text = player[collection];
  if (!text.IsString() || !(me[col_slot] >= 1) || me[col_slot] > string_length(text)) {
    show_debug_message("Collection slot " + string(me[col_slot]) + " is not in the collection text; not marked");
    return;
  }
  player[collection] = string_insert("1", string_delete(text, me[col_slot], 1), me[col_slot]);
}

// The answer to the hybrid window's boost request: the window stops
// waiting either way. On success (0) the selected ability takes the new
// value and the window shows its two sides' new levels:
//   update_ability(obj_hybrid._selected, _bhr_nv);
//   _left_value, _right_value = hybrid_level(_selected, 1), (_selected, 2)
// which come with the abilities.
SERVER_MESSAGE(on_hybrid_boost_result) {
  me[bhr_r] = in.u8();
  me[bhr_nv] = in.str();
  of(obj_hybrid)[wait_] = 0;
}

SERVER_MESSAGE(on_hybrid_maxed) {
  const Value who = in.str();
  const Value hybrid = in.str();
  display_chat("Nice!", 8, string(who) + " max'd out a Hybrid Ability: " + string(hybrid) + "!");
}

}  // namespace game
