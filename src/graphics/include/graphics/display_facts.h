// What the drawing side knows of the window it shows its frames in: the back
// buffer's size (the window's drawing area), whether the game keeps the
// application surface's shape in it, and the window's colour. The runner's
// display writes the record as it makes and resets the device and as the
// game changes the colour; every other area only reads it, so these facts
// need no hook of their own.
#pragma once

#include <cstdint>

struct GR_DisplayFacts {
  int32_t width = 0, height = 0;  // the back buffer; 0 x 0 before a device
  bool keepAspect = false;        // the header's flag: letterbox the application surface
  uint32_t windowColour = 0;      // 0xBBGGRR, behind the room and in the letterbox's bars
};
const GR_DisplayFacts& GR_Display();
// For the runner's display, and for tests that stand in for it.
GR_DisplayFacts& GR_DisplayToFill();

struct LetterboxRect {
  int32_t left, top, right, bottom;
};
// Where a surface of sw x sh goes in a drawing area of w x h: the whole area,
// or, keeping the aspect, the largest centred rectangle of the surface's shape.
LetterboxRect Display_Letterbox(int32_t surfaceWidth, int32_t surfaceHeight, int32_t width, int32_t height,
                                bool keepAspect);
// The letterbox of the application surface in a drawing area of w x h: the
// whole area unless the surface is on and the game keeps its aspect.
LetterboxRect GR_Letterbox(int32_t width, int32_t height);
// The same in the window's drawing area (the back buffer).
void Window_GetLetterbox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
