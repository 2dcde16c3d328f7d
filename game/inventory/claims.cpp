// Item claims. The text is a head, then one record per claim, each closed by
// "|"; a record is sender~subject~message~items~amount~amount~claim id.
#include "inventory/claims.h"

#include "chat/chat_log.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(claims);
GAME_VAR_AS(current_claims, "_current_claims");

GAME_SCRIPT(reset_claim) {
  global[claims] = 0;
  return 0;
}

GAME_SCRIPT(init_claim) {
  reset_claim();
  const Value text = string(of(obj_client)[current_claims]);
  const Value bars = string_count("|", text);
  if (!(bars > 1)) return 0;
  const Fields records(text, kBar);
  for (Value i = 0; i < bars - 1; i += 1) {
    const Value record = records(i + 2);
    for (int32_t k = 1; k <= 7; ++k) global[claims](i.Int(), k - 1) = get_word(record, k, kTilde);
  }
  display_chat("Item Claim", 4, "You have new items!");
  return 0;
}

}  // namespace game
