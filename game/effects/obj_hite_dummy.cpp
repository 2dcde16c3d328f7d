// Another player's hit-skin mark: as the local player's, with the name of
// that player's hit skin (none by default). Nothing creates one.
#include "effects/hit_skin_marks.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(others_hitskin);

GAME_EVENT(obj_hite_dummy, Create, 0) {
  SetUpHitSkinMark(me);
  me[others_hitskin] = "noskin";
}

GAME_EVENT(obj_hite_dummy, Step, 0) {}
GAME_EVENT(obj_hite_dummy, Other, 7) {}
GAME_EVENT(obj_hite_dummy, Draw, 0) {}

}  // namespace game
