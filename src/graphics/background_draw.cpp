#include "graphics/draw/backgrounds.h"

#include <algorithm>
#include <limits>

#include "graphics/draw/images.h"
#include "graphics/draw/quads.h"

bool GR_Background_Image(const CBackground& background, GR_Image* image) {
  *image = GR_Image{};
  if (background.ownsEntry) image->entry = &background.ownEntry;
  else if (background.pageEntry != 0) image->entry = GR_PageEntry_AtOffset(background.pageEntry);
  if (image->entry == nullptr) image->texture = background.ownTexture;
  return image->entry != nullptr || image->texture >= 0;
}

namespace {

// Whether the picture at (x, y), scaled, lies wholly off the view (along
// the sides it does not tile): a draw of it costs and shows nothing.
bool OffTheView(const CBackground& background, float x, float y, float xscale, float yscale, bool tileX = false,
                bool tileY = false) {
  constexpr float kEverywhere = std::numeric_limits<float>::max();
  const float x1 = x + float(background.width) * xscale, y1 = y + float(background.height) * yscale;
  return GR_ViewBounds_Misses(tileX ? -kEverywhere : std::min(x, x1), tileY ? -kEverywhere : std::min(y, y1),
                              tileX ? kEverywhere : std::max(x, x1), tileY ? kEverywhere : std::max(y, y1));
}

}  // namespace

bool GR_Background_Draw(const CBackground& background, float x, float y) {
  if (OffTheView(background, x, y, 1, 1)) return true;
  GR_Image image;
  return GR_Background_Image(background, &image) && GR_Image_Draw(image, x, y);
}

bool GR_Background_DrawExt(const CBackground& background, float x, float y, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawExt(image, 0, 0, x, y, xscale, yscale, GR_DegreesToQuadRadians(angle), colour, alpha);
}

bool GR_Background_DrawStretched(const CBackground& background, float x, float y, float width, float height,
                                 uint32_t colour, float alpha) {
  if (width <= 0 || height <= 0 || background.width <= 0 || background.height <= 0) return false;
  return GR_Background_DrawExt(background, x, y, width / float(background.width), height / float(background.height), 0,
                               colour, alpha);
}

bool GR_Background_DrawPart(const CBackground& background, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, uint32_t colour, float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawPart(image, left, top, width, height, x, y, xscale, yscale, colour, alpha);
}

bool GR_Background_DrawGeneral(const CBackground& background, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawGeneral(image, left, top, width, height, x, y, xscale, yscale, GR_DegreesToQuadRadians(angle),
                              colours, alpha);
}

bool GR_Background_DrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool tileX,
                             bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                             uint32_t colour, float alpha) {
  if (xscale >= 0.0001f && yscale >= 0.0001f && OffTheView(background, x, y, xscale, yscale, tileX, tileY)) return true;
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawTiled(image, 0, 0, x, y, xscale, yscale, tileX, tileY, regionLeft, regionTop, regionWidth,
                            regionHeight, colour, alpha);
}

bool GR_Background_TiledHidesTheView(const CBackground& background, float x, float y, float xscale, float yscale,
                                     bool tileX, bool tileY, uint32_t colour, float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Texture_TPETiledHidesTheView(image.entry, x, y, xscale, yscale, tileX, tileY, colour, alpha);
}
