#include "graphics/draw/quads.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/colours.h"
#include "graphics/draw/primitives.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "content_scissor.h"
#include "packed_vertices.h"

namespace {

bool g_cornerIds = false;

constexpr float kAngleThreshold = 0.001f;
constexpr float kGeneralAngleThreshold = 0.0001f;

// The usable slot behind an id: its record and texel sizes.
struct Page {
  const TextureSlot* slot;
  GR_Texture device;
};
bool PageOf(int32_t id, Page* page) {
  const TextureSlot* slot = GR_Texture_GetSlot(id);
  if (slot == nullptr) return false;
  *page = Page{slot, GR_Texture_DeviceHandle(slot->texture)};
  return true;
}

uint32_t WithCornerId(uint32_t argb, int corner) {
  if (!g_cornerIds) return argb;
  argb &= ~0x00010001u;
  if (corner == 1 || corner == 3) argb |= 0x1;
  if (corner == 2 || corner == 3) argb |= 0x10000;
  return argb;
}

// Corners (0, 0), (w, 0), (w, h), (0, h) of a box at (left, top) relative to
// (x, y), turned by angle (counter-clockwise on a y-down screen).
GR_QuadCorners Corners(float x, float y, float left, float top, float right, float bottom, float angle,
                       float threshold) {
  const float px[4] = {left, right, right, left}, py[4] = {top, top, bottom, bottom};
  GR_QuadCorners c;
  if (std::fabs(angle) < threshold) {
    for (int i = 0; i < 4; ++i) c.x[i] = x + px[i], c.y[i] = y + py[i];
    return c;
  }
  const float s = std::sin(angle), co = std::cos(angle);
  for (int i = 0; i < 4; ++i) {
    c.x[i] = x + px[i] * co + py[i] * s;
    c.y[i] = y - px[i] * s + py[i] * co;
  }
  return c;
}

// One quad of a quad list: top-left, top-right, bottom-right, bottom-left
// (drawn as top-left, top-right, bottom-right and bottom-right, bottom-left,
// top-left).
bool Emit(GR_Texture device, const GR_QuadCorners& c, float uL, float vT, float uR, float vB, const uint32_t argb[4],
          bool cornerIds) {
  GR_VertexTextured* v = GR_Batch_AllocQuad(device);
  if (v == nullptr) return false;
  const float z = GR_D3D_GetDepth();
  const bool ids = cornerIds && g_cornerIds;
  v[0] = {c.x[0], c.y[0], z, ids ? WithCornerId(argb[0], 0) : argb[0], uL, vT};
  v[1] = {c.x[1], c.y[1], z, ids ? WithCornerId(argb[1], 1) : argb[1], uR, vT};
  v[2] = {c.x[2], c.y[2], z, ids ? WithCornerId(argb[2], 2) : argb[2], uR, vB};
  v[3] = {c.x[3], c.y[3], z, ids ? WithCornerId(argb[3], 3) : argb[3], uL, vB};
  return true;
}

bool EmitOne(GR_Texture device, const GR_QuadCorners& c, float uL, float vT, float uR, float vB, uint32_t argb,
             bool cornerIds) {
  const uint32_t colours[4] = {argb, argb, argb, argb};
  return Emit(device, c, uL, vT, uR, vB, colours, cornerIds);
}

struct EntryPage {
  Page page;
  float uL, vT, uR, vB;
};
bool EntryPageOf(const TexturePageEntry* entry, EntryPage* out) {
  if (entry == nullptr || !PageOf(entry->texturePage, &out->page)) return false;
  const float tw = out->page.slot->texelWidth, th = out->page.slot->texelHeight;
  out->uL = float(entry->sourceX) * tw;
  out->vT = float(entry->sourceY) * th;
  out->uR = float(entry->sourceX + entry->sourceWidth) * tw;
  out->vB = float(entry->sourceY + entry->sourceHeight) * th;
  return true;
}

float TargetSide(int16_t v) { return v == 0 ? 1.0f : float(v); }

// The entry's picture drawn over the boxes `first` to `last`, held to the
// part of it that shows (content_scissor.h).
GR_ContentScissor ShowingPart(const TexturePageEntry& entry, const Page& page, const float first[4],
                              const float last[4]) {
  const float texels[4] = {float(entry.sourceX), float(entry.sourceY), float(entry.sourceX + entry.sourceWidth),
                           float(entry.sourceY + entry.sourceHeight)};
  return GR_ContentScissor(*page.slot, texels, first, last);
}

// ---------------------------------------------------------------------------
// Render targets drawn by their covered tiles
//
// Where a target is transparent black, a blend whose destination factor is
// one (or one minus the source's alpha or colour) leaves the destination as
// it was: nothing that writes depth or stencil, fog or a game shader
// changes that. Drawn unscaled at whole pixels and unfiltered, each pixel
// takes the very texel under its centre, whatever rectangle it is drawn in;
// such a draw of a target is made only of its covered tiles, as rectangles
// of whole tiles that never overlap. (Scaled, filtered, or off whole pixels,
// a pixel centre may fall on a texel's edge, where the rectangles' own
// interpolation could take the texel beside the one the whole quad takes.)

// The part (left, top, width, height in texels) of a render target drawn at
// (x, y) scaled: true when it was drawn by its covered tiles (or not at all,
// with none covered); false when it is to be drawn whole.
bool DrawCoveredTiles(const Page& page, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, const uint32_t argb[4]) {
  if (xscale != 1 || yscale != 1 || !(width > 0) || !(height > 0) || !GR_Batch_PixelExact()) return false;
  const CRenderStateManager& rs = GR_RenderStates();
  const auto whole = [](float v) { return v == std::floor(v); };
  const bool oneColour = argb[1] == argb[0] && argb[2] == argb[0] && argb[3] == argb[0];  // the runs shade alike
  // Sampler states in the engine's numbers: 0 is the nearest texel.
  if (!oneColour || !whole(x) || !whole(y) || !whole(left) || !whole(top) ||
      rs.GetSamplerState(0, GR_SS_MAGFILTER) != 0 || rs.GetSamplerState(0, GR_SS_MINFILTER) != 0 ||
      !GR_KeepsDestinationWhereClear())
    return false;
  // Looked at last: only a draw that can use the coverage counts as reading
  // it. Drawn into itself, its own batches would mark the coverage read here.
  GraphicsDevice* device = GR_D3D_Device();
  const GR_Coverage* coverage =
      device != nullptr && device->GetRenderTarget() != page.device ? GR_Coverage_Of(page.device) : nullptr;
  if (coverage == nullptr) return false;
  const int32_t side = GR_COVERAGE_TILE;
  // The tiles the part lies on, and how many of them are covered.
  const int32_t c0 = std::max(int32_t(std::floor(left / side)), 0);
  const int32_t r0 = std::max(int32_t(std::floor(top / side)), 0);
  const int32_t c1 = std::min(int32_t(std::ceil((left + width) / side)), coverage->columns) - 1;
  const int32_t r1 = std::min(int32_t(std::ceil((top + height) / side)), coverage->rows) - 1;
  int32_t covered = 0;
  for (int32_t row = r0; row <= r1; ++row)
    for (int32_t column = c0; column <= c1; ++column) covered += coverage->Covered(column, row) ? 1 : 0;
  if (covered == (r1 - r0 + 1) * (c1 - c0 + 1)) return false;  // as one quad, as ever
  const TextureSlot& s = *page.slot;
  const float z = GR_D3D_GetDepth();
  bool room = true;
  coverage->ForEachRun(c0, r0, c1, r1, [&](int32_t column, int32_t end, int32_t row) {
    // The run's texels inside the part, and where they land.
    const float tx0 = std::max(left, float(column * side)), tx1 = std::min(left + width, float((end + 1) * side));
    const float ty0 = std::max(top, float(row * side)), ty1 = std::min(top + height, float((row + 1) * side));
    if (!room || tx1 <= tx0 || ty1 <= ty0) return;
    GR_VertexTextured* v = GR_Batch_AllocQuad(page.device);
    if (v == nullptr) {
      room = false;
      return;
    }
    GR_WriteBoxQuad(v, x + (tx0 - left), y + (ty0 - top), x + (tx1 - left), y + (ty1 - top), z, argb,
                    tx0 * s.texelWidth, ty0 * s.texelHeight, tx1 * s.texelWidth, ty1 * s.texelHeight);
  });
  return true;
}

}  // namespace

void GR_SetCornerIdEnabled(bool on) { g_cornerIds = on; }
bool GR_GetCornerIdEnabled() { return g_cornerIds; }

bool GR_PageEntry_UVs(const TexturePageEntry* entry, float uv[4]) {
  EntryPage e;
  if (!EntryPageOf(entry, &e)) return false;
  uv[0] = e.uL, uv[1] = e.vT, uv[2] = e.uR, uv[3] = e.vB;
  return true;
}

bool GR_Texture_EmitQuad(int32_t id, const GR_QuadCorners& corners, float uL, float vT, float uR, float vB,
                         const uint32_t argb[4], bool cornerIds) {
  Page page;
  if (!PageOf(id, &page)) return false;
  return Emit(page.device, corners, uL, vT, uR, vB, argb, cornerIds);
}

bool GR_Texture_Draw(int32_t id, float x, float y) {
  Page page;
  if (!PageOf(id, &page)) return false;
  const TextureSlot& s = *page.slot;
  const uint32_t white = 0x00FFFFFFu | GR_Draw_AlphaByte() << 24;
  const uint32_t whites[4] = {white, white, white, white};
  if (DrawCoveredTiles(page, 0, 0, s.width, s.height, x, y, 1, 1, whites)) return true;
  const GR_QuadCorners c = Corners(x, y, 0, 0, s.width, s.height, 0, kAngleThreshold);
  return EmitOne(page.device, c, 0, 0, s.texelWidth * s.width, s.texelHeight * s.height,
                 0x00FFFFFFu | GR_Draw_AlphaByte() << 24, true);
}

bool GR_Texture_DrawExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha) {
  Page page;
  if (!PageOf(id, &page)) return false;
  TextureSlot s = *page.slot;
  if (s.width == 0 || s.height == 0) s.width = s.height = 8, s.texelWidth = s.texelHeight = 0.125f;
  if (std::fabs(angle) < kAngleThreshold) {
    const uint32_t c = Colour_ToARGB(colour, alpha);
    const uint32_t colours[4] = {c, c, c, c};
    if (DrawCoveredTiles(page, 0, 0, s.width, s.height, x - xorigin * xscale, y - yorigin * yscale, xscale, yscale,
                         colours))
      return true;
  }
  const float left = -xorigin * xscale, top = -yorigin * yscale;
  const float right = xscale * s.width + left, bottom = yscale * s.height + top;
  const GR_QuadCorners c = Corners(x, y, left, top, right, bottom, angle, kAngleThreshold);
  return EmitOne(page.device, c, 0, 0, s.texelWidth * s.width, s.texelHeight * s.height, Colour_ToARGB(colour, alpha),
                 false);
}

namespace {

bool DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
              float yscale, float angle, const uint32_t argb[4], float threshold) {
  Page page;
  if (!PageOf(id, &page)) return false;
  const TextureSlot& s = *page.slot;
  if (std::fabs(angle) < threshold && DrawCoveredTiles(page, left, top, width, height, x, y, xscale, yscale, argb))
    return true;
  const GR_QuadCorners c = Corners(x, y, 0, 0, width * xscale, height * yscale, angle, threshold);
  return Emit(page.device, c, left * s.texelWidth, top * s.texelHeight, (left + width) * s.texelWidth,
              (top + height) * s.texelHeight, argb, false);
}

}  // namespace

bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
  const uint32_t c = Colour_ToARGB(colour, alpha);
  const uint32_t argb[4] = {c, c, c, c};
  return DrawPart(id, left, top, width, height, x, y, xscale, yscale, angle, argb, kAngleThreshold);
}

bool GR_Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, const uint32_t colours[4], float alpha) {
  uint32_t argb[4];
  for (int i = 0; i < 4; ++i) argb[i] = Colour_ToARGB(colours[i], alpha);
  return DrawPart(id, left, top, width, height, x, y, xscale, yscale, angle, argb, kGeneralAngleThreshold);
}

bool GR_Texture_DrawTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                          float regionHeight, uint32_t colour, float alpha) {
  Page page;
  if (!PageOf(id, &page)) return false;
  const TextureSlot& s = *page.slot;
  const int32_t tw = int32_t(s.width * xscale), th = int32_t(s.height * yscale);
  if (tw <= 0 || th <= 0) return false;
  const uint32_t argb = Colour_ToARGBRounded(colour, alpha);
  const float uR = s.texelWidth * s.width, vB = s.texelHeight * s.height;
  auto start = [](float at, int32_t tile, bool tiled, float edge) {
    int32_t v = int32_t(std::nearbyint(at));
    if (!tiled) return v;
    v %= tile;
    if (v > 0) v -= tile;
    while (v + tile < edge) v += tile;
    return v;
  };
  const float z = GR_D3D_GetDepth();
  for (int32_t sx = start(x, tw, tileX, regionLeft); sx < regionLeft + regionWidth; sx += tw) {
    for (int32_t sy = start(y, th, tileY, regionTop); sy < regionTop + regionHeight; sy += th) {
      const float x0 = sx - xscale * xorigin, y0 = sy - yscale * yorigin;
      const float x1 = x0 + s.width * xscale, y1 = y0 + s.height * yscale;
      GR_VertexTextured* v = GR_Batch_AllocQuad(page.device);
      if (v == nullptr) return false;
      const uint32_t colours[4] = {argb, argb, argb, argb};
      GR_WriteBoxQuad(v, x0, y0, x1, y1, z, colours, 0, 0, uR, vB);
      if (!tileY) break;
    }
    if (!tileX) break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Texture-page entries
// ---------------------------------------------------------------------------

GR_EntryQuad GR_EntryQuad_Make(GR_Texture device, float uL, float vT, float uR, float vB, float left, float top,
                               float width, float height) {
  GR_EntryQuad q{device, uL, vT, uR, vB, left, top, width, height};
  uint32_t topLeft = 0, bottomRight = 0;
  if (uL <= uR && vT <= vB && GR_PackTexturePair(uL, vT, &topLeft) && GR_PackTexturePair(uR, vB, &bottomRight)) {
    q.recordable = true;
    q.u0 = uint16_t(topLeft), q.v0 = uint16_t(topLeft >> 16);
    q.u1 = uint16_t(bottomRight), q.v1 = uint16_t(bottomRight >> 16);
  }
  return q;
}

bool GR_EntryQuad_Resolve(const TexturePageEntry* entry, GR_EntryQuad* out) {
  EntryPage e;
  if (!EntryPageOf(entry, &e)) return false;
  *out = GR_EntryQuad_Make(e.page.device, e.uL, e.vT, e.uR, e.vB, float(entry->targetX), float(entry->targetY),
                           TargetSide(entry->targetWidth), TargetSide(entry->targetHeight));
  return true;
}

// The most common draw of all (every plain sprite), written straight into
// the batch: the same vertices as Corners and EmitOne would write.
void GR_EntryQuad_PlainColours(uint32_t argb[4]) {
  const uint32_t white = 0x00FFFFFFu | GR_Draw_AlphaByte() << 24;
  for (int k = 0; k < 4; ++k) argb[k] = WithCornerId(white, k);
}

bool GR_EntryQuad_Draw(const GR_EntryQuad& q, float x, float y) {
  uint32_t argb[4];
  GR_EntryQuad_PlainColours(argb);
  return GR_EntryQuad_DrawPlain(q, x, y, argb);
}

bool GR_EntryQuad_DrawExt(const GR_EntryQuad& q, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha) {
  const float left = (q.left - xorigin) * xscale, top = (q.top - yorigin) * yscale;
  const float right = xscale * q.width + left, bottom = yscale * q.height + top;
  const GR_QuadCorners c = Corners(x, y, left, top, right, bottom, angle, kAngleThreshold);
  return EmitOne(q.device, c, q.uL, q.vT, q.uR, q.vB, Colour_ToARGB(colour, alpha), true);
}

bool GR_Texture_DrawTPE(const TexturePageEntry* entry, float x, float y) {
  GR_EntryQuad q;
  EntryPage e;
  if (!GR_EntryQuad_Resolve(entry, &q) || !EntryPageOf(entry, &e)) return false;
  const float box[4] = {x + q.left, y + q.top, x + q.left + q.width, y + q.top + q.height};
  const GR_ContentScissor scissor = ShowingPart(*entry, e.page, box, box);
  return GR_EntryQuad_Draw(q, x, y);
}

bool GR_Texture_DrawTPEPos(const TexturePageEntry* entry, const GR_QuadCorners& corners, uint32_t colour, float alpha) {
  EntryPage e;
  if (!EntryPageOf(entry, &e)) return false;
  return EmitOne(e.page.device, corners, e.uL, e.vT, e.uR, e.vB, Colour_ToARGB(colour, alpha), true);
}

bool GR_Texture_DrawTPEExt(const TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha) {
  GR_EntryQuad q;
  EntryPage e;
  if (!GR_EntryQuad_Resolve(entry, &q) || !EntryPageOf(entry, &e)) return false;
  if (std::fabs(angle) >= kAngleThreshold)
    return GR_EntryQuad_DrawExt(q, xorigin, yorigin, x, y, xscale, yscale, angle, colour, alpha);
  const float left = (q.left - xorigin) * xscale, top = (q.top - yorigin) * yscale;
  const float box[4] = {x + left, y + top, x + left + xscale * q.width, y + top + yscale * q.height};
  const GR_ContentScissor scissor = ShowingPart(*entry, e.page, box, box);
  return GR_EntryQuad_DrawExt(q, xorigin, yorigin, x, y, xscale, yscale, angle, colour, alpha);
}

namespace {

// Moves a part given in full-frame pixels onto the trimmed image (the
// left and top clipping shared by the part and general drawers).
struct ClippedPart {
  float x, y, width, height, left, top;
};
ClippedPart ClipToTrim(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, float s, float c) {
  ClippedPart p{x, y, width, height, 0, 0};
  if (left < entry->targetX) {
    const float d = entry->targetX - left;
    p.x += std::trunc(d * c * xscale);
    p.y -= std::trunc(d * s * yscale);
    p.width -= d;
  } else {
    p.left = left - entry->targetX;
  }
  if (top < entry->targetY) {
    const float d = entry->targetY - top;
    p.x += std::trunc(d * s * xscale);
    p.y += std::trunc(d * c * yscale);
    p.height -= d;
  } else {
    p.top = top - entry->targetY;
  }
  return p;
}

}  // namespace

bool GR_Texture_DrawTPEPart(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  EntryPage e;
  if (!EntryPageOf(entry, &e)) return false;
  const float s = std::sin(angle), c = std::cos(angle);
  ClippedPart p = ClipToTrim(entry, left, top, width, height, x, y, xscale, yscale, s, c);
  if (p.left + p.width > entry->targetWidth) p.width = entry->targetWidth - p.left;
  if (p.top + p.height > entry->targetHeight) p.height = entry->targetHeight - p.top;
  if (p.width <= 0 || p.height <= 0) return true;
  const GR_QuadCorners q = Corners(p.x, p.y, 0, 0, p.width * xscale, p.height * yscale, angle, kAngleThreshold);
  const float fx = float(entry->sourceWidth) / TargetSide(entry->targetWidth);
  const float fy = float(entry->sourceHeight) / TargetSide(entry->targetHeight);
  const float tw = e.page.slot->texelWidth, th = e.page.slot->texelHeight;
  const float uL = (entry->sourceX + fx * p.left) * tw, vT = (entry->sourceY + fy * p.top) * th;
  const float uR = (entry->sourceX + fx * p.left + fx * p.width) * tw;
  const float vB = (entry->sourceY + fy * p.top + fy * p.height) * th;
  return EmitOne(e.page.device, q, uL, vT, uR, vB, Colour_ToARGB(colour, alpha), true);
}

bool GR_Texture_DrawTPEGeneral(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha) {
  EntryPage e;
  if (!EntryPageOf(entry, &e)) return false;
  const float s = std::sin(angle), c = std::cos(angle);
  ClippedPart p = ClipToTrim(entry, left, top, width, height, x, y, xscale, yscale, s, c);
  p.width = std::min(p.width, float(entry->targetWidth));
  p.height = std::min(p.height, float(entry->targetHeight));
  const GR_QuadCorners q = Corners(p.x, p.y, 0, 0, p.width * xscale, p.height * yscale, angle, kGeneralAngleThreshold);
  const float tw = e.page.slot->texelWidth, th = e.page.slot->texelHeight;
  uint32_t argb[4];
  for (int i = 0; i < 4; ++i) argb[i] = Colour_ToARGBRounded(colours[i], alpha);
  return Emit(e.page.device, q, (entry->sourceX + p.left) * tw, (entry->sourceY + p.top) * th,
              (entry->sourceX + p.left + p.width) * tw, (entry->sourceY + p.top + p.height) * th, argb, true);
}

// Tiled both ways, a picture drawn a texel to a pixel from whole positions
// and unfiltered puts under each pixel's centre the very texel beneath it
// (never a texel's edge), and its tiles meet edge to edge (no trimmed
// border between them) over the view's bounds and more: where every texel
// of the picture is opaque, its colour at full alpha, and the state draws
// such a source as it is, each pixel of the view is written from its texel
// alone.
bool GR_Texture_TPETiledHidesTheView(const TexturePageEntry* entry, float x, float y, float xscale, float yscale,
                                     bool tileX, bool tileY, uint32_t colour, float alpha) {
  EntryPage e;
  if (entry == nullptr || !tileX || !tileY || xscale != 1 || yscale != 1 || x != std::floor(x) || y != std::floor(y) ||
      !EntryPageOf(entry, &e))
    return false;
  const CRenderStateManager& rs = GR_RenderStates();
  if (entry->targetX != 0 || entry->targetY != 0 || entry->targetWidth != entry->boundingWidth ||
      entry->targetHeight != entry->boundingHeight || entry->sourceWidth != entry->targetWidth ||
      entry->sourceHeight != entry->targetHeight || entry->sourceWidth < 1 || entry->sourceHeight < 1 ||
      (Colour_ToARGB(colour, alpha) >> 24) != 0xFF || !GR_Batch_PixelExact() ||
      rs.GetSamplerState(0, GR_SS_MAGFILTER) != 0 || rs.GetSamplerState(0, GR_SS_MINFILTER) != 0 ||
      !GR_OpaqueSourceReplacesDestination())
    return false;
  const int32_t texels[4] = {entry->sourceX, entry->sourceY, entry->sourceX + entry->sourceWidth,
                             entry->sourceY + entry->sourceHeight};
  return GR_PageContent_Opaque(*e.page.slot, texels);
}

bool GR_Texture_DrawTPETiled(const TexturePageEntry* entry, float xorigin, float yorigin, float x, float y,
                             float xscale, float yscale, bool tileX, bool tileY, uint32_t colour, float alpha) {
  EntryPage e;
  if (entry == nullptr || xscale < 0.0001f || yscale < 0.0001f || !EntryPageOf(entry, &e)) return false;
  if (!tileX && !tileY) return GR_Texture_DrawTPEExt(entry, xorigin, yorigin, x, y, xscale, yscale, 0, colour, alpha);
  const GR_Rect& region = GR_View_VisibleRegion();
  const float tw = entry->boundingWidth * xscale, th = yscale * entry->boundingHeight;
  if (tw <= 0 || th <= 0) return false;
  float spanX = std::trunc(tw), spanY = std::trunc(th);
  if (tileX) {
    spanX = std::trunc(((float(region.right - region.left) + (tw - 1)) / tw + 2) * tw);
    x = std::fmod(x - float(region.left), tw) + float(region.left) - tw;
  }
  if (tileY) {
    spanY = std::trunc(((float(region.bottom - region.top) + (th - 1)) / th + 2) * th);
    y = std::fmod(y - float(region.top), th) + float(region.top) - th;
  }
  const int32_t columns = int32_t(spanX / tw), rows = int32_t(spanY / th);
  const uint32_t argb = Colour_ToARGB(colour, alpha);
  const float z = GR_D3D_GetDepth();
  const float w = entry->targetWidth * xscale, h = entry->targetHeight * yscale;
  const float left = x + entry->targetX * xscale, top = y + entry->targetY * yscale;
  // Along a tiled side, only the tiles over the view's bounds (a pixel more
  // each way): the span reaches a tile and more past them on both sides.
  const auto first = [](float start, float step, float size, float edge) {
    return int32_t(std::max(0.0f, std::floor((edge - 1 - size - start) / step) + 1));
  };
  const auto last = [](float start, float step, float edge, int32_t count) {
    return int32_t(std::min(float(count - 1), std::ceil((edge + 1 - start) / step) - 1));
  };
  int32_t c0 = 0, c1 = columns - 1, r0 = 0, r1 = rows - 1;
  if (!GR_SkipViewCulling() && !GR_D3D_Get3DMode()) {
    GR_ViewBounds_Update();
    const GR_Rect& b = GR_ViewBounds();
    if (tileX) c0 = first(left, tw, w, float(b.left)), c1 = last(left, tw, float(b.right), columns);
    if (tileY) r0 = first(top, th, h, float(b.top)), r1 = last(top, th, float(b.bottom), rows);
  }
  if (c1 < c0 || r1 < r0) return true;
  const float firstTile[4] = {left + c0 * tw, top + r0 * th, left + c0 * tw + w, top + r0 * th + h};
  const float lastTile[4] = {left + c1 * tw, top + r1 * th, left + c1 * tw + w, top + r1 * th + h};
  const GR_ContentScissor scissor = ShowingPart(*entry, e.page, firstTile, lastTile);
  const int32_t across = c1 - c0 + 1;
  int64_t remaining = int64_t(r1 - r0 + 1) * across;
  const int32_t perRun = GR_Batch_MaxVertices() / 4;
  int32_t row = r0, column = c0;
  while (remaining > 0) {
    const int32_t tiles = int32_t(std::min<int64_t>(remaining, perRun));
    auto* v =
        static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, e.page.device, GR_VERTEX_TEXTURED, tiles * 4));
    if (v == nullptr) return false;
    for (int32_t t = 0; t < tiles; ++t) {
      const float x0 = x + column * tw + entry->targetX * xscale, y0 = y + row * th + entry->targetY * yscale;
      const float x1 = x0 + w, y1 = y0 + h;
      // bottom-left, top-left, top-right, bottom-right: corner ids 0 to 3
      const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y1, y0, y0, y1};
      const float us[4] = {e.uL, e.uL, e.uR, e.uR}, vs[4] = {e.vB, e.vT, e.vT, e.vB};
      for (int i = 0; i < 4; ++i) v[t * 4 + i] = {xs[i], ys[i], z, WithCornerId(argb, i), us[i], vs[i]};
      if (++column > c1) column = c0, ++row;
    }
    remaining -= tiles;
  }
  return true;
}
