// Lightning: the short jagged arcs of the electric weapon effect (and their
// glitch-coloured form of the stencil-glitch weapon skin), and the bolt that
// strikes a character or monster hit with the bolted hit skin. Every arc and
// bolt is drawn afresh, with new random joints, on each frame that shows it.
#pragma once

#include "core/game_api.h"

namespace game {

// (x, y, span) -> [x1, y1, x2, y2]: the two ends of one arc about (x, y),
// at whole-number offsets no further than span / 2 from it. Leaves its
// working values in the caller's `_x` ... `_y2`.
extern const Script wee_place;
// The same; nothing of the game calls it.
extern const Script wee_place_glitch;

// (x1, y1, x2, y2, step_min, step_max, jitter_min, jitter_max, segments):
// a white jagged line from the first point toward the second, each segment
// drawn wide and faint under narrow and bright; a spark of the caller's
// `wee_part1` at the start and, when the line reaches it, at the end.
// Nothing when the points coincide. The draw alpha is left as found, the
// colour white.
extern const Script wee_draw;
// The same line in teal and red, a colour a segment, without sparks.
extern const Script wee_draw_glitch;

// (reference, facing, weapon sprite name, frame, glitch): the arcs of the
// electric effect about the weapon's point at that frame of its attack,
// placed from the reference's position (an instance id, or an object index
// for its first instance) and mirrored by the facing; glitch-coloured when
// glitch is above 0.5. A weapon without points, a frame without one, or a
// reference that names no instance draws nothing.
extern const Script generate_electric;

// A white bolt of eight segments from the caller's feet toward a point
// 1,500 pixels above it; then the caller's `bolted_hit` is 0. The arguments
// its callers pass are not read.
extern const Script bolted_hit_draw;

// What a draw event does for a bolted hit: while the instance's
// `bolted_hit` is set, the bolt (so one hit shows it on one drawn frame).
void DrawBoltedHit(Me me);

}  // namespace game
