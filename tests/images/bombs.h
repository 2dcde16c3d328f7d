// Image bombs: small files that declare far more pixels than their data can
// hold, and a GIF of many large frames. Made with the libraries' encoders and
// zlib, then their declared sizes changed by hand.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "encoders.h"
#include "images/image_decode.h"

namespace bombs {

inline void PutBigEndian32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (24 - 8 * i));
}

// A 1 x 1 PNG whose header declares `width` x `height`, its CRC mended: about
// 70 bytes.
inline std::vector<uint8_t> Png(uint32_t width = 8192, uint32_t height = 8192) {
  const uint8_t rgba[4] = {1, 2, 3, 4};
  std::vector<uint8_t> png;
  PNG_Encode(rgba, 1, 1, &png);
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  PutBigEndian32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

// A GIF of one 1 x 1 frame on a logical screen of `width` x `height`: 35 bytes.
inline std::vector<uint8_t> GifScreen(uint16_t width = 8192, uint16_t height = 8192) {
  // clang-format off
  return {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
          0x80, 0, 0,                                    // a global map of two colours
          0, 0, 0, 255, 255, 255,                        //
          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,               // the frame: 1 x 1 at 0, 0
          2, 2, 0x44, 0x01, 0,                           // LZW: clear, index 0, end
          0x3B};
  // clang-format on
}

// The same with the frame itself declaring `width` x `height`.
inline std::vector<uint8_t> GifFrame(uint16_t width = 8192, uint16_t height = 8192) {
  std::vector<uint8_t> gif = GifScreen(width, height);
  gif[24] = uint8_t(width), gif[25] = uint8_t(width >> 8), gif[26] = uint8_t(height), gif[27] = uint8_t(height >> 8);
  return gif;
}

// `frames` frames of `side` x `side` pixels of one colour (the LZW data of a
// flat frame is small: 40 frames of 4096 x 4096 take about 464 KB).
inline std::vector<uint8_t> GifFrames(int frames = 40, int side = 4096) {
  fixtures::GifSpec spec;
  spec.screenWidth = spec.screenHeight = spec.width = spec.height = side;
  spec.globalColours = {{10, 20, 30}, {40, 50, 60}};
  spec.indices.assign(size_t(side) * size_t(side), 1);
  const std::vector<uint8_t> one = fixtures::Gif(spec);
  // The header, screen and map end at 6 + 7 + 6; each frame then runs to the
  // trailer byte.
  constexpr size_t kHead = 6 + 7 + 6;
  std::vector<uint8_t> out(one.begin(), one.begin() + kHead);
  for (int i = 0; i < frames; ++i) out.insert(out.end(), one.begin() + kHead, one.end() - 1);
  out.push_back(0x3B);
  return out;
}

// A grey JPEG of `side` x `side` noisy pixels (about 5 KB for 64) whose frame
// header declares `width` x `height`.
inline std::vector<uint8_t> Jpeg(int side = 64, uint16_t width = 8192, uint16_t height = 8192) {
  std::vector<uint8_t> samples(size_t(side) * size_t(side));
  uint32_t state = 12345;
  for (uint8_t& s : samples) s = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> jpeg = fixtures::Jpeg(side, side, 1, samples, 90);
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // baseline frame: height, then width, at +5
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      break;
    }
  }
  return jpeg;
}

}  // namespace bombs
