// Written by tools/weapontables from its tables; do not edit.
//
// Where the petal weapon skins' trail leaves the blade, for every frame of
// each weapon's attack animation, as a player facing right sees it (a
// player facing left mirrors it: x values and the turn change sign, a
// direction d becomes 180 - d). Offsets are pixels from the player's feet,
// y negative upwards; directions degrees, 0 right and 90 up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// A point moves the trail's point by (dx, dy); a line runs from
// (xmin, ymin) to (xmax, ymax) around the player; the petals sit together
// at a point moved by (dx, dy).
enum class TrailStyle : uint8_t { kPoint, kLine, kPetals };

// One frame: the trail's direction `d` and its change per update `turn`,
// the point's move or the line's ends, and the swoosh particle's
// directions when the frame sets them.
struct TrailKeyframe {
  int16_t d, dx, dy, xmin, xmax, ymin, ymax;
  int8_t turn;
  bool swoosh;
  int16_t swoosh_min, swoosh_max;
};

// A weapon: the trail particle's life and size (where the weapon sets
// them), its particles per update, the updates that lay a frame's streak
// down (`first_updates` in frame 0), an ellipse of half sizes
// (ellipse_x, ellipse_y) around the point in place of the point itself,
// directions spread over d - spread .. d + spread, and whether a remote
// player's line gathers its particles by the gaussian distribution.
struct WeaponTrail {
  std::string_view weapon;
  TrailStyle style;
  bool sets_life;
  int16_t life_min, life_max;
  bool sets_size;
  double size;
  int8_t stream;
  int16_t updates, first_updates;
  int8_t ellipse_x, ellipse_y;
  int16_t spread;
  bool remote_gaussian;
  std::span<const TrailKeyframe> frames;
};

inline constexpr TrailKeyframe kClassicswordTrail[] = {
    {215, -3, -26, 0, 0, 0, 0, 0, false, 0, 0},
    {189, -5, -30, 0, 0, 0, 0, 0, false, 0, 0},
    {180, -7, -33, 0, 0, 0, 0, 0, false, 0, 0},
    {177, -7, -35, 0, 0, 0, 0, 0, false, 0, 0},
    {170, -17, -45, 0, 0, 0, 0, 0, true, 250, 270},
    {164, -15, -48, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kRapierTrail[] = {
    {86, 8, -23, 0, 0, 0, 0, 0, false, 0, 0},
    {83, 8, -21, 0, 0, 0, 0, 0, false, 0, 0},
    {87, 6, -21, 0, 0, 0, 0, 0, false, 0, 0},
    {90, 3, -92, 0, 0, 0, 0, 0, true, 90, 90},
    {90, 3, -92, 0, 0, 0, 0, 0, false, 0, 0},
    {93, 5, -80, 0, 0, 0, 0, 0, false, 0, 0},
    {93, 3, -70, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kKitchenknifeTrail[] = {
    {3, 10, -63, 0, 0, 0, 0, 0, false, 0, 0},
    {11, 7, -65, 0, 0, 0, 0, 0, false, 0, 0},
    {270, 19, -33, 0, 0, 0, 0, 0, false, 0, 0},
    {284, 16, -41, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kCarvedaxeTrail[] = {
    {315, -16, -6, 0, 0, 0, 0, 0, false, 0, 0},
    {336, -9, 0, 0, 0, 0, 0, 0, false, 0, 0},
    {135, 22, -71, 0, 0, 0, 0, 0, false, 0, 0},
    {135, 21, -67, 0, 0, 0, 0, 0, false, 0, 0},
    {108, 32, -52, 0, 0, 0, 0, 0, false, 0, 0},
    {45, 31, -17, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kBlazingedgeTrail[] = {
    {234, -13, -51, 0, 0, 0, 0, 0, false, 0, 0},
    {214, -12, -54, 0, 0, 0, 0, 0, false, 0, 0},
    {216, -3, -18, 0, 0, 0, 0, 0, false, 0, 0},
    {209, -6, -18, 0, 0, 0, 0, 0, false, 0, 0},
    {203, -8, -19, 0, 0, 0, 0, 0, false, 0, 0},
    {203, -10, -19, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kOildaggerTrail[] = {
    {0, 8, -35, 0, 0, 0, 0, 0, false, 0, 0},
    {0, 38, -39, 0, 0, 0, 0, 0, false, 0, 0},
    {0, 38, -39, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kDesertclaymoreTrail[] = {
    {186, -22, -24, 0, 0, 0, 0, 0, false, 0, 0},
    {197, -10, -24, 0, 0, 0, 0, 0, false, 0, 0},
    {7, 42, -47, 0, 0, 0, 0, 0, false, 0, 0},
    {163, -36, -40, 0, 0, 0, 0, 0, false, 0, 0},
    {186, -35, -26, 0, 0, 0, 0, 0, false, 0, 0},
    {195, -33, -21, 0, 0, 0, 0, 0, false, 0, 0},
    {200, -31, -19, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kLeafbladeTrail[] = {
    {225, -1, -21, 0, 0, 0, 0, 0, false, 0, 0},
    {35, 24, -63, 0, 0, 0, 0, 0, false, 0, 0},
    {72, 20, -65, 0, 0, 0, 0, 0, false, 0, 0},
    {337, 12, -17, 0, 0, 0, 0, 0, false, 0, 0},
    {338, 10, -19, 0, 0, 0, 0, 0, false, 0, 0},
    {338, 9, -20, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kShoddyswordTrail[] = {
    {135, -21, -34, 0, 0, 0, 0, 0, false, 0, 0},
    {125, -21, -45, 0, 0, 0, 0, 0, false, 0, 0},
    {113, -19, -53, 0, 0, 0, 0, 0, false, 0, 0},
    {339, 30, -18, 0, 0, 0, 0, 0, false, 0, 0},
    {339, 20, -26, 0, 0, 0, 0, 0, false, 0, 0},
    {350, 1, -25, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kKodachiTrail[] = {
    {209, -5, -22, 0, 0, 0, 0, 0, false, 0, 0},
    {182, 22, -33, 0, 0, 0, 0, 0, false, 0, 0},
    {182, 22, -33, 0, 0, 0, 0, 0, false, 0, 0},
    {209, 3, -25, 0, 0, 0, 0, 0, false, 0, 0},
    {209, 3, -25, 0, 0, 0, 0, 0, true, 250, 270},
};
inline constexpr TrailKeyframe kSabreTrail[] = {
    {204, -7, -26, 0, 0, 0, 0, 0, false, 0, 0},
    {190, -9, -27, 0, 0, 0, 0, 0, false, 0, 0},
    {347, 25, -60, 0, 0, 0, 0, 0, false, 0, 0},
    {0, 23, -64, 0, 0, 0, 0, 0, false, 0, 0},
    {10, 25, -61, 0, 0, 0, 0, 0, false, 0, 0},
    {24, 17, -49, 0, 0, 0, 0, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kShiveraTrail[] = {
    {95, -35, -48, 0, 0, 0, 0, -1, false, 0, 0},
    {115, -37, -41, 0, 0, 0, 0, -1, false, 0, 0},
    {137, -39, -34, 0, 0, 0, 0, -1, false, 0, 0},
    {115, -36, -37, 0, 0, 0, 0, -1, false, 0, 0},
    {5, 9, -82, 0, 0, 0, 0, -1, false, 0, 0},
    {64, -35, -55, 0, 0, 0, 0, -1, false, 0, 0},
    {62, -38, -49, 0, 0, 0, 0, -1, false, 0, 0},
    {90, -42, -32, 0, 0, 0, 0, -1, false, 0, 0},
};
inline constexpr TrailKeyframe kRubberhammerTrail[] = {
    {200, 0, 0, -53, -44, -44, -23, 0, false, 0, 0},
    {200, 0, 0, -53, -44, -44, -23, 0, false, 0, 0},
    {205, 0, 0, -53, -44, -41, -20, 0, false, 0, 0},
    {205, 0, 0, -53, -44, -41, -20, 0, false, 0, 0},
    {185, 0, 0, -53, -50, -58, -35, 0, false, 0, 0},
    {0, 0, 0, 77, 77, -24, 0, 0, true, 250, 270},
    {0, 0, 0, 77, 77, -24, 0, 0, false, 0, 0},
    {356, 0, 0, 73, 71, -26, -2, 0, false, 0, 0},
    {354, 0, 0, 62, 57, -26, -4, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kBroomTrail[] = {
    {270, 0, 0, -6, 6, -7, -7, 0, false, 0, 0},
    {267, 0, 0, -10, 3, -9, -9, -1, false, 0, 0},
    {266, 0, 0, -12, -2, -11, -9, -1, false, 0, 0},
    {340, 0, 0, 70, 66, -16, -6, 0, false, 0, 0},
    {188, 0, 0, -42, -37, -17, -5, -1, false, 0, 0},
    {226, 0, 0, -41, -35, -13, -3, -1, false, 0, 0},
};
inline constexpr TrailKeyframe kNewspaperTrail[] = {
    {192, 0, 0, -21, -20, -55, -51, 0, false, 0, 0},
    {171, 0, 0, -12, -13, -64, -59, 0, false, 0, 0},
    {331, 0, 0, 32, 34, -9, -12, 0, false, 0, 0},
    {315, 0, 0, 31, 34, 0, -3, 0, false, 0, 0},
    {315, 0, 0, 25, 28, -2, -5, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kVeskillusionTrail[] = {
    {190, 0, 0, -18, -16, -29, -13, 0, false, 0, 0},
    {187, 0, 0, -17, -15, -31, -16, 0, false, 0, 0},
    {184, 0, 0, -17, -16, -34, -18, 0, false, 0, 0},
    {180, 0, 0, -17, -17, -33, -17, 0, false, 0, 0},
    {185, 0, 0, -16, -16, -31, -20, 0, false, 0, 0},
    {190, 0, 0, -13, -12, -26, -17, 0, false, 0, 0},
    {162, 0, 0, -23, -16, -60, -69, 0, false, 0, 0},
    {170, 0, 0, -23, -21, -49, -64, 0, false, 0, 0},
    {180, 0, 0, -25, -25, -42, -58, 0, false, 0, 0},
    {193, 0, 0, -31, -28, -46, -34, 0, false, 0, 0},
    {204, 0, 0, -27, -23, -36, -26, 0, false, 0, 0},
    {165, 0, 0, -4, 0, -48, -58, 0, false, 0, 0},
    {167, 0, 0, -40, -37, -45, -61, 0, false, 0, 0},
    {174, 0, 0, -44, -43, -42, -57, 0, false, 0, 0},
    {180, 0, 0, -43, -43, -29, -45, 0, false, 0, 0},
    {185, 0, 0, -38, -39, -17, -33, 0, false, 0, 0},
    {194, 0, 0, -32, -35, -15, -30, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kKingdomslayerTrail[] = {
    {88, 0, 0, -26, -5, -63, -64, 0, false, 0, 0},
    {86, 0, 0, -27, -5, -65, -64, 0, false, 0, 0},
    {82, 0, 0, -26, -5, -64, -61, 0, false, 0, 0},
    {82, 0, 0, -27, -6, -64, -61, 0, false, 0, 0},
    {86, 0, 0, -30, -9, -63, -62, 0, false, 0, 0},
    {90, 0, 0, -35, -14, -54, -54, 0, false, 0, 0},
    {98, 0, 0, -37, -16, -48, -51, 0, false, 0, 0},
    {126, 0, 0, -43, -25, -38, -51, 0, false, 0, 0},
    {185, 0, 0, -37, -39, -13, -35, 0, false, 0, 0},
    {197, 0, 0, -25, -31, -20, -31, 0, false, 0, 0},
    {0, 0, 0, 62, 62, -55, -33, 0, false, 0, 0},
    {69, 0, 0, 25, 45, -71, -65, 0, false, 0, 0},
    {76, 0, 0, 15, 36, -75, -71, 0, false, 0, 0},
    {82, 0, 0, 10, 31, -74, -71, 0, false, 0, 0},
    {85, 0, 0, 8, 29, -71, -69, 0, false, 0, 0},
    {90, 0, 0, 7, 29, -67, -67, 0, false, 0, 0},
    {90, 0, 0, 5, 27, -58, -58, 0, false, 0, 0},
};
inline constexpr TrailKeyframe kFlowerflailTrail[] = {
    {0, -18, -19, 0, 0, 0, 0, 0, false, 0, 0},
    {0, -19, -24, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -27, -22, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -16, -19, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -30, -30, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -26, -27, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -33, -22, 0, 0, 0, 0, 0, true, 0, 0},
    {0, 89, -45, 0, 0, 0, 0, 0, true, 0, 0},
    {0, 4, -76, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -33, -70, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -41, -66, 0, 0, 0, 0, 0, true, 0, 0},
    {0, -45, -62, 0, 0, 0, 0, 0, false, 0, 0},
};

inline constexpr WeaponTrail kWeaponTrails[] = {
    {"spr_classicsword", TrailStyle::kPoint, true, 28, 30, false, 0.0,
     5, 30, 30, 0, 0, 0, false, kClassicswordTrail},
    {"spr_rapier", TrailStyle::kPoint, true, 34, 37, false, 0.0,
     5, 30, 30, 0, 0, 0, false, kRapierTrail},
    {"spr_kitchenknife", TrailStyle::kPoint, true, 8, 9, false, 0.0,
     5, 33, 33, 0, 0, 0, false, kKitchenknifeTrail},
    {"spr_carvedaxe", TrailStyle::kPoint, true, 8, 9, true, 0.25,
     5, 30, 30, 0, 0, 85, false, kCarvedaxeTrail},
    {"spr_blazingedge", TrailStyle::kPoint, true, 26, 31, true, 0.23,
     3, 30, 30, 0, 0, 0, false, kBlazingedgeTrail},
    {"spr_oildagger", TrailStyle::kPoint, true, 8, 9, false, 0.0,
     5, 33, 33, 0, 0, 0, false, kOildaggerTrail},
    {"spr_desertclaymore", TrailStyle::kPoint, true, 33, 35, true, 0.18,
     3, 40, 40, 0, 0, 0, false, kDesertclaymoreTrail},
    {"spr_leafblade", TrailStyle::kPoint, true, 18, 21, true, 0.18,
     5, 40, 40, 0, 0, 0, false, kLeafbladeTrail},
    {"spr_shoddysword", TrailStyle::kPoint, true, 18, 20, true, 0.12,
     4, 40, 40, 0, 0, 0, false, kShoddyswordTrail},
    {"spr_kodachi", TrailStyle::kPoint, true, 20, 21, false, 0.0,
     4, 30, 30, 0, 0, 0, false, kKodachiTrail},
    {"spr_sabre", TrailStyle::kPoint, true, 20, 21, true, 0.12,
     3, 40, 40, 0, 0, 0, false, kSabreTrail},
    {"spr_shivera", TrailStyle::kPoint, true, 33, 35, true, 0.2,
     5, 33, 33, 4, 2, 0, false, kShiveraTrail},
    {"spr_rubberhammer", TrailStyle::kLine, true, 10, 12, true, 0.25,
     5, 30, 30, 0, 0, 0, false, kRubberhammerTrail},
    {"spr_broom", TrailStyle::kLine, true, 6, 7, true, 0.25,
     5, 30, 30, 0, 0, 0, false, kBroomTrail},
    {"spr_newspaper", TrailStyle::kLine, true, 4, 5, true, 0.12,
     3, 6, 6, 0, 0, 0, false, kNewspaperTrail},
    {"spr_veskillusion", TrailStyle::kLine, true, 45, 50, true, 0.25,
     5, 90, 90, 0, 0, 0, true, kVeskillusionTrail},
    {"spr_kingdomslayer", TrailStyle::kLine, true, 60, 60, true, 0.28,
     5, 90, 90, 0, 0, 0, false, kKingdomslayerTrail},
    {"spr_flowerflail", TrailStyle::kPetals, false, 0, 0, false, 0.0,
     5, 18, 5, 0, 0, 0, false, kFlowerflailTrail},
};

}  // namespace game
