// A fire of two particle types: flames, the fire picture at random frames
// and angles fading out, and cinders, bright flares that rise a little
// longer. The castle's torches and the fireproof balloon burn so, each at a
// size and for a time of its own.
#pragma once

#include "core/game_api.h"

namespace game {

// What one fire sets apart from another: the least and most of each range.
struct FireLook {
  double flame_size[2];
  double flame_alpha[2];  // then fading out
  double flame_life[2];
  double cinder_size[2];
  double cinder_life[2];
};

// Creates the flame type into `flame`, then the cinder type into `cinder`.
void CreateFireTypes(Me me, const Var& flame, const Var& cinder, const FireLook& look);

}  // namespace game
