#include "graphics/draw/colours.h"

#include <cmath>
#include <utility>

namespace {

uint8_t ClampByte(double x) { return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x); }

}  // namespace

uint32_t Colour_AlphaToByte(double alpha) {
  if (alpha > 1.0) return 255;
  if (alpha < 0.0) return 0;
  return uint32_t(alpha * 255.0);
}

uint32_t Colour_ToARGB(uint32_t colour, double alpha) {
  double a = std::trunc(alpha * 255.0);
  a = a > 255 ? 255 : a < 0 ? 0 : a;
  return Colour_ToD3D(colour, uint32_t(a));
}

uint32_t Colour_ToARGBRounded(uint32_t colour, double alpha) {
  double a = alpha * 255.0;
  a = a > 255 ? 255 : a < 0 ? 0 : a;
  return Colour_ToD3D(colour, uint32_t(std::nearbyint(a)));
}

int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b) {
  return int32_t(uint32_t(r) + uint32_t(g) * 256u + uint32_t(b) * 65536u);
}

uint32_t Colour_Merge(int32_t a, int32_t b, float amount) {
  const float k = 1.0f - amount;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = double((a >> shift) & 0xFF) * double(k) + double((b >> shift) & 0xFF) * double(amount);
    out |= (uint32_t(int64_t(std::nearbyint(v))) & 0xFF) << shift;
  }
  return out;
}

ColourHSV ColourRGB_ToHSV(const ColourRGB& rgb) {
  const float r = float(rgb.r / 255.0), g = float(rgb.g / 255.0), b = float(rgb.b / 255.0);
  const float max = std::fmax(r, std::fmax(g, b)), min = std::fmin(r, std::fmin(g, b));
  const float delta = max - min;
  float hue = 0, saturation = 0;
  if (max != 0) {
    saturation = float(double(delta) / double(max));
    if (saturation != 0) {
      if (r == max) hue = float(double(g - b) * 60.0 / double(delta));
      else if (g == max) hue = float(double(b - r) * 60.0 / double(delta)) + 120.0f;
      else hue = float(double(r - g) * 60.0 / double(delta)) + 240.0f;
      if (hue < 0) hue += 360.0f;
    }
  }
  ColourHSV hsv;
  hsv.v = ClampByte(std::trunc(float(double(max) * 255.0) + 0.5f));
  hsv.s = ClampByte(std::trunc(float(double(saturation) * 255.0) + 0.5f));
  hsv.h = ClampByte(std::trunc(float(double(hue) * 255.0 / 360.0) + 0.5f));
  return hsv;
}

ColourRGB ColourHSV_ToRGB(const ColourHSV& hsv) {
  double h = hsv.h * 360.0 / 255.0;
  if (h == 360.0) h = 0;
  const double s = hsv.s / 255.0, v = hsv.v / 255.0;
  double r = v, g = v, b = v;
  if (s != 0) {
    h /= 60.0;
    const int i = int(h);
    const double f = h - i, p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    switch (i) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  ColourRGB rgb;
  rgb.r = ClampByte(std::trunc(r * 255 + 0.5));
  rgb.g = ClampByte(std::trunc(g * 255 + 0.5));
  rgb.b = ClampByte(std::trunc(b * 255 + 0.5));
  return rgb;
}

ColourHSV Colour_ToHSV(uint32_t colour) {
  ColourRGB rgb;
  rgb.r = uint8_t(colour);
  rgb.g = uint8_t(colour >> 8);
  rgb.b = uint8_t(colour >> 16);
  return ColourRGB_ToHSV(rgb);
}

uint32_t ColourHSV_ToColour(const ColourHSV& hsv) {
  const ColourRGB rgb = ColourHSV_ToRGB(hsv);
  return uint32_t(rgb.b) << 16 | uint32_t(rgb.g) << 8 | rgb.r;
}

uint8_t* GR_Pixels_SetOpaque(uint8_t* pixels, int32_t rowLength, int32_t rows) {
  const int64_t count = rowLength > 0 && rows > 0 ? int64_t(rowLength) * rows : 0;
  for (int64_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 255;
  return pixels + count * 4;
}

uint8_t* GR_Pixels_SwapRB(uint8_t* pixels, int32_t rowLength, int32_t rows) {
  const int64_t count = rowLength > 0 && rows > 0 ? int64_t(rowLength) * rows : 0;
  for (int64_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
  return pixels + count * 4;
}
