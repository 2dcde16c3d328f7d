// Gradient lookup textures and the decoding of bitmap items.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "images/image_decode.h"
#include "graphics/texture.h"
#include "vector_data.h"

namespace {

int32_t TextureOf(const DecodedImage& image) {
  if (image.width <= 0 || image.height <= 0) return -1;
  return GR_Texture_CreateFromData(image.width, image.height, reinterpret_cast<const uint8_t*>(image.pixels.data()),
                                   image.pixels.size() * 4);
}

uint32_t ArgbOfRgba(const uint8_t* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool Indexed(int32_t width, int32_t height, const uint8_t* data, size_t length, const uint8_t* palette,
             size_t paletteLength, DecodedImage* out) {
  const size_t stride = (size_t(width) + 3) & ~size_t(3);
  if (size_t(height) > 0 && stride * size_t(height) > length) return false;
  const size_t entries = paletteLength / 4;
  out->width = width, out->height = height;
  out->pixels.assign(size_t(width) * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t index = data[size_t(y) * stride + size_t(x)];
      if (index < entries) out->pixels[size_t(y) * size_t(width) + size_t(x)] = ArgbOfRgba(palette + 4 * size_t(index));
    }
  }
  return true;
}

bool Direct(int32_t width, int32_t height, const uint8_t* data, size_t length, DecodedImage* out) {
  if (size_t(width) * size_t(height) * 4 > length) return false;
  out->width = width, out->height = height;
  out->pixels.resize(size_t(width) * size_t(height));
  for (size_t i = 0; i < out->pixels.size(); ++i) out->pixels[i] = ArgbOfRgba(data + 4 * i);
  return true;
}

// The alpha bytes are a zlib stream holding one byte per pixel.
bool ReplaceAlpha(DecodedImage& image, const uint8_t* alpha, size_t length) {
  std::vector<uint8_t> bytes(image.pixels.size());
  uLongf size = uLongf(bytes.size());
  if (uncompress(bytes.data(), &size, alpha, uLong(length)) != Z_OK || size != bytes.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i)
    image.pixels[i] = (image.pixels[i] & 0x00FFFFFFu) | uint32_t(bytes[i]) << 24;
  return true;
}

}  // namespace

uint32_t VectorGradient_Sample(const VectorFill& fill, int32_t ratio) {
  ratio = std::clamp(ratio, 0, 255);
  const std::vector<VectorGradientStop>& stops = fill.stops;
  if (stops.empty()) return 0;
  if (ratio < stops.front().ratio) return stops.front().colour;
  size_t k = 0;
  while (k < stops.size() && stops[k].ratio < ratio) ++k;
  if (k == stops.size()) return stops.back().colour;
  if (k == 0) return stops[0].colour;
  const VectorGradientStop& s0 = stops[k - 1];
  const VectorGradientStop& s1 = stops[k];
  const int32_t span = s1.ratio - s0.ratio;
  const int32_t f = span == 0 ? 0 : ((ratio - s0.ratio) * 256) / span;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t c0 = int32_t((s0.colour >> shift) & 0xFF), c1 = int32_t((s1.colour >> shift) & 0xFF);
    const int32_t c = (c0 * (256 - f)) / 256 + (c1 * f) / 256;
    out |= uint32_t(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

void VectorGradient_CreateTexture(VectorFill& fill) {
  std::vector<uint32_t> texels;
  int32_t width = 0, height = 0;
  if (fill.kind == 0) {
    width = 256, height = 1;
    for (int32_t i = 0; i < 256; ++i) texels.push_back(VectorGradient_Sample(fill, i));
  } else if (fill.kind == 1) {
    width = height = 64;
    for (int32_t y = 0; y < 64; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        const double r = std::sqrt(double((x - 31) * (x - 31) + (y - 31) * (y - 31))) / 31.0 * 255.0;
        texels.push_back(VectorGradient_Sample(fill, int32_t(std::min(r, 255.0))));
      }
    }
  } else {
    return;
  }
  fill.texture =
      GR_Texture_CreateFromData(width, height, reinterpret_cast<const uint8_t*>(texels.data()), texels.size() * 4);
}

void VectorBitmap_Load(VectorItem& item, int32_t type, int32_t width, int32_t height, const uint8_t* data,
                       size_t dataLength, const uint8_t* alpha, size_t alphaLength, const uint8_t* palette,
                       size_t paletteLength, const uint8_t* jpegTables, size_t tablesLength) {
  if (type < 0 || type > 9) return;
  DecodedImage image;
  bool decoded = false;
  switch (type) {
    case 0: {
      std::vector<uint8_t> joined(jpegTables, jpegTables + tablesLength);
      joined.insert(joined.end(), data, data + dataLength);
      decoded = JPEG_Load(joined.data(), joined.size(), &image);
      break;
    }
    case 1: decoded = JPEG_Load(data, dataLength, &image); break;
    case 2: decoded = JPEG_Load(data, dataLength, &image) && ReplaceAlpha(image, alpha, alphaLength); break;
    case 3: decoded = PNG_Load(data, dataLength, &image); break;
    case 4: decoded = GIF_Load(data, dataLength, &image); break;
    case 5:
    case 8:
      decoded = Image_SizeAllowed(width, height) && width > 0 && height > 0 &&
                Indexed(width, height, data, dataLength, palette, paletteLength, &image);
      break;
    default:
      decoded = Image_SizeAllowed(width, height) && width > 0 && height > 0 &&
                Direct(width, height, data, dataLength, &image);
      break;
  }
  if (!decoded) return;
  item.texture = TextureOf(image);
  if (item.texture < 0) return;
  item.width = image.width;
  item.height = image.height;
}
