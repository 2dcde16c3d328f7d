// The old text-driven firework's six kinds, as data: the particle types
// each kind builds (a burst, sparks, the rocket and its trail), their
// looks, and which of the firework's three colours they wear.
#pragma once

#include <cstdint>

#include "effects/effect_groups.h"
#include "game_assets.h"
#include "systems/constants.h"

namespace game {

// The colours a type takes from the firework: its base colour, the base
// half-way to black, the base half-way to white, or black or green (one
// picked when the type is made).
enum class OldFireworkColour : uint8_t { kBase, kDark, kLight, kBlackOrGreen };

struct OldFireworkColours {
  int count = 0;
  OldFireworkColour colours[3] = {};
};

// The base colours by word 4 of the firework text. "Random" picks one of
// the first six; any other word gives half orange, half yellow.
struct OldFireworkBase {
  const char* word;
  double colour;
};
inline constexpr OldFireworkBase kOldFireworkBases[] = {
    {"Red", 0x0000FF},    {"Blue", 0xFF0000},   {"Green", 0x00FF00}, {"Yellow", 0x00FFFF},
    {"Purple", 0x800080}, {"Orange", 0x40A0FF}, {"Tavo", 0x000000},
};
inline constexpr int kOldFireworkRandomBases = 6;  // Red to Orange
inline constexpr double kOldFireworkTavoLight = 0x00FF00;

// The gold kind's drop, 60 steps after launch, 280 pixels above it, by
// word 4.
inline constexpr int kOldFireworkGoldSteps = 60;
inline constexpr double kOldFireworkGoldHeight = 280;
struct OldFireworkGold {
  const char* word;
  double amount;
};
inline constexpr OldFireworkGold kOldFireworkGold[] = {{"Small", 100}, {"Medium", 1000}, {"Large", 10000}};

// One kind, by word 3. The rocket makes one trail particle a step and, at
// its death, `burst_count` burst particles; every live burst particle makes
// `sparks_per_step` sparks. A kind without a burst is the gold kind.
struct OldFireworkKind {
  const char* word;
  bool burst = false;
  ParticleLook burst_look{};
  OldFireworkColours burst_colours{};
  int32_t burst_sprite = -1;  // shown in place of the burst's shape
  int sparks_per_step = 0;    // no sparks when 0
  ParticleLook spark_look{};
  ParticleLook rocket_look{};
  int burst_count = 0;
  ParticleLook trail_look{};
};

namespace old_firework_looks {
constexpr ParticleLook Burst(double shape, double size, ParticleArgs speed, ParticleArgs direction,
                             ParticleArgs alpha, double life0, double life1, double gravity) {
  return {.look = Shape(shape),
          .size = Params(size, size, 0, 0),
          .alpha = alpha,
          .speed = speed,
          .direction = direction,
          .gravity = Params(gravity, 265),
          .additive = Blend::kNormal,
          .life = Params(life0, life1)};
}
constexpr ParticleLook Spark(double size, double speed, double spin, ParticleArgs alpha, double life0, double life1,
                             double gravity) {
  return {.look = Shape(pt_shape_spark),
          .size = Params(size, size, 0, 0),
          .alpha = alpha,
          .speed = Params(speed, speed, 0, 0),
          .direction = Params(0, 360, spin, 0),
          .gravity = Params(gravity, 265),
          .additive = Blend::kAdditive,
          .life = Params(life0, life1)};
}
constexpr ParticleLook Rocket(double speed, double direction0, double direction1, double life, double gravity,
                              double gravityDirection, Blend blend) {
  return {.look = Shape(pt_shape_disk),
          .size = Params(0.01, 0.01, 0, 0),
          .colour = Colour(c_white, 0x808080),
          .speed = Params(speed, speed, 0, 0),
          .direction = Params(direction0, direction1, 0, 0),
          .gravity = Params(gravity, gravityDirection),
          .additive = blend,
          .life = Params(life, life)};
}
constexpr ParticleLook Trail(double speed, double gravity, double gravityDirection, Blend blend) {
  return {.look = Shape(pt_shape_line),
          .size = Params(0.1, 0.1, 0, 0),
          .scale = Params(2, 1),
          .colour = Colour(c_black),
          .speed = Params(speed, speed, 0, 0),
          .direction = Params(270, 270, 0, 0),
          .gravity = Params(gravity, gravityDirection),
          .orientation = Params(270, 270, 0, 0, 0),
          .additive = blend,
          .life = Params(2, 2)};
}
constexpr OldFireworkColours Colours(OldFireworkColour a) { return {1, {a}}; }
constexpr OldFireworkColours Colours(OldFireworkColour a, OldFireworkColour b) { return {2, {a, b}}; }
constexpr OldFireworkColours Colours(OldFireworkColour a, OldFireworkColour b, OldFireworkColour c) {
  return {3, {a, b, c}};
}
}  // namespace old_firework_looks

// Every spark is the base colour fading to the dark shade.
inline constexpr OldFireworkColours kOldFireworkSparkColours = {
    2, {OldFireworkColour::kBase, OldFireworkColour::kDark}};

inline constexpr OldFireworkKind kOldFireworkKinds[] = {
    {.word = "1",
     .burst = true,
     .burst_look = old_firework_looks::Burst(pt_shape_flare, 0.1, Params(0.5, 4, 0, 0), Params(0, 360, 0, 0),
                                             Params(1, 0.4), 20, 30, 0.1),
     .burst_colours = old_firework_looks::Colours(OldFireworkColour::kBase),
     .rocket_look = old_firework_looks::Rocket(12, 80, 100, 30, 0.1, 265, Blend::kAdditive),
     .burst_count = 120,
     .trail_look = old_firework_looks::Trail(10, 0.1, 265, Blend::kAdditive)},
    {.word = "2",
     .burst = true,
     .burst_look = old_firework_looks::Burst(pt_shape_sphere, 0.15, Params(5, 8, 0, 0), Params(0, 360, 0, 0),
                                             Params(1, 0.4), 20, 25, 0.05),
     .burst_colours = old_firework_looks::Colours(OldFireworkColour::kLight),
     .sparks_per_step = 10,
     .spark_look = old_firework_looks::Spark(0.05, 0.1, 0, Params(1, 1), 1, 20, 0.05),
     .rocket_look = old_firework_looks::Rocket(12, 80, 100, 40, 0.1, 265, Blend::kAdditive),
     .burst_count = 5,
     .trail_look = old_firework_looks::Trail(10, 0.1, 265, Blend::kAdditive)},
    {.word = "3",
     .burst = true,
     .burst_look = old_firework_looks::Burst(pt_shape_sphere, 0.15, Params(8, 10, 0, 0), Params(0, 360, 3, 0),
                                             Params(1, 1), 15, 20, 0.1),
     .burst_colours = old_firework_looks::Colours(OldFireworkColour::kLight, OldFireworkColour::kBase,
                                                  OldFireworkColour::kLight),
     .sparks_per_step = 10,
     .spark_look = old_firework_looks::Spark(0.05, 0.1, 3, Params(1, 0.7), 5, 25, 0),
     .rocket_look = old_firework_looks::Rocket(12, 80, 100, 50, 0.1, 265, Blend::kAdditive),
     .burst_count = 20,
     .trail_look = old_firework_looks::Trail(10, 0.1, 265, Blend::kAdditive)},
    {.word = "4",
     .burst = true,
     .burst_look = old_firework_looks::Burst(pt_shape_spark, 0.15, Params(3, 3.25, 0, 2), Params(0, 360, 0, 0),
                                             Params(0.1, 0.2, 1), 40, 65, 0.05),
     .burst_colours = old_firework_looks::Colours(OldFireworkColour::kLight),
     .sparks_per_step = 1,
     .spark_look = old_firework_looks::Spark(0.1, 0.05, 0, Params(0.2, 0.2, 0), 10, 20, 0.05),
     .rocket_look = old_firework_looks::Rocket(10, 80, 100, 50, 0.05, 265, Blend::kAdditive),
     .burst_count = 80,
     .trail_look = old_firework_looks::Trail(10, 0.05, 265, Blend::kAdditive)},
    {.word = "5",
     .burst = true,
     .burst_look = old_firework_looks::Burst(pt_shape_flare, 0.15, Params(0.5, 4, 0, 0), Params(0, 360, 0, 0),
                                             Params(1, 1), 20, 30, 0.1),
     .burst_colours = old_firework_looks::Colours(OldFireworkColour::kBase, OldFireworkColour::kBlackOrGreen),
     .burst_sprite = spr_character_idle,
     .rocket_look = old_firework_looks::Rocket(12, 80, 100, 30, 0.1, 265, Blend::kNormal),
     .burst_count = 120,
     .trail_look = old_firework_looks::Trail(10, 0.1, 265, Blend::kNormal)},
    {.word = "6",
     .rocket_look = old_firework_looks::Rocket(8, 90, 90, 60, 0.1, 270, Blend::kNewType),
     .trail_look = old_firework_looks::Trail(8, 0.1, 270, Blend::kNewType)},
};

}  // namespace game
