// The OpenGL device's side of counting render targets' whole clears and of
// switching their holding off (graphics_setup.h gives tests the other side).
#pragma once

#include "graphics/graphics_setup.h"

// Whether a render target's whole clear waits for the target's first use.
bool GR_GL_HoldsTargetClears();
// One whole clear of a render target made in the driver.
void GR_GL_CountTargetClear();
