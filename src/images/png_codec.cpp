// PNG through libpng. libpng reports errors by a long jump; every jump lands
// in a function of this file that holds no C++ object, so no destructor is
// ever skipped.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/diagnostics.h"
#include "data/save_path.h"
#include "images/image_decode.h"
#include "image_fail.h"

namespace {

struct PngSource {
  const uint8_t* bytes;
  size_t length;
  size_t cursor;
  char message[256];
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->length - source->cursor) png_error(png, "the image data ends early");
  std::memcpy(out, source->bytes + source->cursor, count);
  source->cursor += count;
}

void OnError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

struct PngInfo {
  png_uint_32 width = 0, height = 0;
  size_t rowBytes = 0;
  uint64_t filteredBytes = 0;  // the inflated image data, at the least
};

// The bytes of all IDAT chunks, walking the chunk list without libpng.
uint64_t CompressedImageBytes(const uint8_t* bytes, size_t length) {
  uint64_t total = 0;
  for (size_t at = 8; at + 8 <= length;) {
    const uint32_t chunkLength = png_get_uint_32(bytes + at);
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) total += std::min<uint64_t>(chunkLength, length - at - 8);
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
    at += 12 + uint64_t(chunkLength);
  }
  return total;
}

// Deflate gives at most 1032 bytes for each byte of its data (258-byte
// copies coded in two bits).
constexpr uint64_t kDeflateMostRatio = 1032;

// Reads the header and sets the transforms that give 8-bit B, G, R, A.
// Returns false after a libpng error.
bool ReadHeader(png_structp png, png_infop info, PngInfo* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, 8);
  // Every chunk's CRC-32 already covers the compressed image data, so the
  // deflate stream's own Adler-32 over the inflated bytes (a quarter of a
  // texture page's decoding) guards nothing more: a corrupt stream still
  // fails its chunk's CRC.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  // The size is checked by the caller; libpng's own limits stay as a backstop.
  png_set_user_limits(png, kImageMaxSide, kImageMaxSide);
  png_read_info(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  const bool paletteAlpha = type == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS);
  // Each row inflates to a filter byte and its packed samples (interlaced
  // images to more).
  const uint64_t rowBits = uint64_t(png_get_image_width(png, info)) * depth * png_get_channels(png, info);
  out->filteredBytes = uint64_t(png_get_image_height(png, info)) * (1 + (rowBits + 7) / 8);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB || (type == PNG_COLOR_TYPE_PALETTE && !paletteAlpha))
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// The whole decode; `pixels` null reads the header only.
bool Decode(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error, bool headerOnly) {
  if (length < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
    OutputConsole()->Output("Not a PNG\n");
    OutputConsole()->Output("ReadPNG :: a PNG error occured\n");
    return Image_Fail(error, "Not a PNG");
  }
  PngSource source{bytes, length, 8, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  if (ok) {
    png_set_read_fn(png, &source, ReadFromMemory);
    PngInfo header;
    ok = ReadHeader(png, info, &header);
    if (ok && !Image_SizeAllowed(header.width, header.height)) {
      std::snprintf(source.message, sizeof source.message, "declared size %ux%u is too large", unsigned(header.width),
                    unsigned(header.height));
      ok = false;
    }
    const uint64_t compressed = headerOnly ? 0 : CompressedImageBytes(bytes, length);
    if (ok && !headerOnly && header.filteredBytes > compressed * kDeflateMostRatio + kDeflateMostRatio) {
      std::snprintf(source.message, sizeof source.message,
                    "declared size %ux%u needs %llu bytes of image data, more than its %llu compressed bytes can hold",
                    unsigned(header.width), unsigned(header.height),
                    static_cast<unsigned long long>(header.filteredBytes), static_cast<unsigned long long>(compressed));
      ok = false;
    }
    if (ok && header.rowBytes != size_t(header.width) * 4) {
      std::snprintf(source.message, sizeof source.message, "unexpected row size");
      ok = false;
    }
    if (ok) {
      out->width = int32_t(header.width);
      out->height = int32_t(header.height);
      if (!headerOnly) {
        // Unset: libpng writes every row (every pass of an interlaced
        // image), and a failed decode drops the buffer below.
        out->pixels.resize(size_t(header.width) * header.height);
        std::vector<png_bytep> rows(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
          rows[y] = reinterpret_cast<png_bytep>(out->pixels.data() + size_t(y) * header.width);
        ok = ReadRows(png, info, rows.data());
      }
    }
  } else {
    std::snprintf(source.message, sizeof source.message, "libpng could not start");
  }
  png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    *out = DecodedImage{};
    OutputConsole()->Output("ReadPNG :: a PNG error occured\n");
    return Image_Fail(error, source.message[0] != 0 ? source.message : "a PNG error occured");
  }
  return true;
}

}  // namespace

bool PNG_Load(const uint8_t* bytes, size_t length, DecodedImage* out, int32_t textureScale, std::string* error) {
  if (!Decode(bytes, length, out, error, false)) return false;
  for (int32_t scale = textureScale; scale >= 2 && out->width >= 2 && out->height >= 2; scale /= 2) {
    const int32_t w = out->width / 2, h = out->height / 2;
    Image_HalveBox(w, h, out->pixels.data(), out->width, out->height, out->pixels.data());
    out->pixels.resize(size_t(w) * h);
    out->width = w;
    out->height = h;
  }
  return true;
}

bool PNG_GetSize(const uint8_t* bytes, size_t length, int32_t* width, int32_t* height, int32_t textureScale,
                 std::string* error) {
  DecodedImage header;
  if (!Decode(bytes, length, &header, error, true)) {
    *width = *height = -1;
    return false;
  }
  const int32_t scale = textureScale > 0 ? textureScale : 1;
  *width = header.width / scale;
  *height = header.height / scale;
  return true;
}

void Image_HalveBox(int32_t w, int32_t h, uint32_t* destination, int32_t sourceWidth, int32_t sourceHeight,
                    const uint32_t* source) {
  if (w <= 0 || h <= 0) return;
  const int64_t xStep = int64_t(sourceWidth) * 65536 / w;
  const int64_t yStep = int64_t(sourceHeight) * 65536 / h;
  for (int32_t i = 0; i < h; ++i) {
    const int32_t row = int32_t(i * yStep / 65536);
    const int32_t row2 = row + 1 < sourceHeight ? row + 1 : row;
    for (int32_t j = 0; j < w; ++j) {
      const int32_t col = int32_t(j * xStep / 65536);
      const int32_t col2 = col + 1 < sourceWidth ? col + 1 : col;
      const uint32_t p[4] = {source[size_t(row) * sourceWidth + col], source[size_t(row) * sourceWidth + col2],
                             source[size_t(row2) * sourceWidth + col], source[size_t(row2) * sourceWidth + col2]};
      uint32_t result = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((p[0] >> shift) & 0xFF) + ((p[1] >> shift) & 0xFF) + ((p[2] >> shift) & 0xFF) +
                             ((p[3] >> shift) & 0xFF);
        result |= (sum / 4) << shift;
      }
      destination[size_t(i) * w + j] = result;
    }
  }
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

namespace {

struct PngSink {
  std::vector<uint8_t>* out;
  char message[256];
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + count);
}
void FlushNothing(png_structp) {}
void OnWriteError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

bool WriteImage(png_structp png, png_infop info, int32_t width, int32_t height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>* out) {
  out->clear();
  if (rgba == nullptr || !Image_SizeAllowed(width, height)) return false;
  PngSink sink{out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnWriteError, OnWarning);
  if (png == nullptr) {
    OutputConsole()->Output("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    OutputConsole()->Output("[write_png_file] png_create_info_struct failed\n");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_set_write_fn(png, &sink, WriteToMemory, FlushNothing);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) rows[size_t(y)] = const_cast<png_bytep>(rgba + size_t(y) * width * 4);
  const bool ok = WriteImage(png, info, width, height, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) OutputConsole()->Output("[write_png_file] Error during writing bytes");
  return ok;
}

bool write_png_file(const char* name, const uint8_t* rgba, int32_t width, int32_t height) {
  std::vector<uint8_t> encoded;
  if (!PNG_Encode(rgba, width, height, &encoded)) return false;
  return LoadSave_WriteSaveFile(name, encoded.data(), encoded.size());
}
