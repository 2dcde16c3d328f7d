// Our own formats (BMP files and the game file's "RAW " pages), the size
// limits and the choice of decoder by the first bytes.
#include <cstring>

#include "images/image_decode.h"
#include "image_fail.h"

namespace {

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The value of a bit field scaled to 0..255 (0 for an empty mask).
uint32_t Field(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255 / max;
}

}  // namespace

bool Image_SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide &&
         width * height <= kImageMaxPixels;
}

ImageFormat Image_Sniff(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr) return ImageFormat::Unknown;
  if (length >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::PNG;
  if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::JPEG;
  if (length >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
    return ImageFormat::GIF;
  if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ImageFormat::BMP;
  if (length >= 4 && std::memcmp(bytes, "RAW ", 4) == 0) return ImageFormat::RAW;
  return ImageFormat::Unknown;
}

bool Image_Decode(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error) {
  switch (Image_Sniff(bytes, length)) {
    case ImageFormat::PNG: return PNG_Load(bytes, length, out, 1, error);
    case ImageFormat::JPEG: return JPEG_Load(bytes, length, out, error);
    case ImageFormat::GIF: return GIF_Load(bytes, length, out, error);
    case ImageFormat::BMP: return BMP_Load(bytes, length, out, error);
    case ImageFormat::RAW: return RawImage_Load(bytes, length, out, error);
    case ImageFormat::Unknown: break;
  }
  *out = DecodedImage{};
  return Image_Fail(error, "unknown image format");
}

// ---------------------------------------------------------------------------
// "RAW "
// ---------------------------------------------------------------------------

bool RawImage_ReadHeader(const uint8_t* bytes, size_t length, RawImageHeader* header, std::string* error) {
  if (bytes == nullptr || length < kRawHeaderSize || std::memcmp(bytes, "RAW ", 4) != 0)
    return Image_Fail(error, "RAW: header missing");
  header->width = U32(bytes + 4);
  header->height = U32(bytes + 8);
  header->kind = U32(bytes + 12);
  if (header->kind > 1) return Image_Fail(error, "RAW: unknown pixel kind " + std::to_string(header->kind));
  if (!Image_SizeAllowed(header->width, header->height))
    return Image_Fail(error, "RAW: declared size " + std::to_string(header->width) + "x" +
                                 std::to_string(header->height) + " is not allowed");
  const uint64_t need = uint64_t(header->width) * header->height * (header->kind == 0 ? 4 : 2);
  if (need > length - kRawHeaderSize)
    return Image_Fail(error, "RAW: header declares " + std::to_string(need) + " bytes of pixels, data holds " +
                                 std::to_string(length - kRawHeaderSize));
  return true;
}

bool RawImage_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error) {
  *out = DecodedImage{};
  RawImageHeader header;
  if (!RawImage_ReadHeader(bytes, length, &header, error)) return false;
  out->width = int32_t(header.width);
  out->height = int32_t(header.height);
  out->pixels.resize(size_t(header.width) * header.height);
  const uint8_t* p = bytes + kRawHeaderSize;
  for (uint32_t& pixel : out->pixels) {
    if (header.kind == 0) {
      pixel = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      p += 4;
    } else {
      const uint16_t v = U16(p);
      const uint32_t a = v & 0xF, r = (v >> 4) & 0xF, g = (v >> 8) & 0xF, b = (v >> 12) & 0xF;
      pixel = (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
      p += 2;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// BMP
// ---------------------------------------------------------------------------

bool BMP_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error) {
  *out = DecodedImage{};
  if (bytes == nullptr || length < 26 || bytes[0] != 'B' || bytes[1] != 'M')
    return Image_Fail(error, "BMP: not a bitmap file");
  const uint32_t pixelOffset = U32(bytes + 10);
  const uint32_t infoSize = U32(bytes + 14);
  if (infoSize < 12 || infoSize > length - 14) return Image_Fail(error, "BMP: information header does not fit");
  int64_t width, height;
  uint32_t bits, compression = 0, paletteCount = 0;
  if (infoSize == 12) {
    width = U16(bytes + 18);
    height = int16_t(U16(bytes + 20));
    bits = U16(bytes + 24);
  } else {
    if (infoSize < 40) return Image_Fail(error, "BMP: information header too short");
    width = int32_t(U32(bytes + 18));
    height = int32_t(U32(bytes + 22));
    bits = U16(bytes + 28);
    compression = U32(bytes + 30);
    paletteCount = U32(bytes + 46);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!Image_SizeAllowed(width, height))
    return Image_Fail(error,
                      "BMP: declared size " + std::to_string(width) + "x" + std::to_string(height) + " is not allowed");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Image_Fail(error, "BMP: " + std::to_string(bits) + " bits per pixel not supported");
  // Bit-field masks follow a 40-byte header, or lie inside a longer one.
  uint32_t masks[4] = {0, 0, 0, 0};
  if (compression == 3) {
    if (bits != 16 && bits != 32) return Image_Fail(error, "BMP: bit fields need 16 or 32 bits");
    const uint64_t at = 14 + 40;
    if (at + 12 > length) return Image_Fail(error, "BMP: bit-field masks do not fit");
    for (int i = 0; i < 3; ++i) masks[i] = U32(bytes + at + 4 * i);
    if (infoSize >= 56) masks[3] = U32(bytes + at + 12);
  } else if (compression != 0) {
    return Image_Fail(error, "BMP: compression " + std::to_string(compression) + " not supported");
  } else if (bits == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  // The palette follows the information header: 4 bytes an entry (3 in the
  // old 12-byte form).
  const uint32_t entrySize = infoSize == 12 ? 3 : 4;
  uint32_t colours = 0;
  if (bits <= 8) {
    colours = paletteCount != 0 ? paletteCount : (1u << bits);
    if (colours > 256) return Image_Fail(error, "BMP: palette of " + std::to_string(colours) + " colours");
    if (uint64_t(14) + infoSize + uint64_t(colours) * entrySize > length)
      return Image_Fail(error, "BMP: palette does not fit");
  }
  const uint8_t* palette = bytes + 14 + infoSize;
  const uint64_t rowBytes = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (pixelOffset > length || rowBytes * uint64_t(height) > length - pixelOffset)
    return Image_Fail(error, "BMP: pixel data does not fit the file");

  out->width = int32_t(width);
  out->height = int32_t(height);
  out->pixels.assign(size_t(width) * size_t(height), 0);
  bool anyAlpha = false;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes + pixelOffset + rowBytes * uint64_t(topDown ? y : height - 1 - y);
    uint32_t* target = out->pixels.data() + size_t(y) * size_t(width);
    for (int64_t x = 0; x < width; ++x) {
      uint32_t pixel;
      if (bits <= 8) {
        const uint64_t bit = uint64_t(x) * bits;
        const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= colours) {
          *out = DecodedImage{};
          return Image_Fail(error, "BMP: colour index outside the palette");
        }
        const uint8_t* c = palette + index * entrySize;
        pixel = 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
      } else if (bits == 24) {
        const uint8_t* c = row + x * 3;
        pixel = 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
      } else {
        const uint32_t v = bits == 16 ? U16(row + x * 2) : U32(row + x * 4);
        if (compression == 3 || bits == 16) {
          const uint32_t a = masks[3] != 0 ? Field(v, masks[3]) : 0xFF;
          pixel = a << 24 | Field(v, masks[0]) << 16 | Field(v, masks[1]) << 8 | Field(v, masks[2]);
        } else {
          pixel = v;  // bytes blue, green, red, alpha
          if ((v >> 24) != 0) anyAlpha = true;
        }
      }
      target[x] = pixel;
    }
  }
  // Plain 32-bit files mostly leave the fourth byte 0: they are opaque.
  if (bits == 32 && compression == 0 && !anyAlpha)
    for (uint32_t& pixel : out->pixels) pixel |= 0xFF000000u;
  return true;
}
