// The local player's hit-skin mark. Nothing creates one: the players keep
// variables of these names themselves. It sets its hit sprite up and does
// nothing more; its empty draw keeps it unseen.
#include "effects/hit_skin_marks.h"
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_hite, Create, 0) { SetUpHitSkinMark(me); }
GAME_EVENT(obj_hite, Step, 0) {}
GAME_EVENT(obj_hite, Other, 7) {}
GAME_EVENT(obj_hite, Draw, 0) {}

}  // namespace game
