// Textured quads: every sprite, background, tile and surface drawn as an
// image ends here. Each operation takes a texture id (a whole slot image) or
// a texture-page entry (a trimmed frame on a page), computes the corners,
// texture coordinates and colours, and writes the four vertices of a quad
// straight into the batch. Angles are radians;
// colours are engine colours 0xBBGGRR with an alpha 0..1. Every operation
// returns false and draws nothing for a texture id that is not in use, or an
// entry whose page is not.
#pragma once

#include <cstdint>

#include "assets/sprite.h"
#include "graphics/device/objects.h"
#include "graphics/pipeline/batcher.h"
#include "graphics/pipeline/transforms.h"

struct GR_QuadCorners {
  float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// While set, vertex colours carry the corner id in bit 0 of blue and bit 16
// of red (top-left 0, top-right 1, bottom-right 2, bottom-left 3).
void GR_SetCornerIdEnabled(bool on);
bool GR_GetCornerIdEnabled();

// With cornerIds, the corner ids go into the colours while that mode is on.
bool GR_Texture_EmitQuad(int32_t id, const GR_QuadCorners& corners, float uL, float vT, float uR, float vB,
                         const uint32_t argb[4], bool cornerIds = false);
bool GR_Texture_Draw(int32_t id, float x, float y);
bool GR_Texture_DrawExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, const uint32_t colours[4], float alpha);
bool GR_Texture_DrawTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                          float regionHeight, uint32_t colour, float alpha);

bool GR_Texture_DrawTPE(const TexturePageEntry* entry, float x, float y);
bool GR_Texture_DrawTPEPos(const TexturePageEntry* entry, const GR_QuadCorners& corners, uint32_t colour, float alpha);
bool GR_Texture_DrawTPEExt(const TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawTPEPart(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawTPEGeneral(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha);
// Whether GR_Texture_DrawTPETiled, called now with these, would write every
// pixel of the view from the picture alone, whatever lay there before (a
// backdrop over a colour that would never show): true only where that is
// sure, the picture's texels all opaque among it.
bool GR_Texture_TPETiledHidesTheView(const TexturePageEntry* entry, float x, float y, float xscale, float yscale,
                                     bool tileX, bool tileY, uint32_t colour, float alpha);
// Tiles over the visible region of the current view.
bool GR_Texture_DrawTPETiled(const TexturePageEntry* entry, float xorigin, float yorigin, float x, float y,
                             float xscale, float yscale, bool tileX, bool tileY, uint32_t colour, float alpha);

// An entry resolved against its page: what drawing it takes besides the
// position, found once for drawers that draw one frame many times. The
// drawers below draw exactly as GR_Texture_DrawTPE and GR_Texture_DrawTPEExt.
struct GR_EntryQuad {
  GR_Texture device = 0;
  float uL = 0, vT = 0, uR = 0, vB = 0;
  // The trimmed image inside the frame (a side of 0 counts as 1).
  float left = 0, top = 0, width = 0, height = 0;
  // Its box is written as a record (GR_Batch_AllocRect) where the texture
  // coordinates go into one unmirrored and exactly: (uL, vT) and (uR, vB)
  // in 1/32768ths.
  bool recordable = false;
  uint16_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
// The quad of a picture at texture coordinates (uL, vT)-(uR, vB) of
// `device`, trimmed to the box (left, top, width, height) of its frame.
GR_EntryQuad GR_EntryQuad_Make(GR_Texture device, float uL, float vT, float uR, float vB, float left, float top,
                               float width, float height);
// False for a null entry or one whose page is not in use.
bool GR_EntryQuad_Resolve(const TexturePageEntry* entry, GR_EntryQuad* out);
bool GR_EntryQuad_Draw(const GR_EntryQuad& quad, float x, float y);
// The colours GR_EntryQuad_Draw gives the corners (top-left, top-right,
// bottom-right, bottom-left): white in the draw alpha, with the corner ids
// when they are on.
void GR_EntryQuad_PlainColours(uint32_t argb[4]);
// GR_EntryQuad_Draw in colours a drawer found once with the above: inline,
// as it is the draw of every plain sprite.
inline bool GR_EntryQuad_DrawPlain(const GR_EntryQuad& q, float x, float y, const uint32_t argb[4]) {
  const float x0 = x + q.left, y0 = y + q.top, x1 = x + (q.left + q.width), y1 = y + (q.top + q.height);
  const float z = GR_D3D_GetDepth();
  if (q.recordable && argb[0] == argb[1] && argb[0] == argb[2] && argb[0] == argb[3]) {
    if (GR_RectRecord* r = GR_Batch_AllocRect(q.device, z, argb[0])) {
      *r = GR_RectRecord{x0, y0, x1, y1, q.u0, q.v0, q.u1, q.v1};
      return true;
    }
  }
  GR_VertexTextured* v = GR_Batch_AllocQuad(q.device);
  if (v == nullptr) return false;
  GR_WriteBoxQuad(v, x0, y0, x1, y1, z, argb, q.uL, q.vT, q.uR, q.vB);
  return true;
}
bool GR_EntryQuad_DrawExt(const GR_EntryQuad& quad, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha);

// Texture coordinates of an entry on its page: left, top, right, bottom.
bool GR_PageEntry_UVs(const TexturePageEntry* entry, float uv[4]);
