// A 32-bit frame bitmap: the pixel copy that sprites made at run time keep of
// each frame. Pixels are 0xAARRGGBB words, row by row, without padding.
#pragma once

#include <cstdint>
#include <vector>

struct BBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // inclusive
};

struct CBitmap32 {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  CBitmap32() = default;
  CBitmap32(int32_t w, int32_t h, uint32_t fill = 0)
      : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), fill) {}

  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void Set(int32_t x, int32_t y, uint32_t value) { pixels[size_t(y) * size_t(width) + size_t(x)] = value; }

  // The smallest box holding every pixel with non-zero alpha; false (and the
  // box untouched) when there is none.
  bool GetOpaqueBounds(BBox* box) const {
    bool any = false;
    BBox b{width, height, -1, -1};
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        if ((At(x, y) >> 24) == 0) continue;
        any = true;
        if (x < b.left) b.left = x;
        if (x > b.right) b.right = x;
        if (y < b.top) b.top = y;
        if (y > b.bottom) b.bottom = y;
      }
    }
    if (any) *box = b;
    return any;
  }
};
