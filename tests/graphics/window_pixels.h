// What a window shows, as the X server holds it (kept apart: the X headers'
// macros clash with the test framework's names).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// The window's top-left w x h pixels, 0xRRGGBB each, rows top first; empty
// when they cannot be read.
std::vector<uint32_t> WindowPixels(SDL_Window* window, int w, int h);
