// What the graphics builtin files share: their registrars and the argument
// count check.
#pragma once

#include "core/builtin_result.h"
#include "core/builtins.h"

namespace graphics_detail {
void RegisterColourFunctions();
void RegisterShapeFunctions();
void RegisterTextureFunctions();
void RegisterSpriteFunctions();
void RegisterSurfaceFunctions();
// False (after "<name>() - Illegal argument count") when fewer arguments came.
bool HaveArgs(int argc, int needed);
}  // namespace graphics_detail

#define GRAPHICS_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
#define GRAPHICS_NEED(n)                                     \
  do {                                                       \
    (void)result, (void)args, (void)self;                    \
    if (!graphics_detail::HaveArgs(argc, n)) return;         \
  } while (0)
