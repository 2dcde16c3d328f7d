// Which swoosh (the slash arc a weapon draws through the air) the swoosh
// weapon skins show at each frame of an attack. The particle skins show it
// over most of the swing; the pattern skins on one or two chosen frames.
// A row gives its weapon, the frames it covers (first to last, both
// included), and either the one swoosh sprite of those frames or the prefix
// of the numbered swooshes, to which the frame's number is added
// ("spr_iticipf_swoosh_shivera_" + "5"). A weapon at a frame no row covers
// shows none.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "game_assets.h"

namespace game {

struct SwooshFrames {
  std::string_view weapon;
  double first, last;
  int32_t sprite;           // the swoosh of these frames, or -1:
  std::string_view prefix;  // the numbered swooshes' name before the frame
};

namespace swoosh_frames {
inline constexpr double kAny = std::numeric_limits<double>::infinity();
}  // namespace swoosh_frames

// The particle skins ("weaponskin_iticip").
inline constexpr SwooshFrames kParticleSwooshes[] = {
    {"spr_classicsword", 4, 5, spr_iticipf_swoosh_classicsword, ""},
    {"spr_rubberhammer", 5, 6, -1, "spr_iticipf_swoosh_rubberhammer_"},
    {"spr_rapier", 3, 3, spr_iticipf_swoosh_rapier, ""},
    {"spr_flowerflail", 2, 10, -1, "spr_iticipf_swoosh_flowerflail_"},
    {"spr_shivera", 4, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_shivera_"},
    {"spr_kitchenknife", 2, swoosh_frames::kAny, spr_iticipf_swoosh_kitchenknife, ""},
    {"spr_whip", 5, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_whip_"},
    {"spr_broom", 3, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_broom_"},
    {"spr_carvedaxe", 2, 3, spr_iticipf_swoosh_carvedaxe, ""},
    {"spr_veskillusion", 6, 7, spr_iticipf_swoosh_veskillusion_6, ""},
    {"spr_veskillusion", 11, 12, spr_iticipf_swoosh_veskillusion_11, ""},
    {"spr_blazingedge", 1, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_blazingedge_"},
    {"spr_oildagger", 1, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_oildagger_"},
    {"spr_kingdomslayer", 10, 15, -1, "spr_iticipf_swoosh_kingdomslayer_"},
    {"spr_desertclaymore", 2, 3, -1, "spr_iticipf_swoosh_desertclaymore_"},
    {"spr_leafblade", 1, 4, -1, "spr_iticipf_swoosh_leafblade_"},
    {"spr_shoddysword", 3, 4, spr_iticipf_swoosh_shoddysword, ""},
    {"spr_kodachi", 1, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_kodachi_"},
    {"spr_newspaper", 2, 3, spr_iticipf_swoosh_newspaper, ""},
    {"spr_woodenclub", -swoosh_frames::kAny, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_woodenclub_"},
    {"spr_sabre", 2, 3, spr_iticipf_swoosh_sabre, ""},
    {"spr_maple2x4", -swoosh_frames::kAny, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_maple2x4_"},
    {"spr_oak2x4", -swoosh_frames::kAny, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_oak2x4_"},
    {"spr_cuckooclock", 3, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_cuckooclock_"},
    {"spr_hydro", -swoosh_frames::kAny, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_hydro_"},
};

// The pattern skins ("wsfiti").
inline constexpr SwooshFrames kPatternSwooshes[] = {
    {"spr_classicsword", 4, 4, spr_iticipf_swoosh_classicsword, ""},
    {"spr_rubberhammer", 5, 5, -1, "spr_iticipf_swoosh_rubberhammer_"},
    {"spr_rapier", 3, 3, spr_iticipf_swoosh_rapier, ""},
    {"spr_flowerflail", 7, 7, -1, "spr_iticipf_swoosh_flowerflail_"},
    {"spr_shivera", 5, 5, -1, "spr_iticipf_swoosh_shivera_"},
    {"spr_kitchenknife", 2, 2, spr_iticipf_swoosh_kitchenknife, ""},
    {"spr_whip", 5, 5, -1, "spr_iticipf_swoosh_whip_"},
    {"spr_broom", 3, 4, -1, "spr_iticipf_swoosh_broom_"},
    {"spr_carvedaxe", 2, 2, spr_iticipf_swoosh_carvedaxe, ""},
    {"spr_veskillusion", 6, 6, spr_iticipf_swoosh_veskillusion_6, ""},
    {"spr_veskillusion", 11, 11, spr_iticipf_swoosh_veskillusion_11, ""},
    {"spr_blazingedge", 2, 2, -1, "spr_iticipf_swoosh_blazingedge_"},
    {"spr_oildagger", 1, 1, -1, "spr_iticipf_swoosh_oildagger_"},
    {"spr_kingdomslayer", 10, 10, -1, "spr_iticipf_swoosh_kingdomslayer_"},
    {"spr_desertclaymore", 2, 2, -1, "spr_iticipf_swoosh_desertclaymore_"},
    {"spr_leafblade", 1, 1, -1, "spr_iticipf_swoosh_leafblade_"},
    {"spr_leafblade", 3, 3, -1, "spr_iticipf_swoosh_leafblade_"},
    {"spr_shoddysword", 3, 3, spr_iticipf_swoosh_shoddysword, ""},
    {"spr_kodachi", 1, 1, -1, "spr_iticipf_swoosh_kodachi_"},
    {"spr_kodachi", 3, 3, -1, "spr_iticipf_swoosh_kodachi_"},
    {"spr_newspaper", 2, 2, spr_iticipf_swoosh_newspaper, ""},
    {"spr_woodenclub", 4, 4, -1, "spr_iticipf_swoosh_woodenclub_"},
    {"spr_sabre", 2, 2, spr_iticipf_swoosh_sabre, ""},
    {"spr_maple2x4", 4, 4, -1, "spr_iticipf_swoosh_maple2x4_"},
    {"spr_oak2x4", 4, 4, -1, "spr_iticipf_swoosh_oak2x4_"},
    {"spr_cuckooclock", 3, 3, -1, "spr_iticipf_swoosh_cuckooclock_"},
    {"spr_hydro", -swoosh_frames::kAny, swoosh_frames::kAny, -1, "spr_iticipf_swoosh_hydro_"},
};

}  // namespace game
