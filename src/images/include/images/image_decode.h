// Decoding the images the runner reads itself (PNG, JPEG, GIF, BMP and the
// game file's "RAW " pages) into 32-bit pixels, and writing PNG files.
//
// Every decoder gives rows top to bottom without padding, each pixel the word
// A << 24 | R << 16 | G << 8 | B (bytes in memory blue, green, red, alpha).
// Sizes, counts and offsets read from an image are checked before memory is
// touched; a bad image fails its one load with a message and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "images/pixel_buffer.h"

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  PixelBuffer pixels;
};

// The largest image any decoder accepts: a side of 16384 pixels and 64M
// pixels in all (256 MB of pixels).
inline constexpr int64_t kImageMaxSide = 16384;
inline constexpr int64_t kImageMaxPixels = int64_t(8192) * 8192;
// Whether a declared size is one a decoder may allocate for.
bool Image_SizeAllowed(int64_t width, int64_t height);

enum class ImageFormat { Unknown, PNG, JPEG, GIF, BMP, RAW };
ImageFormat Image_Sniff(const uint8_t* bytes, size_t length);

// Each loader returns false with a message in `error` (when given) for data
// it refuses; `out` is then left empty.
// PNG: with textureScale above 1 the image is halved (Image_HalveBox) while
// the scale, halved each round, is still 2 or more and both sides are 2 or more.
bool PNG_Load(const uint8_t* bytes, size_t length, DecodedImage* out, int32_t textureScale = 1,
              std::string* error = nullptr);
// Reads only the header: the size divided by the texture scale.
bool PNG_GetSize(const uint8_t* bytes, size_t length, int32_t* width, int32_t* height, int32_t textureScale = 1,
                 std::string* error = nullptr);
bool JPEG_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error = nullptr);
// The first frame over the logical screen; pixels outside it, and the
// transparent index of the graphics-control block, have alpha 0.
bool GIF_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error = nullptr);
// Uncompressed (and bit-field) BMP files of 1, 4, 8, 16, 24 and 32 bits.
bool BMP_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error = nullptr);

// "RAW " image: 16-byte header of little-endian words "RAW ", width, height,
// kind; kind 0 holds bytes red, green, blue, alpha per pixel, kind 1 16-bit
// pixels with alpha in bits 0-3, red 4-7, green 8-11, blue 12-15.
struct RawImageHeader {
  uint32_t width = 0, height = 0, kind = 0;
};
inline constexpr size_t kRawHeaderSize = 16;
// Checks the header against the data that follows it.
bool RawImage_ReadHeader(const uint8_t* bytes, size_t length, RawImageHeader* header, std::string* error = nullptr);
bool RawImage_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error = nullptr);

// Any of the formats above, chosen by the first bytes.
bool Image_Decode(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error = nullptr);

// Box-filters a 32-bit image down to w x h; destination and source may be
// the same buffer.
void Image_HalveBox(int32_t w, int32_t h, uint32_t* destination, int32_t sourceWidth, int32_t sourceHeight,
                    const uint32_t* source);

// A PNG (8-bit RGBA, no interlace) of w x h pixels given as bytes red, green,
// blue, alpha. False (with a message on the output console) on failure.
bool PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>* out);
// Writes such a PNG to the save area under the save-path rules.
bool write_png_file(const char* name, const uint8_t* rgba, int32_t width, int32_t height);
