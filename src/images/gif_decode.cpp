// GIF through giflib: the first frame, placed on the logical screen. The
// file is read record by record and only as far as the first frame: the
// frames after it are never decoded, and the first is checked against what
// its data could describe before any pixel memory is taken.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "images/image_decode.h"
#include "image_fail.h"

namespace {

struct GifSource {
  const uint8_t* bytes;
  size_t length;
  size_t cursor;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (count < 0 || size_t(count) > source->length - source->cursor) return 0;  // a read past the end fails
  std::memcpy(out, source->bytes + source->cursor, size_t(count));
  source->cursor += size_t(count);
  return count;
}

bool GifFail(std::string* error, const std::string& text) { return Image_Fail(error, "GIF: " + text); }

bool FailGif(const GifFileType* gif, std::string* error) {
  const char* text = GifErrorString(gif->Error);
  return GifFail(error, text != nullptr ? text : "bad data");
}

std::string SizeText(int64_t width, int64_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// The bytes of LZW data in the sub-blocks that start at `at`, without
// reading them through giflib.
uint64_t LzwDataBytes(const GifSource& source, size_t at) {
  uint64_t total = 0;
  while (at < source.length) {
    const uint8_t block = source.bytes[at++];
    if (block == 0) break;
    const size_t n = std::min<size_t>(block, source.length - at);
    total += n;
    at += n;
  }
  return total;
}

// The most pixels `bytes` of LZW data can give. A code that gives a string of
// n pixels names a table entry at least n - 2 places past the first free one
// (4 or more), so it is at least log2(n + 4) bits wide; the best case is the
// longest string, 4096 pixels for a 12-bit code: 4096 x 8 / 12 pixels a byte.
uint64_t LzwMostPixels(uint64_t bytes) { return bytes * 4096 * 8 / 12 + 4096; }

// A logical screen larger than the first frame is left transparent around
// it. It may be as large as the frame's data could have painted, or this
// many pixels, whichever is more.
constexpr int64_t kFreeScreenPixels = int64_t(1) << 20;

// Graphics-control block of the frame to come: bit 0 of its flags marks the
// transparent index (the last such block before the frame wins).
void ReadExtension(GifFileType* gif, int* transparent, bool* ok) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
    *ok = false;
    return;
  }
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4 && (block[1] & 1)) *transparent = block[4];
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
      *ok = false;
      return;
    }
  }
}

// The frame's colour indexes, row by row from the top (interlaced frames are
// stored in four passes).
bool ReadRaster(GifFileType* gif, const GifImageDesc& desc, std::vector<GifByteType>* raster) {
  raster->resize(size_t(desc.Width) * size_t(desc.Height));
  if (!desc.Interlace) return DGifGetLine(gif, raster->data(), int(raster->size())) == GIF_OK;
  static constexpr int kOffsets[4] = {0, 4, 2, 1};
  static constexpr int kJumps[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kOffsets[pass]; y < desc.Height; y += kJumps[pass]) {
      if (DGifGetLine(gif, raster->data() + size_t(y) * desc.Width, desc.Width) != GIF_OK) return false;
    }
  }
  return true;
}

bool DecodeGif(GifFileType* gif, const GifSource& source, DecodedImage* out, std::string* error) {
  if (!Image_SizeAllowed(gif->SWidth, gif->SHeight))
    return GifFail(error, "declared size " + SizeText(gif->SWidth, gif->SHeight) + " is not allowed");
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return FailGif(gif, error);
    if (type == TERMINATE_RECORD_TYPE) return GifFail(error, "no image");
    if (type == EXTENSION_RECORD_TYPE) {
      bool ok = true;
      ReadExtension(gif, &transparent, &ok);
      if (!ok) return FailGif(gif, error);
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif) != GIF_OK) return FailGif(gif, error);
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0) return GifFail(error, "empty frame");
  if (!Image_SizeAllowed(desc.Width, desc.Height))
    return GifFail(error, "frame size " + SizeText(desc.Width, desc.Height) + " is not allowed");
  // The image descriptor has been read up to its first data sub-block.
  const uint64_t dataBytes = LzwDataBytes(source, source.cursor);
  const uint64_t most = LzwMostPixels(dataBytes);
  if (uint64_t(desc.Width) * uint64_t(desc.Height) > most)
    return GifFail(error, "frame of " + SizeText(desc.Width, desc.Height) + " pixels, but its " +
                              std::to_string(dataBytes) + " bytes of data hold at most " + std::to_string(most));
  const int64_t screen = int64_t(gif->SWidth) * gif->SHeight;
  if (screen > kFreeScreenPixels && uint64_t(screen) > most)
    return GifFail(error, "screen of " + SizeText(gif->SWidth, gif->SHeight) + " pixels around a frame whose " +
                              std::to_string(dataBytes) + " bytes of data paint at most " + std::to_string(most));
  const ColorMapObject* map = gif->SColorMap != nullptr ? gif->SColorMap : desc.ColorMap;
  if (map == nullptr || map->Colors == nullptr) return GifFail(error, "no colour map");
  std::vector<GifByteType> raster;
  if (!ReadRaster(gif, desc, &raster)) return FailGif(gif, error);

  out->width = gif->SWidth;
  out->height = gif->SHeight;
  out->pixels.assign(size_t(out->width) * out->height, 0);
  for (int y = 0; y < desc.Height; ++y) {
    const int sy = desc.Top + y;
    if (sy < 0 || sy >= out->height) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int sx = desc.Left + x;
      if (sx < 0 || sx >= out->width) continue;
      const int index = raster[size_t(y) * desc.Width + x];
      if (index == transparent || index >= map->ColorCount) continue;  // alpha 0
      const GifColorType& c = map->Colors[index];
      out->pixels[size_t(sy) * out->width + sx] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
    }
  }
  return true;
}

}  // namespace

bool GIF_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error) {
  *out = DecodedImage{};
  GifSource source{bytes, length, 0};
  int openError = 0;
  GifFileType* gif = DGifOpen(&source, ReadGifBytes, &openError);
  if (gif == nullptr) return GifFail(error, GifErrorString(openError) ? GifErrorString(openError) : "not a GIF image");
  const bool ok = DecodeGif(gif, source, out, error);
  int closeError = 0;
  DGifCloseFile(gif, &closeError);
  if (!ok) *out = DecodedImage{};
  return ok;
}
