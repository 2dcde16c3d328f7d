// One image to draw, on a texture page or in a texture of its own: what a
// sprite frame or a background resolves to. Each drawer calls the page-entry
// form of the quads when there is an entry, the texture-id form otherwise,
// and returns false when neither can draw.
#pragma once

#include <cstdint>

#include "assets/sprite.h"

struct GR_Image {
  const TexturePageEntry* entry = nullptr;
  int32_t texture = -1;
};

// A file offset of a "TPAG" entry as the loaded entry; null when unknown.
const TexturePageEntry* GR_PageEntry_AtOffset(uint32_t fileOffset);

bool GR_Image_Draw(const GR_Image& image, float x, float y);
bool GR_Image_DrawExt(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      float radians, uint32_t colour, float alpha);
bool GR_Image_DrawPart(const GR_Image& image, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha);
bool GR_Image_DrawGeneral(const GR_Image& image, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float radians, const uint32_t colours[4], float alpha);
// Page entries tile over the visible region of the current view; textures
// of their own over the region given.
bool GR_Image_DrawTiled(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                        float regionHeight, uint32_t colour, float alpha);

// Degrees to the radians the quads take (pi in single precision).
inline float GR_DegreesToQuadRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }
