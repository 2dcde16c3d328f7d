// The seats a player can sit on: the seat's icon, the pose sprite and the
// pose's animation speed. A seat not in the table shows the plain pose.
#pragma once

#include <cstdint>

#include "game_assets.h"

namespace game {

struct SitPose {
  const char* icon;
  int32_t sprite;
  double speed;
};

inline constexpr SitPose kPlainSitPose = {"spr_character_sit", spr_character_sit, 0.23};

inline constexpr SitPose kSitPoses[] = {
    kPlainSitPose,
    {"spr_sit_bucket_1_icon", spr_character_sit_bucket_1, 0.23},
    {"spr_sit_stool_1_icon", spr_character_sit_stool_1, 0.23},
    {"spr_sit_relax_1_icon", spr_character_sit_relax_1, 0.23},
    {"spr_sit_haybale_1_icon", spr_character_sit_haybale_1, 0.23},
    {"spr_sit_xmasgift_1_icon", spr_character_sit_xmasgift_1, 0.23},
    {"spr_sit_snowfall_1_icon", spr_character_sit_snowfall_1, 0.23},
    {"spr_sit_snowball_1_icon", spr_character_sit_snowball_1, 0.23},
    {"spr_sit_snowman_1_icon", spr_character_sit_snowman_1, 0.3},
    {"spr_sit_brokencastlestone_1_icon", spr_character_sit_brokencastlestone_1, 0.23},
    {"spr_sit_iwal_1_icon", spr_character_sit_iwal_1, 0.23},
    {"spr_sit_potog_1_icon", spr_character_sit_potog_1, 0.23},
    {"spr_sit_cauldronopoison_1_icon", spr_character_sit_cauldronopoison_1, 0.15},
    {"spr_sit_tiki_1_icon", spr_character_sit_tiki_1, 0.23},
    {"spr_sit_crescent_1_icon", spr_character_sit_crescent_1, 0.23},
    {"spr_sit_thinker_1_icon", spr_character_sit_thinker_1, 0.23},
    {"spr_sit_bean_red_1_icon", spr_character_sit_bean_red, 0.23},
    {"spr_sit_bean_yellow_1_icon", spr_character_sit_bean_yellow, 0.23},
    {"spr_sit_bean_blue_1_icon", spr_character_sit_bean_blue, 0.23},
    {"spr_sit_bean_green_1_icon", spr_character_sit_bean_green, 0.23},
    {"spr_sit_bean_violet_1_icon", spr_character_sit_bean_violet, 0.23},
    {"spr_sit_bean_fuchsia_1_icon", spr_character_sit_bean_fuchsia, 0.23},
    {"spr_sit_bean_pumpkin_1_icon", spr_character_sit_bean_pumpkin, 0.23},
    {"spr_sit_bean_leather_1_icon", spr_character_sit_bean_leather, 0.23},
    {"spr_sit_bean_assorted_1_icon", spr_character_sit_bean_assorted, 0.23},
    {"spr_sit_bean_fiery_1_icon", spr_character_sit_bean_fiery, 0.23},
    {"spr_sit_8pb_1_icon", spr_character_sit_8pb_1, 0.23},
    {"spr_sit_bloodybarrel_1_icon", spr_character_sit_bloodybarrel_1, 0.23},
    {"spr_sit_cherryblossom_1_icon", spr_character_sit_cherryblossom_1, 0.25},
};

}  // namespace game
