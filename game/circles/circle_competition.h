// The weekly circle competition as the server describes it: the week, its
// countdown, and for each of the six regions the reward and the winner.
#pragma once

#include <span>

#include "core/game_api.h"

namespace game {

// (text): the competition text, "week|type|minutes|" then six region records
// "key>amount:winner", into the variables of obj_circlecomp.
extern const Script init_cc_data;

// A region's five variables on obj_circlecomp.
struct CircleRegion {
  const Var& reward_type;    // the reward's key
  const Var& reward_amount;  // its amount, as the server wrote it
  const Var& winner;         // the circle that won the region
  const Var& sprite;         // the reward's icon (0 for an unknown key)
  const Var& rtext;          // the reward's line ("" for an unknown key)
};

// The six regions in the competition's order: grassland, forest, mountain,
// castle, desert, beach.
std::span<const CircleRegion> CircleRegions();

}  // namespace game
