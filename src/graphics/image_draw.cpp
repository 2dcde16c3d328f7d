#include "graphics/draw/images.h"

#include "graphics/draw/quads.h"
#include "graphics/texture.h"

const TexturePageEntry* GR_PageEntry_AtOffset(uint32_t fileOffset) {
  return GR_PageEntry_Get(GR_PageEntry_IndexOfOffset(fileOffset));
}

bool GR_Image_Draw(const GR_Image& image, float x, float y) {
  return image.entry != nullptr ? GR_Texture_DrawTPE(image.entry, x, y) : GR_Texture_Draw(image.texture, x, y);
}

bool GR_Image_DrawExt(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      float radians, uint32_t colour, float alpha) {
  if (image.entry != nullptr) {
    return GR_Texture_DrawTPEExt(image.entry, xorigin, yorigin, x, y, xscale, yscale, radians, colour, alpha);
  }
  return GR_Texture_DrawExt(image.texture, xorigin, yorigin, x, y, xscale, yscale, radians, colour, alpha);
}

bool GR_Image_DrawPart(const GR_Image& image, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha) {
  if (image.entry != nullptr) {
    return GR_Texture_DrawTPEPart(image.entry, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
  }
  return GR_Texture_DrawPart(image.texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

bool GR_Image_DrawGeneral(const GR_Image& image, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float radians, const uint32_t colours[4], float alpha) {
  if (image.entry != nullptr) {
    return GR_Texture_DrawTPEGeneral(image.entry, left, top, width, height, x, y, xscale, yscale, radians, colours,
                                     alpha);
  }
  return GR_Texture_DrawGeneral(image.texture, left, top, width, height, x, y, xscale, yscale, radians, colours, alpha);
}

bool GR_Image_DrawTiled(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                        float regionHeight, uint32_t colour, float alpha) {
  if (image.entry != nullptr) {
    return GR_Texture_DrawTPETiled(image.entry, xorigin, yorigin, x, y, xscale, yscale, tileX, tileY, colour, alpha);
  }
  return GR_Texture_DrawTiled(image.texture, xorigin, yorigin, x, y, xscale, yscale, tileX, tileY, regionLeft,
                              regionTop, regionWidth, regionHeight, colour, alpha);
}
