// Equip and fusion requests: fire and forget; the server's answers come as
// messages of their own.
#include "inventory/equip_requests.h"

#include "cosmetics/cosmetics.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(fused_hat_style, ags_init);

GAME_SCRIPT(player_equip) {
  const Value key = args[0];
  hat_particles(obj_player, key, args[1]);
  Outgoing(to_server::PLAYER_EQUIP).str(key).u8(args[1]).send();
  if (get_item_info(key, "type") == "Hat") {
    // A fused hat's key is "spr_fused_<first>_<style>".
    const bool fused = string_copy(string(key), 5, 5) == "fused";
    of(obj_player)[fused_hat_style] = fused ? get_word(key, 4, kUnderscore) : Value("");
  }
  return 0;
}

GAME_SCRIPT(fose) {
  of(obj_client)[ags_init] = 1;
  Outgoing(to_server::FOSE).u8(args[0]).send();
  return 0;
}

GAME_SCRIPT(fuse_hats) {
  Outgoing(to_server::FUSE_HATS).str(args[1]).str(args[0]).send();
  return 0;
}

GAME_SCRIPT(fuse_weapons) {
  Outgoing(to_server::FUSE_WEAPONS).str(string(args[0])).send();
  return 0;
}

GAME_SCRIPT(send_new_equipped) { return 0; }

}  // namespace game
