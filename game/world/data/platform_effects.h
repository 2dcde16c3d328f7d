// The looks of a placed platform's particle types, one row per type, named
// by the platform variable that holds it. Every platform makes all of them,
// whatever skin its owner wears.
#pragma once

#include "effects/effect_groups.h"
#include "game_assets.h"
#include "systems/constants.h"

namespace game {

namespace platform_looks {
constexpr ParticleLook Glitter(const char* type, int32_t sprite, double yscale) {
  return {.type = type,
          .look = Sprite(sprite, 1, 0, 0),
          .size = Params(1, 1, 0, 0),
          .scale = Params(0.4, yscale),
          .alpha = Params(0.8, 1, 0),
          .speed = Params(1, 3, 0, 0),
          .direction = Params(270, 270, 0, 20),
          .orientation = Params(0, 0, 0, 0, 0),
          .life = Params(40, 60)};
}
constexpr ParticleLook Snow(const char* type, double s0, double s1, double alphaEnd, double v0, double v1,
                            double life0, double life1, Blend blend = Blend::kNewType) {
  return {.type = type,
          .look = Shape(pt_shape_pixel),
          .size = Params(s0, s1, 0, 0.05),
          .colour = Colour(c_white),
          .alpha = Params(0, 1, alphaEnd),
          .speed = Params(v0, v1, 0, 0.01),
          .direction = Params(330, 350, 0, 10),
          .additive = blend,
          .life = Params(life0, life1)};
}
}  // namespace platform_looks

inline constexpr ParticleLook kPlatformParticleLooks[] = {
    // Hotspot skin: flames and cinders along the platform's foot.
    {.type = "onfire_part",
     .look = Sprite(spr_part_onfire, 0, 0, 1),
     .size = Params(0.2, 0.3, 0, 0),
     .colour = Colour(c_orange, c_red),
     .alpha = Params(0.1, 0.2, 0),
     .speed = Params(1, 2, 0, 0),
     .direction = Params(85, 95, 0, 5),
     .orientation = Params(0, 359, 0, 0, 0),
     .additive = Blend::kAdditive,
     .life = Params(10, 20)},
    // (Its cinders, onfire_part_cinder, look like the player's hotspot cinders.)
    // Partystreamers skin: streamers and glitter falling from the top.
    {.type = "partys_part",
     .look = Sprite(spr_platform_partystreamers_sheet, 0, 0, 1),
     .size = Params(1, 1, 0, 0),
     .scale = Params(0.2, 0.25),
     .alpha = Params(0.8, 1, 0),
     .speed = Params(1, 2, 0, 0),
     .direction = Params(270, 270, 0, 20),
     .orientation = Params(0, 0, 0, 10, 0),
     .life = Params(40, 60)},
    platform_looks::Glitter("partys_part_glitter1", spr_platform_partystreamers_glitter1, 0.75),
    platform_looks::Glitter("partys_part_glitter2", spr_platform_partystreamers_glitter2, 0.74),
    platform_looks::Glitter("partys_part_glitter3", spr_platform_partystreamers_glitter3, 0.75),
    platform_looks::Glitter("partys_part_glitter4", spr_platform_partystreamers_glitter4, 0.75),
    platform_looks::Glitter("partys_part_glitter5", spr_platform_partystreamers_glitter5, 0.75),
    platform_looks::Glitter("partys_part_glitter6", spr_platform_partystreamers_glitter6, 0.75),
    platform_looks::Glitter("partys_part_glitter7", spr_platform_partystreamers_glitter7, 0.75),
    // (The festiveoctober grass glow, litup_part, looks like the player's lit-up hat.)
    // Festiveoctober, grass: falling leaves.
    {.type = "ab_trail_part",
     .look = Sprite(spr_hitskin_autumnleafy_sheet, 0, 0, 1),
     .alpha = Params(1, 1, 0),
     .speed = Params(1, 2, 0, 0),
     .direction = Params(260, 280, 0, 10),
     .gravity = Params(0.05, 270),
     .orientation = Params(0, 360, 0, 10, 0),
     .life = Params(15, 20)},
    // Festiveoctober, stone: fog in front of the player, crows behind.
    {.type = "fo_fog_part",
     .look = Shape(pt_shape_cloud),
     .size = Params(0.15, 0.4, 0, 0),
     .scale = Params(5, 1),
     .alpha = Params(0, 0.8, 0),
     .speed = Params(0.25, 0.35, 0, 0),
     .direction = Params(175, 185, 0, 2),
     .gravity = Params(0, 0),
     .life = Params(90, 120)},
    {.type = "fo_fog_part2",
     .look = Shape(pt_shape_cloud),
     .size = Params(2, 2.7, 0, 0),
     .scale = Params(1, 1),
     .alpha = Params(0, 0.23, 0),
     .speed = Params(0.1, 0.17, 0, 0),
     .direction = Params(170, 190, 0, 1),
     .life = Params(180, 240)},
    {.type = "fo_crow_part_left",
     .look = Sprite(spr_festiveoctober_crow_1, 1, 0, 0),
     .size = Params(0.3, 1, 0, 0),
     .scale = Params(1, 1),
     .alpha = Params(1, 1, 0),
     .speed = Params(5, 6, 0, 0),
     .direction = Params(100, 160, 0, 10),
     .life = Params(30, 300)},
    {.type = "fo_crow_part_right",
     .look = Sprite(spr_festiveoctober_crow_2, 1, 0, 0),
     .size = Params(0.3, 1, 0, 0),
     .scale = Params(1, 1),
     .alpha = Params(1, 1, 0),
     .speed = Params(5, 6, 0, 0),
     .direction = Params(20, 80, 0, 10),
     .life = Params(30, 300)},
    // Festivedecember, grass: light snow and chimney smoke.
    {.type = "fd_lightsnow_part",
     .look = Shape(pt_shape_pixel),
     .size = Params(0.5, 1, 0, 0.05),
     .colour = Colour(c_white),
     .alpha = Params(0, 1, 0.5),
     .speed = Params(0.25, 1, 0, 0.01),
     .direction = Params(300, 310, 0, 5),
     .life = Params(45, 60)},
    {.type = "fd_chimney_part",
     .look = Shape(pt_shape_smoke),
     .size = Params(0.04, 0.05, 0.01, 0),
     .colour = Colour(c_dkgray, c_silver),
     .alpha = Params(0.3, 0.1, 0),
     .speed = Params(0.5, 0.6, 0, 0),
     .direction = Params(90, 90, -1.5, 0),
     .life = Params(30, 45)},
    // Festivedecember, stone: driving snow and its glints.
    platform_looks::Snow("fd_quicksnow_part_1", 0.5, 1, 1, 0.75, 2, 17, 24),
    {.type = "fd_quicksnow_part_2",
     .look = Shape(pt_shape_pixel),
     .size = Params(0.5, 1, 0, 0.05),
     .colour = Colour(c_white),
     .alpha = Params(1, 1, 0),
     .speed = Params(2, 2, 0, 0.01),
     .direction = Params(330, 350, 10, 0),
     .life = Params(30, 30)},
    platform_looks::Snow("fd_quicksnow_part_3", 0.6, 1, 1, 1.5, 3, 10, 20),
    platform_looks::Snow("fd_quicksnow_part_4", 0.2, 0.25, 1, 0.5, 0.75, 30, 45, Blend::kAdditive),
    {.type = "fd_quicksnow_part_5",
     .look = Shape(pt_shape_pixel),
     .size = Params(0.25, 0.25, 0, 0.05),
     .colour = Colour(c_white),
     .alpha = Params(0, 1, 0),
     .additive = Blend::kAdditive,
     .life = Params(5, 10)},
};

}  // namespace game
