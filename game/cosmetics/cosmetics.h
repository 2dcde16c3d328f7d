// The cosmetics the player has learned: each sits in the cosmetics tab as
// its icon item (the item's key followed by "_icon").
#pragma once

#include "core/game_api.h"

namespace game {
// (key) -> 0 when a cosmetic slot holds the key's icon (the skin is
// learned), else 1; works in the caller's `cl_skin`, `cl_io` and each
// cosmetic slot's `cl_skin_check`.
extern const Script can_learn_skin;
// (learning item key): the cosmetic (the key followed by "_icon") into the
// first open slot of the cosmetics tab, and "Learned: " and the item's name
// in the chat -> 1. With no open slot nothing is placed or said -> 0, and
// the learning item stays where it is. One script per kind of cosmetic,
// each doing the same.
extern const Script learn_sit_pose;
extern const Script learn_mount;
extern const Script learn_weaponskin;
extern const Script learn_hatskin;
extern const Script learn_guiskin;
extern const Script learn_hitskin;
extern const Script learn_inairskin;
extern const Script learn_trailskin;
extern const Script learn_balloonskin;
extern const Script learn_platformskin;
extern const Script learn_weaponeffect;
extern const Script learn_finisher;
// (key) -> 1 when the player rides, sits in or wears the cosmetic (the
// GUI skin and the finisher are not counted), else 0.
extern const Script cosmetic_equipped;
// (target, hit skin's cosmetic key): the skin's one-shot hit flag set on the
// target (an instance, or every instance of an object); other keys do
// nothing.
extern const Script check_hitskin;
// (hat or weapon skin's cosmetic key) -> the names of the hats (weapons)
// that have a picture under the skin's word, in the item table's order; the
// empty text when none has.
extern const Script get_hatskin_includes;
extern const Script get_weaponskin_includes;
// (wearer, hat key, 1 on or 0 off): the headphones' notes (the wearer's
// `headphones` system, `notes` type and `hat_emit` emitter) made or freed;
// other hats do nothing. Making them again frees the old ones first;
// freeing what was never made does nothing.
extern const Script hat_particles;
}  // namespace game
