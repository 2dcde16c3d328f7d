// What a platform looks like in each platform skin its owner may wear: the
// animation speed and the sprite for each of the three kinds of platform.
// The step takes the first row whose skin matches; a skin no row names
// shows the plain sprites.
#pragma once

#include "game_assets.h"

namespace game {

inline constexpr double kKeepSpeed = -1;  // the row leaves image_speed as it is
inline constexpr int32_t kKeepSprite = -1;

struct PlatformSkin {
  const char* icon;  // the owner's `equipped_platformskin`
  double speed[3];   // personal, public grass, public stone
  int32_t sprite[3];
};

// The kinds of platform, in the order of the columns above.
inline constexpr const char* kPlatformKinds[3] = {"spr_platform_personal", "spr_platform_public_grass",
                                                  "spr_platform_public_stone"};
inline constexpr int32_t kPlainPlatformSprites[3] = {spr_platform_personal_1, spr_platform_public_grass_1,
                                                     spr_platform_public_stone_1};

inline constexpr const char* kHotspotSkin = "spr_platformskin_hotspot_icon";
inline constexpr const char* kStardropSkin = "spr_platformskin_stardrop_icon";
inline constexpr const char* kFishySkin = "spr_platformskin_fishy_icon";
inline constexpr const char* kPartystreamersSkin = "spr_platformskin_partystreamers_icon";
inline constexpr const char* kFestiveOctoberSkin = "spr_platformskin_festiveoctober_icon";
inline constexpr const char* kFestiveDecemberSkin = "spr_platformskin_festivedecember_icon";

inline constexpr PlatformSkin kPlatformSkins[] = {
    {kHotspotSkin, {kKeepSpeed, kKeepSpeed, kKeepSpeed}, {kKeepSprite, kKeepSprite, kKeepSprite}},
    {kStardropSkin, {kKeepSpeed, kKeepSpeed, kKeepSpeed}, {kKeepSprite, kKeepSprite, kKeepSprite}},
    {kFishySkin, {0.5, 0.5, 0.5}, {spr_platform_personal_fishy, spr_platform_grass_fishy, spr_platform_stone_fishy}},
    {"spr_platformskin_planted_icon",
     {0.2, 0.2, 0.2},
     {spr_platform_personal_planted, spr_platform_grass_planted, spr_platform_stone_planted}},
    {kPartystreamersSkin,
     {0.2, 0.2, 0.2},
     {spr_platform_personal_partystreamers, spr_platform_grass_partystreamers, spr_platform_stone_partystreamers}},
    {kFestiveOctoberSkin,
     {0.35, kKeepSpeed, kKeepSpeed},
     {spr_platform_personal_festiveoctober, spr_platform_grass_festiveoctober, spr_platform_stone_festiveoctober}},
    {"spr_platformskin_autumnspirit_icon",
     {kKeepSpeed, kKeepSpeed, kKeepSpeed},
     {spr_platform_personal_autumnspirit, spr_platform_grass_autumnspirit, spr_platform_stone_autumnspirit}},
    {"spr_platformskin_snowcovered_icon",
     {kKeepSpeed, kKeepSpeed, kKeepSpeed},
     {spr_platform_personal_snowcovered, spr_platform_grass_snowcovered, spr_platform_stone_snowcovered}},
    {kFestiveDecemberSkin,
     {0.35, 0.35, kKeepSpeed},
     {spr_platform_personal_festivedecember, spr_platform_grass_festivedecember,
      spr_platform_stone_festivedecember}},
};

// The fishy skin's backdrop.
inline constexpr int kFishyBackdrop[3] = {142, 234, 255};
inline constexpr double kFishyBackdropAlpha = 0.37;

}  // namespace game
