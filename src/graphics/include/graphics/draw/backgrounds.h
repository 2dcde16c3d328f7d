// Drawing a background: whole, transformed, stretched, a part, with four
// corner colours, or tiled. A background on a texture page draws through its
// page entry, one made at run time through its own texture. Angles are
// degrees; colours engine colours with alpha 0..1. Each returns whether the
// texture layer drew it (a background without image draws nothing).
#pragma once

#include <cstdint>

#include "assets/background.h"
#include "graphics/draw/images.h"


bool GR_Background_Image(const CBackground& background, GR_Image* image);

bool GR_Background_Draw(const CBackground& background, float x, float y);
bool GR_Background_DrawExt(const CBackground& background, float x, float y, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha);
bool GR_Background_DrawStretched(const CBackground& background, float x, float y, float width, float height,
                                 uint32_t colour, float alpha);
bool GR_Background_DrawPart(const CBackground& background, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, uint32_t colour, float alpha);
bool GR_Background_DrawGeneral(const CBackground& background, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha);
bool GR_Background_DrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool tileX,
                             bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                             uint32_t colour, float alpha);
// GR_Texture_TPETiledHidesTheView for the background's picture, drawn by
// GR_Background_DrawTiled (false for a picture of its own texture).
bool GR_Background_TiledHidesTheView(const CBackground& background, float x, float y, float xscale, float yscale,
                                     bool tileX, bool tileY, uint32_t colour, float alpha);
