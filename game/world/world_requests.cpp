// The world map's requests. The server answers each in its own time (a
// room change, a warp, a saved spawn, a placed platform); nothing here
// waits for the answer.
#include "world/world_requests.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(flag, sounds, platforms_owned, owner, character, status);

GAME_SCRIPT(change_rooms) {
  Outgoing message(to_server::CHANGE_ROOMS);
  message.u8(args[0]).str(args[1]);
  message.send();
  return 0;
}

GAME_SCRIPT(use_warp) {
  Outgoing message(to_server::USE_WARP);
  message.str(args[0]);
  message.send();
  return 0;
}

GAME_SCRIPT(save_spawn) {
  me[flag] = args[0];
  Outgoing message(to_server::SAVE_SPAWN);
  message.u8(me[flag]);
  message.send();
  if (global[sounds] > 0.5) audio_play_sound(savespawn1, 5, false);
  return 0;
}

// A character below status 99 may own one platform at a time; status 99
// places any number; above 99 only while no platform stands at all.
GAME_SCRIPT(use_platform) {
  bool allowed = instance_number(obj_platform) == 0;
  if (!allowed) {
    global[platforms_owned] = 0;
    const Value mine = of(obj_player)[character];
    GAME_WITH(obj_platform) {
      if (me[owner].get() == mine) global[platforms_owned] += 1;
    }
    const Value rank = of(obj_player)[status];
    allowed = (rank < 99 && global[platforms_owned].get() == 0) || rank == 99;
  }
  if (allowed) {
    Outgoing message(to_server::USE_PLATFORM);
    message.str(args[0]).u32(args[1]).u32(args[2]);
    message.send();
  }
  return 0;
}

GAME_SCRIPT(event_doorbell_knock) {
  Outgoing(to_server::EVENT_DOORBELL_KNOCK).send();
  return 0;
}

GAME_SCRIPT(nonevent_knock) {
  Outgoing(to_server::NONEVENT_KNOCK).send();
  return 0;
}

}  // namespace game
