// The world room's server-driven markers: the fourteen doorbells of the
// door event (named "1" to "14", in creation order) and the four action
// blocks (numbered 1 to 4).
#pragma once

#include <array>

namespace game::map_data {

struct Doorbell {
  const char* name;
  int x, y;
};

inline constexpr std::array<Doorbell, 14> kDoorbells{{
    {"1", 3658, 9853}, {"2", 4874, 9885}, {"3", 5274, 9885}, {"4", 7994, 9885}, {"5", 9994, 9885},
    {"6", 10986, 9885}, {"7", 12906, 9853}, {"8", 13226, 9853}, {"9", 13754, 9853}, {"10", 14122, 9853},
    {"11", 6547, 9599}, {"12", 19052, 9151}, {"13", 28435, 9585}, {"14", 31212, 9042},
}};

struct ActionBlock {
  int x, y;
};

// Block n of the list is action block n + 1.
inline constexpr std::array<ActionBlock, 4> kActionBlocks{{{5888, 9750}, {34944, 9808}, {50000, 0}, {29440, 9704}}};

}  // namespace game::map_data
