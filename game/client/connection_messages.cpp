// Messages of the connection itself rather than of one area of the game:
// the loading steps 190 to 197, the end of the initial data (221), the
// answers to the two pings and the server's two save requests.
#include "abilities/abilities.h"
#include "chat/chat_log.h"
#include "client/save_messages.h"
#include "client/server_messages.h"
#include "hud/combo_bar.h"
#include "hud/hotbar.h"
#include "inventory/claims.h"
#include "inventory/inventory.h"
#include "shops/shops.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(event, info_190, info_191, info_192, info_193, info_194, info_195, info_196, info_197, info_end, got221,
          ready, settings_motd, pcnt, event_halloween, online, ping, pong, pingr, auto_pong, auto_pingr);
GAME_VAR_AS(clean_init, "__clean_init");

// A loading step: answered at once with its own id and marked "OK". Once the
// last step (197) has come, 192 and 193 are no longer answered.
SERVER_MESSAGE(on_echo_request) {
  static const Var* const kInfo[] = {&info_190, &info_191, &info_192, &info_193,
                                     &info_194, &info_195, &info_196, &info_197};
  const int id = me[event].Int();
  if ((id == from_server::ECHO_REQUEST_192 || id == from_server::ECHO_REQUEST_193) && me[clean_init]) return;
  Outgoing(id).send();
  me[*kInfo[id - from_server::ECHO_REQUEST_190]] = "OK";
  if (id == from_server::ECHO_REQUEST_197) {
    of(obj_combo)[visible] = 1;
    me[clean_init] = 1;
  }
}

// The server has sent everything the player's start needs: the client
// builds its state from what the earlier messages stored, answers, and
// greets the player. `info_end` names the last step reached.
SERVER_MESSAGE(on_session_data_done) {
  me[got221] = 1;
  me[info_end] = "got 221";
  if (!of(obj_player)[ready]) of(obj_player)[ready] = 1;
  me[view_visible][0] = 1;
  me[view_visible][1] = 0;
  me[background_visible][1] = 0;
  init_hotbar();
  me[info_end] = "loaded hotbar";
  init_inventory();
  me[info_end] = "loaded inventory";
  init_abilities();
  me[info_end] = "loaded abilities";
  init_shops();
  me[info_end] = "loaded shops";
  init_claim();
  me[info_end] = "loaded claims";
  init_cbar();
  me[info_end] = "loaded combo bar";
  Outgoing(to_server::SESSION_LOADED).send();
  me[info_end] = "sent final 221";
  display_chat("Vesk", 4, global[settings_motd]);
  display_chat("Vesk", 4, players_online_line(global[pcnt]));
  if (global[event_halloween]) display_chat("Vesk", 4, "Halloween event is active!");
}

// The answer to the "/ping" chat request; a step counts as 33 ms.
SERVER_MESSAGE(on_pong) {
  me[pong] = me[online] - me[ping];
  me[pingr] = me[pong] * 33;
  display_chat("Pong", 4, string(me[pingr]) + "ms");
}

// The answer to the periodic ping, which the client's sync reads.
SERVER_MESSAGE(on_auto_pong) {
  me[auto_pong] = me[online] - me[ping];
  me[auto_pingr] = me[auto_pong] * 33;
}

SERVER_MESSAGE(on_save_second_ack) { save_state_second(); }

SERVER_MESSAGE(on_resend_save) {
  display_chat("", 0, "Resending save...");
  save_state();
}

}  // namespace game
