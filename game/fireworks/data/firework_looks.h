// The particle types fireworks are made of, as data: a rocket's own and
// the shared catalogue's.
#pragma once

#include "effects/effect_groups.h"
#include "fireworks/data/firework_shows.h"
#include "systems/constants.h"

namespace game {

// ---------------------------------------------------------------------------
// The single effect types: flashes, smoke, pops and the trail dots that
// burst sparks leave. A rocket makes them in this order, and so does the
// shared catalogue, before the burst families.

namespace firework_looks {
constexpr ParticleLook Trail(const char* type, double alpha, double life0, double life1) {
  return {.type = type,
          .look = Shape(pt_shape_pixel),
          .size = Params(1, 1, 0, 0),
          .colour = Colour(c_white, c_white, c_white),
          .alpha = Params(alpha, alpha, 0),
          .speed = Params(0, 0, 0, 0),
          .direction = Params(0, 0, 0, 0),
          .gravity = Params(0.001, 0),  // trail dots drift slowly right
          .life = Params(life0, life1)};
}
constexpr ParticleLook Smoke(const char* type, double size0, double size1) {
  return {.type = type,
          .look = Shape(pt_shape_smoke),
          .size = Params(size0, size1, -0.001, 0),
          .colour = Colour(c_dkgray, 0, 0),
          .alpha = Params(0.05, 0.05, 0),
          .speed = Params(0.1, 0.25, 0, 0),
          .direction = Params(0, 0, 0, 0),
          .orientation = Params(0, 360, 0.25, 0, 0),
          .additive = Blend::kNormal,
          .life = Params(300, 1200)};
}
constexpr ParticleLook Pop(const char* type, double size0, double size1, double wiggle) {
  return {.type = type,
          .look = Shape(pt_shape_flare),
          .size = Params(size0, size1, 0, 0.005),
          .colour = Colour(c_white, c_white, c_white),
          .alpha = Params(1, 0, 1),  // blinks
          .speed = Params(0.1, 0.2, 0, 0),
          .direction = Params(0, 360, 0, wiggle),
          .gravity = Params(0.005, 270),
          .orientation = Params(0, 360, 1, 0, 0),
          .additive = Blend::kAdditive,
          .life = Params(10, 15)};
}
}  // namespace firework_looks

inline constexpr ParticleLook kFireworkEffectLooks[] = {
    {.type = "part_fireworks_flare",
     .look = Shape(pt_shape_flare),
     .size = Params(0.5, 1, 0, -0.1),
     .colour = Mix(c_white, c_yellow),
     .alpha = Params(1, 0),
     .orientation = Params(0, 360, 0, 0, 0),
     .additive = Blend::kAdditive,
     .life = Params(2, 4)},
    {.type = "part_fireworks_exp",
     .look = Shape(pt_shape_pixel),
     .size = Params(1, 2, 0, -0.005),
     .colour = Colour(c_white, c_orange),
     .alpha = Params(1, 0),
     .speed = Params(2, 3, 0, 0),
     .direction = Params(0, 360, 0, 0),
     .orientation = Params(0, 360, 0, 0, 0),
     .additive = Blend::kAdditive,
     .life = Params(5, 25)},
    firework_looks::Smoke("part_fireworks_smoke", 1, 1.5),
    firework_looks::Smoke("part_fireworks_smoke_trail", 0.15, 0.25),
    firework_looks::Pop("part_fireworks_extrapop", 0.1, 0.12, 0),
    firework_looks::Pop("part_fireworks_extrapop_6", 0.03, 0.04, 3),
    firework_looks::Trail("part_fireworks_trail_2", 0.35, 30, 35),
    firework_looks::Trail("part_fireworks_trail_3", 0.07, 20, 30),
    firework_looks::Trail("part_fireworks_trail_4", 0.2, 30, 35),
    firework_looks::Trail("part_fireworks_trail_5", 0.2, 60, 70),
    [] {
      ParticleLook look = firework_looks::Trail("part_fireworks_trail_6", 0.1, 10, 60);
      look.link = Death(3, "part_fireworks_extrapop_6");  // a dying dot pops
      return look;
    }(),
    firework_looks::Trail("part_fireworks_trail_7", 0.04, 20, 30),
    firework_looks::Trail("part_fireworks_trail_10", 0.2, 15, 35),
};

// ---------------------------------------------------------------------------
// Burst families. A rocket makes each family in the five colours of its
// palettes (`part_fireworks_<family>_<colour>`), and the single white
// `part_fireworks_9_2`; the shared catalogue makes one type per family, in
// one palette.

enum class FireworkColouring : uint8_t {
  kWhiteStart,   // white, the palette's bright colour, its dark one
  kBrightStart,  // the zigzags: bright, bright, dark
  kWhite,        // white throughout, one type only
};

// Step and death spawns. A `same_colour` child is the family of that label
// in the parent's own colour.
struct FireworkSpawn {
  int count = 0;
  const char* type = nullptr;  // a single type, or a family label
  bool same_colour = false;
};

struct FireworkFamily {
  const char* label;  // part_fireworks_<label>
  FireworkColouring colouring;
  ParticleLook look;  // all but the colours and spawns
  FireworkSpawn step, death;
};

namespace firework_looks {
constexpr ParticleLook Spark(double size0, double size1, double sizeWiggle, double spin, double relative,
                             double alphaEnd, double dir1, double speed0, double speed1, double brake, double gravity,
                             double life0, double life1, double dirWiggle = 0) {
  return {.look = Shape(pt_shape_flare),
          .size = Params(size0, size1, 0, sizeWiggle),
          .alpha = Params(1, 1, alphaEnd),
          .speed = Params(speed0, speed1, brake, 0),
          .direction = Params(0, dir1, 0, dirWiggle),
          .gravity = Params(gravity, 270),
          .orientation = Params(0, 360, spin, 0, relative),
          .additive = Blend::kAdditive,
          .life = Params(life0, life1)};
}
constexpr ParticleLook WithAlpha(ParticleLook look, double a0, double a1, double a2) {
  look.alpha = Params(a0, a1, a2);
  return look;
}
// Straight sparks for the face: no gravity, no rotation, normal blending;
// their direction is set before each one is fired.
constexpr ParticleLook FaceSpark(double speed0, double speed1, double brake) {
  return {.look = Shape(pt_shape_flare),
          .size = Params(0.1, 0.12, 0, 0),
          .alpha = Params(1, 1, 0.1),
          .speed = Params(speed0, speed1, brake, 0),
          .direction = Params(0, 0, 0, 0),
          .gravity = Params(0, 0),
          .life = Params(60, 65)};
}
}  // namespace firework_looks

inline constexpr FireworkFamily kFireworkFamilies[] = {
    {"1", FireworkColouring::kWhiteStart, firework_looks::Spark(0.1, 0.15, 0.005, 1, 0, 0, 360, 1, 3, -0.03, 0.01, 60, 70), {}, {}},
    {"2", FireworkColouring::kWhiteStart, firework_looks::Spark(0.2, 0.25, 0.005, 1, 0, 0, 360, 1, 3, -0.03, 0.01, 60, 70),
     {1, "part_fireworks_trail_2"}, {}},
    {"3", FireworkColouring::kWhiteStart, firework_looks::Spark(0.08, 0.12, 0.005, 1, 0, 0.6, 360, 1, 3.1, -0.03, 0.02, 70, 85),
     {1, "part_fireworks_trail_3"}, {1, "part_fireworks_extrapop"}},
    {"4", FireworkColouring::kWhiteStart, firework_looks::Spark(0.12, 0.13, 0.005, 1, 0, 0.6, 45, 1, 3.1, -0.03, 0.02, 50, 60),
     {1, "part_fireworks_trail_4"}, {1, "part_fireworks_extrapop"}},
    {"5", FireworkColouring::kWhiteStart, firework_looks::Spark(0.15, 0.17, 0.005, 15, 1, 0.6, 360, 1.3, 4, -0.03, 0.02, 100, 125),
     {1, "part_fireworks_trail_5"}, {}},
    {"6", FireworkColouring::kWhiteStart, firework_looks::Spark(0.13, 0.15, 0.002, 15, 1, 0.6, 360, 1.3, 4, -0.03, 0.02, 100, 110),
     {1, "part_fireworks_trail_6"}, {}},
    {"ghost_1", FireworkColouring::kWhiteStart,
     firework_looks::WithAlpha(firework_looks::Spark(0.14, 0.15, 0.005, 1, 0, 0, 360, 0, 0, 0, 0.002, 30, 35), 0.3, 1, 0.1),
     {}, {}},
    // Never seen: each carries a ghost to where it dies.
    {"7", FireworkColouring::kWhiteStart,
     firework_looks::WithAlpha(firework_looks::Spark(0.2, 0.2, 0.005, 1, 0, 0, 360, 1, 4, -0.03, 0.01, 50, 65), 0, 0, 0),
     {}, {1, "ghost_1", true}},
    {"7_2", FireworkColouring::kWhiteStart, firework_looks::Spark(0.1, 0.1, 0.005, 1, 0, 0.2, 360, 1, 4, -0.15, 0.02, 45, 50),
     {1, "part_fireworks_trail_3"}, {}},
    {"zig_1", FireworkColouring::kBrightStart,
     firework_looks::Spark(0.12, 0.12, 0.005, 1, 0, 0.5, 360, 1, 3.1, -0.03, 0.02, 12, 15, 5), {}, {}},
    {"8", FireworkColouring::kWhiteStart, firework_looks::Spark(0.08, 0.12, 0.005, 1, 0, 0.9, 360, 1, 3.1, -0.03, 0.02, 70, 85),
     {1, "part_fireworks_trail_3"}, {1, "zig_1", true}},
    {"9_1", FireworkColouring::kWhiteStart, firework_looks::FaceSpark(2.5, 2.6, -0.07), {}, {}},
    {"9_2", FireworkColouring::kWhite, firework_looks::FaceSpark(1.5, 1.6, -0.04), {}, {}},
    {"zig_2", FireworkColouring::kBrightStart,
     firework_looks::Spark(0.12, 0.12, 0.005, 1, 0, 0.5, 360, 1, 3.1, -0.03, 0.02, 15, 25, 5),
     {1, "part_fireworks_trail_10"}, {}},
    {"10", FireworkColouring::kWhiteStart, firework_looks::Spark(0.08, 0.12, 0.005, 1, 0, 0.9, 360, 1, 3.1, -0.03, 0.02, 70, 85),
     {1, "part_fireworks_trail_10"}, {4, "zig_2", true}},
};

// The shared catalogue's palette for each family, in family order (-1:
// the white type).
inline constexpr int kSharedFireworkPalette[] = {1, 1, 2, 0, 3, 1, 2, 2, 1, 2, 2, 1, -1, 2, 2};

}  // namespace game
