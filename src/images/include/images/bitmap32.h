// A plain 32-bit bitmap: the pixel copy that sprites and backgrounds made at
// run time keep, with the image operations their builtins need. Pixels are
// words A << 24 | R << 16 | G << 8 | B, rows top to bottom without padding.
// Only a valid bitmap has pixels; every operation does nothing on an invalid
// one.
#pragma once

#include <cstdint>
#include <vector>

#include "images/image_decode.h"

struct BBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // inclusive
};

// Gradient kinds of CBitmap32::CreateGradient.
enum : int32_t {
  GRADIENT_HORIZONTAL = 0,
  GRADIENT_VERTICAL = 1,
  GRADIENT_RECTANGLE = 2,
  GRADIENT_ELLIPSE = 3,
  GRADIENT_DOUBLE_HORIZONTAL = 4,
  GRADIENT_DOUBLE_VERTICAL = 5,
};

struct CBitmap32 {
  bool valid = false;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  CBitmap32() = default;
  // A w x h bitmap of one pixel value; valid when both sides are positive.
  CBitmap32(int32_t w, int32_t h, uint32_t fill = 0);
  virtual ~CBitmap32() = default;
  CBitmap32(const CBitmap32&) = default;
  CBitmap32& operator=(const CBitmap32&) = default;

  // Valid only when the rectangle lies inside a valid `other`.
  static CBitmap32 CreateSubRect(const CBitmap32& other, int32_t x, int32_t y, int32_t w, int32_t h);
  // Sides below 1 become 1; every pixel the engine colour 0xBBGGRR, opaque.
  static CBitmap32 CreateFilled(int32_t w, int32_t h, uint32_t colour);
  // From decoded pixels: alpha kept, or made opaque; then the optional
  // background removal and, with it, edge smoothing.
  static CBitmap32 FromImage(const DecodedImage& image, bool removeBackground, bool smooth, bool keepAlpha);
  static CBitmap32 CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind);

  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void Set(int32_t x, int32_t y, uint32_t value) { pixels[size_t(y) * size_t(width) + size_t(x)] = value; }
  size_t SizeInBytes() const { return pixels.size() * 4; }

  // The colour of the bottom-left pixel becomes transparent, then BleedColours.
  void RemoveBackground();
  // Fully transparent pixels take the colour of an opaque neighbour (left,
  // right, above, below), keeping alpha 0.
  void BleedColours();
  // Lowers by 0x20 the alpha of each pixel next to a transparent one.
  void SmoothEdges();
  // Over the common area, alpha = min(alpha, (r + g + b) / 3 of other's pixel).
  void SetAlphaFromBitmap(const CBitmap32& other);
  // Nearest-neighbour resampling.
  void Resize(int32_t w, int32_t h);
  // Starts at (width - 1, height - 1, 0, 0) and widens to every pixel whose
  // alpha is not 0: a wholly transparent bitmap keeps the start, left above
  // right. All 0 for an invalid bitmap.
  BBox GetOpaqueBounds() const;
  // The pixels as bytes red, green, blue, alpha (what PNG writing takes).
  std::vector<uint8_t> ToRGBA() const;
};

// For each of the three low bytes, round-to-nearest (ties to even) of
// a x (1 - t) + b x t; the top byte is 0.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t);
