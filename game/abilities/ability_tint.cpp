#include "abilities/ability_tint.h"

#include <string_view>

#include "systems/game_code.h"

namespace game {

GAME_VARS(c_agi, c_str, c_def, c_aspd, c_cd, c_jump);

namespace {

struct StatColour {
  const char* stat;
  const Var& colour;
  int red, green, blue;
};

// In the stats' alphabetical order, which is also the order of a hybrid's
// two names ("agiaspd", never "aspdagi").
const StatColour kStats[] = {
    {"agi", c_agi, 119, 192, 255}, {"aspd", c_aspd, 255, 137, 39}, {"cd", c_cd, 251, 31, 217},
    {"def", c_def, 142, 105, 179}, {"jump", c_jump, 255, 201, 14}, {"str", c_str, 207, 0, 0},
};

}  // namespace

void SetStatColours(Me me) {
  for (const StatColour& stat : kStats) me[stat.colour] = make_colour_rgb(stat.red, stat.green, stat.blue);
}

void TintForAbility(Me me, const Value& ability) {
  if (!ability.IsString()) return;
  const std::string_view name = ability.Text();
  for (const StatColour& first : kStats) {
    if (name == first.stat) {
      me[image_blend] = me[first.colour];
      return;
    }
  }
  for (size_t i = 0; i < std::size(kStats); ++i) {
    const std::string_view head = kStats[i].stat;
    if (name.substr(0, head.size()) != head) continue;
    for (size_t j = i + 1; j < std::size(kStats); ++j) {
      if (name.substr(head.size()) == kStats[j].stat) {
        me[image_blend] = merge_colour(me[kStats[i].colour], me[kStats[j].colour], 0.5);
        return;
      }
    }
  }
}

}  // namespace game
