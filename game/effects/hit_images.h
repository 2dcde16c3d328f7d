// The hit images that other hit images make: the crumbs of a breaking
// cupcake and the two sparks of a landing fire ball. Both run on the image
// that breaks or lands, whose depth the new images lie one in front of.
#pragma once

#include "core/game_api.h"

namespace game {
// (x, y, direction) -> 0. Five to eight crumbs scattered about (x, y); the
// direction ("left", "right", "up" or "down", exactly) keeps their speeds
// from pointing back at what the cupcake ran into.
extern const Script create_cc_crumb;
// (x, y) -> 0. Two burning sparks at x, thrown up to the left and to the
// right, each living 20 to 30 steps.
extern const Script create_firestarter_2;

// Whether one more hit image (obj_hitimage, of any maker) may show; past
// the bound, one debug line and no image.
bool RoomForHitImage();
}  // namespace game
