// The coverage of render targets: a bit a tile for each target kept so,
// marked from the batches drawn into it through the pixel mapping the
// transforms layer hands down.
//
// A target all of whose tiles are covered tells a reader nothing that one
// not kept does not; one drawn into frame after frame with no reader
// looking (the application surface, shown by a copy) would cost its every
// vertex for nothing.
#include "coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "graphics/pipeline/batcher.h"
#include "graphics/pipeline/frames.h"
#include "graphics/pipeline/shader.h"

namespace {

struct KeptCoverage {
  GR_Coverage coverage;
  int32_t uncovered = 0;     // tiles not marked yet
  int64_t clearedFrame = 0;  // the frame of its last whole clear (or its making)
  bool read = false;         // a reader looked at it since
};
std::unordered_map<GR_Texture, KeptCoverage> g_coverage;

// Positions to target pixels: affine 2D maps only (x, y and z to pixel x
// and y); any other projection covers a target whole.
struct PixelMapping {
  float x[4] = {}, y[4] = {};  // pixel = x[0] px + x[1] py + x[2] pz + x[3]
  bool affine = false;
  bool exact = false;  // unscaled and unturned, a whole position at a pixel's centre
};
PixelMapping g_mapping;

// Marks the tiles of a box of pixels, a pixel more each way: edges, lines
// and points rasterise that far.
void Mark(KeptCoverage& k, float left, float top, float right, float bottom) {
  GR_Coverage& c = k.coverage;
  if (right + 1 < 0 || bottom + 1 < 0 || left - 1 >= float(c.width) || top - 1 >= float(c.height)) return;
  constexpr float kPerPixel = 1.0f / float(GR_COVERAGE_TILE);  // a power of two: exact
  const auto tile = [](float at, int32_t last) {
    return int32_t(std::clamp(std::floor(at * kPerPixel), 0.0f, float(last)));
  };
  const int32_t c0 = tile(left - 1, c.columns - 1), c1 = tile(right + 1, c.columns - 1);
  const int32_t r0 = tile(top - 1, c.rows - 1), r1 = tile(bottom + 1, c.rows - 1);
  for (int32_t row = r0; row <= r1; ++row)
    for (int32_t column = c0; column <= c1; ++column) {
      const size_t at = size_t(row) * size_t(c.columns) + size_t(column);
      uint64_t& word = c.tiles[at / 64];
      const uint64_t bit = uint64_t{1} << (at % 64);
      if ((word & bit) != 0) continue;
      word |= bit;
      --k.uncovered;
    }
}

// The vertices of each primitive of a list; strips and fans are one shape.
int32_t VerticesPerShape(uint32_t type, int32_t count) {
  switch (type) {
    case D3DPT_POINTLIST: return 1;
    case D3DPT_LINELIST: return 2;
    case D3DPT_TRIANGLELIST: return 3;
    case GR_PT_QUADLIST: return 4;
    default: return count;
  }
}

}  // namespace

const GR_Coverage* GR_Coverage_Of(GR_Texture target) {
  const auto it = g_coverage.find(target);
  if (it == g_coverage.end()) return nullptr;
  it->second.read = true;
  return &it->second.coverage;
}

void GR_Coverage_Clear(GR_Texture target, int32_t width, int32_t height) {
  if (target == GR_BACK_BUFFER || width < 1 || height < 1) return;
  KeptCoverage& k = g_coverage[target];
  GR_Coverage& c = k.coverage;
  c.width = width, c.height = height;
  c.columns = (width + GR_COVERAGE_TILE - 1) / GR_COVERAGE_TILE;
  c.rows = (height + GR_COVERAGE_TILE - 1) / GR_COVERAGE_TILE;
  c.tiles.assign((size_t(c.columns) * size_t(c.rows) + 63) / 64, 0);
  k.uncovered = c.columns * c.rows;
  k.clearedFrame = GR_FrameNumber();
  k.read = false;
}

bool GR_Coverage_Keeps(GR_Texture target) { return g_coverage.find(target) != g_coverage.end(); }

void GR_Coverage_CoverAll(GR_Texture target) { g_coverage.erase(target); }
void GR_Coverage_Forget(GR_Texture target) { g_coverage.erase(target); }

void GR_Batch_SetPixelMapping(const float m[16], const GR_Viewport& v) {
  PixelMapping& p = g_mapping;
  // Row vectors: clip x = px m0 + py m4 + pz m8 + m12, and so on.
  p.affine = m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1 && v.width > 0 && v.height > 0;
  const float sx = float(v.width) / 2, sy = float(v.height) / 2;
  for (int k = 0; k < 3; ++k) p.x[k] = m[4 * k] * sx, p.y[k] = -m[4 * k + 1] * sy;
  p.x[3] = float(v.x) + (m[12] + 1) * sx;
  p.y[3] = float(v.y) + (1 - m[13]) * sy;
  // In these coordinates a pixel's centre is a whole number (Direct3D's);
  // a texel from a whole position reaches it from half a pixel before.
  const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f; };
  const auto halfway = [](float t) { return std::fabs(t - std::floor(t) - 0.5f) <= 1e-3f; };
  p.exact = p.affine && near(p.x[0], 1) && near(p.x[1], 0) && near(p.x[2], 0) && near(p.y[0], 0) && near(p.y[1], 1) &&
            near(p.y[2], 0) && halfway(p.x[3]) && halfway(p.y[3]);
}

bool GR_Batch_PixelExact() { return g_mapping.exact; }

bool GR_Batch_MapBox(const float box[4], float z, float out[4]) {
  const PixelMapping& m = g_mapping;
  if (!m.affine || m.x[1] != 0 || m.y[0] != 0) return false;
  const float xa = m.x[0] * box[0] + m.x[2] * z + m.x[3], xb = m.x[0] * box[2] + m.x[2] * z + m.x[3];
  const float ya = m.y[1] * box[1] + m.y[2] * z + m.y[3], yb = m.y[1] * box[3] + m.y[2] * z + m.y[3];
  out[0] = std::min(xa, xb), out[1] = std::min(ya, yb), out[2] = std::max(xa, xb), out[3] = std::max(ya, yb);
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]) && std::isfinite(out[3]);
}

void GR_Coverage_NoteBatch(GR_Texture target, uint32_t type, const uint8_t* vertices, int32_t count, uint32_t stride) {
  const auto it = g_coverage.find(target);
  if (it == g_coverage.end() || count <= 0) return;
  KeptCoverage& k = it->second;
  // Unread since a frame before this one, or a game shader, which may move
  // its vertices anywhere.
  if ((!k.read && k.clearedFrame != GR_FrameNumber()) || vertices == nullptr || stride < 12 || !g_mapping.affine ||
      Shader_Active() != nullptr) {
    g_coverage.erase(it);
    return;
  }
  const PixelMapping& m = g_mapping;
  const int32_t shape = VerticesPerShape(type, count);
  float unplaced = 0;  // NaN once a vertex lands nowhere (infinite or NaN)
  for (int32_t first = 0; first + shape <= count; first += shape) {
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int32_t i = first; i < first + shape; ++i) {
      float p[3];
      std::memcpy(p, vertices + size_t(i) * stride, sizeof p);
      const float x = m.x[0] * p[0] + m.x[1] * p[1] + m.x[2] * p[2] + m.x[3];
      const float y = m.y[0] * p[0] + m.y[1] * p[1] + m.y[2] * p[2] + m.y[3];
      unplaced += (x - x) + (y - y);
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
    Mark(k, left, top, right, bottom);
  }
  // No telling where such a vertex goes; and all covered tells nothing.
  if (std::isnan(unplaced) || k.uncovered <= 0) g_coverage.erase(it);
}
