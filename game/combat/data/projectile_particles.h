// The particle sets every projectile owns: the firework's flare with its
// sparks, the two petal-skin smoke trails, and the owner's weapon effects.
// The weapon effects look as the players' own (effects/data/player_effects.h): the
// sets here name those looks by their types.
#pragma once

#include "effects/effect_groups.h"
#include "systems/constants.h"

namespace game {

// The looks only a projectile has.
inline constexpr ParticleLook kProjectileLooks[] = {
    // Launched once: its direction, colours and sparks are set at launch.
    {.type = "candle_flare_part",
     .look = Shape(pt_shape_flare),
     .size = Params(0.3, 0.3, 0, 0.03),
     .colour = Colour(c_white, c_red, c_purple),
     .alpha = Params(1, 1, 0),
     .speed = Params(33, 33, 0, 0),
     .direction = Params(0, 360, 0, 0),
     .gravity = Params(1, 270),
     .orientation = Params(0, 360, 1, 0, 0),
     .additive = Blend::kAdditive,
     .life = Params(60, 60)},
    {.type = "iticipf_part",
     .look = Shape(pt_shape_smoke),
     .size = Params(0.3, 0.4, 0.01, 0),
     .colour = Colour(c_dkgray),
     .alpha = Params(0.2, 0),
     .orientation = Params(0, 359, 0, 0, 0),
     .life = Params(30, 40)},
    {.type = "iticipi_part",
     .look = Shape(pt_shape_smoke),
     .size = Params(0.3, 0.4, 0.01, 0),
     .colour = Colour(c_white),
     .alpha = Params(0.2, 0),
     .orientation = Params(0, 359, 0, 0, 0),
     .life = Params(30, 40)},
};

// A type of a set: the variable that holds it, and the type whose look it
// takes (its own name, but for the flare's sparks, which look as the sparky
// weapon effect's).
struct ProjectileType {
  const char* type = nullptr;
  const char* look = nullptr;
};
constexpr ProjectileType Own(const char* type) { return {type, type}; }

// One set: its system, its types (in the order they are made) and its one
// emitter. In the order the projectile makes them.
struct ProjectileParticleSet {
  const char* system;
  ProjectileType types[2];
  const char* emitter;
  bool in_front;  // the system drawn in front of everything
};

inline constexpr ProjectileParticleSet kProjectileParticleSets[] = {
    {"candle_sys", {{"candle_spark_part", "we_sparky_spark"}, Own("candle_flare_part")}, "candle_emitter", false},
    {"iticipf_sys", {Own("iticipf_part")}, "iticipf_emit", false},
    {"iticipi_sys", {Own("iticipi_part")}, "iticipi_emit", false},
    {"wee_sys", {Own("wee_part1")}, "wee_emit", false},
    {"we_bubbles_sys", {Own("we_bubbles_part"), Own("we_bubbles_part_pop")}, "we_bubbles_emit", false},
    {"we_cherryblossoms_sys", {Own("we_cherryblossoms_part")}, "we_cherryblossoms_emit", true},
    {"we_shootingstar_sys", {Own("we_shootingstar_part"), Own("we_shootingstar_part_trail")}, "we_shootingstar_emit",
     false},
    {"we_stellar_sys", {Own("we_stellar_part")}, "we_stellar_emit", false},
};

// The firework flare's middle and end colours, one pair drawn at random.
struct FlareColours {
  double middle, end;
};
inline constexpr FlareColours kFlareColours[] = {
    {c_lime, c_green}, {c_red, c_purple}, {c_aqua, c_teal}, {c_yellow, c_orange}, {c_fuchsia, c_purple},
};

}  // namespace game
