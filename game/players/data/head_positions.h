// Written by tools/hattables from its tables; do not edit.
//
// Where a player's head is, for head-borne cosmetics: by the body sprite it
// shows, or while it attacks, by the weapon it swings. An entry is (dx, dy)
// from the point 62 pixels above the feet, dx forwards along the facing and
// dy downwards.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game_assets.h"

namespace game {

// `defeated` (4 to 7) adds the hat's defeated-pose corrections of that
// frame on both axes; `facing` makes dx the sign of the facing.
struct HeadEntry {
  int16_t dx, dy;
  int8_t defeated;
  bool facing;
};

// A body sprite's entries by frame, or one entry for every frame.
struct BodyHead {
  int32_t sprite;
  std::span<const HeadEntry> frames;
  bool every_frame;
};

struct WeaponHead {
  std::string_view weapon;
  std::span<const HeadEntry> frames;
};

inline constexpr HeadEntry kCharacterIdleHead[] = {
    {0, 0, 0, true},
};
inline constexpr HeadEntry kCharacterRunHead[] = {
    {2, 0, 0, false}, {2, 0, 0, false}, {2, 0, 0, false}, {2, 0, 0, false}, {2, 1, 0, false},
    {2, 1, 0, false},
};
inline constexpr HeadEntry kCharacterAirHead[] = {
    {0, 0, 0, false},
};
inline constexpr HeadEntry kCharacterCrouchHead[] = {
    {6, 25, 0, false},
};
inline constexpr HeadEntry kAbilityStickHead[] = {
    {0, 0, 0, false}, {3, 2, 0, false}, {5, 7, 0, false}, {5, 8, 0, false}, {7, 9, 0, false},
    {-4, 0, 0, false}, {-2, 1, 0, false}, {-1, 2, 0, false},
};
inline constexpr HeadEntry kCharacterSitHead[] = {
    {-7, 25, 0, false},
};
inline constexpr HeadEntry kCharacterSitBucket1Head[] = {
    {-2, 9, 0, false},
};
inline constexpr HeadEntry kCharacterSitRelax1Head[] = {
    {-18, 38, 0, false},
};
inline constexpr HeadEntry kCharacterSitXmasgift1Head[] = {
    {-1, 3, 0, false},
};
inline constexpr HeadEntry kCharacterSitSnowball1Head[] = {
    {-2, 4, 0, false},
};
inline constexpr HeadEntry kCharacterSitIwal1Head[] = {
    {-14, -17, 0, false},
};
inline constexpr HeadEntry kCharacterSitPotog1Head[] = {
    {-14, 14, 0, false},
};
inline constexpr HeadEntry kCharacterSitTiki1Head[] = {
    {0, 26, 0, false},
};
inline constexpr HeadEntry kCharacterSitBeanRedHead[] = {
    {-3, 19, 0, false},
};
inline constexpr HeadEntry kEmoteWave1Head[] = {
    {0, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false},
    {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false},
    {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false},
    {-1, 0, 0, false},
};
inline constexpr HeadEntry kEmoteConfetticannon1Head[] = {
    {1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-2, 0, 0, false}, {-3, 0, 0, false},
    {-2, 0, 0, false}, {-1, 0, 0, false},
};
inline constexpr HeadEntry kEmoteDefeated1Head[] = {
    {0, 0, 0, false}, {1, 8, 0, false}, {1, 11, 0, false}, {1, 11, 0, false}, {2, 11, 4, false},
    {3, 11, 5, false}, {4, 12, 6, false}, {4, 14, 7, false}, {4, 14, 7, false}, {4, 14, 7, false},
    {4, 14, 7, false}, {4, 14, 7, false},
};
inline constexpr HeadEntry kEmoteYoucomehere1Head[] = {
    {6, 3, 0, false}, {0, 0, 0, false}, {-5, -1, 0, false}, {-6, -1, 0, false}, {-6, -1, 0, false},
    {-3, 0, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false},
    {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false},
    {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {6, 3, 0, false},
};
inline constexpr HeadEntry kEmoteShred1Head[] = {
    {0, 5, 0, false}, {1, 5, 0, false}, {1, 5, 0, false}, {3, 5, 0, false}, {3, 5, 0, false},
    {1, 5, 0, false},
};
inline constexpr HeadEntry kEmoteDance1Head[] = {
    {0, 1, 0, false}, {0, 1, 0, false}, {0, 3, 0, false}, {0, 3, 0, false}, {0, 1, 0, false},
    {0, 1, 0, false}, {0, 3, 0, false}, {0, 3, 0, false},
};
inline constexpr HeadEntry kEmoteDance2Head[] = {
    {1, 2, 0, false}, {1, 1, 0, false}, {1, 0, 0, false}, {1, 0, 0, false}, {1, 0, 0, false},
    {1, 1, 0, false}, {1, 1, 0, false}, {1, 0, 0, false}, {1, 0, 0, false}, {1, 0, 0, false},
};
inline constexpr HeadEntry kEmoteHula1Head[] = {
    {1, -1, 0, false}, {0, 0, 0, false}, {1, -1, 0, false}, {0, 0, 0, false}, {0, 0, 0, false},
    {0, 0, 0, false}, {-1, -1, 0, false}, {0, 0, 0, false}, {-1, -1, 0, false}, {0, 0, 0, false},
    {0, 0, 0, false}, {0, 0, 0, false},
};
inline constexpr HeadEntry kEmoteMakesfire1Head[] = {
    {-1, 0, 0, false}, {-2, 0, 0, false}, {0, 0, 0, false}, {2, 0, 0, false}, {7, 12, 0, false},
};
inline constexpr HeadEntry kEmoteRainagain1Head[] = {
    {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false},
    {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {2, 0, 4, false},
    {3, 0, 5, false}, {4, 1, 6, false}, {4, 3, 7, false},
};
inline constexpr HeadEntry kMountBligriderIdleHead[] = {
    {-2, 5, 0, false},
};
inline constexpr HeadEntry kMountBligriderJumpHead[] = {
    {-2, 2, 0, false},
};
inline constexpr HeadEntry kMountBligriderRunHead[] = {
    {-2, 6, 0, false}, {-2, 5, 0, false}, {-2, 4, 0, false}, {-2, 3, 0, false}, {-2, 4, 0, false},
    {-2, 5, 0, false}, {-2, 4, 0, false}, {-2, 4, 0, false},
};
inline constexpr HeadEntry kMountShoppingcartIdleHead[] = {
    {-6, 8, 0, false},
};
inline constexpr HeadEntry kMountShoppingcartRunHead[] = {
    {-6, 8, 0, false}, {-6, 7, 0, false}, {-6, 7, 0, false}, {-6, 7, 0, false},
};
inline constexpr HeadEntry kMountWitchsbroomIdleHead[] = {
    {21, 1, 0, false}, {21, 0, 0, false}, {21, -1, 0, false}, {21, 0, 0, false},
};
inline constexpr HeadEntry kMountWitchsbroomJumpHead[] = {
    {21, 1, 0, false},
};
inline constexpr BodyHead kBodyHeads[] = {
    {spr_character_idle, kCharacterIdleHead, true},
    {spr_character_run, kCharacterRunHead, false},
    {spr_character_air, kCharacterAirHead, true},
    {spr_character_crouch, kCharacterCrouchHead, true},
    {spr_ability_stick, kAbilityStickHead, false},
    {spr_character_sit, kCharacterSitHead, true},
    {spr_character_sit_bucket_1, kCharacterSitBucket1Head, true},
    {spr_character_sit_stool_1, kCharacterSitBucket1Head, true},
    {spr_character_sit_haybale_1, kCharacterSitBucket1Head, true},
    {spr_character_sit_relax_1, kCharacterSitRelax1Head, true},
    {spr_character_sit_xmasgift_1, kCharacterSitXmasgift1Head, true},
    {spr_character_sit_brokencastlestone_1, kCharacterSitXmasgift1Head, true},
    {spr_character_sit_snowball_1, kCharacterSitSnowball1Head, true},
    {spr_character_sit_snowman_1, kCharacterSitSnowball1Head, true},
    {spr_character_sit_snowfall_1, kCharacterSitSnowball1Head, true},
    {spr_character_sit_iwal_1, kCharacterSitIwal1Head, true},
    {spr_character_sit_potog_1, kCharacterSitPotog1Head, true},
    {spr_character_sit_cauldronopoison_1, kCharacterSitPotog1Head, true},
    {spr_character_sit_tiki_1, kCharacterSitTiki1Head, true},
    {spr_character_sit_bean_red, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_green, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_yellow, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_violet, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_fuchsia, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_pumpkin, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_leather, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_assorted, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_fiery, kCharacterSitBeanRedHead, true},
    {spr_character_sit_bean_blue, kCharacterSitBeanRedHead, true},
    {spr_emote_wave1, kEmoteWave1Head, false},
    {spr_emote_confetticannon1, kEmoteConfetticannon1Head, false},
    {spr_emote_defeated1, kEmoteDefeated1Head, false},
    {spr_emote_youcomehere1, kEmoteYoucomehere1Head, false},
    {spr_emote_shred1, kEmoteShred1Head, false},
    {spr_emote_dance1, kEmoteDance1Head, false},
    {spr_emote_dance2, kEmoteDance2Head, false},
    {spr_emote_dance3, kEmoteDance2Head, false},
    {spr_emote_hula1, kEmoteHula1Head, false},
    {spr_emote_makesfire1, kEmoteMakesfire1Head, false},
    {spr_emote_rainagain1, kEmoteRainagain1Head, false},
    {spr_mount_bligrider_idle, kMountBligriderIdleHead, true},
    {spr_mount_rarebligrider_idle, kMountBligriderIdleHead, true},
    {spr_mount_bligrider_jump, kMountBligriderJumpHead, true},
    {spr_mount_rarebligrider_jump, kMountBligriderJumpHead, true},
    {spr_mount_bligrider_run, kMountBligriderRunHead, false},
    {spr_mount_rarebligrider_run, kMountBligriderRunHead, false},
    {spr_mount_shoppingcart_idle, kMountShoppingcartIdleHead, true},
    {spr_mount_shoppingcart_run, kMountShoppingcartRunHead, false},
    {spr_mount_shoppingcart_jump, kMountShoppingcartRunHead, false},
    {spr_mount_witchsbroom_idle, kMountWitchsbroomIdleHead, false},
    {spr_mount_brokenwitchsbroom_idle, kMountWitchsbroomIdleHead, false},
    {spr_mount_witchsbroom_jump, kMountWitchsbroomJumpHead, true},
    {spr_mount_witchsbroom_run, kMountWitchsbroomJumpHead, true},
    {spr_mount_brokenwitchsbroom_jump, kMountWitchsbroomJumpHead, true},
    {spr_mount_brokenwitchsbroom_run, kMountWitchsbroomJumpHead, true},
};

inline constexpr HeadEntry kKeepersflailHead[] = {
    {-3, 0, 0, false}, {-5, 0, 0, false}, {-7, 0, 0, false}, {-6, 0, 0, false}, {-7, 0, 0, false},
    {-8, 0, 0, false}, {-9, 0, 0, false}, {-1, 0, 0, false}, {17, 12, 0, false}, {18, 14, 0, false},
    {16, 13, 0, false}, {14, 11, 0, false}, {11, 8, 0, false}, {6, 7, 0, false},
};
inline constexpr HeadEntry kStonepikeHead[] = {
    {-1, 0, 0, false}, {-6, 0, 0, false}, {-3, 3, 0, false}, {34, 16, 0, false}, {36, 17, 0, false},
    {27, 13, 0, false}, {14, 8, 0, false},
};
inline constexpr HeadEntry kPunchHead[] = {
    {-1, 0, 0, false}, {6, 1, 0, false}, {4, 1, 0, false}, {2, 0, 0, false}, {1, 0, 0, false},
};
inline constexpr HeadEntry kKickHead[] = {
    {5, 1, 0, false}, {6, 1, 0, false}, {7, 1, 0, false}, {5, 1, 0, false}, {3, 1, 0, false},
    {1, 0, 0, false},
};
inline constexpr HeadEntry kKingdomslayerHead[] = {
    {0, 0, 0, false}, {-1, 0, 0, false}, {-2, 0, 0, false}, {-4, 0, 0, false}, {-8, 1, 0, false},
    {-11, 3, 0, false}, {-13, 6, 0, false}, {-14, 7, 0, false}, {-14, 8, 0, false}, {-13, 9, 0, false},
    {23, 12, 0, false}, {19, 9, 0, false}, {16, 8, 0, false}, {13, 7, 0, false}, {10, 6, 0, false},
    {6, 2, 0, false}, {3, 1, 0, false},
};
inline constexpr HeadEntry kMaple2x4Head[] = {
    {-3, 0, 0, false}, {-4, 0, 0, false}, {-7, 0, 0, false}, {-8, 1, 0, false}, {5, 5, 0, false},
    {9, 5, 0, false}, {3, 2, 0, false},
};
inline constexpr HeadEntry kKodachiHead[] = {
    {8, 3, 0, false}, {9, 3, 0, false}, {9, 3, 0, false}, {7, 2, 0, false}, {7, 2, 0, false},
};
inline constexpr HeadEntry kDesertclaymoreHead[] = {
    {1, 7, 0, false}, {5, 5, 0, false}, {7, 1, 0, false}, {-4, 2, 0, false}, {-9, 4, 0, false},
    {-9, 6, 0, false}, {-7, 7, 0, false},
};
inline constexpr HeadEntry kBlazingedgeHead[] = {
    {0, 0, 0, false}, {1, 0, 0, false}, {17, 10, 0, false}, {14, 8, 0, false}, {10, 7, 0, false},
    {8, 6, 0, false},
};
inline constexpr HeadEntry kClassicswordHead[] = {
    {0, 0, 0, false}, {0, 1, 0, false}, {0, 1, 0, false}, {1, 2, 0, false}, {13, 8, 0, false},
    {14, 9, 0, false},
};
inline constexpr HeadEntry kRubberhammerHead[] = {
    {0, 0, 0, false}, {0, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {3, 2, 0, false},
    {19, 12, 0, false}, {20, 14, 0, false}, {16, 11, 0, false}, {8, 7, 0, false},
};
inline constexpr HeadEntry kWhipHead[] = {
    {-1, 0, 0, false}, {-1, 0, 0, false}, {0, 2, 0, false}, {0, 2, 0, false}, {11, 6, 0, false},
    {11, 6, 0, false}, {6, 4, 0, false}, {2, 3, 0, false},
};
inline constexpr HeadEntry kLeafbladeHead[] = {
    {3, 4, 0, false}, {4, 2, 0, false}, {4, 2, 0, false}, {3, 5, 0, false}, {1, 2, 0, false},
    {1, 0, 0, false},
};
inline constexpr HeadEntry kBroomHead[] = {
    {-1, 1, 0, false}, {3, 1, 0, false}, {7, 3, 0, false}, {14, 6, 0, false}, {15, 6, 0, false},
    {12, 5, 0, false},
};
inline constexpr HeadEntry kShoddyswordHead[] = {
    {0, 0, 0, false}, {3, 0, 0, false}, {4, 1, 0, false}, {11, 6, 0, false}, {8, 4, 0, false},
    {4, 2, 0, false},
};
inline constexpr HeadEntry kCarvedaxeHead[] = {
    {-2, 7, 0, false}, {-1, 5, 0, false}, {-1, 2, 0, false}, {-1, 3, 0, false}, {-2, 5, 0, false},
    {-3, 6, 0, false},
};
inline constexpr HeadEntry kRecurvebowHead[] = {
    {0, 0, 0, false}, {-2, 1, 0, false}, {-5, 2, 0, false}, {-6, 2, 0, false}, {-9, 2, 0, false},
    {-3, 1, 0, false},
};
inline constexpr HeadEntry kKitchenknifeHead[] = {
    {-1, 0, 0, false}, {-2, 0, 0, false}, {3, 2, 0, false}, {2, 1, 0, false},
};
inline constexpr HeadEntry kNewspaperHead[] = {
    {0, 0, 0, false}, {2, 1, 0, false}, {10, 5, 0, false}, {13, 7, 0, false}, {12, 5, 0, false},
};
inline constexpr HeadEntry kWoodenclubHead[] = {
    {-1, 0, 0, false}, {-3, 0, 0, false}, {-5, 1, 0, false}, {-7, 1, 0, false}, {13, 8, 0, false},
    {7, 5, 0, false}, {3, 3, 0, false},
};
inline constexpr HeadEntry kOildaggerHead[] = {
    {2, 2, 0, false}, {13, 5, 0, false}, {13, 5, 0, false},
};
inline constexpr HeadEntry kCuckooclockHead[] = {
    {1, 1, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false},
    {-1, 0, 0, false},
};
inline constexpr HeadEntry kRapierHead[] = {
    {3, 19, 0, false}, {3, 20, 0, false}, {3, 19, 0, false}, {2, -2, 0, false}, {2, -2, 0, false},
    {2, -1, 0, false}, {2, 0, 0, false},
};
inline constexpr HeadEntry kCannonHead[] = {
    {6, 3, 0, false}, {6, 3, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {-5, -1, 0, false},
    {-6, -1, 0, false}, {-6, -1, 0, false}, {-6, -1, 0, false}, {-3, 0, 0, false}, {10, 4, 0, false},
    {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false}, {10, 4, 0, false},
    {6, 3, 0, false},
};
inline constexpr HeadEntry kVirulentHead[] = {
    {3, 4, 0, false}, {2, 4, 0, false}, {-6, -10000, 0, false}, {-6, 4, 0, false}, {-6, -10000, 0, false},
    {-6, -10000, 0, false}, {-6, -10000, 0, false}, {-6, -10000, 0, false}, {-6, -10000, 0, false},
    {-6, -10000, 0, false}, {23, 16, 0, false}, {19, -10000, 0, false}, {23, 16, 0, false},
    {9, -10000, 0, false}, {19, 12, 0, false}, {12, 9, 0, false},
};
inline constexpr HeadEntry kHstoneHead[] = {
    {4, 7, 0, false}, {5, 3, 0, false}, {2, 0, 0, false}, {1, -1, 0, false}, {0, 0, 0, false},
};
inline constexpr HeadEntry kShiveraHead[] = {
    {-1, 0, 0, false}, {0, 0, 0, false}, {1, 1, 0, false}, {2, 5, 0, false}, {12, 11, 0, false},
    {12, 12, 0, false}, {11, 11, 0, false}, {5, 6, 0, false},
};
inline constexpr HeadEntry kSabreHead[] = {
    {0, 0, 0, false}, {1, 0, 0, false}, {8, 0, 0, false}, {6, 0, 0, false}, {2, 0, 0, false},
    {0, 0, 0, false},
};
inline constexpr HeadEntry kHydroHead[] = {
    {-2, 0, 0, false}, {-2, 0, 0, false}, {-5, 0, 0, false}, {-5, 0, 0, false}, {-5, 0, 0, false},
    {-3, 1, 0, false}, {-3, 1, 0, false}, {-3, 1, 0, false}, {-3, 1, 0, false}, {12, 13, 0, false},
    {12, 13, 0, false}, {12, 13, 0, false}, {12, 13, 0, false}, {12, 13, 0, false}, {12, 13, 0, false},
    {12, 13, 0, false}, {12, 13, 0, false}, {6, 10, 0, false}, {6, 10, 0, false}, {6, 10, 0, false},
    {1, 7, 0, false}, {1, 7, 0, false}, {1, 7, 0, false},
};
inline constexpr HeadEntry kGroundpoundHead[] = {
    {4, 7, 0, false}, {0, -18, 0, false}, {-1, -21, 0, false}, {-2, -22, 0, false}, {-3, -23, 0, false},
    {4, -21, 0, false}, {11, 30, 0, false}, {11, 30, 0, false}, {10, 28, 0, false}, {10, 28, 0, false},
    {9, 27, 0, false}, {5, 4, 0, false}, {3, 1, 0, false}, {2, 0, 0, false},
};
inline constexpr HeadEntry kCandleHead[] = {
    {0, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-2, 0, 0, false}, {-3, 0, 0, false},
    {-2, 0, 0, false}, {-1, 0, 0, false},
};
inline constexpr HeadEntry kVeskillusionHead[] = {
    {2, 2, 0, false}, {2, 2, 0, false}, {2, 3, 0, false}, {3, 4, 0, false}, {5, 5, 0, false},
    {4, 5, 0, false}, {-8, 5, 0, false}, {-12, 5, 0, false}, {-15, 5, 0, false}, {-17, 7, 0, false},
    {-16, 9, 0, false}, {8, 17, 0, false}, {-14, 12, 0, false}, {-17, 12, 0, false}, {-17, 13, 0, false},
    {-16, 14, 0, false}, {-16, 15, 0, false},
};
inline constexpr HeadEntry kFlowerflailHead[] = {
    {2, 0, 0, false}, {1, 0, 0, false}, {0, 0, 0, false}, {1, 0, 0, false}, {2, 0, 0, false},
    {-1, 1, 0, false}, {-3, 4, 0, false}, {5, 6, 0, false}, {8, 4, 0, false}, {6, 2, 0, false},
    {4, 0, 0, false}, {2, 0, 0, false},
};
inline constexpr HeadEntry kSpiritforceHead[] = {
    {-1, 0, 0, false}, {-2, 0, 0, false}, {0, 0, 0, false}, {2, 0, 0, false}, {7, 12, 0, false},
    {6, 13, 0, false}, {3, 5, 0, false}, {1, 3, 0, false},
};
inline constexpr HeadEntry kCandycanePeppermintHead[] = {
    {1, 0, 0, false}, {1, 0, 0, false}, {2, 0, 0, false}, {2, 0, 0, false}, {5, 0, 0, false},
    {13, 4, 0, false}, {14, 5, 0, false}, {9, 3, 0, false}, {5, 2, 0, false},
};
inline constexpr WeaponHead kWeaponHeads[] = {
    {"spr_keepersflail", kKeepersflailHead},
    {"spr_stonepike", kStonepikeHead},
    {"spr_punch", kPunchHead},
    {"spr_kick", kKickHead},
    {"spr_kingdomslayer", kKingdomslayerHead},
    {"spr_maple2x4", kMaple2x4Head},
    {"spr_oak2x4", kMaple2x4Head},
    {"spr_kodachi", kKodachiHead},
    {"spr_desertclaymore", kDesertclaymoreHead},
    {"spr_blazingedge", kBlazingedgeHead},
    {"spr_classicsword", kClassicswordHead},
    {"spr_rubberhammer", kRubberhammerHead},
    {"spr_whip", kWhipHead},
    {"spr_leafblade", kLeafbladeHead},
    {"spr_broom", kBroomHead},
    {"spr_shoddysword", kShoddyswordHead},
    {"spr_carvedaxe", kCarvedaxeHead},
    {"spr_recurvebow", kRecurvebowHead},
    {"spr_kitchenknife", kKitchenknifeHead},
    {"spr_newspaper", kNewspaperHead},
    {"spr_woodenclub", kWoodenclubHead},
    {"spr_oildagger", kOildaggerHead},
    {"spr_cuckooclock", kCuckooclockHead},
    {"spr_rapier", kRapierHead},
    {"spr_cannon", kCannonHead},
    {"spr_virulent", kVirulentHead},
    {"spr_hstone", kHstoneHead},
    {"spr_shivera", kShiveraHead},
    {"spr_sabre", kSabreHead},
    {"spr_hydro", kHydroHead},
    {"spr_groundpound", kGroundpoundHead},
    {"spr_candle", kCandleHead},
    {"spr_veskillusion", kVeskillusionHead},
    {"spr_flowerflail", kFlowerflailHead},
    {"spr_spiritforce", kSpiritforceHead},
    {"spr_candycane_peppermint", kCandycanePeppermintHead},
    {"spr_candycane_spearmint", kCandycanePeppermintHead},
    {"spr_candycane_orangemint", kCandycanePeppermintHead},
    {"spr_candycane_multimint", kCandycanePeppermintHead},
};

}  // namespace game
