// Progress the server records beyond items: monster-collection finds (the
// local player's own marked in its collection text) and hybrid abilities
// boosted in the hybrid window or maxed out by anyone.
#include "abilities/abilities.h"
#include "chat/chat_log.h"
#include "client/server_messages.h"
#include "cosmetics/collections.h"
#include "players/remote_players.h"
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
GAME_VAR_AS(hybrid_selected, "_selected");
GAME_VAR_AS(left_value, "_left_value");
GAME_VAR_AS(right_value, "_right_value");

// A collection item found. The finder's own client tells the player and
// marks the slot "1" in the player's collection text (one character per
// slot, from 1; a slot the text does not hold marks nothing); the others
// announce only rare finds and completed collections.
SERVER_MESSAGE(on_collection_item) {
  me[col_who] = in.str();
  me[col_from] = in.str();
  me[col_what] = in.str();
  me[col_slot] = in.u8();
  me[col_completed] = in.u8();
  const Value collection_name = string(get_collection_name(me[col_slot]));
  const bool rare = me[col_what] == "rc";
  if (!NamesLocalPlayer(me[col_who], LetterCase::Exact)) {
    const Value who = string(me[col_who]);
    if (rare) display_chat("", 8, who + " got the Rare Collectible for the " + collection_name + " collection!");
    if (me[col_completed]) display_chat("", 8, who + " completed the " + collection_name + " collection!");
    return;
  }
  if (rare) {
    display_chat("", 8, "You got the Rare Collectible for the " + collection_name + " collection!");
  } else {
    display_chat("", 8,
                 "You got the " + string(get_collection_slot_name(me[col_slot])) + " for the " + collection_name +
                     " collection!");
  }
  if (me[col_completed]) display_chat("", 8, "You've completed the " + collection_name + " collection!");
  const auto player = of(obj_player);
  const Value text = player[collection];
  if (!text.IsString() || !(me[col_slot] >= 1) || me[col_slot] > string_length(text)) {
    show_debug_message("Collection slot " + string(me[col_slot]) + " is not in the collection text; not marked");
  } else {
    player[collection] = string_insert("1", string_delete(text, me[col_slot], 1), me[col_slot]);
  }
  update_collection();
}

// The answer to the hybrid window's boost request: the window stops
// waiting either way. On success (0) the ability the window has selected
// takes the new value, and the window shows its two sides' new levels.
SERVER_MESSAGE(on_hybrid_boost_result) {
  me[bhr_r] = in.u8();
  me[bhr_nv] = in.str();
  const auto window = of(obj_hybrid);
  if (me[bhr_r] != 0) {
    window[wait_] = 0;
    return;
  }
  update_ability(window[hybrid_selected], me[bhr_nv]);
  window[wait_] = 0;
  window[left_value] = hybrid_level(window[hybrid_selected], 1);
  window[right_value] = hybrid_level(window[hybrid_selected], 2);
}

SERVER_MESSAGE(on_hybrid_maxed) {
  const Value who = in.str();
  const Value hybrid = in.str();
  display_chat("Nice!", 8, string(who) + " max'd out a Hybrid Ability: " + string(hybrid) + "!");
}

}  // namespace game
