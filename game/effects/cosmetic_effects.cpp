#include "effects/cosmetic_effects.h"

namespace game {

void CarriedEffects(Me me, Wearer wearer) {
  HitSkinEffects(me, wearer);
  MountAndHatEffects(me, wearer);
  ConfettiCannonShot(me, wearer);
  TrailSkinEffects(me, wearer);
  SitEffects(me, wearer);
  EmoteEffects(me, wearer);
}

}  // namespace game
