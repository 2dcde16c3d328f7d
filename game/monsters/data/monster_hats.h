// Where the hats of the hat-wearing monsters sit, frame by frame. Offsets
// are pixels from the plain anchor 62 pixels above the monster's origin: x
// towards the side the monster faces, y upwards. A frame a table does not
// list adds nothing. `turn` -1 draws the hat facing against the body.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game_assets.h"

namespace game {

struct HatPose {
  int frame;
  double x, y;
  double turn = 1;
};
using HatPoses = std::span<const HatPose>;

// A hat and its base offset.
struct HatBase {
  int32_t hat;
  double x, y;
};

// A kind and the hat it wears.
struct KindHat {
  std::string_view kind;
  int32_t hat;
};

// The pose table of one attack: by weapon name or by attack sprite.
struct WeaponPoses {
  std::string_view weapon;
  HatPoses poses;
};
struct SpritePoses {
  int32_t sprite;
  HatPoses poses;
};

// ---------------------------------------------------------------------------
// Walking, shared by every hat wearer that walks.

inline constexpr HatPose kHatWalk[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, -1}, {5, 2, -1}};

// ---------------------------------------------------------------------------
// The castle monsters: every kind whose name has "Castle" as its second word.

inline constexpr KindHat kCastleHats[] = {{"spr_vcg", spr_soldiercap},
                                          {"spr_tcg", spr_soldiercap},
                                          {"spr_scg", spr_guardsdefense},
                                          {"spr_dcg", spr_guardsdefense}};
inline constexpr int32_t kCastleDefaultHat = spr_royalguard;
inline constexpr HatBase kCastleHatBases[] = {
    {spr_soldiercap, 1, 0}, {spr_royalguard, 0, 4}, {spr_guardsdefense, 0, -3}};

inline constexpr HatPose kCastleSword[] = {{0, 0, 0}, {1, 0, -1}, {2, 0, -1}, {3, 1, -2}, {4, 13, -8}, {5, 14, -9}};
inline constexpr HatPose kCastleBow[] = {{0, 0, 0}, {1, -2, -1}, {2, -5, -2}, {3, -6, -2}, {4, -9, -2}, {5, -3, -1}};
inline constexpr HatPose kCastleRapier[] = {{0, 3, -19}, {1, 3, -20}, {2, 3, -19}, {3, 2, 2},
                                            {4, 2, 2},   {5, 2, 1},   {6, 2, 0}};
inline constexpr HatPose kCastleCannon[] = {
    {0, 6, -3}, {1, 6, -3},  {2, 0, 0},    {3, 0, 0},    {4, -5, 1},   {5, -6, 1},   {6, -6, 1},   {7, -6, 1},
    {8, -3, 0}, {9, 10, -4}, {10, 10, -4}, {11, 10, -4}, {12, 10, -4}, {13, 10, -4}, {14, 10, -4}, {15, 6, -3}};
inline constexpr HatPose kCastleGuardsReach[] = {
    {0, 7, -6},  {1, 4, -8},  {2, 1, -9},   {3, 0, -9},      {4, 15, -11},    {5, 14, -10},    {6, 12, -8}, {7, 8, -7},
    {8, 6, -6},  {9, 1, -6},  {10, 0, -5},  {11, 2, -4, -1}, {12, 3, -4, -1}, {13, 3, -4, -1}, {14, 2, -4}, {15, 1, -4},
    {16, 1, -4}, {17, 1, -4}, {18, -1, -4}, {19, 0, -4},     {20, 3, -7},     {21, 2, -7}};
// By `cga`, first match; any other weapon swings like the sword.
inline constexpr WeaponPoses kCastleAttacks[] = {{"classicsword", kCastleSword}, {"a_classicsword", kCastleSword},
                                                 {"recurvebow", kCastleBow},     {"rapier", kCastleRapier},
                                                 {"cannon", kCastleCannon},      {"guardsreach", kCastleGuardsReach}};

// ---------------------------------------------------------------------------
// The dd, dr, de and desperado monsters; attacks by the attack sprite shown.

inline constexpr KindHat kCowboyHats[] = {
    {"spr_dd", spr_strawhat}, {"spr_dr", spr_10gallon}, {"spr_de", spr_dragonhelm}, {"spr_desperado", spr_dshade}};
inline constexpr HatBase kCowboyHatBases[] = {
    {spr_strawhat, 0, -1}, {spr_10gallon, 0, 4}, {spr_dragonhelm, 0, 0}, {spr_dshade, 0, -2}};

inline constexpr HatPose kDrAttack[] = {{0, -3, 0}, {1, -4, 0}, {2, -7, 0}, {3, -8, -1},
                                        {4, 5, -5}, {5, 9, -5}, {6, 3, -2}};
inline constexpr HatPose kDeAttack[] = {{0, 0, 0}, {1, 1, 0}, {2, 17, -10}, {3, 14, -8}, {4, 10, -7}, {5, 8, -6}};
inline constexpr HatPose kDdAttack[] = {{0, -1, -1}, {1, 3, -1}, {2, 7, -3}, {3, 14, -6}, {4, 15, -6}, {5, 12, -5}};
inline constexpr HatPose kDesperadoAttack[] = {{0, 1, -7},  {1, 5, -5},  {2, 7, -1}, {3, -4, -2},
                                               {4, -9, -4}, {5, -9, -6}, {6, -7, -7}};
inline constexpr SpritePoses kCowboyAttacks[] = {{spr_dr_attack, kDrAttack},
                                                 {spr_de_attack, kDeAttack},
                                                 {spr_dd_attack, kDdAttack},
                                                 {spr_desperado_attack, kDesperadoAttack}};

// ---------------------------------------------------------------------------
// The mg and wg monsters: two helmets, one set of offsets.

inline constexpr KindHat kKeeperHats[] = {{"spr_wg", spr_wisesentryhelmet}, {"spr_mg", spr_mightykeeperhelmet}};
inline constexpr HatBase kKeeperBase = {0, 0, -3};
inline constexpr HatPose kKeeperAttack[] = {{0, 0, 0},     {1, -1, 0},   {2, -2, 0},   {3, -4, 0},   {4, -8, -1},
                                            {5, -11, -3},  {6, -13, -6}, {7, -14, -7}, {8, -14, -8}, {9, -13, -9},
                                            {10, 23, -12}, {11, 19, -9}, {12, 16, -8}, {13, 13, -7}, {14, 10, -6},
                                            {15, 6, -2},   {16, 3, -1}};

// ---------------------------------------------------------------------------
// Mordwick, dressed like a player, with its name tag.

inline constexpr HatBase kMordwickHat = {spr_pellorgm, -1, -3};
inline constexpr HatPose kMordwickAttack[] = {
    {0, 2, -2},     {1, 2, -2},     {2, 2, -3},     {3, 3, -4},       {4, 5, -5},        {5, 4, -5},
    {6, -8, -5},    {7, -12, -5},   {8, -15, -5},   {9, -17, -7, -1}, {10, -16, -9, -1}, {11, 8, -17},
    {12, -14, -12}, {13, -17, -12}, {14, -17, -13}, {15, -16, -14},   {16, -16, -15}};
inline constexpr std::string_view kMordwickName = "Mordwick";
// The tag's top-left corner above the origin, and the badge's beside it.
inline constexpr double kMordwickTagY = -105;
inline constexpr double kMordwickBadgeX = -13, kMordwickBadgeY = -97;

// ---------------------------------------------------------------------------
// The cs monster: one pose in every frame.

inline constexpr HatBase kSorceressHat = {spr_sorceresshat, 0, 0};
inline constexpr HatPose kSorceressPose = {0, 3, -12};

// ---------------------------------------------------------------------------
// The six pirates.

inline constexpr KindHat kPirateHats[] = {{"spr_pirate_1", spr_redpirate},    {"spr_pirate_2", spr_bluepirate},
                                          {"spr_pirate_3", spr_greenpirate},  {"spr_pirate_4", spr_yellowpirate},
                                          {"spr_pirate_5", spr_orangepirate}, {"spr_pirate_6", spr_purplepirate}};
inline constexpr double kPirateBaseX = -3, kPirateBaseY = -1;
inline constexpr HatPose kPirateAttack[] = {{0, 0, 0}, {1, 1, 0}, {2, 8, 0}, {3, 6, 0}, {4, 2, 0}, {5, 0, 0}};

// ---------------------------------------------------------------------------
// The captain of the boss battle, its standing poses and its weapon.

inline constexpr HatBase kCaptainHat = {spr_captainscover, 1, 0};
inline constexpr HatPose kCaptainShield[] = {{0, 0, -10}, {1, 0, -9}, {2, 0, -10}, {3, 0, -9}};
inline constexpr HatPose kCaptainOpposite = {0, -17, -44};
inline constexpr HatPose kCaptainAttack[] = {{0, 0, 0},  {1, 0, -1},  {2, 1, -3},   {3, 5, -5},
                                             {4, 4, -5}, {5, 4, -5},  {6, 7, -6},   {7, 8, -5},
                                             {8, 8, -6}, {9, 11, -2}, {10, 13, -2}, {11, 12, -3}};

// The weapon in the attacking captain's hand, facing right: where the
// surface's top-left corner goes from the origin, and its turn in degrees.
struct WeaponHold {
  int frame;
  double x, y, angle;
};
inline constexpr WeaponHold kCaptainWeapon[] = {
    {0, -6, -55, 5},   {1, 1, -68, 0},    {2, 4, -69, -2},    {3, 11, -69, -5},  {4, 6, -68, 0},
    {5, 34, -65, -50}, {6, -21, -61, 54}, {7, -27, -15, 125}, {8, -26, -58, 58}, {9, 22, -78, -20}};
// The weapon is drawn full size into a surface shown at a tenth.
inline constexpr int kCaptainWeaponSurface = 400;
inline constexpr double kCaptainWeaponScale = 0.1;

}  // namespace game
