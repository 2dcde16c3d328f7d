// Where the electric weapon effect sparks on each weapon: for every frame of
// the weapon's attack animation a point near the weapon, (dx, dy) from the
// wielder's feet as a character facing right sees it (dx mirrors with the
// facing, dy counts down the screen), and the shape of the arcs drawn there.
// The fists and the kick spark on their one striking frame only; the stone
// and the bow only while their throw or shot is drawn.
#pragma once

#include <span>
#include <string_view>

namespace game {

struct ArcPoint {
  int dx, dy;
};

// How a weapon's arcs look: how many a frame, how far apart their ends
// (the span), and the jagged line's steps along the span, its sideways
// jitter and its greatest number of segments.
struct ArcShape {
  int arcs;
  int span;
  int step_min, step_max, jitter_min, jitter_max, segments;
};

enum class ArcFrames {
  kTruncated,      // the frame cut to a whole number picks the point
  kBelowLimit,     // the same, only while the frame is below `limit`
  kExactlyStrike,  // only at frame `limit` exactly; the one point
};

struct WeaponArcs {
  std::string_view weapon;
  ArcFrames frames;
  int limit;
  ArcShape shape;
  // The carved axe draws its arcs plain even for the glitch skin.
  bool glitches;
  std::span<const ArcPoint> points;
};

namespace arc_points {
inline constexpr ArcPoint kClassicsword[] = {{-10, -20}, {-22, -28}, {-33, -33}, {-32, -35}, {-46, -50}, {-54, -59}};
inline constexpr ArcPoint kCarvedaxe[] = {{-4, -11}, {-1, -1}, {14, -76}, {23, -81}, {45, -63}, {52, -12}};
inline constexpr ArcPoint kFlowerflail[] = {{-18, -30}, {-28, -20}, {-23, -13}, {-9, -22}, {-30, -40}, {-33, -31},
                                            {-33, -13}, {100, -56}, {-4, -88},  {-42, -62}, {-30, -68}, {-48, -75}};
inline constexpr ArcPoint kDesertclaymore[] = {{-28, -24}, {-26, -21}, {70, -50}, {-70, -51},
                                               {-80, -23}, {-87, -10}, {-90, 0}};
inline constexpr ArcPoint kOildagger[] = {{13, -35}, {48, -39}, {48, -39}};
inline constexpr ArcPoint kWoodenclub[] = {{-16, -50}, {-20, -49}, {-26, -48}, {-31, -43}, {43, -8}, {39, -6}, {37, -5}};
inline constexpr ArcPoint kKitchenknife[] = {{12, -63}, {9, -69}, {19, -20}, {21, -26}};
inline constexpr ArcPoint kKingdomslayer[] = {{-15, -71}, {-14, -78}, {-13, -82}, {-12, -81}, {-18, -85}, {-24, -91},
                                              {-31, -87}, {-60, -80}, {-90, -20}, {-79, -12}, {132, -50}, {60, -136},
                                              {42, -146}, {30, -150}, {25, -153}, {19, -156}, {24, -152}};
inline constexpr ArcPoint kKeepersflail[] = {{26, -16}, {-6, -18}, {-54, -60}, {-9, -88}, {55, -80},
                                             {25, -75}, {-35, -72}, {-68, -74}, {107, -3}, {90, -11},
                                             {71, -19}, {77, -16},  {69, -5},   {52, -3}};
inline constexpr ArcPoint kKodachi[] = {{-6, -22}, {14, -32}, {7, -32}, {-18, -13}, {-24, -11}};
inline constexpr ArcPoint kRubberhammer[] = {{-54, -41}, {-54, -41}, {-45, -23}, {-45, -23}, {-57, -35},
                                             {87, -4},   {79, -4},   {75, -23},  {70, -22}};
inline constexpr ArcPoint kWhip[] = {{-10, -42}, {-10, -42}, {-17, -42}, {-17, -42},
                                     {-12, -49}, {114, -4},  {72, -29},  {38, -23}};
inline constexpr ArcPoint kShivera[] = {{-36, -44}, {-41, -43}, {-46, -43}, {-44, -54},
                                        {39, -82},  {-11, -84}, {-15, -82}, {-29, -76}};
inline constexpr ArcPoint kNewspaper[] = {{-14, -54}, {-11, -62}, {29, -13}, {32, -1}, {29, -1}};
inline constexpr ArcPoint kSabre[] = {{-10, -25}, {-17, -26}, {44, -57}, {49, -63}, {53, -66}, {49, -59}};
inline constexpr ArcPoint kCuckooclock[] = {{7, -42}, {7, -17}, {9, -29}, {84, -34}, {51, -34}, {17, -34}};
inline constexpr ArcPoint kShoddysword[] = {{-26, -36}, {-26, -52}, {-24, -63}, {48, -12}, {41, -18}, {27, -19}};
inline constexpr ArcPoint kBroom[] = {{7, -2}, {-3, -3}, {-15, -5}, {77, -16}, {-47, -18}, {-43, -4}};
inline constexpr ArcPoint kRapier[] = {{8, -25}, {9, -27}, {8, -55}, {3, -136}, {3, -125}, {4, -96}, {4, -72}};
// The two boards swing alike.
inline constexpr ArcPoint kBoard2x4[] = {{-2, -30}, {-10, -46}, {-18, -65}, {-44, -54},
                                         {66, -9},  {-68, -14}, {-78, -5}};
inline constexpr ArcPoint kLeafblade[] = {{-8, -14}, {42, -83}, {30, -80}, {40, -8}, {30, -14}, {28, -21}};
inline constexpr ArcPoint kStonepike[] = {{-33, -28}, {-2, -38}, {44, -40}, {154, -30}, {146, -29}, {112, -24}, {34, -22}};
inline constexpr ArcPoint kHydro[] = {{-10, -27}, {-10, -27}, {-7, -23}, {-7, -23}, {-3, -32}, {2, -34},
                                      {-6, -40},  {-13, -34}, {6, -31},  {113, -29}, {82, -33}, {66, -37},
                                      {62, -19},  {77, -15},  {83, -28}, {76, -35},  {66, -32}, {54, 0},
                                      {96, -50},  {53, -72},  {52, 23},  {96, -60},  {70, -89}};
inline constexpr ArcPoint kBlazingedge[] = {{-17, -45}, {-28, -43}, {-27, -1}, {-41, 1}, {-54, 0}, {-63, 3}};
inline constexpr ArcPoint kVeskillusion[] = {{-25, -20}, {-32, -29}, {-42, -16}, {-53, -32}, {-66, -17}, {-69, -17},
                                             {-75, -81}, {-27, -57}, {-85, -50}, {-45, -31}, {-78, -15}, {-69, -70},
                                             {-44, -54}, {-65, -51}, {-80, -37}, {-95, -21}, {-101, -8}};
inline constexpr ArcPoint kHstone[] = {{3, -11}, {4, -11}, {7, -21}};
inline constexpr ArcPoint kRecurvebow[] = {{21, -45}, {7, -13}, {8, -61}, {12, -51}};
inline constexpr ArcPoint kPunch[] = {{30, -42}};
inline constexpr ArcPoint kKick[] = {{33, -13}};
}  // namespace arc_points

namespace arc_shapes {
inline constexpr ArcShape kShort{1, 15, 1, 20, 1, 8, 3};
inline constexpr ArcShape kShortPair{2, 15, 1, 20, 1, 8, 3};
inline constexpr ArcShape kSmall{1, 12, 1, 20, 1, 8, 4};
inline constexpr ArcShape kSmallPair{2, 12, 1, 20, 1, 8, 4};
}  // namespace arc_shapes

// In the order the weapon's name is compared.
inline constexpr WeaponArcs kWeaponArcs[] = {
    {"spr_classicsword", ArcFrames::kTruncated, 0, {1, 15, 1, 20, 1, 8, 3}, true, arc_points::kClassicsword},
    {"spr_carvedaxe", ArcFrames::kTruncated, 0, {1, 15, 1, 20, 1, 8, 5}, false, arc_points::kCarvedaxe},
    {"spr_flowerflail", ArcFrames::kTruncated, 0, {1, 12, 5, 20, 4, 8, 5}, true, arc_points::kFlowerflail},
    {"spr_desertclaymore", ArcFrames::kTruncated, 0, arc_shapes::kSmallPair, true, arc_points::kDesertclaymore},
    {"spr_oildagger", ArcFrames::kTruncated, 0, arc_shapes::kSmall, true, arc_points::kOildagger},
    {"spr_woodenclub", ArcFrames::kTruncated, 0, arc_shapes::kSmall, true, arc_points::kWoodenclub},
    {"spr_kitchenknife", ArcFrames::kTruncated, 0, {1, 12, 1, 20, 1, 8, 3}, true, arc_points::kKitchenknife},
    {"spr_kingdomslayer", ArcFrames::kTruncated, 0, {2, 25, 1, 20, 3, 8, 5}, true, arc_points::kKingdomslayer},
    {"spr_keepersflail", ArcFrames::kTruncated, 0, arc_shapes::kSmallPair, true, arc_points::kKeepersflail},
    {"spr_kodachi", ArcFrames::kTruncated, 0, arc_shapes::kSmall, true, arc_points::kKodachi},
    {"spr_rubberhammer", ArcFrames::kTruncated, 0, arc_shapes::kSmallPair, true, arc_points::kRubberhammer},
    {"spr_whip", ArcFrames::kTruncated, 0, arc_shapes::kSmallPair, true, arc_points::kWhip},
    {"spr_shivera", ArcFrames::kTruncated, 0, arc_shapes::kSmallPair, true, arc_points::kShivera},
    {"spr_newspaper", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kNewspaper},
    {"spr_sabre", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kSabre},
    {"spr_cuckooclock", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kCuckooclock},
    {"spr_shoddysword", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kShoddysword},
    {"spr_broom", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kBroom},
    {"spr_rapier", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kRapier},
    {"spr_oak2x4", ArcFrames::kTruncated, 0, arc_shapes::kShortPair, true, arc_points::kBoard2x4},
    {"spr_maple2x4", ArcFrames::kTruncated, 0, arc_shapes::kShortPair, true, arc_points::kBoard2x4},
    {"spr_leafblade", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kLeafblade},
    {"spr_stonepike", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kStonepike},
    {"spr_hydro", ArcFrames::kTruncated, 0, arc_shapes::kShort, true, arc_points::kHydro},
    {"spr_blazingedge", ArcFrames::kTruncated, 0, arc_shapes::kShortPair, true, arc_points::kBlazingedge},
    {"spr_veskillusion", ArcFrames::kTruncated, 0, arc_shapes::kShortPair, true, arc_points::kVeskillusion},
    {"spr_hstone", ArcFrames::kBelowLimit, 3, arc_shapes::kShort, true, arc_points::kHstone},
    {"spr_recurvebow", ArcFrames::kBelowLimit, 4, arc_shapes::kShort, true, arc_points::kRecurvebow},
    {"spr_punch", ArcFrames::kExactlyStrike, 1, arc_shapes::kShort, true, arc_points::kPunch},
    {"spr_kick", ArcFrames::kExactlyStrike, 2, arc_shapes::kShort, true, arc_points::kKick},
};

}  // namespace game
