// Drawing vector sprites: display lists of placed shapes, composed
// transforms, colour transforms, stencil masks and anti-aliasing fringes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "core/diagnostics.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "vector/vector.h"
#include "vector_data.h"
#include "world/movement.h"

namespace {

constexpr int32_t kScratchPoints = 65536;
// Stencil values as the device layer takes them.
constexpr uint32_t kCompareEqual = 3, kCompareAlways = 8;
constexpr uint32_t kStencilKeep = 1, kStencilIncrement = 4, kStencilDecrement = 5;
constexpr int32_t kMaskStackSize = 256;

// Transformed points, shared by every vector draw on the main thread.
struct Scratch {
  std::vector<float> points, fringe;
};
Scratch& ScratchTables() {
  static Scratch s;
  if (s.points.empty()) {
    s.points.resize(2 * kScratchPoints);
    s.fringe.resize(2 * kScratchPoints);
  }
  return s;
}

// Channels R, G, B, A.
struct Channels {
  int32_t c[4] = {};
};
Channels ChannelsOf(uint32_t argb) {
  return Channels{
      {int32_t((argb >> 16) & 0xFF), int32_t((argb >> 8) & 0xFF), int32_t(argb & 0xFF), int32_t(argb >> 24)}};
}

// What one placed shape is drawn with.
struct ShapeParams {
  Matrix4x4 matrix;         // object x world
  Channels drawMultiply;    // the draw colour and alpha
  Channels fringeMultiply;  // the same with alpha 0
  Channels objectMultiply;  // 0..256
  Channels add, fringeAdd;
  float fringeScale = 0;
  bool antiAlias = false;
};

uint32_t Combine(uint32_t colour, const Channels& draw, const Channels& object, const Channels& add) {
  const Channels c = ChannelsOf(colour);
  int32_t out[4];
  for (int i = 0; i < 4; ++i) {
    int32_t v = ((c.c[i] * draw.c[i]) / 256 * object.c[i]) / 256 + add.c[i];
    v = std::clamp(v, 0, 255);
    out[i] = v > 254 ? 255 : v;
  }
  return uint32_t(out[3]) << 24 | uint32_t(out[0]) << 16 | uint32_t(out[1]) << 8 | uint32_t(out[2]);
}

void Transform(const Matrix4x4& m, float x, float y, float* outX, float* outY) {
  *outX = m(0, 0) * x + m(1, 0) * y + m(3, 0);
  *outY = m(0, 1) * x + m(1, 1) * y + m(3, 1);
}

// How the vertices of one fill get their texture and coordinates.
struct FillTexture {
  GR_Texture device = 0;
  bool textured = false;
  bool clamp = true;
  float m[6] = {1, 0, 0, 0, 1, 0};  // a, c, tx, b, d, ty applied to the untransformed vertex
  float scaleU = 1, scaleV = 1, offsetU = 0, offsetV = 0;
};

GR_Texture DeviceOf(int32_t id) { return GR_Texture_DeviceHandle(GR_Texture_GetD3D(id)); }

// The page texture and rectangle of a sprite's page entry k.
bool PageEntryOf(const CSprite& sprite, int32_t k, const TexturePageEntry** entry, const TextureSlot** slot) {
  if (k < 0 || size_t(k) >= sprite.pageEntries.size()) return false;
  *entry = GR_PageEntry_AtOffset(sprite.pageEntries[size_t(k)]);
  if (*entry == nullptr) return false;
  *slot = GR_Texture_GetSlot((*entry)->texturePage);
  return *slot != nullptr && (*slot)->texture != nullptr;
}

bool TextureOfFill(const CSprite& sprite, const VectorSpriteData& data, const VectorFill& fill, FillTexture* out) {
  if (fill.type == VECTOR_FILL_SOLID) return true;
  out->textured = true;
  if (fill.type == VECTOR_FILL_GRADIENT) {
    // Gradient space runs from -16384 to 16384: scaled by 1/32768 and centred.
    for (int i = 0; i < 6; ++i) out->m[i] = fill.matrix[i] / 32768.0f;
    out->m[2] += 0.5f;
    out->m[5] += 0.5f;
    const TexturePageEntry* entry;
    const TextureSlot* page;
    if (fill.pageEntry >= 0) {
      if (!PageEntryOf(sprite, fill.pageEntry, &entry, &page)) return false;
      out->device = GR_Texture_DeviceHandle(page->texture);
      out->scaleU = float(entry->sourceWidth - 1) * page->texelWidth;
      out->scaleV = float(entry->sourceHeight - 1) * page->texelHeight;
      out->offsetU = float(entry->sourceX) * page->texelWidth;
      out->offsetV = float(entry->sourceY) * page->texelHeight;
    } else {
      out->device = DeviceOf(fill.texture);
    }
    return out->device != 0;
  }
  if (fill.bitmapItem < 0 || size_t(fill.bitmapItem) >= data.items.size()) return false;
  const VectorItem& bitmap = data.items[size_t(fill.bitmapItem)];
  out->clamp = fill.kind == 1 || fill.kind == 3;
  std::copy(fill.matrix, fill.matrix + 6, out->m);
  const TexturePageEntry* entry;
  const TextureSlot* page;
  if (bitmap.pageEntry >= 0) {
    if (!PageEntryOf(sprite, bitmap.pageEntry, &entry, &page)) return false;
    out->device = GR_Texture_DeviceHandle(page->texture);
    const float bw = std::max<float>(entry->boundingWidth, 1), bh = std::max<float>(entry->boundingHeight, 1);
    out->scaleU = float(entry->sourceWidth) / bw * page->texelWidth;
    out->scaleV = float(entry->sourceHeight) / bh * page->texelHeight;
    out->offsetU = float(entry->sourceX) * page->texelWidth;
    out->offsetV = float(entry->sourceY) * page->texelHeight;
    return out->device != 0;
  }
  const TextureSlot* slot = GR_Texture_GetSlot(bitmap.texture);
  if (slot == nullptr || slot->texture == nullptr) return false;
  out->device = GR_Texture_DeviceHandle(slot->texture);
  out->scaleU = slot->texelWidth;
  out->scaleV = slot->texelHeight;
  return out->device != 0;
}

void UV(const FillTexture& t, float x, float y, float* u, float* v) {
  *u = (t.m[0] * x + t.m[1] * y + t.m[2]) * t.scaleU + t.offsetU;
  *v = (t.m[3] * x + t.m[4] * y + t.m[5]) * t.scaleV + t.offsetV;
}

// Emits triangles (three indices each) over the inner points, and for each
// fringe edge the quad out to the fringe points, in runs that fit a batch.
void EmitTriangles(const FillTexture& tex, const std::vector<float>& vertices, const std::vector<uint16_t>& triangles,
                   const std::vector<uint16_t>& fringeEdges, bool withFringe, uint32_t inner, uint32_t outer,
                   size_t usable) {
  const Scratch& s = ScratchTables();
  const float z = GR_D3D_GetDepth();
  const GR_Texture texture = tex.textured ? tex.device : GR_Texture_WhiteDevice();
  const uint32_t size = GR_VERTEX_TEXTURED;
  const int32_t maxTriangles = GR_Batch_MaxVertices() / 3;
  // One list of (point table, index, colour) triples, emitted in runs.
  struct Corner {
    const std::vector<float>* table;
    uint16_t index;
    uint32_t colour;
  };
  std::vector<Corner> corners;
  if (withFringe) {
    for (size_t e = 0; e + 1 < fringeEdges.size(); e += 2) {
      const uint16_t i = fringeEdges[e], j = fringeEdges[e + 1];
      if (i >= usable || j >= usable) continue;
      const Corner quad[6] = {{&s.points, i, inner}, {&s.points, j, inner}, {&s.fringe, i, outer},
                              {&s.points, j, inner}, {&s.fringe, j, outer}, {&s.fringe, i, outer}};
      corners.insert(corners.end(), quad, quad + 6);
    }
  }
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    if (triangles[t] >= usable || triangles[t + 1] >= usable || triangles[t + 2] >= usable) continue;
    for (int k = 0; k < 3; ++k) corners.push_back({&s.points, triangles[t + size_t(k)], inner});
  }
  for (size_t at = 0; at < corners.size();) {
    const int32_t count = int32_t(std::min<size_t>(corners.size() - at, size_t(maxTriangles) * 3));
    auto* out = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(4 /* triangle list */, texture, size, count));
    if (out == nullptr) return;
    for (int32_t k = 0; k < count; ++k) {
      const Corner& c = corners[at + size_t(k)];
      GR_VertexTextured& v = out[k];
      v.x = (*c.table)[2 * size_t(c.index)];
      v.y = (*c.table)[2 * size_t(c.index) + 1];
      v.z = z;
      v.colour = c.colour;
      v.u = v.v = 0;
      if (tex.textured) UV(tex, vertices[2 * size_t(c.index)], vertices[2 * size_t(c.index) + 1], &v.u, &v.v);
    }
    at += size_t(count);
  }
}

// Transforms `count` points into the scratch table, with their fringe.
void TransformPoints(const ShapeParams& p, const std::vector<float>& vertices, size_t count,
                     const std::vector<float>& offsets, bool withFringe) {
  Scratch& s = ScratchTables();
  for (size_t i = 0; i < count; ++i) {
    Transform(p.matrix, vertices[2 * i], vertices[2 * i + 1], &s.points[2 * i], &s.points[2 * i + 1]);
  }
  if (!withFringe) return;
  const Matrix4x4& m = p.matrix;
  for (size_t i = 0; i < count && 2 * i + 1 < offsets.size(); ++i) {
    const float ox = offsets[2 * i] * p.fringeScale, oy = offsets[2 * i + 1] * p.fringeScale;
    s.fringe[2 * i] = s.points[2 * i] + m(0, 0) * ox + m(1, 0) * oy;
    s.fringe[2 * i + 1] = s.points[2 * i + 1] + m(0, 1) * ox + m(1, 1) * oy;
  }
}

void SetClamp(bool clamp) {
  CRenderStateManager& rs = GR_RenderStates();
  rs.SetSamplerState(0, GR_SS_ADDRESSU, clamp ? 1 : 0);
  rs.SetSamplerState(0, GR_SS_ADDRESSV, clamp ? 1 : 0);
}

void DrawShape(const CSprite& sprite, const VectorSpriteData& data, const VectorItem& item, const ShapeParams& p) {
  if (item.type != VECTOR_ITEM_SHAPE) return;
  for (const VectorSubshape& sub : item.subshapes) {
    for (const VectorMesh& mesh : sub.meshes) {
      if (mesh.fillStyle >= 0 && size_t(mesh.fillStyle) < sub.fills.size() && !mesh.fillTriangles.empty()) {
        const VectorFill& fill = sub.fills[size_t(mesh.fillStyle)];
        const size_t count = mesh.fillVertices.size() / 2;
        const size_t fringeCount = mesh.fillFringeOffsets.size() / 2;
        const bool withFringe = p.antiAlias && fringeCount > 0;
        FillTexture tex;
        if (count > size_t(kScratchPoints)) {
          DebugConsole()->Output("SWF subshape has too many verts!!\n");
        } else if (withFringe && fringeCount > size_t(kScratchPoints)) {
          DebugConsole()->Output("SWF subshape has too many aa verts!!\n");
        } else if (fill.type != VECTOR_FILL_NONE && TextureOfFill(sprite, data, fill, &tex)) {
          const uint32_t colour = tex.textured ? 0xFFFFFFFFu : fill.colour;
          const uint32_t inner = Combine(colour, p.drawMultiply, p.objectMultiply, p.add);
          const uint32_t outer = Combine(colour, p.fringeMultiply, p.objectMultiply, p.fringeAdd);
          TransformPoints(p, mesh.fillVertices, count, mesh.fillFringeOffsets, withFringe);
          if (tex.textured) SetClamp(tex.clamp);
          EmitTriangles(tex, mesh.fillVertices, mesh.fillTriangles, mesh.fillFringeEdges, withFringe, inner, outer,
                        withFringe ? std::min(count, fringeCount) : count);
        }
      }
      if (mesh.lineStyle >= 0 && size_t(mesh.lineStyle) < sub.lineColours.size() && !mesh.strokeTriangles.empty() &&
          !mesh.strokeVertices.empty()) {
        // Strokes past the scratch size are cut off.
        const size_t count = std::min(mesh.strokeVertices.size() / 2, size_t(kScratchPoints));
        const size_t fringeCount = std::min(mesh.strokeFringeOffsets.size() / 2, size_t(kScratchPoints));
        const bool withFringe = p.antiAlias && fringeCount > 0;
        const uint32_t colour = sub.lineColours[size_t(mesh.lineStyle)];
        TransformPoints(p, mesh.strokeVertices, count, mesh.strokeFringeOffsets, withFringe);
        EmitTriangles(FillTexture{}, mesh.strokeVertices, mesh.strokeTriangles, mesh.strokeFringeEdges, withFringe,
                      Combine(colour, p.drawMultiply, p.objectMultiply, p.add),
                      Combine(colour, p.fringeMultiply, p.objectMultiply, p.fringeAdd),
                      withFringe ? std::min(count, fringeCount) : count);
      }
    }
  }
}

// The fringe width in object units: half a screen pixel step of the
// object's unit vectors, times the level.
float FringeScale(const Matrix4x4& object) {
  Matrix4x4 wvp, full;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD_VIEW_PROJECTION, wvp);
  Matrix_Multiply(full, object, wvp);
  const GR_Viewport& viewport = GR_GetViewport();
  const auto project = [&](float x, float y, float* sx, float* sy) {
    const float px = full(0, 0) * x + full(1, 0) * y + full(3, 0);
    const float py = full(0, 1) * x + full(1, 1) * y + full(3, 1);
    float w = full(0, 3) * x + full(1, 3) * y + full(3, 3);
    if (w == 0) w = 1;
    *sx = px / w * float(viewport.width);
    *sy = py / w * float(viewport.height);
  };
  float x0, y0, x1, y1, x2, y2;
  project(0, 0, &x0, &y0);
  project(1, 0, &x1, &y1);
  project(0, 1, &x2, &y2);
  const float j = std::max(std::hypot(x1 - x0, y1 - y0), std::hypot(x2 - x0, y2 - y0)) / 2;
  const float level = GR_VectorAA_Level();
  return j == 0 ? level : level * (1 / j);
}

// World matrix: origin (in stored units), scale, rotation, position.
Matrix4x4 WorldMatrix(float xOrigin, float yOrigin, float x, float y, float xscale, float yscale, float angle) {
  Matrix4x4 a, b, t;
  Matrix_BuildIdentity(a);
  a(3, 0) = -xOrigin / kVectorScale;
  a(3, 1) = -yOrigin / kVectorScale;
  Matrix_BuildIdentity(b);
  b(0, 0) = kVectorScale * xscale;
  b(1, 1) = kVectorScale * yscale;
  Matrix_Multiply(t, a, b);
  Matrix_BuildRotationZ(b, angle);
  Matrix_Multiply(a, t, b);
  Matrix_BuildIdentity(b);
  b(3, 0) = x;
  b(3, 1) = y;
  Matrix_Multiply(t, a, b);
  return t;
}

// --- Masking -----------------------------------------------------------------------

// The render states a masking run changes, saved to be put back.
struct SavedStates {
  static constexpr int kStates[6] = {GR_RS_STENCILENABLE, GR_RS_STENCILFUNC,      GR_RS_STENCILPASS,
                                     GR_RS_STENCILREF,    GR_RS_COLORWRITEENABLE, GR_RS_ZWRITEENABLE};
  uint32_t values[6] = {};
  uint32_t addressU = 0, addressV = 0;
  void Save() {
    const CRenderStateManager& rs = GR_RenderStates();
    for (int i = 0; i < 6; ++i) values[i] = rs.GetRenderState(kStates[i]);
    addressU = rs.GetSamplerState(0, GR_SS_ADDRESSU);
    addressV = rs.GetSamplerState(0, GR_SS_ADDRESSV);
  }
  void Restore() const {
    CRenderStateManager& rs = GR_RenderStates();
    for (int i = 0; i < 6; ++i) rs.SetRenderState(kStates[i], values[i]);
    rs.SetSamplerState(0, GR_SS_ADDRESSU, addressU);
    rs.SetSamplerState(0, GR_SS_ADDRESSV, addressV);
  }
};

// Draws into the stencil only: +1 (a new mask) or -1 (a mask removed).
void BeginStencilWrite(bool increment) {
  CRenderStateManager& rs = GR_RenderStates();
  rs.SetRenderState(GR_RS_STENCILENABLE, 1);
  rs.SetRenderState(GR_RS_STENCILFUNC, kCompareAlways);
  rs.SetRenderState(GR_RS_STENCILPASS, increment ? kStencilIncrement : kStencilDecrement);
  rs.SetRenderState(GR_RS_COLORWRITEENABLE, 0);
  rs.SetRenderState(GR_RS_ZWRITEENABLE, 0);
}

// Later shapes draw where the stencil holds every active mask.
void EndStencilWrite(const SavedStates& saved, size_t activeMasks) {
  CRenderStateManager& rs = GR_RenderStates();
  rs.SetRenderState(GR_RS_STENCILREF, uint32_t(activeMasks));
  rs.SetRenderState(GR_RS_STENCILFUNC, kCompareEqual);
  rs.SetRenderState(GR_RS_STENCILPASS, kStencilKeep);
  rs.SetRenderState(GR_RS_COLORWRITEENABLE, saved.values[4]);
  rs.SetRenderState(GR_RS_ZWRITEENABLE, saved.values[5]);
  if (activeMasks == 0) rs.SetRenderState(GR_RS_STENCILENABLE, 0);
}

// The draw colour as multipliers 0..256: a byte of 255 stands for 1, so
// white at full alpha leaves a shape's colours (and its opacity) as they are.
Channels MultipliersOf(uint32_t argb) {
  Channels c = ChannelsOf(argb);
  for (int32_t& v : c.c) v += v >> 7;
  return c;
}

ShapeParams ParamsFor(const Matrix4x4& matrix, uint32_t colour, float alpha) {
  ShapeParams p;
  p.matrix = matrix;
  p.drawMultiply = MultipliersOf(Colour_ToARGB(colour, alpha));
  p.fringeMultiply = p.drawMultiply;
  p.fringeMultiply.c[3] = 0;
  return p;
}

void DrawObject(const CSprite& sprite, const VectorSpriteData& data, const VectorObject& object, const Matrix4x4& world,
                ShapeParams base, bool antiAlias) {
  if (!object.hasItem || object.item < 0 || size_t(object.item) >= data.items.size()) return;
  Matrix_Multiply(base.matrix, object.matrix, world);
  base.antiAlias = antiAlias;
  if (antiAlias) base.fringeScale = FringeScale(base.matrix);
  for (int i = 0; i < 4; ++i) {
    base.objectMultiply.c[i] = object.multiply[i];
    base.add.c[i] = object.add[i];
    base.fringeAdd.c[i] = object.fringeAdd[i];
  }
  DrawShape(sprite, data, data.items[size_t(object.item)], base);
}

// --- draw_shape's mask stack ---------------------------------------------------------

struct ShapeMask {
  int32_t item, clipDepth;
  ShapeParams params;
};
struct ShapeMaskStack {
  std::vector<ShapeMask> masks;
  SavedStates saved;
};
ShapeMaskStack& MaskStack() {
  static ShapeMaskStack stack;
  return stack;
}

}  // namespace

void Vector_Draw(const CSprite& sprite, int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale,
                 float yscale, float angle, uint32_t colour, float alpha) {
  const VectorSpriteData* data = sprite.vectorData.get();
  if (data == nullptr || data->items.empty() || data->frames.empty()) return;
  SavedStates saved;
  saved.Save();
  const int32_t count = int32_t(data->frames.size());
  int32_t f = frame % count;
  if (f < 0) f += count;
  const VectorFrame& vf = data->frames[size_t(f)];
  const Matrix4x4 world = WorldMatrix(xOrigin, yOrigin, x, y, xscale, yscale, angle);
  const ShapeParams base = ParamsFor(world, colour, alpha);

  std::vector<const VectorObject*> active;
  // Masks whose clip depth lies below `depth` are taken out of the stencil,
  // the latest first.
  const auto removeBelow = [&](int32_t depth) {
    for (size_t i = active.size(); i-- > 0;) {
      if (active[i]->clipDepth >= depth) continue;
      const VectorObject* mask = active[i];
      active.erase(active.begin() + ptrdiff_t(i));
      BeginStencilWrite(false);
      DrawObject(sprite, *data, *mask, world, base, false);
      EndStencilWrite(saved, active.size());
    }
  };
  for (const VectorObject& object : vf.objects) {
    removeBelow(object.depth);
    if (object.clipDepth > 0) {
      active.push_back(&object);
      BeginStencilWrite(true);
      DrawObject(sprite, *data, object, world, base, false);
      EndStencilWrite(saved, active.size());
    } else {
      if (active.empty()) GR_RenderStates().SetRenderState(GR_RS_STENCILENABLE, 0);
      DrawObject(sprite, *data, object, world, base, GR_VectorAA_Enabled());
    }
  }
  removeBelow(INT_MAX);
  saved.Restore();
}

void Vector_DrawTiled(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, bool tileX,
                      bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                      uint32_t colour, float alpha) {
  const float w = std::fabs(xscale) * float(sprite.width), h = std::fabs(yscale) * float(sprite.height);
  if (xscale == 0 || yscale == 0 || w <= 0 || h <= 0) return;
  const auto axis = [](bool tiled, float position, float offset, float size, float start, float extent,
                       std::vector<float>* out) {
    if (!tiled) {
      out->push_back(position);
      return;
    }
    const float value = position - start - offset;
    float wrapped = value - std::floor(value / size) * size;
    const float first = start + wrapped - (wrapped == 0 ? 0 : size);
    const int32_t copies = int32_t(std::ceil(extent / size)) + 1;
    for (int32_t i = 0; i < copies; ++i) out->push_back(first + float(i) * size + offset);
  };
  float ox = float(sprite.xOrigin) * xscale;
  if (ox < 0) ox += w;
  float oy = float(sprite.yOrigin) * yscale;
  if (oy < 0) oy += h;
  std::vector<float> xs, ys;
  axis(tileX, x, ox, w, regionLeft, regionWidth, &xs);
  axis(tileY, y, oy, h, regionTop, regionHeight, &ys);
  for (float cy : ys) {
    for (float cx : xs) {
      Vector_Draw(sprite, frame, float(sprite.xOrigin), float(sprite.yOrigin), cx, cy, xscale, yscale, 0, colour,
                  alpha);
    }
  }
}

void Vector_DrawShapeItem(const CSprite& sprite, int32_t item, int32_t depth, int32_t clipDepth, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, uint32_t addColour, float alpha) {
  const VectorSpriteData* data = sprite.vectorData.get();
  if (data == nullptr || data->items.empty() || data->frames.empty()) return;
  ShapeMaskStack& stack = MaskStack();
  const auto removeBelow = [&](int32_t below) {
    for (size_t i = stack.masks.size(); i-- > 0;) {
      if (stack.masks[i].clipDepth >= below) continue;
      const ShapeMask mask = stack.masks[i];
      stack.masks.erase(stack.masks.begin() + ptrdiff_t(i));
      const VectorItem* shape = data->FindItem(mask.item);
      BeginStencilWrite(false);
      if (shape != nullptr) DrawShape(sprite, *data, *shape, mask.params);
      EndStencilWrite(stack.saved, stack.masks.size());
    }
  };
  if (item == -1) {
    stack.saved.Save();
    return;
  }
  if (item == -2) {
    removeBelow(INT_MAX);
    stack.saved.Restore();
    return;
  }
  removeBelow(depth);
  ShapeParams p = ParamsFor(WorldMatrix(0, 0, x, y, xscale, yscale, angle), colour, alpha);
  p.objectMultiply = Channels{{256, 256, 256, 256}};
  const Channels add = ChannelsOf(Colour_ToARGB(addColour, alpha));
  p.add = p.fringeAdd = add;
  p.add.c[3] = p.fringeAdd.c[3] = 0;
  const VectorItem* shape = data->FindItem(item);
  if (shape == nullptr) return;
  if (clipDepth >= 1) {
    // Past the stack's size a mask is drawn but not kept.
    if (int32_t(stack.masks.size()) < kMaskStackSize) stack.masks.push_back({item, clipDepth, p});
    BeginStencilWrite(true);
    DrawShape(sprite, *data, *shape, p);
    EndStencilWrite(stack.saved, stack.masks.size());
  } else {
    p.antiAlias = GR_VectorAA_Enabled();
    if (p.antiAlias) p.fringeScale = FringeScale(p.matrix);
    DrawShape(sprite, *data, *shape, p);
  }
}

bool Vector_ShapeCollision(const CSprite& sprite, int32_t item, float x, float y, float angle, float xscale,
                           float yscale, float px, float py) {
  const VectorSpriteData* data = sprite.vectorData.get();
  if (data == nullptr) return false;
  const VectorItem* shape = data->FindItem(item);
  if (shape == nullptr || shape->type != VECTOR_ITEM_SHAPE) return false;
  const Matrix4x4 m = WorldMatrix(0, 0, x, y, xscale, yscale, angle);
  for (const VectorSubshape& sub : shape->subshapes) {
    for (const VectorMesh& mesh : sub.meshes) {
      if (mesh.fillStyle < 0 || mesh.fillTriangles.empty()) continue;
      const size_t count = std::min(mesh.fillVertices.size() / 2, size_t(kScratchPoints));
      const auto point = [&](uint16_t i, float* ox, float* oy) {
        Transform(m, mesh.fillVertices[2 * size_t(i)], mesh.fillVertices[2 * size_t(i) + 1], ox, oy);
      };
      for (size_t t = 0; t + 2 < mesh.fillTriangles.size(); t += 3) {
        const uint16_t a = mesh.fillTriangles[t], b = mesh.fillTriangles[t + 1], c = mesh.fillTriangles[t + 2];
        if (a >= count || b >= count || c >= count) continue;
        float x1, y1, x2, y2, x3, y3;
        point(a, &x1, &y1);
        point(b, &x2, &y2);
        point(c, &x3, &y3);
        if (Math_PointInTriangle(px, py, x1, y1, x2, y2, x3, y3)) return true;
      }
    }
  }
  return false;
}
