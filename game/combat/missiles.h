// Which missile a weapon fires, from its item's "extras" letters: "p" once
// marks a projectile weapon, and the first kind of the shooter's table whose
// letter the text holds exactly once is the missile (a later kind is never
// tried, even at its own frame).
#pragma once

#include <cstddef>

#include "core/game_api.h"

namespace game {

// Whether `letter` occurs exactly once in the text `extras`.
bool LetterOnce(const Value& extras, const char* letter);

// Whether the server may put one more shot (obj_projectile) in the air;
// past the bound, one debug line and no shot.
bool RoomForProjectile();

// The same for a shot its shooter fires in its own step (a monster's, a
// player's): past the bound the shooter is marked as having fired (`shot`),
// so its attack goes on and fires no more, and the hit the server decides
// still lands.
bool RoomToFire(Me shooter);

// The kind of `kinds` (each with a `letter`) that `extras` picks, or nullptr
// for a weapon that fires none (extras that are no text included).
template <typename Kind, size_t N>
const Kind* PickedMissile(const Value& extras, const Kind (&kinds)[N]) {
  if (!extras.IsString() || !LetterOnce(extras, "p")) return nullptr;
  for (const Kind& kind : kinds) {
    if (LetterOnce(extras, kind.letter)) return &kind;
  }
  return nullptr;
}

}  // namespace game
