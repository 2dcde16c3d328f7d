// The hit skins: the attacker's cosmetic that decides how a hit looks on the
// one struck. The server's hit only raises the skin's flag (check_hitskin)
// and `hite`; the struck player's next step plays the effect at its own
// position and lowers the flag: a burst of the skin's particles, a few hit
// images (obj_hitimage) that fly and end by themselves, or both.
#include <cstdint>
#include <iterator>

#include "effects/cosmetic_effects.h"
#include "effects/effect_regions.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(hite, particles, phitdir, pi_color_1, ib_ds, ib_part, online);
GAME_VAR_AS(pi_angle, "_pa");
GAME_VARS(comical_hit, confetti_hit, hbats_hit, snowfall_hit, snowflake_hit, cherryb_hit, fireworkhit_hit, bim_hit,
          bubbles_hit, starbounce_hit, coins_hit, cupcake_hit, popcorn_hit, redi_hit, vpr_hit, vbr_hit, vpp_hit,
          vbp_hit, vbu_hit, lhs_hit, alhs_hit, candy_hit, stings_hit, dya_hit, throwinacorns_hit, ornaments_hit,
          bah_hit, magician_hit, fk_hit, firestarter_hit, icebound_hit, genericred_hit, pi_hit);
GAME_VARS(comical_hit_sys, comical_hit_emitter, comical_hit_part, confetti_hit_sys, confetti_hit_emitter,
          confetti_hit_part, hbats_hit_sys, hbats_hit_emitter, hbats_hit_part, snowfall_hit_sys, snowfall_hit_emitter,
          snowfall_hit_part, snowflake_hit_sys, snowflake_hit_emitter, snowflake_hit_part, cherryb_hit_sys,
          cherryb_hit_emitter, cherryb_hit_part, fireworkhit_sys, fireworkhit_emit, fireworkhit_part_exp,
          fireworkhit_part_flare, fireworkhit_part_red, fireworkhit_part_blue, fireworkhit_part_green,
          fireworkhit_part_yellow, fireworkhit_part_purple, bim_hit_sys, bim_hit_emit, bim_hit_part, bubbles_hit_sys,
          bubbles_hit_emit, bubbles_hit_part, popcorn_hit_sys, popcorn_hit_emit, popcorn_hit_part, redi_hit_sys,
          redi_hit_emitter, redi_hit_part, vpr_hit_sys, vpr_hit_emit, vpr_hit_part, vbr_hit_sys, vbr_hit_emit,
          vbr_hit_part, vpp_hit_sys, vpp_hit_emit, vpp_hit_part, vbp_hit_sys, vbp_hit_emit, vbp_hit_part);
GAME_VARS(vbu_hit_sys, vbu_hit_emit, vbu_hit_part, lhs_hit_sys, lhs_hit_emit, lhs_hit_part, alhs_hit_sys,
          alhs_hit_emit, alhs_hit_part, candy_hit_sys, candy_hit_emitter, candy_hit_part, stings_hit_sys,
          stings_hit_emit, stings_hit_part, bah_hit_sys, bah_hit_emitter, bah_hit_part, magician_hit_sys,
          magician_hit_emit, magician_hit_part_left, magician_hit_part_right, icebound_sys, icebound_emit,
          icebound_part1, icebound_part2, icebound_part3, icebound_part4, icebound_part5, icebound_part6, pi_sys,
          pi_emit, pi_part_white);
// A hit image's settings.
GAME_VARS(type, init, hspd, vspd, scale, time, owner, fk_origy, genericred_origx, genericred_origy);

namespace {

// ---------------------------------------------------------------------------
// The skins

// When a raised flag plays and when it is lowered (a local player is never
// hidden, so for it the first and the last are one).
enum class Gate : uint8_t {
  kDropped,          // plays what it can now and is lowered
  kKeptUntilShown,   // waits until particles are on and the player is shown
  kKeptWhileHidden,  // waits while the player is hidden
};

// Steps of single skins besides the common region and burst.
enum class Extra : uint8_t {
  kNone,
  kFirework,     // a colour drawn per hit; an explosion, a flare and the colour
  kAimedByHit,   // the burst leaves away from the side the hit came from
  kStings,       // a random turn per hit
  kRandomHeart,  // a medium heart of a random colour
  kMagician,     // the left or the right type
  kIcebound,     // five to eight shards of a shuffled pair of six
  kPiRing,       // thirteen single particles, a colour each, every 30 degrees
};

constexpr Offset kAtX = At(0), kAtY = At(0);
constexpr Offset kLeftHalf = OfSize(-0.5), kRightHalf = OfSize(0.5), kHalfUp = OfSize(-0.5);

struct HitBurst {
  const Var *system = nullptr, *emitter = nullptr, *type = nullptr;
  bool in_front = false;  // the burst draws just in front of the player
  Region region;
  Count count{1, 1};
  Extra extra = Extra::kNone;
};

constexpr Region AtFeet(double half_width, double distribution) {
  return {At(-half_width), At(half_width), At(-10), kAtY, ps_shape_rectangle, distribution};
}
constexpr Region kAtMiddle{kAtX, kAtX, kHalfUp, kHalfUp, ps_shape_rectangle, ps_distr_linear};
constexpr Region kLowerHalf{kLeftHalf, kRightHalf, kHalfUp, kAtY, ps_shape_rectangle, ps_distr_gaussian};

enum class Spread : uint8_t {
  kDrop,    // up to 20 pixels aside, 5 to 50 above the feet
  kHeart,   // up to 10 pixels aside and 5 up or down, around the middle
  kFlame,   // up to 10 pixels aside, 5 to 30 above the feet
  kOrigin,  // the room's origin: the image places itself
};
enum class ImageDepth : uint8_t { kInFront, kByCrowd, kOwn };
enum class Anchor : uint8_t { kNone, kOverOwner, kWhereHit };

// A speed drawn per image: a real, or a whole number.
struct Speed {
  bool whole = false;
  double low = 0, high = 0;
};
constexpr Speed Real(double low, double high) { return {false, low, high}; }
constexpr Speed Whole(double low, double high) { return {true, low, high}; }

struct HitImages {
  const char* type = nullptr;
  double sprites[8] = {};
  int sprite_count = 1;
  Count count{1, 1};
  bool one_fewer = false;  // the loop stops one short of the count drawn
  Spread spread = Spread::kDrop;
  Speed vspd{}, hspd{};
  bool moves = true;
  bool hspd_first = false;
  double image_speed = -1;  // below 0: the image's own
  bool random_scale = false;
  ImageDepth depth = ImageDepth::kInFront;
  Anchor anchor = Anchor::kNone;
  bool heart = false;            // a heart's second stage starts at 0
  bool needs_particles = false;  // made only with particles on
};

struct HitSkin {
  const Var* flag;
  Gate gate;
  const HitBurst* burst;
  const HitImages* images;
};

// --- the bursts -------------------------------------------------------------

const HitBurst kComical{&comical_hit_sys, &comical_hit_emitter, &comical_hit_part, false,
                        {kAtX, kAtX, At(-10), At(-10), ps_shape_rectangle, ps_distr_gaussian}};
const HitBurst kConfetti{&confetti_hit_sys, &confetti_hit_emitter, &confetti_hit_part, false,
                         AtFeet(20, ps_distr_gaussian), {5, 15}};
const HitBurst kBats{&hbats_hit_sys, &hbats_hit_emitter, &hbats_hit_part, false, AtFeet(30, ps_distr_gaussian),
                     {3, 6}};
const HitBurst kSnowfall{&snowfall_hit_sys, &snowfall_hit_emitter, &snowfall_hit_part, false,
                         {kLeftHalf, kRightHalf, OfSize(-1, -10), OfSize(-1), ps_shape_rectangle, ps_distr_linear},
                         {4, 7}};
const HitBurst kSnowflake{&snowflake_hit_sys, &snowflake_hit_emitter, &snowflake_hit_part, false,
                          {kLeftHalf, kRightHalf, At(-10), kAtY, ps_shape_rectangle, ps_distr_linear}, {4, 7}};
const HitBurst kCherry{&cherryb_hit_sys, &cherryb_hit_emitter, &cherryb_hit_part, false,
                       AtFeet(30, ps_distr_gaussian), {4, 7}};
const HitBurst kFirework{&fireworkhit_sys, &fireworkhit_emit, nullptr, true,
                         {kAtX, kAtX, kHalfUp, kHalfUp, ps_shape_ellipse, ps_distr_gaussian}, {35, 45},
                         Extra::kFirework};
const HitBurst kBim{&bim_hit_sys, &bim_hit_emit, &bim_hit_part, false, kAtMiddle, {40, 60}, Extra::kAimedByHit};
const HitBurst kBubbles{&bubbles_hit_sys, &bubbles_hit_emit, &bubbles_hit_part, true, kLowerHalf, {3, 5}};
const HitBurst kPopcorn{&popcorn_hit_sys, &popcorn_hit_emit, &popcorn_hit_part, true,
                        AtFeet(20, ps_distr_gaussian), {3, 6}};
const HitBurst kRedI{&redi_hit_sys, &redi_hit_emitter, &redi_hit_part, true, kAtMiddle};
const HitBurst kRedPulse{&vpr_hit_sys, &vpr_hit_emit, &vpr_hit_part, true, kLowerHalf};
const HitBurst kRedHearts{&vbr_hit_sys, &vbr_hit_emit, &vbr_hit_part, true, kAtMiddle};
const HitBurst kPinkPulse{&vpp_hit_sys, &vpp_hit_emit, &vpp_hit_part, true, kLowerHalf};
const HitBurst kPinkHearts{&vbp_hit_sys, &vbp_hit_emit, &vbp_hit_part, true, kAtMiddle};
const HitBurst kMixedHearts{&vbu_hit_sys, &vbu_hit_emit, &vbu_hit_part, true, kAtMiddle, {1, 1},
                            Extra::kRandomHeart};
const HitBurst kLeafy{&lhs_hit_sys, &lhs_hit_emit, &lhs_hit_part, false, AtFeet(20, ps_distr_gaussian), {4, 8}};
const HitBurst kAutumnLeafy{&alhs_hit_sys, &alhs_hit_emit, &alhs_hit_part, false, AtFeet(20, ps_distr_gaussian),
                            {4, 8}};
const HitBurst kCandy{&candy_hit_sys, &candy_hit_emitter, &candy_hit_part, false, AtFeet(20, ps_distr_gaussian),
                      {4, 8}};
const HitBurst kStings{&stings_hit_sys, &stings_hit_emit, &stings_hit_part, false, AtFeet(20, ps_distr_gaussian),
                       {1, 1}, Extra::kStings};
const HitBurst kBells{&bah_hit_sys, &bah_hit_emitter, &bah_hit_part, false, AtFeet(20, ps_distr_gaussian), {4, 8}};
const HitBurst kMagician{&magician_hit_sys, &magician_hit_emit, nullptr, false, AtFeet(20, ps_distr_gaussian),
                         {1, 1}, Extra::kMagician};
const HitBurst kIcebound{&icebound_sys, &icebound_emit, nullptr, true,
                         {OfSize(-0.5, -25), OfSize(0.5, 25), kAtY, kAtY, ps_shape_line, ps_distr_linear}, {5, 8},
                         Extra::kIcebound};
const HitBurst kPi{&pi_sys, &pi_emit, &pi_part_white, true, kAtMiddle, {1, 1}, Extra::kPiRing};

// --- the images -------------------------------------------------------------

const HitImages kStars{.type = "starbounce",
                       .sprites = {spr_hitskin_starbounce_star1, spr_hitskin_starbounce_star2,
                                   spr_hitskin_starbounce_star3, spr_hitskin_starbounce_star4,
                                   spr_hitskin_starbounce_star5},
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
                                  .sprites = {spr_v_small_red, spr_v_small_blue, spr_v_small_green,
                                              spr_v_small_pink, spr_v_small_purple, spr_v_small_dark,
                                              spr_v_small_light},
                                  .sprite_count = 7,
                                  .count = {4, 4},
                                  .spread = Spread::kHeart,
                                  .vspd = Real(-3, -0.8),
                                  .hspd = Whole(-1, 1),
                                  .heart = true};
const HitImages kApple{.type = "dya",
                       .sprites = {spr_hitskin_dya_sheet},
                       .vspd = Real(-2, -0.5),
                       .hspd = Whole(-1, 1)};
const HitImages kAcorns{.type = "acorn",
                        .sprites = {spr_hitskin_throwinacorns_sheet},
                        .count = {1, 3},
                        .vspd = Real(-15, -10),
                        .hspd = Whole(-2, 2)};
const HitImages kOrnaments{.type = "ho",
                           .sprites = {spr_hitskin_ornaments_1, spr_hitskin_ornaments_2, spr_hitskin_ornaments_3,
                                       spr_hitskin_ornaments_4, spr_hitskin_ornaments_5, spr_hitskin_ornaments_6,
                                       spr_hitskin_ornaments_7, spr_hitskin_ornaments_8},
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
constexpr int kSkins = int(std::size(kHitSkins));

// A remote player plays the coins, the cupcakes and the popcorn later.
constexpr int kRemoteOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  13, 14, 15, 16, 17, 18, 19,
                                20, 21, 22, 23, 24, 25, 10, 11, 12, 26, 27, 28, 29, 30, 31, 32};
static_assert(std::size(kRemoteOrder) == std::size(kHitSkins));

// ---------------------------------------------------------------------------
// Playing a skin

void Firework(Me me, const HitBurst& burst) {
  const Value system = me[*burst.system], emitter = me[*burst.emitter];
  part_emitter_burst(system, emitter, me[fireworkhit_part_exp], 3);
  part_emitter_burst(system, emitter, me[fireworkhit_part_flare], 1);
}

// Each shard takes the next type of a shuffled list that holds each type
// twice, so no type comes more than twice.
void Icebound(Me me, const HitBurst& burst) {
  const Value shards = DrawCount(burst.count);
  me[ib_ds] = ds_list_create();
  ds_list_add(me[ib_ds], me[icebound_part1], me[icebound_part2], me[icebound_part3], me[icebound_part4],
              me[icebound_part5], me[icebound_part6], me[icebound_part1], me[icebound_part2], me[icebound_part3],
              me[icebound_part4], me[icebound_part5], me[icebound_part6]);
  ds_list_shuffle(me[ib_ds]);
  for (int i = 0; i < shards.Int(); ++i) {
    me[ib_part] = ds_list_find_value(me[ib_ds], i);
    PlaceRegion(me, me[*burst.system], me[*burst.emitter], burst.region);
    part_emitter_burst(me[*burst.system], me[*burst.emitter], me[ib_part], 1);
  }
  ds_list_destroy(me[ib_ds]);
}

void PiRing(Me me, const HitBurst& burst) {
  const Value type = me[*burst.type];
  for (me[pi_angle] = 0; me[pi_angle] <= 360; me[pi_angle] += 30) {
    me[pi_color_1] = choose(c_red, c_white, c_blue, c_teal, c_aqua, c_purple, c_fuchsia, c_yellow, c_lime);
    part_type_color1(type, me[pi_color_1]);
    part_type_direction(type, me[pi_angle], me[pi_angle], 0, 0);
    part_emitter_burst(me[*burst.system], me[*burst.emitter], type, 1);
  }
}

void Burst(Me me, const HitBurst& burst) {
  const Value system = me[*burst.system], emitter = me[*burst.emitter];
  if (burst.in_front) part_system_depth(system, me[depth] - 1);
  Value type = burst.type != nullptr ? Value(me[*burst.type]) : Value();
  switch (burst.extra) {
    case Extra::kIcebound:
      return Icebound(me, burst);
    case Extra::kFirework:
      type = choose(me[fireworkhit_part_green], me[fireworkhit_part_red], me[fireworkhit_part_blue],
                    me[fireworkhit_part_yellow], me[fireworkhit_part_purple]);
      break;
    case Extra::kAimedByHit: {
      // Away from the attacker; with no side known the type keeps its aim.
      const Value side = me[phitdir];
      if (side == 1) {
        part_type_direction(type, 0, 50, 0, 0);
      } else if (side == -1) {
        part_type_direction(type, 130, 180, 0, 0);
      }
      break;
    }
    case Extra::kStings:
      part_type_direction(type, 45, 135, irandom_range(-10, 10), 15);
      break;
    default:
      break;
  }
  PlaceRegion(me, system, emitter, burst.region);
  switch (burst.extra) {
    case Extra::kFirework:
      Firework(me, burst);
      break;
    case Extra::kPiRing:
      return PiRing(me, burst);
    case Extra::kRandomHeart:
      part_type_sprite(type,
                       choose(spr_v_medium_red, spr_v_medium_blue, spr_v_medium_green, spr_v_medium_pink,
                              spr_v_medium_purple, spr_v_medium_dark, spr_v_medium_light),
                       0, 0, 0);
      break;
    case Extra::kMagician:
      type = choose(-1, 1) == -1 ? me[magician_hit_part_left] : me[magician_hit_part_right];
      break;
    default:
      break;
  }
  part_emitter_burst(system, emitter, type, DrawCount(burst.count));
}

// Where an image starts: x, y.
void ImageStart(Me me, Spread spread, Value* at_x, Value* at_y) {
  switch (spread) {
    case Spread::kDrop:
      *at_x = me[x] + irandom_range(-20, 20);
      *at_y = me[y] - irandom_range(5, 50);
      break;
    case Spread::kHeart:
      *at_x = me[x] + irandom_range(-10, 10);
      *at_y = me[y] - me[sprite_height] / 2 + irandom_range(-5, 5);
      break;
    case Spread::kFlame:
      *at_x = me[x] + irandom_range(-10, 10);
      *at_y = me[y] - irandom_range(5, 30);
      break;
    case Spread::kOrigin:
      *at_x = 0;
      *at_y = 0;
      break;
  }
}

Value DrawSpeed(const Speed& speed) {
  return speed.whole ? irandom_range(speed.low, speed.high) : random_range(speed.low, speed.high);
}

void MakeImage(Me me, const HitImages& images) {
  // The fk image shows one still frame of its first four, drawn first.
  const Value frame = images.anchor == Anchor::kOverOwner ? irandom_range(0, 3) : Value(0);
  const Value sprite = ChooseAmong(images.sprites, images.sprite_count);
  Value at_x, at_y;
  ImageStart(me, images.spread, &at_x, &at_y);
  const auto image = of(instance_create(at_x, at_y, obj_hitimage));
  if (images.anchor == Anchor::kOverOwner) image[fk_origy] = sprite_get_height(spr_character_idle);
  if (images.anchor == Anchor::kWhereHit) {
    // At the middle of the sprite the player showed when hit.
    image[genericred_origy] = me[y] - sprite_get_height(me[sprite_index]) / 2;
    image[genericred_origx] = me[x];
  }
  image[sprite_index] = sprite;
  if (images.moves && images.hspd_first) image[hspd] = DrawSpeed(images.hspd);
  if (images.moves) image[vspd] = DrawSpeed(images.vspd);
  if (images.moves && !images.hspd_first) image[hspd] = DrawSpeed(images.hspd);
  if (images.random_scale) image[scale] = random_range(0.5, 1);
  if (images.image_speed >= 0) image[image_speed] = images.image_speed;
  if (images.anchor != Anchor::kNone) image[image_index] = frame;
  image[type] = images.type;
  if (images.depth == ImageDepth::kInFront) image[depth] = me[depth] - 1;
  // The more players around, the further in front.
  if (images.depth == ImageDepth::kByCrowd) image[depth] = me[depth] - floor(of(obj_client)[online] / 30);
  if (images.anchor != Anchor::kNone) image[owner] = me[id];
  image[init] = 1;
  if (images.heart) image[time] = 0;
}

void MakeImages(Me me, const HitImages& images) {
  const Value drawn = DrawCount(images.count);
  const int made = drawn.Int() - (images.one_fewer ? 1 : 0);
  for (int i = 0; i < made; ++i) MakeImage(me, images);
}

void Play(Me me, Wearer wearer, const HitSkin& skin) {
  const Value flag = me[*skin.flag];
  const bool shown = ShownToPlayer(me, wearer);
  switch (skin.gate) {
    case Gate::kDropped:
      if (!all_whole({flag, me[hite]})) return;
      break;
    case Gate::kKeptUntilShown:
      if (!(all_whole({flag, me[hite], global[particles]}) && shown)) return;
      break;
    case Gate::kKeptWhileHidden:
      if (!(all_whole({flag, me[hite]}) && shown)) return;
      break;
  }
  const bool particles_on = global[particles].get().Bool();
  if (skin.burst != nullptr && particles_on && shown) Burst(me, *skin.burst);
  if (skin.images != nullptr && shown && (particles_on || !skin.images->needs_particles))
    MakeImages(me, *skin.images);
  me[*skin.flag] = 0;
}

}  // namespace

void HitSkinEffects(Me me, Wearer wearer) {
  for (int turn = 0; turn < kSkins; ++turn) {
    const int skin = wearer == Wearer::kLocalPlayer ? turn : kRemoteOrder[turn];
    Play(me, wearer, kHitSkins[skin]);
  }
}

}  // namespace game
