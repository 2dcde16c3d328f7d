// The OpenGL device's side of counting and switching off its sprite
// rectangles drawn as points (graphics_setup.h gives tests the other side).
#pragma once

// Whether rectangles may go as points (tests turn that off).
bool GR_GL_RectsAsPointsAllowed();
// One draw of rectangles as points made, into the window's framebuffer or one of ours.
void GR_GL_CountRectPointDraw(bool intoWindow);
