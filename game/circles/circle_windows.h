// What the three circle windows (the circle, its shop and its competition)
// share: the drag by the top strip, and texts with a faint shadow.
#pragma once

#include "core/game_api.h"

namespace game {

// A new window: hidden, still, its corner at (200, 200).
void StartCircleWindow();

// The window's drag, for its step while it is shown. A left press strictly
// inside the top strip, `width` by 70 pixels, sets `moving`; a release in a
// step without a press clears it. While moving, the corner follows the
// pointer 270 pixels left of and 10 above it, kept 3 pixels inside view 0
// (`right` is the window's width plus those 3) and 20 from its top.
void DragCircleWindow(double width, double right);

// The text in black at alpha 0.3 at (x + dx, y + dy), then in `colour` at
// alpha 1 at (x, y); the colour stays set.
void ShadowedText(const Value& x, const Value& y, const Value& text, const Value& colour, double dx = 1, double dy = 1);

// Whether a player (an instance, or the local player) is in a circle: its
// `circle` is longer than 2 characters. A player who is not there is in
// none.
bool InCircle(const Value& who);
bool InCircle();

}  // namespace game
