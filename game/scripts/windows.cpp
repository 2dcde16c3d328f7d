#include "scripts/windows.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(shopping, typing, hatfusing, weaponfusing);

namespace {

// Hides a window. Outside the world room a window may not exist yet: then
// there is nothing to hide.
void Hide(int32_t window) {
  if (instance_number(window) > 0) of(window)[visible] = false;
}

}  // namespace

GAME_SCRIPT(close_gui) {
  Hide(obj_inventory);
  of(obj_player)[shopping] = 0;
  Hide(obj_stats);
  Hide(obj_abilitymenu);
  Hide(obj_claim);
  of(obj_client)[typing] = 0;
  Hide(obj_mycircle);
  Hide(obj_circleshop);
  of(obj_client)[hatfusing] = 0;
  of(obj_client)[weaponfusing] = 0;
  Hide(obj_hatfuse);
  Hide(obj_weaponfuse);
  Hide(obj_circlecomp);
  Hide(obj_collection);
  return 0;
}

}  // namespace game
