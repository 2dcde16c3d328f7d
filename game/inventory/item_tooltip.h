// The item tool tip the slots share: a box hanging left of and below the
// pointer (its top-right corner is the pointer), the item's name in its
// grade's colours, and its description on a panel. What comes below the
// description differs by slot; each slot draws it and says how tall the
// box must be.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The description of the slot's item, or "Game Item" when it has none.
Value ItemDescription(const Value& key);

// The anchor: `dx` = pointer x - 86 (the box's centre), `dy` = pointer y -
// 10; the font becomes the tool tip's.
void AnchorToolTip(Me me);

// The height of `idesc` as the panel wraps it.
Value DescriptionHeight(Me me);

// Border and fill down to `dy` + `bottom`, the name, and the description
// panel; leaves `txt` as the draw colour. Sets `bgc1`, `bgc2`, `desc1`,
// `desc2` and `txt` on the slot.
void DrawToolTipTop(Me me, const Value& bottom);

// The whole tool tip of the slot's item at the pointer: the box, name and
// description, a weapon's four ranks in the player's chosen style (charts,
// or rows of dots), the traits, and the sell price in a shop; the font is
// then the slots' count font again. `nudgeFour` moves a chart's "4" one
// pixel left (the storage's tip).
void DrawItemToolTip(Me me, bool nudgeFour);

}  // namespace game
