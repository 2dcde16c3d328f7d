// The weekly circle competition's words: the countdown's caption for each
// week type, and each reward's icon and line (the amount between the two
// parts of the line, as the server wrote it).
#pragma once

#include <string_view>

#include "game_assets.h"

namespace game {

struct CircleWeekType {
  std::string_view type;
  std::string_view caption;
};

inline constexpr CircleWeekType kCircleWeekTypes[] = {
    {"1", "Time until competition begins"},
    {"2", "Time until reward week begins"},
    {"3", "Time until competition ends"},
    {"4", "Time until reward week ends"},
};
inline constexpr std::string_view kUnknownCircleWeek = "Unknown. Press ESC and retry.";

// The week types in which the regions' winners are shown: those after a
// finished competition.
inline constexpr std::string_view kCircleWinnerWeeks[] = {"2", "4"};

struct CircleReward {
  std::string_view key;
  int icon;                  // a sprite
  std::string_view before;   // the line: before, the amount, after
  std::string_view after;
};

inline constexpr CircleReward kCircleRewards[] = {
    {"drop", spr_iwheel_cc_drop, "Drop rate increased by ", ""},
    {"luck", spr_iwheel_cc_luck, "Luck increased by ", "%"},
    {"credits", spr_iwheel_cc_credits, "", " Bonus Circle credits"},
    {"creditrate", spr_iwheel_cc_credits, "Credit rate increased to ", "%"},
    {"goldrate", spr_iwheel_cc_gold, "Gold rate increased to ", "%"},
    {"damage", spr_iwheel_cc_damage, "Damage increased by ", "%"},
    {"takedamage", spr_iwheel_cc_defence, "Damage received reduced by ", "%"},
};

}  // namespace game
