// The 3D builder's store, its hand-over rules and the shapes' geometry.
#include "prim3d.h"

#include <algorithm>
#include <cmath>

#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics_recorder.h"
#include "graphics/texture.h"

namespace {

constexpr int32_t kStoreSize = 1000;
constexpr float kPi = 3.1415927f;

struct Builder {
  int32_t type = 0;
  TextureD3D* texture = nullptr;
  const TexturePageEntry* entry = nullptr;
  float pageWidth = 1, pageHeight = 1;
  int32_t count = 0;
  int32_t limit = kStoreSize;
  GR_VertexNormalTextured store[kStoreSize];
};
Builder g_primitiveBuilder;

// Vertices kept before a hand-over; a triangle list stops at whole triangles.
int32_t LimitOf(int32_t type) { return type == int32_t(D3DPT_TRIANGLELIST) ? 999 : kStoreSize; }
bool Drawable(int32_t type) { return type >= int32_t(D3DPT_POINTLIST) && type <= int32_t(D3DPT_TRIANGLEFAN); }

// The store's vertices to the recorder or the batch; only whole primitives
// go, so that a list batch may be extended by the next one.
void HandOver() {
  Builder& b = g_primitiveBuilder;
  if (!Drawable(b.type)) return;
  const uint32_t type = uint32_t(b.type);
  const int32_t count = int32_t(GR_VerticesForPrimitives(type, uint32_t(GR_PrimitivesForVertices(type, b.count))));
  if (count <= 0) return;
  if (GraphicsRecorder* recorder = GR_Recorder_Active()) {
    recorder->AddPrimitive(type, count, b.store);
    return;
  }
  const GR_Texture texture = b.texture != nullptr ? b.texture->device : 0;
  auto* out = static_cast<GR_VertexNormalTextured*>(GR_Batch_Alloc(type, texture, GR_VERTEX_NORMAL_TEXTURED, count));
  if (out != nullptr) std::copy_n(b.store, count, out);
}

// A full store is handed over, and restarts with the vertices that carry the
// primitive on: a strip's last one or two (three, repeating one, after an odd
// count, so the winding goes on), a fan's centre and last vertex.
void Overflow() {
  Builder& b = g_primitiveBuilder;
  HandOver();
  const int32_t n = b.count;
  GR_VertexNormalTextured* s = b.store;
  switch (b.type) {
    case D3DPT_LINESTRIP:
      s[0] = s[n - 1];
      b.count = 1;
      break;
    case D3DPT_TRIANGLESTRIP:
      if (n % 2 == 1) {
        const GR_VertexNormalTextured secondLast = s[n - 2], last = s[n - 1];
        s[0] = secondLast, s[1] = secondLast, s[2] = last;
        b.count = 3;
      } else {
        s[0] = s[n - 2], s[1] = s[n - 1];
        b.count = 2;
      }
      break;
    case D3DPT_TRIANGLEFAN:
      s[1] = s[n - 1];
      b.count = 2;
      break;
    default: b.count = 0; break;
  }
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v, bool textured) {
  Builder& b = g_primitiveBuilder;
  if (b.count >= b.limit) Overflow();
  if (textured && b.entry != nullptr) {
    u = (u * b.entry->targetWidth + b.entry->sourceX) / b.pageWidth;
    v = (v * b.entry->targetHeight + b.entry->sourceY) / b.pageHeight;
  }
  b.store[b.count++] = GR_VertexNormalTextured{x, y, z, nx, ny, nz, colour, textured ? u : 0.0f, textured ? v : 0.0f};
}

// The draw colour with bit 0 cleared marks a vertex that takes the draw
// colour (a recording recolours exactly those); a colour given with the
// vertex sets its red low bit, so it never looks like one.
uint32_t DrawColour() { return GR_Draw_ColourARGB() & ~1u; }
uint32_t OwnColour(uint32_t colour, double alpha) { return Colour_ToD3D(colour | 1u, Colour_AlphaToByte(alpha)); }

// The frame of every shape: the batch flushed around it, texture repeat on
// while it is built.
template <typename BuildShape>
void Shape(BuildShape build) {
  GR_Batch_Flush();
  const bool repeat = GR_GetTextureRepeat();
  GR_SetTextureRepeat(true);
  build();
  GR_Batch_Flush();
  GR_SetTextureRepeat(repeat);
}

void ShapeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  Add(x, y, z, nx, ny, nz, DrawColour(), u, v, true);
}

struct Ring {
  int32_t steps;
  float cosines[129], sines[129];
  float cx, cy, rx, ry;
};

Ring MakeRing(float x1, float y1, float x2, float y2, int32_t steps) {
  Ring r;
  r.steps = std::clamp(steps, 3, 128);
  for (int32_t i = 0; i <= r.steps; ++i) {
    const float angle = 2.0f * kPi * float(i) / float(r.steps);
    r.cosines[i] = std::cos(angle);
    r.sines[i] = std::sin(angle);
  }
  r.cx = (x1 + x2) / 2, r.cy = (y1 + y2) / 2;
  r.rx = (x2 - x1) / 2, r.ry = (y2 - y1) / 2;
  return r;
}

float RingX(const Ring& r, int32_t i) { return r.cosines[i] * r.rx + r.cx; }
float RingY(const Ring& r, int32_t i) { return r.sines[i] * r.ry + r.cy; }

// A closed end: a fan round the centre at height z, facing up or down; the
// ring runs backwards for the lower end so it faces outwards.
void Cap(const Ring& r, float z, int64_t texture, float u, float v, bool top) {
  const float nz = top ? 1.0f : -1.0f;
  GR_Prim3D_Begin(D3DPT_TRIANGLEFAN, texture);
  ShapeVertex(r.cx, r.cy, z, 0, 0, nz, u, v);
  for (int32_t k = 0; k <= r.steps; ++k) {
    const int32_t i = top ? k : r.steps - k;
    ShapeVertex(RingX(r, i), RingY(r, i), z, 0, 0, nz, u, v);
  }
  GR_Prim3D_End();
}

}  // namespace

void GR_Prim3D_Begin(int32_t type, int64_t texture) {
  Builder& b = g_primitiveBuilder;
  b.count = 0;
  b.type = type;
  b.texture = nullptr;
  b.entry = nullptr;
  b.limit = LimitOf(type);
  if (texture == -1) return;
  // A value that names no texture draws untextured rather than reading
  // whatever it might point at.
  const GR_TextureRef ref = GR_TextureHandle_Resolve(texture);
  if (ref.kind == GR_TextureRef::None) return;
  b.texture = GR_Texture_GetD3D(ref.id);
  if (ref.kind == GR_TextureRef::Entry && b.texture != nullptr) {
    b.entry = ref.entry;
    b.pageWidth = float(b.texture->width);
    b.pageHeight = float(b.texture->height);
  }
}

void GR_Prim3D_Vertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, DrawColour(), 0, 0, false); }
void GR_Prim3D_VertexColour(float x, float y, float z, uint32_t colour, double alpha) {
  Add(x, y, z, 0, 0, 0, OwnColour(colour, alpha), 0, 0, false);
}
void GR_Prim3D_VertexTexture(float x, float y, float z, float u, float v) {
  Add(x, y, z, 0, 0, 0, DrawColour(), u, v, true);
}
void GR_Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, double alpha) {
  Add(x, y, z, 0, 0, 0, OwnColour(colour, alpha), u, v, true);
}
void GR_Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
  Add(x, y, z, nx, ny, nz, DrawColour(), 0, 0, false);
}
void GR_Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                  double alpha) {
  Add(x, y, z, nx, ny, nz, OwnColour(colour, alpha), 0, 0, false);
}
void GR_Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  Add(x, y, z, nx, ny, nz, DrawColour(), u, v, true);
}
void GR_Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                         uint32_t colour, double alpha) {
  Add(x, y, z, nx, ny, nz, OwnColour(colour, alpha), u, v, true);
}

void GR_Prim3D_End() {
  HandOver();
  g_primitiveBuilder.count = 0;
}

void GR_Draw3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr) {
  Shape([&] {
    // Corner k of a face: its two in-plane coordinates are (a[k], b[k]) and
    // its texture coordinates (us[k], vs[k]).
    const float us[6] = {0, 0, hr, hr, hr, 0}, vs[6] = {0, vr, vr, vr, 0, 0};
    struct Face {
      float nx, ny, nz;
      float a[6], b[6];
    };
    const Face faces[6] = {
        {0, 0, -1, {x1, x1, x2, x2, x2, x1}, {y1, y2, y2, y2, y1, y1}},
        {0, 0, 1, {x1, x2, x2, x2, x1, x1}, {y1, y1, y2, y2, y2, y1}},
        {0, 1, 0, {x1, x1, x2, x2, x2, x1}, {z1, z2, z2, z2, z1, z1}},
        {1, 0, 0, {y2, y2, y1, y1, y1, y2}, {z1, z2, z2, z2, z1, z1}},
        {0, -1, 0, {x2, x2, x1, x1, x1, x2}, {z1, z2, z2, z2, z1, z1}},
        {-1, 0, 0, {y1, y1, y2, y2, y2, y1}, {z1, z2, z2, z2, z1, z1}},
    };
    // The top and bottom take their own texture order.
    const float topU[6] = {0, hr, hr, hr, 0, 0}, topV[6] = {0, 0, vr, vr, vr, 0};
    GR_Prim3D_Begin(D3DPT_TRIANGLELIST, texture);
    for (int f = 0; f < 6; ++f) {
      const Face& face = faces[f];
      for (int k = 0; k < 6; ++k) {
        const float u = f == 1 ? topU[k] : us[k], v = f == 1 ? topV[k] : vs[k];
        float x, y, z;
        if (face.nz != 0) x = face.a[k], y = face.b[k], z = face.nz < 0 ? z1 : z2;
        else if (face.ny != 0) x = face.a[k], y = face.ny < 0 ? y1 : y2, z = face.b[k];
        else x = face.nx < 0 ? x1 : x2, y = face.a[k], z = face.b[k];
        ShapeVertex(x, y, z, face.nx, face.ny, face.nz, u, v);
      }
    }
    GR_Prim3D_End();
  });
}

void GR_Draw3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr,
                        bool closed, int32_t steps) {
  Shape([&] {
    const Ring r = MakeRing(x1, y1, x2, y2, steps);
    if (closed) Cap(r, z2, texture, 0, vr, true);
    GR_Prim3D_Begin(D3DPT_TRIANGLESTRIP, texture);
    for (int32_t i = 0; i <= r.steps; ++i) {
      const float u = float(i) * hr / float(r.steps);
      ShapeVertex(RingX(r, i), RingY(r, i), z2, r.cosines[i], r.sines[i], 0, u, vr);
      ShapeVertex(RingX(r, i), RingY(r, i), z1, r.cosines[i], r.sines[i], 0, u, 0);
    }
    GR_Prim3D_End();
    if (closed) Cap(r, z1, texture, 0, 0, false);
  });
}

void GR_Draw3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr,
                    bool closed, int32_t steps) {
  Shape([&] {
    const Ring r = MakeRing(x1, y1, x2, y2, steps);
    GR_Prim3D_Begin(D3DPT_TRIANGLESTRIP, texture);
    for (int32_t i = 0; i <= r.steps; ++i) {
      const float u = float(i) * hr / float(r.steps);
      ShapeVertex(r.cx, r.cy, z2, 0, 0, 1, u, vr);
      ShapeVertex(RingX(r, i), RingY(r, i), z1, r.cosines[i], r.sines[i], 0, u, 0);
    }
    GR_Prim3D_End();
    if (closed) Cap(r, z1, texture, 0, 0, false);
  });
}

void GR_Draw3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr,
                         float vr, int32_t steps) {
  Shape([&] {
    const Ring r = MakeRing(x1, y1, x2, y2, steps);
    const float cz = (z1 + z2) / 2, rz = (z2 - z1) / 2;
    const int32_t bands = (r.steps + 1) / 2;
    for (int32_t i = 0; i < bands; ++i) {
      const float a = kPi * float(i) / float(bands), b = kPi * float(i + 1) / float(bands);
      const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
      GR_Prim3D_Begin(D3DPT_TRIANGLESTRIP, texture);
      for (int32_t j = 0; j <= r.steps; ++j) {
        const float u = float(j) * hr / float(r.steps), c = r.cosines[j], s = r.sines[j];
        ShapeVertex(c * sa * r.rx + r.cx, s * sa * r.ry + r.cy, ca * rz + cz, c * sa, s * sa, ca, u,
                    float(i) * vr / float(bands));
        ShapeVertex(c * sb * r.rx + r.cx, s * sb * r.ry + r.cy, cb * rz + cz, c * sb, s * sb, cb, u,
                    float(i + 1) * vr / float(bands));
      }
      GR_Prim3D_End();
    }
  });
}

void GR_Draw3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr) {
  const float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0f) return;
  Shape([&] {
    const float nx = dy / length, ny = -dx / length;
    GR_Prim3D_Begin(D3DPT_TRIANGLEFAN, texture);
    ShapeVertex(x1, y1, z1, nx, ny, 0, 0, 0);
    ShapeVertex(x2, y2, z1, nx, ny, 0, hr, 0);
    ShapeVertex(x2, y2, z2, nx, ny, 0, hr, vr);
    ShapeVertex(x1, y1, z2, nx, ny, 0, 0, vr);
    GR_Prim3D_End();
  });
}

void GR_Draw3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hr, float vr) {
  const float dx = x2 - x1, dz = z2 - z1, length = std::sqrt(dx * dx + dz * dz);
  if (length == 0.0f) return;
  Shape([&] {
    const float nx = -dz / length, nz = dx / length;
    GR_Prim3D_Begin(D3DPT_TRIANGLEFAN, texture);
    ShapeVertex(x1, y1, z1, nx, 0, nz, 0, 0);
    ShapeVertex(x1, y2, z1, nx, 0, nz, 0, vr);
    ShapeVertex(x2, y2, z2, nx, 0, nz, hr, vr);
    ShapeVertex(x2, y1, z2, nx, 0, nz, hr, 0);
    GR_Prim3D_End();
  });
}
