// The monster's hit effects and auras. A reported hit sets the flag of its
// skin (with `hit`); the next step plays the skin's particles or throws its
// hit images and clears the flag. The auras play every step while their
// condition holds. Every system, type and emitter is the monster's own, made
// by its create event and freed by its destroy event.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game::monster {

// The monsters' effect catalogue (monsters/data/monster_effects.h), built by
// the game's start-up.
void BuildEffectCatalogue();

// The create event's effect groups from `from` up to, not including, `to`
// (their indexes in the monster's group table); -1 for `to` means the rest.
void BuildEffects(Me me, int from, int to);
// Everything BuildEffects made on the monster.
void FreeEffects(Me me);

// The step's hit effects and auras, in their order; after the behaviour,
// the ghost fade and the depth.
void PlayEffects(Me me);

// Alarm 1: the puff that marks the monster's removal.
void DeathBurst(Me me);

// --- pieces of PlayEffects ---------------------------------------------------

// A hit with the skin waits and the monster still shows its hit: the flag
// and `hit`, each cut to a whole number, are at least 1.
bool Pending(Me me, const Var& flag);
// The player's particle switch, as most effects test it (above 0.5) and as
// the stricter ones do (cut to a whole number, at least 1).
bool ParticlesOn();
bool ParticlesWhollyOn();

// The usual trigger: when a hit with the skin waits, `show` runs while the
// particle switch is on, and the flag is cleared whether it ran or not.
template <typename Show>
void Trigger(Me me, const Var& flag, Show show) {
  if (!Pending(me, flag)) return;
  if (ParticlesOn()) show();
  me[flag] = 0;
}

// The skins that throw hit images (obj_hitimage) out of the monster. The
// whole triggers (the hit tested, the flag cleared): the stars, the drops
// that ignore the particle switch, and the two images placed on the
// monster. The throws alone: the pieces of the heart of that flag, and the
// drops of that flag.
void ThrowStars(Me me);
void DropTrigger(Me me, const Var& flag);
void PlaceMark(Me me);
void PlaceRedFlash(Me me);
void ThrowHeartPieces(Me me, const Var& flag);
void ThrowDrops(Me me, const Var& flag);

// The auras, in their order.
void RareSparkles(Me me);
void KindAuras(Me me);

// The skins whose triggers do more than one burst.
void Icebound(Me me);
void Twinkle(Me me);
void Pi(Me me);

}  // namespace game::monster
