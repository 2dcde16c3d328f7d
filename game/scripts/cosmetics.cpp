#include "scripts/cosmetics.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(cl_skin, cl_io, cl_skin_check, sprite, mount, equipped_weaponskin, equipped_hitskin, equipped_hatskin,
          equipped_trailskin, equipped_airskin, equipped_sit, equipped_balloonskin, equipped_platformskin,
          equipped_weaponeffect);

GAME_SCRIPT(can_learn_skin) {
  me[cl_skin] = join("", {args[0], "_icon"});
  me[cl_io] = 1;
  const Value icon = me[cl_skin];
  Value learned = 0;
  GAME_WITH(obj_islot3) {
    Me slot{self};
    slot[cl_skin_check] = slot[sprite] == icon ? 1 : 0;
    if (slot[cl_skin_check] == 1) learned = 1;
  }
  if (learned == 1) me[cl_io] = 0;
  return me[cl_io];
}

GAME_SCRIPT(cosmetic_equipped) {
  const auto player = of(obj_player);
  for (const Var* worn : {&mount, &equipped_weaponskin, &equipped_hitskin, &equipped_hatskin, &equipped_trailskin,
                          &equipped_airskin, &equipped_sit, &equipped_balloonskin, &equipped_platformskin,
                          &equipped_weaponeffect}) {
    if (args[0] == player[*worn]) return 1;
  }
  return 0;
}

}  // namespace game
