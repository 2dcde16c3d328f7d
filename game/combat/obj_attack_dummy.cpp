// Another player's attack hitbox: every event is empty, so it does nothing
// and, with a draw event of its own, draws nothing. Nothing creates one.
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_attack_dummy, Create, 0) {}
GAME_EVENT(obj_attack_dummy, Step, 1) {}
GAME_EVENT(obj_attack_dummy, Step, 0) {}
GAME_EVENT(obj_attack_dummy, Other, 7) {}
GAME_EVENT(obj_attack_dummy, Draw, 0) {}

}  // namespace game
