// The stencil weapon skins: the picture each one shows through the
// weapon's silhouette, found by a word of the skin's name (the first word
// of the table that the name holds decides), and how the picture moves from
// one drawn frame of an attack to the next: scrolled by (move_x, move_y)
// pixels, or still; animated a sub-image a frame, or not; the silhouette
// drawn at `alpha`. A skin whose name holds none of the words keeps the
// picture of the last one that did, moving as the defaults say.
#pragma once

#include <cstdint>
#include <span>

#include "game_assets.h"

namespace game {

struct StencilLook {
  bool moves = true;
  double alpha = 1;
  bool animates = false;
  double move_x = 1, move_y = 1;
};

struct StencilSkin {
  const char* word;
  int32_t background;
  StencilLook look;
};

namespace stencil_looks {
inline constexpr StencilLook kMoving{};
inline constexpr StencilLook kGhostly{.moves = false, .alpha = 0.2};
inline constexpr StencilLook kRippling{.animates = true};
inline constexpr StencilLook kFalling{.move_x = 0, .move_y = -2};
}  // namespace stencil_looks

// The local player's skins.
inline constexpr StencilSkin kLocalStencilSkins[] = {
    {"constellation", spr_stencilconstellation_background, stencil_looks::kMoving},
    {"cherryblossom", spr_stencilcherryblossom_background, stencil_looks::kMoving},
    {"ghost", spr_stencilghost_background, stencil_looks::kGhostly},
    {"rainbowripple", spr_stencilrainbowripple_background, stencil_looks::kRippling},
    {"peppermint", spr_stencilpeppermint_background, stencil_looks::kMoving},
    {"circuit", spr_stencilcircuit_background, stencil_looks::kMoving},
    {"midnightsnow", spr_stencilmidnightsnow_background, stencil_looks::kFalling},
    {"nothing", spr_stencilnothing_background, stencil_looks::kMoving},
    {"glitch", spr_stencilglitch_background, stencil_looks::kMoving},
};

// What a remote player's skins show: the same but for the last two, which
// keep the picture before them.
inline constexpr std::span<const StencilSkin> kRemoteStencilSkins{kLocalStencilSkins, 7};

}  // namespace game
