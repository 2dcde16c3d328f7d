// The competition text, field by field with get_word's rules: a missing
// field is the number 0, and 0 split again is the text "0", so a short text
// leaves its missing regions with key, amount and winner "0".
#include "circles/circle_competition.h"

#include "circles/data/circle_competition.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"

namespace game {

GAME_VARS(weeknum, weektype, timetext, timeuntil, grassland_reward_type, grassland_reward_amount, grassland_winner,
          grassland_sprite, grassland_rtext, forest_reward_type, forest_reward_amount, forest_winner, forest_sprite,
          forest_rtext, mountain_reward_type, mountain_reward_amount, mountain_winner, mountain_sprite, mountain_rtext,
          castle_reward_type, castle_reward_amount, castle_winner, castle_sprite, castle_rtext, desert_reward_type,
          desert_reward_amount, desert_winner, desert_sprite, desert_rtext, beach_reward_type, beach_reward_amount,
          beach_winner, beach_sprite, beach_rtext);

namespace {

const CircleRegion kRegions[] = {
    {grassland_reward_type, grassland_reward_amount, grassland_winner, grassland_sprite, grassland_rtext},
    {forest_reward_type, forest_reward_amount, forest_winner, forest_sprite, forest_rtext},
    {mountain_reward_type, mountain_reward_amount, mountain_winner, mountain_sprite, mountain_rtext},
    {castle_reward_type, castle_reward_amount, castle_winner, castle_sprite, castle_rtext},
    {desert_reward_type, desert_reward_amount, desert_winner, desert_sprite, desert_rtext},
    {beach_reward_type, beach_reward_amount, beach_winner, beach_sprite, beach_rtext},
};

constexpr int kFirstRegionField = 4;

Value WeekCaption(const Value& type) {
  const Value text = string(type);
  const CircleWeekType* week = row_named(kCircleWeekTypes, &CircleWeekType::type, text);
  return std::string(week != nullptr ? week->caption : kUnknownCircleWeek);
}

}  // namespace

std::span<const CircleRegion> CircleRegions() { return kRegions; }

GAME_SCRIPT(init_cc_data) {
  const Fields fields(args[0], kBar);
  const auto window = of(obj_circlecomp);
  window[weeknum] = fields(1);
  window[weektype] = fields(2);
  window[timetext] = WeekCaption(window[weektype]);
  window[timeuntil] = format_timetil(real(fields(3)));
  for (size_t n = 0; n < std::size(kRegions); ++n) {
    const CircleRegion& region = kRegions[n];
    const Value record = fields(kFirstRegionField + static_cast<int>(n));
    const Value reward = get_word(record, 1, kColon);
    window[region.reward_type] = get_word(reward, 1, kGreater);
    window[region.reward_amount] = get_word(reward, 2, kGreater);
    window[region.winner] = get_word(record, 2, kColon);
    Value icon = 0;
    Value line = "";
    if (const CircleReward* row = row_named(kCircleRewards, &CircleReward::key, window[region.reward_type])) {
      icon = row->icon;
      line = std::string(row->before) + string(window[region.reward_amount]).Text() + std::string(row->after);
    }
    window[region.sprite] = icon;
    window[region.rtext] = line;
  }
  return 0;
}

}  // namespace game
