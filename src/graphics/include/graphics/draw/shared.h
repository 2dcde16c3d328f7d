// What the drawing builtins share with the areas around them: what they read
// of the world (bound by the scene), the argument check and the array results
// that builtins of other areas use too, and the switch of the vertex writers'
// checks (release mode). Their registration is the runner's
// (graphics/graphics_setup.h).
#pragma once

#include <cstdint>

#include "core/value.h"
#include "platform/ports.h"

// Binds the writers, vertex_submit and vertex_freeze to their checked or
// unchecked entry points (release mode).
void Function_Vertex_BindChecked(bool checked);

struct CInstance;

// What the drawing builtins read of the world: the calling instance's image
// (draw_self, frames of -1 and below), the room's size (the tiled builtins),
// whether the game uses the newer layout (backgrounds are then sprites),
// paths and fonts. Unset members read as nothing: no image, a 0 x 0 room,
// old layout, no paths, no fonts.
struct GR_InstanceImage {
  int32_t sprite = -1;
  float imageIndex = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
  uint32_t blend = 0xFFFFFF;  // engine colour
  float alpha = 1;
};
#define GRAPHICS_WORLD_PORTS(PORT)                                               \
  PORT(instanceImage, nullptr, bool(CInstance * self, GR_InstanceImage * out))   \
  /* An instance's image_index, which frames of -1 and below stand for. */       \
  PORT(imageIndex, nullptr, float(CInstance * self))                             \
  PORT(roomSize, nullptr, void(int32_t * width, int32_t * height))               \
  /* draw_path: draws the path at its own place (absolute) or moved so that */   \
  /* it starts at (x, y); false when there is no such path. */                   \
  PORT(drawPath, nullptr, bool(int32_t path, float x, float y, bool absolute))   \
  /* font_get_texture: the texture handle of a font's image; false when there */ \
  /* is no such font. */                                                         \
  PORT(fontTexture, nullptr, bool(int32_t font, int32_t * handle))

struct GraphicsWorldSource {
  GRAPHICS_WORLD_PORTS(VESK_PORT_MEMBER)
};
GraphicsWorldSource& Graphics_WorldSource();

// False (after "<name>() - Illegal argument count") when fewer arguments came:
// the check every drawing builtin makes, for builtins of other areas too.
bool Graphics_HaveArgs(int argc, int needed);

// --- Array results ------------------------------------------------------------
// Array results of the graphics builtins.

// The result becomes a new one-row array of n reals.
void Graphics_ReturnRealArray(RValue& result, int n, const double* values);
