// What both kinds of player show around the body: the staff and donor
// badges by account status, the tint of each ability type, the hat that a
// fused hat shows gold-plated, and where the Noark weapon is drawn on each
// frame of its attack.
#pragma once

#include <cstdint>
#include <string_view>

#include "game_assets.h"

namespace game {

// The badge left of the name, by the whole part of `status`. The staff
// view of a hidden player shows only the staff badges.
struct StatusBadge {
  int32_t status;
  int32_t sprite;
  bool staff;
};
inline constexpr StatusBadge kStatusBadges[] = {
    {2, spr_donator_2, false}, {10, spr_donator_1, false}, {95, spr_gm_3, true},
    {96, spr_gm_3, true},      {99, spr_gm_1, true},
};
// The one status whose badge the remote player places from the floored x.
inline constexpr int32_t kBadgeFromFlooredX = 96;

// The body's tint while an ability is being removed, by `abilitytype`: the
// six single types take the player's own colour variables, the pairs and
// "bigh" a fixed colour (0xBBGGRR).
struct AbilityTint {
  std::string_view type;
  const char* colour_variable;  // null: `colour` holds it
  double colour;
};
inline constexpr AbilityTint kAbilityTints[] = {
    {"str", "c_str", 0},
    {"agi", "c_agi", 0},
    {"def", "c_def", 0},
    {"aspd", "c_aspd", 0},
    {"cd", "c_cd", 0},
    {"jump", "c_jump", 0},
    {"agiaspd", nullptr, 0xFFFF00},
    {"agicd", nullptr, 0x000000},
    {"agidef", nullptr, 0xFF0000},
    {"agijump", nullptr, 0x404040},
    {"agistr", nullptr, 0xFF00FF},
    {"aspdcd", nullptr, 0x808080},
    {"aspddef", nullptr, 0x008000},
    {"aspdjump", nullptr, 0x00FF00},
    {"aspdstr", nullptr, 0xC0C0C0},
    {"cddef", nullptr, 0x000080},
    {"cdjump", nullptr, 0x800000},
    {"cdstr", nullptr, 0x008080},
    {"defjump", nullptr, 0x40A0FF},
    {"defstr", nullptr, 0x800080},
    {"jumpstr", nullptr, 0x0000FF},
    {"bigh", nullptr, 0xFFFFFF},
};

// A fused hat ("spr_fused_<code>_<code>") shows gold-plated the hat of its
// last code. Each player's table leaves out one row (hat_drawing.cpp).
struct FusedDisplayHat {
  std::string_view code;
  const char* hat;
};
inline constexpr FusedDisplayHat kFusedDisplayHats[] = {
    {"bh", "spr_bleephorns"},      {"bow", "spr_ribbow"},
    {"dh", "spr_dragonhelm"},      {"ds", "spr_dshade"},
    {"fe", "spr_foxears"},         {"ffv", "spr_fieryfalcon"},
    {"fp", "spr_flowerpin"},       {"h3", "spr_hygfbn3"},
    {"hh", "spr_helihat"},         {"mkh", "spr_mightykeeperhelmet"},
    {"nc", "spr_ninjacover"},      {"om", "spr_oni"},
    {"rgh", "spr_royalguard"},     {"shat", "spr_sorceresshat"},
    {"shelm", "spr_sharkhelm"},    {"sm", "spr_spiritmask"},
    {"snow", "spr_snowhat"},       {"tt", "spr_truffletop"},
    {"vh", "spr_vintagehat"},      {"wsh", "spr_wisesentryhelmet"},
    {"gb", "spr_goldfish"},        {"hard", "spr_hardhat"},
    {"fh", "spr_fighterheadband"}, {"sail", "spr_sailorhat"},
    {"wr", "spr_wrenroost"},       {"cc", "spr_captainscover"},
    {"santa", "spr_santa"},        {"dm", "spr_demonmask"},
    {"hr", "spr_xmaswreath"},
};

// The Noark weapon drawn over an attacking body, by attack frame: its
// offset from the feet and its angle, for a character facing right. Frames
// past the table draw nothing.
struct NoarkFrame {
  int8_t dx, dy;
  int16_t angle;
};
inline constexpr NoarkFrame kNoarkFrames[] = {
    {-6, -55, 5},   {1, -68, 0},    {4, -69, -2},    {11, -69, -5},  {6, -68, 0},
    {34, -65, -50}, {-21, -61, 54}, {-27, -15, 125}, {-26, -58, 58}, {22, -78, -20},
};
// The Noark picture is ten times its drawn size: drawn at the middle of a
// surface this large, then shrunk.
inline constexpr int kNoarkSurfaceSize = 400;
inline constexpr double kNoarkShrink = 0.1;

}  // namespace game
