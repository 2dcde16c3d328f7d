// The hit skins' table: the bursts, the hit images and the 33 skins.
#include "effects/hit_skins.h"

#include <iterator>

#include "systems/game_code.h"

namespace game {

GAME_VARS(comical_hit, confetti_hit, hbats_hit, snowfall_hit, snowflake_hit, cherryb_hit, fireworkhit_hit, bim_hit,
          bubbles_hit, starbounce_hit, coins_hit, cupcake_hit, popcorn_hit, redi_hit, vpr_hit, vbr_hit, vpp_hit,
          vbp_hit, vbu_hit, lhs_hit, alhs_hit, candy_hit, stings_hit, dya_hit, throwinacorns_hit, ornaments_hit,
          bah_hit, magician_hit, fk_hit, firestarter_hit, icebound_hit, genericred_hit, pi_hit);
GAME_VARS(comical_hit_sys, comical_hit_emitter, comical_hit_part, confetti_hit_sys, confetti_hit_emitter,
          confetti_hit_part, hbats_hit_sys, hbats_hit_emitter, hbats_hit_part, snowfall_hit_sys, snowfall_hit_emitter,
          snowfall_hit_part, snowflake_hit_sys, snowflake_hit_emitter, snowflake_hit_part, cherryb_hit_sys,
          cherryb_hit_emitter, cherryb_hit_part, fireworkhit_sys, fireworkhit_emit, bim_hit_sys, bim_hit_emit,
          bim_hit_part, bubbles_hit_sys, bubbles_hit_emit, bubbles_hit_part, popcorn_hit_sys, popcorn_hit_emit,
          popcorn_hit_part, redi_hit_sys, redi_hit_emitter, redi_hit_part, vpr_hit_sys, vpr_hit_emit, vpr_hit_part,
          vbr_hit_sys, vbr_hit_emit, vbr_hit_part, vpp_hit_sys, vpp_hit_emit, vpp_hit_part, vbp_hit_sys, vbp_hit_emit,
          vbp_hit_part);
GAME_VARS(vbu_hit_sys, vbu_hit_emit, vbu_hit_part, lhs_hit_sys, lhs_hit_emit, lhs_hit_part, alhs_hit_sys, alhs_hit_emit,
          alhs_hit_part, candy_hit_sys, candy_hit_emitter, candy_hit_part, stings_hit_sys, stings_hit_emit,
          stings_hit_part, bah_hit_sys, bah_hit_emitter, bah_hit_part, magician_hit_sys, magician_hit_emit,
          icebound_sys, icebound_emit, pi_sys, pi_emit, pi_part_white);

}  // namespace game

namespace game::hit_skins {

namespace {

constexpr Offset kAtX = At(0), kAtY = At(0);
constexpr Offset kLeftHalf = OfSize(-0.5), kRightHalf = OfSize(0.5), kHalfUp = OfSize(-0.5);

constexpr Region AtFeet(double half_width, double distribution) {
  return {At(-half_width), At(half_width), At(-10), kAtY, ps_shape_rectangle, distribution};
}
constexpr Region kAtMiddle{kAtX, kAtX, kHalfUp, kHalfUp, ps_shape_rectangle, ps_distr_linear};
constexpr Region kLowerHalf{kLeftHalf, kRightHalf, kHalfUp, kAtY, ps_shape_rectangle, ps_distr_gaussian};

// A speed drawn per image: a real, or a whole number.
constexpr Speed Real(double low, double high) { return {false, low, high}; }
constexpr Speed Whole(double low, double high) { return {true, low, high}; }

// --- the bursts -------------------------------------------------------------

const HitBurst kComical{&comical_hit_sys,
                        &comical_hit_emitter,
                        &comical_hit_part,
                        false,
                        {kAtX, kAtX, At(-10), At(-10), ps_shape_rectangle, ps_distr_gaussian}};
const HitBurst kConfetti{
    &confetti_hit_sys, &confetti_hit_emitter, &confetti_hit_part, false, AtFeet(20, ps_distr_gaussian), {5, 15}};
const HitBurst kBats{&hbats_hit_sys, &hbats_hit_emitter, &hbats_hit_part, false, AtFeet(30, ps_distr_gaussian), {3, 6}};
const HitBurst kSnowfall{&snowfall_hit_sys,
                         &snowfall_hit_emitter,
                         &snowfall_hit_part,
                         false,
                         {kLeftHalf, kRightHalf, OfSize(-1, -10), OfSize(-1), ps_shape_rectangle, ps_distr_linear},
                         {4, 7}};
// clang-format off
const HitBurst kSnowflake{&snowflake_hit_sys, &snowflake_hit_emitter, &snowflake_hit_part, false,
                          {kLeftHalf, kRightHalf, At(-10), kAtY, ps_shape_rectangle, ps_distr_linear}, {4, 7}};
const HitBurst kCherry{&cherryb_hit_sys, &cherryb_hit_emitter, &cherryb_hit_part, false,
                       AtFeet(30, ps_distr_gaussian), {4, 7}};
const HitBurst kFirework{&fireworkhit_sys, &fireworkhit_emit, nullptr, true,
                         {kAtX, kAtX, kHalfUp, kHalfUp, ps_shape_ellipse, ps_distr_gaussian}, {35, 45},
                         Extra::kFirework};
// clang-format on
const HitBurst kBim{&bim_hit_sys, &bim_hit_emit, &bim_hit_part, false, kAtMiddle, {40, 60}, Extra::kAimedByHit};
const HitBurst kBubbles{&bubbles_hit_sys, &bubbles_hit_emit, &bubbles_hit_part, true, kLowerHalf, {3, 5}};
const HitBurst kPopcorn{
    &popcorn_hit_sys, &popcorn_hit_emit, &popcorn_hit_part, true, AtFeet(20, ps_distr_gaussian), {3, 6}};
const HitBurst kRedI{&redi_hit_sys, &redi_hit_emitter, &redi_hit_part, true, kAtMiddle};
const HitBurst kRedPulse{&vpr_hit_sys, &vpr_hit_emit, &vpr_hit_part, true, kLowerHalf};
const HitBurst kRedHearts{&vbr_hit_sys, &vbr_hit_emit, &vbr_hit_part, true, kAtMiddle};
const HitBurst kPinkPulse{&vpp_hit_sys, &vpp_hit_emit, &vpp_hit_part, true, kLowerHalf};
const HitBurst kPinkHearts{&vbp_hit_sys, &vbp_hit_emit, &vbp_hit_part, true, kAtMiddle};
const HitBurst kMixedHearts{&vbu_hit_sys, &vbu_hit_emit, &vbu_hit_part, true, kAtMiddle, {1, 1}, Extra::kRandomHeart};
const HitBurst kLeafy{&lhs_hit_sys, &lhs_hit_emit, &lhs_hit_part, false, AtFeet(20, ps_distr_gaussian), {4, 8}};
const HitBurst kAutumnLeafy{&alhs_hit_sys, &alhs_hit_emit, &alhs_hit_part, false, AtFeet(20, ps_distr_gaussian),
                            {4, 8}};
const HitBurst kCandy{&candy_hit_sys, &candy_hit_emitter, &candy_hit_part, false, AtFeet(20, ps_distr_gaussian),
                      {4, 8}};
const HitBurst kStings{&stings_hit_sys, &stings_hit_emit, &stings_hit_part, false, AtFeet(20, ps_distr_gaussian),
                       {1, 1},          Extra::kStings};
const HitBurst kBells{&bah_hit_sys, &bah_hit_emitter, &bah_hit_part, false, AtFeet(20, ps_distr_gaussian), {4, 8}};
const HitBurst kMagician{&magician_hit_sys, &magician_hit_emit, nullptr, false, AtFeet(20, ps_distr_gaussian), {1, 1},
                         Extra::kMagician};
const HitBurst kIcebound{&icebound_sys,
                         &icebound_emit,
                         nullptr,
                         true,
                         {OfSize(-0.5, -25), OfSize(0.5, 25), kAtY, kAtY, ps_shape_line, ps_distr_linear},
                         {5, 8},
                         Extra::kIcebound};
const HitBurst kPi{&pi_sys, &pi_emit, &pi_part_white, true, kAtMiddle, {1, 1}, Extra::kPiRing};

// --- the images -------------------------------------------------------------

const HitImages kStars{
    .type = "starbounce",
    .sprites = {spr_hitskin_starbounce_star1, spr_hitskin_starbounce_star2, spr_hitskin_starbounce_star3,
                spr_hitskin_starbounce_star4, spr_hitskin_starbounce_star5},
    .sprite_count = 5,
    .count = {5, 8},
    .one_fewer = true,
    .vspd = Real(-2, -0.5),
    .hspd = Whole(-1, 1)};
const HitImages kCoins{.type = "coins",
                       .sprites = {spr_hitskin_coins_sheet, spr_hitskin_coins_sheet_2},
                       .sprite_count = 2,
                       .count = {5, 8},
                       .one_fewer = true,
                       .vspd = Real(-10, -8),
                       .hspd = Whole(-2, 2),
                       .image_speed = 0.25};
const HitImages kCupcakes{.type = "cupcake",
                          .sprites = {spr_hitskin_cupcake_sheet},
                          .count = {2, 3},
                          .vspd = Real(-5, -4),
                          .hspd = Real(-2, 2),
                          .random_scale = true};
constexpr HitImages Hearts(double sprite) {
  return {.type = "vb",
          .sprites = {sprite},
          .count = {4, 4},
          .spread = Spread::kHeart,
          .vspd = Real(-3, -0.8),
          .hspd = Whole(-1, 1),
          .heart = true};
}
const HitImages kRedHeartImages = Hearts(spr_v_small_red);
const HitImages kPinkHeartImages = Hearts(spr_v_small_pink);
const HitImages kMixedHeartImages{.type = "vb",
                                  .sprites = {spr_v_small_red, spr_v_small_blue, spr_v_small_green, spr_v_small_pink,
                                              spr_v_small_purple, spr_v_small_dark, spr_v_small_light},
                                  .sprite_count = 7,
                                  .count = {4, 4},
                                  .spread = Spread::kHeart,
                                  .vspd = Real(-3, -0.8),
                                  .hspd = Whole(-1, 1),
                                  .heart = true};
const HitImages kApple{.type = "dya", .sprites = {spr_hitskin_dya_sheet}, .vspd = Real(-2, -0.5), .hspd = Whole(-1, 1)};
const HitImages kAcorns{.type = "acorn",
                        .sprites = {spr_hitskin_throwinacorns_sheet},
                        .count = {1, 3},
                        .vspd = Real(-15, -10),
                        .hspd = Whole(-2, 2)};
const HitImages kOrnaments{
    .type = "ho",
    .sprites = {spr_hitskin_ornaments_1, spr_hitskin_ornaments_2, spr_hitskin_ornaments_3, spr_hitskin_ornaments_4,
                spr_hitskin_ornaments_5, spr_hitskin_ornaments_6, spr_hitskin_ornaments_7, spr_hitskin_ornaments_8},
    .sprite_count = 8,
    .count = {3, 5},
    .vspd = Real(-5, -4),
    .hspd = Real(-2, 2)};
const HitImages kFk{.type = "fk",
                    .sprites = {spr_hitskin_fk_sheet},
                    .spread = Spread::kOrigin,
                    .moves = false,
                    .image_speed = 0,
                    .depth = ImageDepth::kByCrowd,
                    .anchor = Anchor::kOverOwner};
const HitImages kFlames{.type = "firestarter",
                        .sprites = {spr_hitskin_firestarter_sheet},
                        .count = {3, 3},
                        .spread = Spread::kFlame,
                        .vspd = Whole(-5, -9),
                        .hspd = Whole(-3, 3),
                        .hspd_first = true,
                        .depth = ImageDepth::kOwn,
                        .needs_particles = true};
const HitImages kGenericRed{.type = "genericred",
                            .sprites = {spr_hitskin_genericred_sheet},
                            .spread = Spread::kOrigin,
                            .moves = false,
                            .image_speed = 0.55,
                            .depth = ImageDepth::kByCrowd,
                            .anchor = Anchor::kWhereHit};

// The 33 skins, in the local player's order.
const HitSkin kHitSkins[] = {
    {&comical_hit, Gate::kDropped, &kComical, nullptr},
    {&confetti_hit, Gate::kDropped, &kConfetti, nullptr},
    {&hbats_hit, Gate::kDropped, &kBats, nullptr},
    {&snowfall_hit, Gate::kDropped, &kSnowfall, nullptr},
    {&snowflake_hit, Gate::kDropped, &kSnowflake, nullptr},
    {&cherryb_hit, Gate::kDropped, &kCherry, nullptr},
    {&fireworkhit_hit, Gate::kDropped, &kFirework, nullptr},
    {&bim_hit, Gate::kDropped, &kBim, nullptr},
    {&bubbles_hit, Gate::kDropped, &kBubbles, nullptr},
    {&starbounce_hit, Gate::kDropped, nullptr, &kStars},
    {&coins_hit, Gate::kKeptWhileHidden, nullptr, &kCoins},
    {&cupcake_hit, Gate::kKeptWhileHidden, nullptr, &kCupcakes},
    {&popcorn_hit, Gate::kKeptWhileHidden, &kPopcorn, nullptr},
    {&redi_hit, Gate::kKeptUntilShown, &kRedI, nullptr},
    {&vpr_hit, Gate::kKeptUntilShown, &kRedPulse, nullptr},
    {&vbr_hit, Gate::kDropped, &kRedHearts, &kRedHeartImages},
    {&vpp_hit, Gate::kKeptUntilShown, &kPinkPulse, nullptr},
    {&vbp_hit, Gate::kKeptWhileHidden, &kPinkHearts, &kPinkHeartImages},
    {&vbu_hit, Gate::kKeptWhileHidden, &kMixedHearts, &kMixedHeartImages},
    {&lhs_hit, Gate::kKeptWhileHidden, &kLeafy, nullptr},
    {&alhs_hit, Gate::kKeptWhileHidden, &kAutumnLeafy, nullptr},
    {&candy_hit, Gate::kKeptWhileHidden, &kCandy, nullptr},
    {&stings_hit, Gate::kKeptWhileHidden, &kStings, nullptr},
    {&dya_hit, Gate::kKeptWhileHidden, nullptr, &kApple},
    {&throwinacorns_hit, Gate::kKeptWhileHidden, nullptr, &kAcorns},
    {&ornaments_hit, Gate::kKeptWhileHidden, nullptr, &kOrnaments},
    {&bah_hit, Gate::kKeptWhileHidden, &kBells, nullptr},
    {&magician_hit, Gate::kKeptWhileHidden, &kMagician, nullptr},
    {&fk_hit, Gate::kKeptWhileHidden, nullptr, &kFk},
    {&firestarter_hit, Gate::kKeptWhileHidden, nullptr, &kFlames},
    {&icebound_hit, Gate::kKeptWhileHidden, &kIcebound, nullptr},
    {&genericred_hit, Gate::kKeptWhileHidden, nullptr, &kGenericRed},
    {&pi_hit, Gate::kKeptWhileHidden, &kPi, nullptr},
};

// A remote player plays the coins, the cupcakes and the popcorn later.
constexpr int kRemoteOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  13, 14, 15, 16, 17, 18, 19,
                                20, 21, 22, 23, 24, 25, 10, 11, 12, 26, 27, 28, 29, 30, 31, 32};
static_assert(std::size(kRemoteOrder) == std::size(kHitSkins));

}  // namespace

std::span<const HitSkin> All() { return kHitSkins; }

int RemoteOrder(int turn) { return kRemoteOrder[turn]; }

}  // namespace game::hit_skins
