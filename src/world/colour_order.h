// Colours as the game file and the layer builtins give them, blue in the
// low byte, turned into the runner's order, red in the low byte (the same
// swap turns them back).
#pragma once

#include <cstdint>

// Red and blue swapped; the top byte (alpha) is dropped.
inline uint32_t Colour_SwapRedBlue(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// Red and blue swapped; the top byte (alpha) is kept.
inline uint32_t Colour_SwapRedBlueKeepAlpha(uint32_t c) { return (c & 0xFF000000u) | Colour_SwapRedBlue(c); }
