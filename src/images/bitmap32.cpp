#include "images/bitmap32.h"

#include <algorithm>
#include <cmath>

namespace {

// An engine colour 0xBBGGRR as an opaque pixel word.
uint32_t OpaquePixelOf(uint32_t colour) {
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

}  // namespace

CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t fill)
    : valid(w > 0 && h > 0),
      width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      pixels(size_t(width) * size_t(height), fill) {}

CBitmap32 CBitmap32::CreateSubRect(const CBitmap32& other, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!other.valid || x < 0 || y < 0 || w < 1 || h < 1 || int64_t(x) + w > other.width || int64_t(y) + h > other.height)
    return CBitmap32{};
  CBitmap32 result(w, h);
  for (int32_t row = 0; row < h; ++row)
    std::copy_n(&other.pixels[size_t(y + row) * other.width + x], w, &result.pixels[size_t(row) * w]);
  return result;
}

CBitmap32 CBitmap32::CreateFilled(int32_t w, int32_t h, uint32_t colour) {
  return CBitmap32(std::max(w, 1), std::max(h, 1), OpaquePixelOf(colour));
}

CBitmap32 CBitmap32::FromImage(const DecodedImage& image, bool removeBackground, bool smooth, bool keepAlpha) {
  if (image.width < 1 || image.height < 1 || image.pixels.size() != size_t(image.width) * image.height)
    return CBitmap32{};
  CBitmap32 result(image.width, image.height);
  result.pixels.assign(image.pixels.begin(), image.pixels.end());
  if (!keepAlpha)
    for (uint32_t& p : result.pixels) p |= 0xFF000000u;
  if (removeBackground) {
    result.RemoveBackground();
    if (smooth) result.SmoothEdges();
  }
  return result;
}

uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = double((a >> shift) & 0xFF) * (1.0 - t) + double((b >> shift) & 0xFF) * t;
    out |= (uint32_t(std::nearbyint(v)) & 0xFF) << shift;
  }
  return out;
}

CBitmap32 CBitmap32::CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  CBitmap32 result(w, h, 0xFF000000u);
  const double half = std::min(w, h) * 0.5;
  auto paint = [&](int32_t x, int32_t y, double t) {
    result.Set(x, y, OpaquePixelOf(Colour_Lerp(colour1, colour2, t)));
  };
  switch (kind) {
    case GRADIENT_HORIZONTAL:
    case GRADIENT_VERTICAL:
    case GRADIENT_RECTANGLE:
    case GRADIENT_DOUBLE_HORIZONTAL:
    case GRADIENT_DOUBLE_VERTICAL:
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          double t = 0;
          if (kind == GRADIENT_HORIZONTAL) t = double(x) / w;
          else if (kind == GRADIENT_VERTICAL) t = double(y) / h;
          else if (kind == GRADIENT_RECTANGLE) t = std::min({y, h - 1 - y, x, w - 1 - x}) / half;
          else if (kind == GRADIENT_DOUBLE_HORIZONTAL) t = std::min(x, w - 1 - x) / (w * 0.5);
          else t = std::min(y, h - 1 - y) / (h * 0.5);
          paint(x, y, t);
        }
      }
      break;
    case GRADIENT_ELLIPSE:
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) paint(x, y, 0.0);
      for (int32_t i = 0; i < half; ++i) {
        const double rx = (w - 2.0 * i) / 2, ry = (h - 2.0 * i) / 2;
        for (int32_t y = i; y <= h - 1 - i; ++y) {
          for (int32_t x = i; x <= w - 1 - i; ++x) {
            const double dx = x - w / 2.0, dy = y - h / 2.0;
            if (dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0) paint(x, y, i / half);
          }
        }
      }
      break;
    default: break;
  }
  return result;
}

void CBitmap32::RemoveBackground() {
  if (!valid) return;
  const uint32_t key = At(0, height - 1) & 0xFFFFFFu;
  for (uint32_t& p : pixels)
    if ((p & 0xFFFFFFu) == key) p &= 0xFFFFFFu;
  BleedColours();
}

void CBitmap32::BleedColours() {
  if (!valid) return;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if ((At(x, y) >> 24) != 0) continue;
      const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
      for (int i = 0; i < 4; ++i) {
        const int32_t nx = x + dx[i], ny = y + dy[i];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height || (At(nx, ny) >> 24) == 0) continue;
        Set(x, y, At(nx, ny) & 0xFFFFFFu);
        break;
      }
    }
  }
}

void CBitmap32::SmoothEdges() {
  if (!valid) return;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if ((At(x, y) >> 24) != 0) continue;
      for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
          const uint32_t p = At(nx, ny);
          const uint32_t alpha = p >> 24;
          if (alpha >= 0x20) Set(nx, ny, (p & 0xFFFFFFu) | (alpha - 0x20) << 24);
        }
      }
    }
  }
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32& other) {
  if (!valid || !other.valid) return;
  for (int32_t y = 0; y < std::min(height, other.height); ++y) {
    for (int32_t x = 0; x < std::min(width, other.width); ++x) {
      const uint32_t o = other.At(x, y);
      const uint32_t grey = (((o >> 16) & 0xFF) + ((o >> 8) & 0xFF) + (o & 0xFF)) / 3;
      const uint32_t p = At(x, y);
      Set(x, y, (p & 0xFFFFFFu) | std::min(p >> 24, grey) << 24);
    }
  }
}

void CBitmap32::Resize(int32_t w, int32_t h) {
  if (!valid || w < 1 || h < 1 || (w == width && h == height)) return;
  std::vector<uint32_t> out(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      out[size_t(y) * w + x] = At(int32_t(int64_t(x) * width / w), int32_t(int64_t(y) * height / h));
  pixels = std::move(out);
  width = w;
  height = h;
}

BBox CBitmap32::GetOpaqueBounds() const {
  if (!valid || width < 1 || height < 1) return BBox{};
  BBox box{width - 1, height - 1, 0, 0};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if ((At(x, y) >> 24) == 0) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

std::vector<uint8_t> CBitmap32::ToRGBA() const {
  std::vector<uint8_t> out;
  if (!valid) return out;
  out.reserve(pixels.size() * 4);
  for (uint32_t p : pixels) {
    out.push_back(uint8_t(p >> 16));
    out.push_back(uint8_t(p >> 8));
    out.push_back(uint8_t(p));
    out.push_back(uint8_t(p >> 24));
  }
  return out;
}
