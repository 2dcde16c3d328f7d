// The client's timed events: the periodic save, sync, position report and
// ping, which re-arm themselves; and the one-shot ends of a session (kick,
// logout, time-out) and of a gamepad vibration.
#include "client.h"
#include "client/report_messages.h"
#include "client/save_messages.h"
#include "login/login_messages.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(connected, logout, auto_pingr, gamepad, character, hspd, vspd, kxamt, sd, sitting);

// The save, every minute while the character is in the world.
GAME_EVENT(obj_client, Alarm, 0) {
  if (global[connected]) save_state();
  me[alarm][0] = 1800;
}

// After a kick: the game starts over at the welcome room.
GAME_EVENT(obj_client, Alarm, 1) {
  ReleaseSession(me);
  game_restart();
}

// Ten seconds after a clean quit: a logout starts over at the welcome room.
GAME_EVENT(obj_client, Alarm, 2) {
  if (!me[logout]) return;
  ReleaseSession(me);
  game_restart();
}

// Ten seconds after the connection went silent.
GAME_EVENT(obj_client, Alarm, 3) { game_end(); }

// A slow client asks the server to sync it.
GAME_EVENT(obj_client, Alarm, 4) {
  if (me[fps_real] < 30 || me[auto_pingr] >= 170) server_sync();
  me[alarm][4] = 900;
}

GAME_EVENT(obj_client, Alarm, 5) {
  const auto player = of(obj_player);
  send_udp_pos(player[character], player[x], player[y], player[hspd], player[vspd], player[kxamt], player[sd],
               player[sitting]);
  me[alarm][5] = irandom_range(10, 22);
}

GAME_EVENT(obj_client, Alarm, 7) { gamepad_set_vibration(global[gamepad], 0, 0); }

GAME_EVENT(obj_client, Alarm, 8) {
  auto_ping();
  me[alarm][8] = irandom_range(210, 270);
}

}  // namespace game
