// Reports and requests of the combat. None tests the connection or looks at
// the send's result: a request that cannot go is simply not sent.
#include "combat/combat_requests.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(buff, hmon, sm, sx, sy);

namespace {

// A request of the id alone. Answers the id the message's buffer had.
Value SendBare(int id) {
  Outgoing message(id);
  const Value buffer = message.buffer();
  message.send();
  return buffer;
}

// A spawn: the kind's key, then x as a u32 and y as a u16. Answers the id
// the message's buffer had.
Value SendSpawn(int id, const Value& kind, const Value& at_x, const Value& at_y) {
  Outgoing message(id);
  const Value buffer = message.buffer();
  message.str(kind).u32(at_x).u16(at_y);
  message.send();
  return buffer;
}

}  // namespace

GAME_SCRIPT(send_death) {
  me[buff] = SendBare(to_server::SEND_DEATH);
  return 0;
}

GAME_SCRIPT(send_pvpheal) {
  SendBare(to_server::SEND_PVPHEAL);
  return 0;
}

GAME_SCRIPT(hit_monster) {
  me[hmon] = string(args[0]);
  Outgoing message(to_server::HIT_MONSTER);
  me[buff] = message.buffer();
  message.str(me[hmon]);
  message.send();
  return 0;
}

GAME_SCRIPT(healnpc_full) {
  me[buff] = SendBare(to_server::HEALNPC_FULL);
  return 0;
}

GAME_SCRIPT(spawn_monster) {
  me[sm] = args[0];
  me[sx] = args[1];
  me[sy] = args[2];
  me[buff] = SendSpawn(to_server::SPAWN_MONSTER, me[sm], me[sx], me[sy]);
  return 0;
}

GAME_SCRIPT(spawn_decoy) {
  SendSpawn(to_server::SPAWN_DECOY, args[0], args[1], args[2]);
  return 0;
}

GAME_SCRIPT(use_possession) {
  const Value name = args[0];
  // The rare kind of an item is its name with "_rare" at the very end (case
  // as written); a shorter name is never rare.
  const Value suffix = string_copy(name, string_length(name) - 4, 5);
  const bool rare = suffix == "_rare";
  const Value monster = rare ? string_copy(name, 1, string_length(name) - 5) : name;
  Outgoing message(to_server::USE_POSSESSION);
  message.str(monster).u8(rare ? 1 : 0);
  message.send();
  return 0;
}

GAME_SCRIPT(trihard_plus) {
  SendBare(to_server::TRIHARD_PLUS);
  return 0;
}

// Nothing calls it and it does nothing; it is one of the game's scripts.
GAME_SCRIPT(attacked_monster) { return 0; }

}  // namespace game
