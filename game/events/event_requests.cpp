// The server decides whether a spin, a fool or a countdown takes place;
// these only ask, or carry out what it announced.
#include "events/event_requests.h"

#include "chat/chat_log.h"
#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(uh_cd_part_ending, uh_cd_starting_point, uh_cd_start, iarray2, sprite, count);

GAME_SCRIPT(spin_prizewheel) {
  Outgoing message(to_server::SPIN_PRIZEWHEEL);
  message.str(args[0]);
  message.send();
  display_chat("Prize Wheel", 4, "Round and round it goes...");
  return 0;
}

GAME_SCRIPT(spawn_fool) {
  Outgoing message(to_server::SPAWN_FOOL);
  message.str(string(args[0])).u32(real(args[1])).u32(real(args[2]));
  message.send();
  return 0;
}

GAME_SCRIPT(unofficial_host_send) {
  Outgoing message(to_server::UNOFFICIAL_HOST_SEND);
  message.str(string(args[0]));
  message.send();
  return 0;
}

// The countdown runs in the local player's step; this loads and starts it.
GAME_SCRIPT(unofficial_host_mech) {
  if (!(args[0] == "countdown1") || !instance_exists(obj_player)) return 0;
  Value ending = spr_countdown_1_fight;
  if (args[2] == "go") ending = spr_countdown_1_go;
  if (args[2] == "start") ending = spr_countdown_1_start;
  part_type_sprite(of(obj_player)[uh_cd_part_ending], ending, 0, 0, 0);
  of(obj_player)[uh_cd_starting_point] = real(args[1]);
  of(obj_player)[uh_cd_start] = 1;
  return 0;
}

// Only the first stack counts.
GAME_SCRIPT(booshy_count) {
  const Value slots = of(obj_inventory)[iarray2];
  const int n = int(array_length_1d(slots).Real());
  for (int k = 0; k < n; ++k) {
    const Value slot = slots[k];
    if (of(slot)[sprite] == "spr_booshy_1") return real(of(slot)[count]);
  }
  return 0;
}

GAME_SCRIPT(end_halloween) {
  GAME_WITH(obj_doorbell) { instance_destroy(); }
  return 0;
}

}  // namespace game
