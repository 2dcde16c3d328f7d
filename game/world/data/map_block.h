// One block of a map builder's list: an instance of `object` made at
// (x, y), then given its sprite and scales. The list's order is the order
// of creation.
#pragma once

#include <cstdint>

namespace game::map_data {

inline constexpr int32_t kOwnSprite = -1;  // the object keeps its own sprite

struct Block {
  int32_t object;
  int32_t x, y;
  int32_t sprite;  // a sprite index, or kOwnSprite
  int32_t xscale, yscale;
  int32_t line;    // the builder's statement line, for error reports
};

}  // namespace game::map_data
