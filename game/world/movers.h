// Motion rules the game's movers share.
#pragma once

#include <cstdint>

#include "core/game_api.h"
#include "systems/builtins.h"
#include "world/unit_world.h"

namespace game {

// The friction `friction` taken from the speed `speed` for one step, towards
// 0 and never past it.
void ApplyFriction(Me me, const Var& speed, const Var& friction);

// One step's gain of falling speed: the gravity tunable less `percent_taken`
// per cent of it (the tunable read afresh for each use).
Value GravityLess(const Value& percent_taken);

// Whether the instance has a shape to meet others with: its mask, or its
// sprite when it has no mask. One without meets nothing.
bool HasCollisionShape(Me me);

// The falling movement of things tossed into the air that come to rest on
// the terrain, run once a frame in the mover's end step on its own `hspd`,
// `vspd` and `inair` (and counter `i`, for the movers that keep one):
// one-pixel moves, sideways stopped by the solid object; the friction in
// `friction`, if any; gravity while the last frame found no ground and the
// fall is slower than `fastestFall`; up stopped by the solid object, down
// landing dead (both speeds 0) on the solid object or the one-way platform;
// then the ground test for the next frame.
struct FallRule {
  int32_t solid;
  int32_t platform;
  const Var* friction;  // none: the mover keeps its sideways speed
  Value (*gravity)();
  double fastestFall;
  bool counts_in_i = true;  // the loops' passes are kept in the mover's `i`
};
void FallOntoGround(Me me, const FallRule& fall);
// The most passes a stepping or pixel loop makes in one step, and the most
// pixels a stepping loop's pass moves: a speed from the server far past a
// world's (1e9, a sum of items without end) still ends the frame in time
// and keeps the mover's place finite, and no world's walk comes near it.
inline constexpr int kMostPixelPasses = 1000;

// A pixel repeat runs the whole part of |v| times, fixed when it starts, and
// at most kMostPixelPasses; a speed that is no number (a server's "nan")
// runs none.
int PixelPasses(const Value& v);

// What a stepping loop over `speed` offers to move by in its first pass:
// |speed|, up to kMostPixelPasses pixels; a speed that is not finite offers
// nothing (as the runner's abs takes it), and the loop makes no pass.
Value FirstStep(const Value& speed);

// The stepping loop over a speed: each pass offers to move by what is left
// of it (3 moves 3 + 2 + 1), kept in `left`, reading the speed's sign
// afresh, since a pass may stop or turn the mover; it starts at FirstStep
// and makes at most kMostPixelPasses passes.
template <typename Pass>
void SteppingLoop(Me me, const Var& speed, const Var& left, Pass pass) {
  int passes = 0;
  for (me[left] = FirstStep(me[speed]); me[left] > 0 && passes < kMostPixelPasses; me[left] -= 1, ++passes) {
    pass(me[left] * sign(me[speed]));
  }
}

// The fall speed below which gravity still pulls every falling mover.
inline constexpr double kFastestFall = 14;
// The fall of dropped items: onto obj_step_on and obj_jump_through, with
// their own friction `f`, the game's gravity setting and a fall-speed
// threshold of 14.
void FallAsDroppedItem(Me me);

// A dropped item's start, where it appears (its own and other players'
// drops alike): tossed up at 3 to 7 pixels a step (the ends half as likely
// as the middle) and sideways at -4 to 4, in the air, without friction;
// not yet taken, and upright with its rocking to go up first.
void TossDroppedItem(Me me);

// A currency piece's step (coins and credits): its `life` counted, then a
// jittery step of up to 8 pixels (plus or minus 3) towards the point 35
// above the local player. In a room with a physics world the piece is a
// kinematic body and moves its body (`x` and `y` follow after the world's
// step); elsewhere it moves itself. With no player it waits. True when the
// piece has arrived: the 20-pixel square round it meets the player, from
// its 30th step on.
bool FlyToPlayer(Me me);

}  // namespace game
