// GIF through giflib: the first frame, placed on the logical screen.
#include <gif_lib.h>

#include <cstring>

#include "images/image_decode.h"

namespace {

struct GifSource {
  const uint8_t* bytes;
  size_t length;
  size_t cursor;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (count < 0 || size_t(count) > source->length - source->cursor) return 0;  // a read past the end fails
  std::memcpy(out, source->bytes + source->cursor, size_t(count));
  source->cursor += size_t(count);
  return count;
}

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = "GIF: " + text;
  return false;
}

// The transparent index of the frame's graphics-control blocks (the last
// one marked transparent wins), -1 when none.
int TransparentIndex(const SavedImage& frame) {
  int index = -1;
  for (int i = 0; i < frame.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = frame.ExtensionBlocks[i];
    if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && (block.Bytes[0] & 1))
      index = block.Bytes[3];
  }
  return index;
}

bool Decode(GifFileType* gif, DecodedImage* out, std::string* error) {
  if (!Image_SizeAllowed(gif->SWidth, gif->SHeight))
    return Fail(error, "declared size " + std::to_string(gif->SWidth) + "x" + std::to_string(gif->SHeight) +
                           " is not allowed");
  if (DGifSlurp(gif) != GIF_OK) return Fail(error, GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "bad data");
  if (gif->ImageCount < 1 || gif->SavedImages == nullptr) return Fail(error, "no image");
  const SavedImage& frame = gif->SavedImages[0];
  const ColorMapObject* map = gif->SColorMap != nullptr ? gif->SColorMap : frame.ImageDesc.ColorMap;
  if (map == nullptr || map->Colors == nullptr) return Fail(error, "no colour map");
  const GifImageDesc& desc = frame.ImageDesc;
  if (frame.RasterBits == nullptr || desc.Width <= 0 || desc.Height <= 0) return Fail(error, "empty frame");
  const int transparent = TransparentIndex(frame);
  out->width = gif->SWidth;
  out->height = gif->SHeight;
  out->pixels.assign(size_t(out->width) * out->height, 0);
  for (int y = 0; y < desc.Height; ++y) {
    const int sy = desc.Top + y;
    if (sy < 0 || sy >= out->height) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int sx = desc.Left + x;
      if (sx < 0 || sx >= out->width) continue;
      const int index = frame.RasterBits[size_t(y) * desc.Width + x];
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
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &openError);
  if (gif == nullptr) return Fail(error, GifErrorString(openError) ? GifErrorString(openError) : "not a GIF image");
  const bool ok = Decode(gif, out, error);
  int closeError = 0;
  DGifCloseFile(gif, &closeError);
  if (!ok) *out = DecodedImage{};
  return ok;
}
