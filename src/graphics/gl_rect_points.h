// The OpenGL device's side of counting and switching off its sprite
// rectangles drawn as points (graphics_setup.h gives tests the other side).
#pragma once

#include "graphics/graphics_setup.h"

// Where rectangles may go as points (tests switch that).
GR_GLRectPoints GR_GL_RectPointsMode();
// One draw of rectangles as points made, into the window's framebuffer or one of ours.
void GR_GL_CountRectPointDraw(bool intoWindow);
