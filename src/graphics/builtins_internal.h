// What the graphics builtin files share: their registrars, the argument
// count check and the readers of colour arguments and the draw alpha.
#pragma once

#include "core/builtins.h"
#include "graphics/draw.h"

namespace graphics_detail {
void RegisterColourFunctions();
void RegisterShapeFunctions();
void RegisterTextureFunctions();
void RegisterSpriteFunctions();
void RegisterSurfaceFunctions();
// The d3d family's parts: matrix builtins (every game), the matrix stack and
// the draw_light builtins (new-style games), the d3d_light builtins (others).
void RegisterMatrixFunctions();
void RegisterMatrixStackFunctions();
void RegisterLightFunctions();
void RegisterLegacyLightFunctions();
// False (after "<name>() - Illegal argument count") when fewer arguments came.
bool HaveArgs(int argc, int needed);
}  // namespace graphics_detail

// A colour argument: the 32 bits of its integer.
inline uint32_t Graphics_ColourArg(RValue* args, int index) { return uint32_t(Arg_Int32(args, index)); }
// The draw alpha, as the builtins hand it to the draws.
inline float Graphics_DrawAlpha() { return float(GR_Draw_GetAlpha()); }

#define GRAPHICS_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
#define GRAPHICS_NEED(n)                             \
  do {                                               \
    (void)result, (void)args, (void)self;            \
    if (!graphics_detail::HaveArgs(argc, n)) return; \
  } while (0)
