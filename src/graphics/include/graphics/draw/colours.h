// Colour arithmetic: engine colours 0xBBGGRR (red in the low byte), the
// device's ARGB words, RGB and HSV byte triples, merging.
#pragma once

#include <cstdint>

// Engine colour with an alpha byte to ARGB.
inline uint32_t Colour_ToD3D(uint32_t colour, uint32_t alpha) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF) | (alpha & 0xFF) << 24;
}
// Alpha 0..1 to a byte: above 1 gives 255, below 0 gives 0, else truncated.
uint32_t Colour_AlphaToByte(double alpha);
// Engine colour and alpha 0..1 to ARGB, the alpha truncated or rounded
// (ties to even) after clamping.
uint32_t Colour_ToARGB(uint32_t colour, double alpha);
uint32_t Colour_ToARGBRounded(uint32_t colour, double alpha);

// r + g * 256 + b * 65536 in 32-bit arithmetic, no masking.
int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b);
// Channel by channel round-to-nearest (ties to even) of a * (1 - t) + b * t,
// low byte kept; no alpha byte.
uint32_t Colour_Merge(int32_t a, int32_t b, float amount);

struct ColourRGB {
  uint8_t b = 0, g = 0, r = 0;
};
struct ColourHSV {
  uint8_t h = 0, s = 0, v = 0;
};
ColourHSV ColourRGB_ToHSV(const ColourRGB& rgb);
ColourRGB ColourHSV_ToRGB(const ColourHSV& hsv);
ColourHSV Colour_ToHSV(uint32_t colour);
uint32_t ColourHSV_ToColour(const ColourHSV& hsv);

// Over rows x rowLength 4-byte pixels: byte 3 of each set to 255, or bytes 0
// and 2 of each exchanged. Each returns the pointer past the last pixel.
uint8_t* GR_Pixels_SetOpaque(uint8_t* pixels, int32_t rowLength, int32_t rows);
uint8_t* GR_Pixels_SwapRB(uint8_t* pixels, int32_t rowLength, int32_t rows);
