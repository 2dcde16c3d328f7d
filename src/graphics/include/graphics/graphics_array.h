// Joined into graphics/graphics_builtins.h.
#pragma once
#include "graphics/graphics_builtins.h"
