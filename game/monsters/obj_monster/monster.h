// What the monster's events share: its kind's companion sprites by name and
// the stepping loops' bound.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game::monster {

// The sprite named by the monster's kind (its `sprite`) followed by suffix,
// or -1 when there is none. A kind that is not a text names nothing but the
// suffix.
Value KindSprite(Me me, const Value& suffix);

// The five castle guards whose attack sprite carries the weapon's name.
bool IsCastleGuard(const Value& kind);

// Whether the kind's database name has "Castle" as its second word.
bool IsCastleMonster(const Value& kind);

// Behaviour-step pieces that fire the ranged kinds' shots.
void ShipCannonShot(Me me);
void CastleGuardShot(Me me);
void CaptainShotAndShield(Me me);

}  // namespace game::monster
