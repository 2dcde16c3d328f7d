// What the cosmetic effects share: emitter regions placed around the
// player, burst counts drawn from a range, and the rainbow's colour cycle.
#pragma once

#include "core/game_api.h"

namespace game {

// A bound of a region, from the player's `x` (or `y`): pixels, plus a share
// of the current sprite's width (or height), plus pixels along the facing
// `sd` (backwards when negative).
struct Offset {
  double pixels = 0, share = 0, along_facing = 0;
};
constexpr Offset At(double pixels) { return {pixels, 0, 0}; }
constexpr Offset OfSize(double share, double pixels = 0) { return {pixels, share, 0}; }
constexpr Offset Along(double along_facing) { return {0, 0, along_facing}; }

struct Region {
  Offset xmin, xmax, ymin, ymax;
  double shape = 0, distribution = 0;
};

// Puts the emitter's region around the player, by the position, sprite and
// facing of this step.
void PlaceRegion(Me me, const Value& system, const Value& emitter, const Region& region);

// A burst's count: `low`, or a whole number drawn from low to high.
struct Count {
  int low = 0, high = 0;
};
Value DrawCount(Count count);

// One of `count` options, drawn as choose() draws (an option alone is
// taken without a draw).
Value ChooseAmong(const double* options, int count);

// The rainbow's counter: one step on, from 59 back to 1.
void StepRainbowCounter(Me me, const Var& counter);

// The rainbow's colour at a counter, for a band `band` places below the top
// (each band one colour behind the one above it): a tenth of the way per
// count from one colour of the cycle purple, red, orange, yellow, green,
// blue into the next; white for a counter outside 0 to 59.
Value RainbowColour(const Value& counter, int band);

}  // namespace game
