#include "graphics/draw/primitives.h"

#include <algorithm>
#include <cmath>

#include "core/diagnostics.h"
#include "graphics/draw/colours.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

constexpr int32_t kBuilderCapacity = 1001;

struct BuilderVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct DrawState {
  uint32_t colour = 0xFF000000u;  // ARGB, the draw alpha on top
  uint32_t alpha = 255;
  int32_t precision = 24;
  float cosTable[65] = {};
  float sinTable[65] = {};
  // Primitive builder.
  int32_t type = 0;
  TextureD3D* texture = nullptr;
  const TexturePageEntry* entry = nullptr;
  float pageWidth = 1, pageHeight = 1;
  int32_t count = 0;
  BuilderVertex vertices[kBuilderCapacity] = {};
};
DrawState g_draw;

float Depth() { return GR_D3D_GetDepth(); }

struct Offset {
  float x, y;
};
Offset PrimitiveOffset() {
  Offset o{0, 0};
  GR_GetPrimitiveOffset(&o.x, &o.y);
  return o;
}

uint32_t WithDrawAlpha(uint32_t colour) { return Colour_ToD3D(colour, g_draw.alpha); }

GR_VertexColour* AllocColour(uint32_t type, int32_t count) {
  return static_cast<GR_VertexColour*>(GR_Batch_Alloc(type, GR_Texture_WhiteDevice(), GR_VERTEX_COLOUR, count));
}
GR_VertexTextured* AllocTextured(uint32_t type, int32_t count) {
  return static_cast<GR_VertexTextured*>(GR_Batch_Alloc(type, GR_Texture_WhiteDevice(), GR_VERTEX_TEXTURED, count));
}
void Put(GR_VertexColour& v, float x, float y, uint32_t c) { v = {x, y, Depth(), c}; }
void Put(GR_VertexTextured& v, float x, float y, uint32_t c) { v = {x, y, Depth(), c, 0, 0}; }

// A whole number moves out by 0.01 so the far edge covers its pixel.
float NudgeWhole(float v) { return std::floor(v) == v ? v + 0.01f : v; }

// Whether a line `reach` pixels to each side of its ends lies wholly off the
// view: it would cost a draw and cover nothing (a balloon's string far above
// the view).
bool LineOffTheView(float x1, float y1, float x2, float y2, float reach) {
  return GR_ViewBounds_Misses(std::min(x1, x2) - reach, std::min(y1, y2) - reach, std::max(x1, x2) + reach,
                              std::max(y1, y2) + reach);
}

void Ellipse(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
  const Offset o = PrimitiveOffset();
  x1 += o.x, y1 += o.y, x2 += o.x, y2 += o.y;
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const float rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  const int32_t p = g_draw.precision;
  if (outline) {
    GR_VertexColour* v = AllocColour(D3DPT_LINESTRIP, p + 1);
    if (v == nullptr) return;
    for (int32_t i = 0; i <= p; ++i) Put(v[i], g_draw.cosTable[i] * rx + cx, g_draw.sinTable[i] * ry + cy, edge);
    return;
  }
  GR_VertexColour* v = AllocColour(D3DPT_TRIANGLELIST, 3 * p);
  if (v == nullptr) return;
  for (int32_t i = 0; i < p; ++i) {
    Put(v[3 * i], cx, cy, centre);
    Put(v[3 * i + 1], g_draw.cosTable[i] * rx + cx, g_draw.sinTable[i] * ry + cy, edge);
    Put(v[3 * i + 2], g_draw.cosTable[i + 1] * rx + cx, g_draw.sinTable[i + 1] * ry + cy, edge);
  }
}

void RoundRect(float x1, float y1, float x2, float y2, float cornerW, float cornerH, uint32_t centre, uint32_t edge,
               bool outline) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x2 = NudgeWhole(x2);
  y2 = NudgeWhole(y2);
  const Offset o = PrimitiveOffset();
  x1 += o.x, y1 += o.y, x2 += o.x, y2 += o.y;
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  const float rw = std::min(cornerW, w) / 2, rh = std::min(cornerH, h) / 2;
  const float ax = w / 2 - rw, ay = h / 2 - rh;
  const int32_t p = g_draw.precision, q = p / 4;
  GR_VertexTextured* v = AllocTextured(outline ? D3DPT_LINESTRIP : D3DPT_TRIANGLEFAN, p + 6);
  if (v == nullptr) return;
  const float centresX[4] = {cx + ax, cx - ax, cx - ax, cx + ax}, centresY[4] = {cy + ay, cy + ay, cy - ay, cy - ay};
  int32_t n = 1;
  for (int32_t arc = 0; arc < 4; ++arc)
    for (int32_t i = arc * q; i <= arc * q + q; ++i)
      Put(v[n++], g_draw.cosTable[i] * rw + centresX[arc], g_draw.sinTable[i] * rh + centresY[arc], edge);
  v[n] = v[1];
  if (outline) v[0] = v[1];
  else Put(v[0], cx, cy, centre);
}

}  // namespace

// ---------------------------------------------------------------------------
// Draw state
// ---------------------------------------------------------------------------

void GR_Draw_SetColour(uint32_t colour) { g_draw.colour = WithDrawAlpha(colour); }
void GR_Draw_SetAlpha(double alpha) {
  g_draw.alpha = uint32_t(std::clamp(alpha, 0.0, 1.0) * 255.0);
  g_draw.colour = (g_draw.colour & 0xFFFFFFu) | g_draw.alpha << 24;
}
uint32_t GR_Draw_GetColour() {
  const uint32_t c = g_draw.colour;
  return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}
double GR_Draw_GetAlpha() { return g_draw.alpha / 255.0; }
uint32_t GR_Draw_ColourARGB() { return g_draw.colour; }
uint32_t GR_Draw_AlphaByte() { return g_draw.alpha; }

static uint32_t g_startColour = 0xFF000000u;
void GR_Draw_SetStartColour(uint32_t argb) {
  g_startColour = argb;
  g_draw.colour = argb;
  g_draw.alpha = argb >> 24;
}

void GR_Draw_InitPrimitives() {
  g_draw.colour = g_startColour;
  g_draw.alpha = g_startColour >> 24;
  g_draw.count = 0;
  g_draw.type = 0;
  g_draw.texture = nullptr;
  g_draw.entry = nullptr;
  GR_Draw_SetCirclePrecision(24);
}

void GR_Draw_Clear(uint32_t colourWithAlpha) {
  GR_Batch_Flush();
  GR_D3D_Clear(colourWithAlpha, 1.0f, 7);
}
void GR_Draw_ClearAlpha(uint32_t colour, double alpha) {
  GR_Draw_Clear((colour & 0xFFFFFFu) | Colour_AlphaToByte(alpha) << 24);
}

void GR_Draw_SetCirclePrecision(int32_t n) {
  n = std::clamp(n, 4, 64);
  n = n / 4 * 4;
  g_draw.precision = n;
  for (int32_t i = 0; i <= n; ++i) {
    const float angle = float(i) * 2.0f * 3.1415927f / float(n);
    g_draw.cosTable[i] = std::cos(angle);
    g_draw.sinTable[i] = std::sin(angle);
  }
}
int32_t GR_Draw_GetCirclePrecision() { return g_draw.precision; }

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

void GR_Draw_Point(float x, float y) { GR_Draw_PointColour(x, y, GR_Draw_GetColour() & 0xFFFFFFu); }
void GR_Draw_PointColour(float x, float y, uint32_t colour) {
  const Offset o = PrimitiveOffset();
  if (GR_VertexColour* v = AllocColour(D3DPT_POINTLIST, 1)) Put(v[0], x + o.x, y + o.y, WithDrawAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
  const uint32_t c = GR_Draw_GetColour() & 0xFFFFFFu;
  GR_Draw_LineColour(x1, y1, x2, y2, c, c);
}
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  const Offset o = PrimitiveOffset();
  if (LineOffTheView(x1 + o.x, y1 + o.y, x2 + o.x, y2 + o.y, 1)) return;
  GR_VertexColour* v = AllocColour(D3DPT_LINELIST, 2);
  if (v == nullptr) return;
  Put(v[0], x1 + o.x, y1 + o.y, WithDrawAlpha(colour1));
  Put(v[1], x2 + o.x, y2 + o.y, WithDrawAlpha(colour2));
}

void GR_Draw_Polyline(const float* xy, int32_t count) {
  if (xy == nullptr || count < 2) return;
  const Offset o = PrimitiveOffset();
  const uint32_t c = GR_Draw_ColourARGB();
  // A strip longer than the batch holds goes in runs that share their ends.
  const int32_t most = std::max(GR_Batch_MaxVertices(), 2);
  for (int32_t first = 0; first < count - 1; first += most - 1) {
    const int32_t n = std::min(most, count - first);
    GR_VertexColour* v = AllocColour(D3DPT_LINESTRIP, n);
    if (v == nullptr) return;
    for (int32_t i = 0; i < n; ++i) Put(v[i], xy[2 * (first + i)] + o.x, xy[2 * (first + i) + 1] + o.y, c);
  }
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
  const uint32_t c = GR_Draw_GetColour() & 0xFFFFFFu;
  GR_Draw_LineWidthColour(x1, y1, x2, y2, width, c, c);
}
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (length == 0) return;
  const Offset o = PrimitiveOffset();
  x1 += o.x, y1 += o.y, x2 += o.x, y2 += o.y;
  const float h = width / 2, tx = (y2 - y1) * h / length, ty = (x2 - x1) * h / length;
  if (LineOffTheView(x1, y1, x2, y2, std::fabs(h) + 1)) return;
  GR_VertexColour* v = AllocColour(D3DPT_TRIANGLEFAN, 4);
  if (v == nullptr) return;
  const uint32_t a = WithDrawAlpha(colour1), b = WithDrawAlpha(colour2);
  Put(v[0], x1 - tx, y1 + ty, a);
  Put(v[1], x2 - tx, y2 + ty, b);
  Put(v[2], x2 + tx, y2 - ty, b);
  Put(v[3], x1 + tx, y1 - ty, a);
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Offset o = PrimitiveOffset();
  const uint32_t c = g_draw.colour;
  if (outline) {
    x1 += o.x, y1 += o.y, x2 += o.x, y2 += o.y;
    const float xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
    if (GR_VertexTextured* v = AllocTextured(D3DPT_LINESTRIP, 5))
      for (int i = 0; i < 5; ++i) Put(v[i], xs[i], ys[i], c);
    if (GR_VertexTextured* v = AllocTextured(D3DPT_POINTLIST, 4))
      for (int i = 0; i < 4; ++i) Put(v[i], xs[i], ys[i], c);
    return;
  }
  x2 += o.x, y2 += o.y;
  GR_VertexTextured* v = AllocTextured(D3DPT_TRIANGLELIST, 6);
  if (v == nullptr) return;
  Put(v[0], x1, y1, c);
  Put(v[1], x2, y1, c);
  Put(v[2], x2, y2, c);
  Put(v[3], x2, y2, c);
  Put(v[4], x1, y2, c);
  Put(v[5], x1, y1, c);
}

void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                             bool outline) {
  const Offset o = PrimitiveOffset();
  x2 += o.x, y2 += o.y;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x2 = NudgeWhole(x2);
  y2 = NudgeWhole(y2);
  GR_VertexTextured* v = AllocTextured(outline ? D3DPT_LINESTRIP : D3DPT_TRIANGLEFAN, 5);
  if (v == nullptr) return;
  Put(v[0], x1, y1, WithDrawAlpha(c1));
  Put(v[1], x2, y1, WithDrawAlpha(c2));
  Put(v[2], x2, y2, WithDrawAlpha(c3));
  Put(v[3], x1, y2, WithDrawAlpha(c4));
  Put(v[4], x1, y1, WithDrawAlpha(c1));
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerW, float cornerH, bool outline) {
  RoundRect(x1, y1, x2, y2, cornerW, cornerH, g_draw.colour, g_draw.colour, outline);
}
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerW, float cornerH, uint32_t centre,
                             uint32_t edge, bool outline) {
  RoundRect(x1, y1, x2, y2, cornerW, cornerH, WithDrawAlpha(centre), WithDrawAlpha(edge), outline);
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  const uint32_t c = GR_Draw_GetColour() & 0xFFFFFFu;
  GR_Draw_TriangleColour(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline) {
  const Offset o = PrimitiveOffset();
  const float xs[4] = {x1 + o.x, x2 + o.x, x3 + o.x, x1 + o.x}, ys[4] = {y1 + o.y, y2 + o.y, y3 + o.y, y1 + o.y};
  const uint32_t cs[4] = {WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), WithDrawAlpha(c1)};
  const int n = outline ? 4 : 3;
  GR_VertexTextured* v = AllocTextured(outline ? D3DPT_LINESTRIP : D3DPT_TRIANGLELIST, n);
  if (v == nullptr) return;
  for (int i = 0; i < n; ++i) Put(v[i], xs[i], ys[i], cs[i]);
}

void GR_Draw_Circle(float x, float y, float r, bool outline) {
  Ellipse(x - r, y - r, x + r, y + r, g_draw.colour, g_draw.colour, outline);
}
void GR_Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline) {
  Ellipse(x - r, y - r, x + r, y + r, WithDrawAlpha(centre), WithDrawAlpha(edge), outline);
}
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  Ellipse(x1, y1, x2, y2, g_draw.colour, g_draw.colour, outline);
}
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
  Ellipse(x1, y1, x2, y2, WithDrawAlpha(centre), WithDrawAlpha(edge), outline);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  const float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return;
  size = std::min(size, length);
  const Offset o = PrimitiveOffset();
  const uint32_t c = g_draw.colour;
  if (GR_VertexColour* v = AllocColour(D3DPT_LINELIST, 2)) {
    Put(v[0], x1 + o.x, y1 + o.y, c);
    Put(v[1], x2 + o.x, y2 + o.y, c);
  }
  const float hx = size * dx / length, hy = size * dy / length;
  if (GR_VertexTextured* v = AllocTextured(D3DPT_TRIANGLELIST, 3)) {
    Put(v[0], x2 - hx - hy / 3 + o.x, y2 - hy + hx / 3 + o.y, c);
    Put(v[1], x2 + o.x, y2 + o.y, c);
    Put(v[2], x2 - hx + hy / 3 + o.x, y2 - hy - hx / 3 + o.y, c);
  }
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  const uint32_t light = up ? 0xFFFFFFu : 0x808080u, dark = up ? 0x808080u : 0xFFFFFFu;
  GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
  GR_Draw_TriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
  GR_Draw_Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder) {
  if (showBack) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
    if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  amount = std::clamp(amount, 0.0f, 100.0f);
  if (amount == 0) return;
  const float f = amount / 100.0f;
  switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
  }
  const uint32_t colour = amount <= 50 ? Colour_Merge(int32_t(minColour), int32_t(midColour), amount / 50.0f)
                                       : Colour_Merge(int32_t(midColour), int32_t(maxColour), (amount - 50) / 50.0f);
  GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
  if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// ---------------------------------------------------------------------------
// Primitive builder
// ---------------------------------------------------------------------------

bool GR_Primitive_Begin(int32_t type, int64_t texture) {
  g_draw.count = 0;
  g_draw.type = type;
  g_draw.texture = nullptr;
  g_draw.entry = nullptr;
  if (texture == -1) return true;
  const GR_TextureRef ref = GR_TextureHandle_Resolve(texture);
  if (ref.kind == GR_TextureRef::None) {
    Error_Report("Illegal texture supplied.", true);
    return false;
  }
  g_draw.texture = GR_Texture_GetD3D(ref.id);
  if (ref.kind == GR_TextureRef::Entry) {
    g_draw.entry = ref.entry;
    g_draw.pageWidth = g_draw.texture != nullptr ? float(g_draw.texture->width) : 1.0f;
    g_draw.pageHeight = g_draw.texture != nullptr ? float(g_draw.texture->height) : 1.0f;
  }
  return true;
}

namespace {

void AddVertex(float x, float y, float u, float v, uint32_t argb, bool textured) {
  if (g_draw.count >= kBuilderCapacity) return;
  if (textured && g_draw.entry != nullptr) {
    u = (u * g_draw.entry->targetWidth + g_draw.entry->sourceX) / g_draw.pageWidth;
    v = (v * g_draw.entry->targetHeight + g_draw.entry->sourceY) / g_draw.pageHeight;
  }
  g_draw.vertices[g_draw.count++] = BuilderVertex{x, y, Depth(), argb, textured ? u : 0.0f, textured ? v : 0.0f};
}

}  // namespace

void GR_Primitive_Vertex(float x, float y) { AddVertex(x, y, 0, 0, g_draw.colour, false); }
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, double alpha) {
  AddVertex(x, y, 0, 0, Colour_ToD3D(colour, Colour_AlphaToByte(alpha)), false);
}
void GR_Primitive_VertexTexture(float x, float y, float u, float v) { AddVertex(x, y, u, v, g_draw.colour, true); }
void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha) {
  AddVertex(x, y, u, v, Colour_ToD3D(colour, Colour_AlphaToByte(alpha)), true);
}

void GR_Primitive_End() {
  if (g_draw.type < 1 || g_draw.type > 6) return;
  const int32_t primitives = GR_PrimitivesForVertices(uint32_t(g_draw.type), g_draw.count);
  if (primitives < 1) return;
  // Only whole primitives go into the batch: a list batch may be extended.
  const int32_t count = int32_t(GR_VerticesForPrimitives(uint32_t(g_draw.type), uint32_t(primitives)));
  const GR_Texture texture = GR_Texture_DeviceHandle(g_draw.texture);
  auto* v = static_cast<BuilderVertex*>(GR_Batch_Alloc(uint32_t(g_draw.type), texture, GR_VERTEX_TEXTURED, count));
  if (v == nullptr) return;
  std::copy_n(g_draw.vertices, count, v);
}
