// Item claims: the parcels the server holds for the player. One claim the
// player collected arrives with its items, gold and credits and is
// acknowledged; the list of claims still waiting is replaced whole.
#include "client/save_messages.h"
#include "client/server_messages.h"
#include "inventory/claims.h"
#include "items/pickup.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(cit, citl, citg, citc, citu, citot, pci, pcin, pcia, pciu, buffic, ccit, gold, credits, claiming);
GAME_VAR_AS(current_claims, "_current_claims");

// The claim the player collected: "items>gold>credits>id", the items as
// "key:amount:unique;" entries (one per ";"). Gold and credits come first,
// then every item, then the acknowledgement with the claim's id. The markers
// "zero" and "er" carry nothing: the waiting list is only rebuilt. A
// collected claim leaves that list alone: rebuilt here it would announce the
// claims still waiting again after every collection.
SERVER_MESSAGE(on_item_claim_list) {
  me[cit] = in.str();
  if (me[cit] == "zero" || me[cit] == "er") {
    init_claim();
    return;
  }
  me[citl] = get_word(me[cit], 1, kGreater);
  me[citg] = real(get_word(me[cit], 2, kGreater));
  me[citc] = real(get_word(me[cit], 3, kGreater));
  me[citu] = get_word(me[cit], 4, kGreater);
  of(obj_player)[gold] += me[citg];
  of(obj_player)[credits] += me[citc];
  me[citot] = string_count(";", me[citl]);
  // The entries are cut in one pass: a long list read field by field from
  // its start each time would hang the frame.
  const Fields entries(me[citl], kSemicolon);
  for (Value n = 1; n <= me[citot]; n += 1) {
    me[pci] = entries(n);
    me[pcin] = get_word(me[pci], 1, kColon);
    me[pcia] = real(get_word(me[pci], 2, kColon));
    me[pciu] = get_word(me[pci], 3, kColon);
    pick_up_item(me[pcin], me[pcia], "ItemClaim", me[pciu]);
  }
  Outgoing reply(to_server::CLAIM_ITEMS_ACK);
  me[buffic] = reply.buffer();
  reply.str(me[citu]);
  reply.send();
}

// The waiting claims replaced; the claim window may ask again; saved.
SERVER_MESSAGE(on_claims_update) {
  me[ccit] = in.str();
  me[current_claims] = me[ccit];
  init_claim();
  of(obj_claim)[claiming] = 0;
  save_state();
}

SERVER_MESSAGE(on_current_claims) {
  me[current_claims] = in.str();
  init_claim();
}

}  // namespace game
