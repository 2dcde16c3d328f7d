// The worn hat, drawn where the placement of the same draw put it
// (players/hat_placement.h), dressed in its hat skin: the halo behind and in
// front of the head, the flickering fire or frost tint, the gold-plated
// version with its sparkles, and the glow of the Lit Up hat. The local and
// the remote player draw their hats with one routine; how each of their
// paths differs is said once, in HatRules.
#pragma once

#include <string_view>

#include "core/game_api.h"

namespace game {

enum class HatWearer {
  kLocal,   // `equipped_hat`, sized by `m_scale`, head from `draw_weapon`
  kRemote,  // `hat`, unsized, head from `weapon`; no sparkles while hidden by distance
};

// How the frost tint flickers: its alphas, each equally likely.
enum class FrostFlicker { kLocal, kRemote };

struct HatRules {
  HatWearer wearer;
  bool halos;        // the halo skin's rear and front parts
  bool lit_up;       // the Lit Up hat glows (else it is drawn as any hat)
  bool skin_layers;  // the fire and frost skins lay a tinted copy over the hat
  FrostFlicker frost;
  bool gold_plating;                    // the gold-plated skin shows the gold version
  std::string_view fused_code_missing;  // the one fused code this path's table lacks
  bool hat_echo;                        // the echo behind a moving character (its test never holds)
};

// The local player: the weapon-skin body path, and the path of the body
// tinted while an ability is being removed.
inline constexpr HatRules kLocalHat = {.wearer = HatWearer::kLocal,
                                       .halos = true,
                                       .lit_up = true,
                                       .skin_layers = false,
                                       .frost = FrostFlicker::kLocal,
                                       .gold_plating = true,
                                       .fused_code_missing = "cc",
                                       .hat_echo = true};
inline constexpr HatRules kLocalTintedHat = {.wearer = HatWearer::kLocal,
                                             .halos = false,
                                             .lit_up = false,
                                             .skin_layers = true,
                                             .frost = FrostFlicker::kLocal,
                                             .gold_plating = false,
                                             .fused_code_missing = "",
                                             .hat_echo = false};
// A remote player: the full form, and the staff view of a hidden player.
inline constexpr HatRules kRemoteHat = {.wearer = HatWearer::kRemote,
                                        .halos = true,
                                        .lit_up = true,
                                        .skin_layers = true,
                                        .frost = FrostFlicker::kRemote,
                                        .gold_plating = true,
                                        .fused_code_missing = "",
                                        .hat_echo = false};
inline constexpr HatRules kStaffViewHat = {.wearer = HatWearer::kRemote,
                                           .halos = true,
                                           .lit_up = false,
                                           .skin_layers = true,
                                           .frost = FrostFlicker::kRemote,
                                           .gold_plating = true,
                                           .fused_code_missing = "hr",
                                           .hat_echo = false};

// Draws the hat of `me` at (`hatx`, `haty`), turned by `hta` and mirrored by
// `sd` x `hsd`. A hat named from the player's values that the game has no
// sprite for is not drawn. The blend mode is normal afterwards.
void DrawPlayerHat(Me me, const HatRules& rules);

}  // namespace game
