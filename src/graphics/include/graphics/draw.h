// What draws, for every area that draws, one header a section in
// graphics/draw/:
//   colours.h      colour arithmetic;
//   primitives.h   the 2D primitives (shapes, the draw colour, the primitive
//                  builder);
//   quads.h        the textured quads every image ends in;
//   images.h       one image on a texture page or in a texture of its own
//                  (what a sprite frame or a background resolves to);
//   sprites.h      the sprites drawn through it;
//   backgrounds.h  the backgrounds drawn through it;
//   shared.h       what the drawing builtins share with the areas around them
//                  (what they read of the world, the argument check and the
//                  array results).
//
// Other areas include this header, which brings the device and the pipeline
// with it; graphics' own sources include the sections they use.
#pragma once

#include "graphics/device.h"
#include "graphics/pipeline.h"

#include "graphics/draw/colours.h"
#include "graphics/draw/primitives.h"
#include "graphics/draw/quads.h"
#include "graphics/draw/images.h"
#include "graphics/draw/sprites.h"
#include "graphics/draw/backgrounds.h"
#include "graphics/draw/shared.h"
