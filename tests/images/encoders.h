// Fixture makers: JPEG and GIF files written with the libraries' own
// encoders, BMP files by hand, so that every expected pixel is known from
// what was written.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

// rgb: width x height x components bytes (components 1 grey or 3 RGB).
inline std::vector<uint8_t> Jpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                                 int quality = 100) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Full-resolution colour: each 8 x 8 block keeps its own chroma.
  info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(info.next_scanline) * width * components]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

struct GifSpec {
  int screenWidth = 4, screenHeight = 3;
  int left = 0, top = 0, width = 4, height = 3;
  std::vector<GifColorType> globalColours;  // empty: no global map
  std::vector<GifColorType> localColours;   // empty: no local map
  std::vector<uint8_t> indices;             // width x height
  int transparentIndex = -1;
};

inline int WriteToVector(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

inline std::vector<uint8_t> Gif(const GifSpec& spec) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  auto map = [](const std::vector<GifColorType>& colours) -> ColorMapObject* {
    if (colours.empty()) return nullptr;
    int size = 2;
    while (size < int(colours.size())) size *= 2;
    std::vector<GifColorType> padded = colours;
    padded.resize(size_t(size), GifColorType{0, 0, 0});
    return GifMakeMapObject(size, padded.data());
  };
  ColorMapObject* global = map(spec.globalColours);
  ColorMapObject* local = map(spec.localColours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, 0, global);
  if (spec.transparentIndex >= 0) {
    const GifByteType control[4] = {1, 0, 0, GifByteType(spec.transparentIndex)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, false, local);
  std::vector<GifPixelType> line(size_t(spec.width));
  for (int y = 0; y < spec.height; ++y) {
    std::memcpy(line.data(), &spec.indices[size_t(y) * spec.width], size_t(spec.width));
    EGifPutLine(gif, line.data(), spec.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

inline void PutU16(std::vector<uint8_t>& v, size_t at, uint32_t x) { v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8); }
inline void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// A BMP file: 40-byte information header, `palette` BGRA entries, rows of
// `bits` per pixel padded to 4 bytes; `rows` holds each row's bytes without
// padding, in file order (bottom row first unless topDown).
inline std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<std::vector<uint8_t>>& rows,
                                const std::vector<uint32_t>& palette = {}, bool topDown = false) {
  const size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
  const size_t pixels = 14 + 40 + palette.size() * 4;
  std::vector<uint8_t> v(pixels + rowBytes * size_t(height), 0);
  v[0] = 'B', v[1] = 'M';
  PutU32(v, 2, uint32_t(v.size()));
  PutU32(v, 10, uint32_t(pixels));
  PutU32(v, 14, 40);
  PutU32(v, 18, uint32_t(width));
  PutU32(v, 22, uint32_t(topDown ? -height : height));
  PutU16(v, 26, 1);
  PutU16(v, 28, uint32_t(bits));
  PutU32(v, 46, uint32_t(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) PutU32(v, 54 + 4 * i, palette[i]);
  for (size_t y = 0; y < rows.size() && y < size_t(height); ++y)
    if (!rows[y].empty()) std::memcpy(&v[pixels + y * rowBytes], rows[y].data(), std::min(rows[y].size(), rowBytes));
  return v;
}

}  // namespace fixtures
