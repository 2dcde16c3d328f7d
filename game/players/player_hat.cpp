#include "players/player_hat.h"

#include <cmath>

#include "effects/lit_up_glow.h"
#include "players/data/player_looks.h"
#include "players/head_positions.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(equipped_hat, hat, equipped_hatskin, hat_skin, equipped_trailskin, hatx, haty, hta, sd, hsd, m_scale,
          hatalpha, hspd, onfire_alpha, frosted_alpha, display_hat, gp_found_at, particles, __dit_hide, goldplated_sys,
          goldplated_emit, goldplated_part, litup_surface, litup_surface2);

namespace {

constexpr const char* kOnfireSkin = "spr_hatskin_onfire_icon";
constexpr const char* kFrostedSkin = "spr_hatskin_frosted_icon";
constexpr const char* kHaloSkin = "spr_hatskin_halo_icon";
constexpr const char* kGoldplatedSkin = "spr_hatskin_goldplated_icon";
constexpr const char* kLitUpHat = "spr_litup";
// The hat echo's skin name as the game tests it: no skin is named so.
constexpr const char* kHatEchoSkin = "1spr_trailskin_echo_icon";
constexpr double kHaloAlpha = 0.5;
constexpr int kHaloLift = 10;
constexpr int kSparkleReach = 15;  // the sparkles start within this of the hat point
constexpr int kFusedCodeLength = 5;

// Where and how the hat is drawn this frame.
struct HatPose {
  Value worn;  // the worn hat's sprite name
  Value x, y, xscale, yscale, angle;
};

HatPose PoseOf(Me me, HatWearer wearer) {
  const bool local = wearer == HatWearer::kLocal;
  const Value size = local ? Value(me[m_scale]) : Value(1);
  return {local ? me[equipped_hat] : me[hat], me[hatx], me[haty], me[sd] * me[hsd] * size, size, me[hta]};
}

// One draw of a hat sprite (by name); none when the game has no such sprite.
void DrawHatSprite(const HatPose& pose, const Value& name, const Value& frame, double colour, const Value& alpha) {
  const Value sprite = asset_get_index(name);
  if (!sprite_exists(sprite)) return;
  draw_sprite_ext(sprite, frame, pose.x, pose.y, pose.xscale, pose.yscale, pose.angle, colour, alpha);
}

void DrawSkinnedHat(Me me, const HatPose& pose, double colour, const Value& alpha) {
  DrawHatSprite(pose, join("", {pose.worn, me[hat_skin]}), me[image_index], colour, alpha);
}

// The halo's rear or front part, around the head point of the frame.
void DrawHalo(HatWearer wearer, int32_t part) {
  const char* source = wearer == HatWearer::kLocal ? "self" : "other";
  const Value head_y = get_headpos("y", source);
  const Value head_x = get_headpos("x", source);
  draw_sprite_ext(part, 0, head_x, head_y - kHaloLift, 1, 1, 0, c_white, kHaloAlpha);
}

// The Lit Up hat: its body, the glow seen only inside the body's shape, and
// its front.
void DrawLitUpHat(Me me, const HatPose& pose, HatWearer wearer) {
  const Value alpha = wearer == HatWearer::kLocal ? Value(1) : Value(me[hatalpha]);
  draw_sprite_ext(spr_litup, 1, pose.x, pose.y, pose.xscale, pose.yscale, pose.angle, c_white, alpha);
  DrawLitUpGlow(me, litup_surface, litup_surface2, me[sd], pose.angle, pose.x - 20, pose.y - 20);
  draw_sprite_ext(spr_litup, 0, pose.x, pose.y, pose.xscale, pose.yscale, pose.angle, c_white, alpha);
}

Value FrostAlpha(FrostFlicker flicker) {
  if (flicker == FrostFlicker::kLocal) return choose(0.2, 0.2, 0.2, 0.2, 0.2, 0.3, 0.3, 0.3, 0.4);
  return choose(0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.25, 0.25, 0.25, 0.1);
}

// The hat that a fused hat shows gold-plated: that of the code after the
// last "_" of its name ("" for a code the table lacks). `gp_found_at` keeps
// where that "_" is.
Value DisplayHatOfFused(Me me, const Value& worn, std::string_view missing) {
  Value at = string_length(worn);
  while (at >= 1 && !(string_char_at(worn, at) == "_")) at -= 1;
  me[gp_found_at] = at;
  const Value code = string_copy(worn, me[gp_found_at] + 1, kFusedCodeLength);
  if (!code.IsString()) return "";
  for (const FusedDisplayHat& row : kFusedDisplayHats) {
    if (row.code != missing && row.code == code.Text()) return row.hat;
  }
  return "";
}

// The gold-plated version of the shown hat, with a few sparkles while the
// player wants particles; the plain hat, without its skin suffix, when the
// game has no gold version of it.
void DrawGoldPlatedHat(Me me, const HatPose& pose, const HatRules& rules) {
  me[display_hat] = "";
  const bool fused = pose.worn.IsString() && string_count("_fused_", pose.worn) > 0;
  me[display_hat] = fused ? DisplayHatOfFused(me, pose.worn, rules.fused_code_missing) : pose.worn;
  const Value gold = asset_get_index(join("", {me[display_hat], "_goldplated"}));
  if (!sprite_exists(gold)) {
    DrawHatSprite(pose, pose.worn, me[image_index], c_white, me[hatalpha]);
    return;
  }
  draw_sprite_ext(gold, me[image_index], pose.x, pose.y, pose.xscale, pose.yscale, pose.angle, c_white, me[hatalpha]);
  const bool sparkles = rules.wearer == HatWearer::kLocal ? bool(global[particles])
                                                          : all_whole({global[particles]}) && !me[__dit_hide];
  if (!sparkles) return;
  part_emitter_region(me[goldplated_sys], me[goldplated_emit], pose.x - kSparkleReach, pose.x + kSparkleReach,
                      pose.y - kSparkleReach, pose.y + kSparkleReach, ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[goldplated_sys], me[goldplated_emit], me[goldplated_part], irandom_range(2, 4));
}

// Two fading copies of the running body and the hat behind a moving
// character.
void DrawHatEcho(Me me, const HatPose& pose) {
  const Value moving = me[hspd];
  if (!(me[equipped_trailskin] == kHatEchoSkin) || (moving.IsNumber() && std::abs(moving.Real()) <= 1e-10)) return;
  const bool worn = !(pose.worn == "");
  for (int back = 1; back <= 2; ++back) {
    const double alpha = back == 1 ? 0.5 : 0.25;
    draw_sprite_ext(spr_character_run, me[image_index] - back, me[x] + 5 * back * me[sd], me[y], pose.xscale,
                    pose.yscale, pose.angle, c_white, alpha);
    if (worn) DrawHatSprite(pose, join("", {pose.worn, me[hat_skin]}), me[image_index] - back, c_white, alpha);
  }
}

void DrawWornHat(Me me, const HatPose& pose, const HatRules& rules) {
  const Value skin = me[equipped_hatskin];
  if (rules.lit_up && pose.worn == kLitUpHat) {
    DrawLitUpHat(me, pose, rules.wearer);
  } else if (rules.skin_layers && skin == kOnfireSkin) {
    me[onfire_alpha] = choose(0.2, 0.3, 0.4);
    DrawSkinnedHat(me, pose, c_white, me[hatalpha]);
    DrawSkinnedHat(me, pose, c_red, me[onfire_alpha]);
  } else if (rules.skin_layers && skin == kFrostedSkin) {
    me[frosted_alpha] = FrostAlpha(rules.frost);
    DrawSkinnedHat(me, pose, c_white, me[hatalpha]);
    DrawSkinnedHat(me, pose, c_aqua, me[frosted_alpha]);
  } else if (rules.gold_plating && skin == kGoldplatedSkin) {
    DrawGoldPlatedHat(me, pose, rules);
  } else {
    if (rules.gold_plating) me[display_hat] = "";
    DrawSkinnedHat(me, pose, c_white, me[hatalpha]);
  }
}

}  // namespace

void DrawPlayerHat(Me me, const HatRules& rules) {
  const HatPose pose = PoseOf(me, rules.wearer);
  const bool halo = rules.halos && me[equipped_hatskin] == kHaloSkin;
  if (halo) DrawHalo(rules.wearer, spr_hatskin_halo_rear);
  if (!(pose.worn == "")) DrawWornHat(me, pose, rules);
  if (rules.hat_echo) DrawHatEcho(me, pose);
  if (halo) DrawHalo(rules.wearer, spr_hatskin_halo_front);
}

}  // namespace game
