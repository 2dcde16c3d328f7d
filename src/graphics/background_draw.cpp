#include "graphics/draw.h"

bool GR_Background_Image(const CBackground& background, GR_Image* image) {
  *image = GR_Image{};
  if (background.ownsEntry) image->entry = &background.ownEntry;
  else if (background.pageEntry != 0) image->entry = GR_PageEntry_AtOffset(background.pageEntry);
  if (image->entry == nullptr) image->texture = background.ownTexture;
  return image->entry != nullptr || image->texture >= 0;
}

bool GR_Background_Draw(const CBackground& background, float x, float y) {
  // A picture wholly off the view costs a draw and shows nothing.
  if (GR_ViewBounds_Misses(x, y, x + float(background.width), y + float(background.height))) return true;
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
  return GR_Background_DrawExt(background, x, y, width / float(background.width), height / float(background.height),
                               0, colour, alpha);
}

bool GR_Background_DrawPart(const CBackground& background, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, uint32_t colour, float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawPart(image, left, top, width, height, x, y, xscale, yscale, colour, alpha);
}

bool GR_Background_DrawGeneral(const CBackground& background, float left, float top, float width, float height,
                               float x, float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawGeneral(image, left, top, width, height, x, y, xscale, yscale, GR_DegreesToQuadRadians(angle),
                              colours, alpha);
}

bool GR_Background_DrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool tileX,
                             bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                             uint32_t colour, float alpha) {
  GR_Image image;
  return GR_Background_Image(background, &image) &&
         GR_Image_DrawTiled(image, 0, 0, x, y, xscale, yscale, tileX, tileY, regionLeft, regionTop, regionWidth,
                            regionHeight, colour, alpha);
}
