// The world's room, persistent: its creation code and those of its placed
// spawn flags and shops run only when the game first enters it, so the
// terrain and the action blocks are built once.
#include "systems/game_code.h"
#include "world/world_map.h"

namespace game {

GAME_VARS(name, shop_desc);

GAME_ROOM_CODE(rm_world) {
  init_map();
  init_action_blocks();
  display_reset(0, 1);
}

// The spawn flags' numbers, 1 to 9 (the first as a text: the flag compares
// them through real), and the shopkeepers' names and lines.
GAME_INSTANCE_CODE(rm_world, 620) { me[name] = "1"; }
GAME_INSTANCE_CODE(rm_world, 621) { me[name] = 3; }
GAME_INSTANCE_CODE(rm_world, 622) { me[name] = 2; }
GAME_INSTANCE_CODE(rm_world, 623) {
  me[name] = "First Stop Shop";
  me[shop_desc] = "Everything from hats to swords to...";
}
GAME_INSTANCE_CODE(rm_world, 624) { me[name] = 4; }
GAME_INSTANCE_CODE(rm_world, 625) { me[name] = 5; }
GAME_INSTANCE_CODE(rm_world, 626) {
  me[name] = "Willy";
  me[shop_desc] = "Abilities. Get your abilities here!";
}
GAME_INSTANCE_CODE(rm_world, 627) { me[name] = 6; }
GAME_INSTANCE_CODE(rm_world, 628) { me[name] = 7; }
GAME_INSTANCE_CODE(rm_world, 629) {
  me[name] = "Zudir";
  me[shop_desc] = "Nothing costs more than 0 gold!";
}
GAME_INSTANCE_CODE(rm_world, 630) { me[name] = 8; }
GAME_INSTANCE_CODE(rm_world, 631) { me[name] = 9; }

}  // namespace game
