// Drawing a system's particles (sprite frames or the built-in shapes, sized,
// turned, tinted and faded, additive where the type asks), and the depth
// queries through which the room draws systems among its instances.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "assets/sprite.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "particle_draw.h"
#include "particle_model.h"

namespace {

constexpr float kNone = -1e9f;
constexpr float kSameDepth = 0.01f;
constexpr float kShapeRadians = 0.01745329238f;  // degrees to radians, single precision

enum : int32_t { BLEND_NORMAL = 0, BLEND_ADD = 1 };

// The shapes' pictures, looked up once per system drawn.
struct ShapeCache {
  ParticleShapeImage images[PARTICLE_SHAPE_COUNT];
  bool looked[PARTICLE_SHAPE_COUNT] = {};
  const ParticleShapeImage& Get(int32_t shape) {
    if (!looked[shape]) {
      images[shape] = Particle_ShapeImage(shape);
      looked[shape] = true;
    }
    return images[shape];
  }
};

// Six vertices of a quad around (trunc(px), trunc(py)), ±32 scaled, turned
// by `degrees` when it is not negligible.
void ShapeQuad(GR_Texture texture, float px, float py, float xs, float ys, float degrees, uint32_t argb) {
  auto* v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, texture, GR_VERTEX_TEXTURED, 6));
  if (v == nullptr) return;
  const float cx = std::trunc(px), cy = std::trunc(py);
  const float dx[4] = {-32 * xs, 32 * xs, 32 * xs, -32 * xs};
  const float dy[4] = {-32 * ys, -32 * ys, 32 * ys, 32 * ys};
  float x[4], y[4];
  if (std::fabs(degrees) >= 0.0001f) {
    const float t = degrees * kShapeRadians, c = std::cos(t), s = std::sin(t);
    for (int i = 0; i < 4; ++i) {
      x[i] = cx + dx[i] * c + dy[i] * s;
      y[i] = cy - dx[i] * s + dy[i] * c;
    }
  } else {
    for (int i = 0; i < 4; ++i) x[i] = cx + dx[i], y[i] = cy + dy[i];
  }
  const float z = GR_D3D_GetDepth();
  // Top-left, top-right, bottom-right twice, bottom-left, top-left.
  static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
  static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
  for (int i = 0; i < 6; ++i) {
    const int k = kCorner[i];
    v[i] = {x[k], y[k], z, argb, kU[k], kV[k]};
  }
}

// Whether a shape's quad (64 x 64 around the particle, scaled, turned any
// way) lies wholly off the view.
bool ShapeOffTheView(float px, float py, float xs, float ys) {
  const float r = 32 * std::sqrt(2.0f) * std::max(std::fabs(xs), std::fabs(ys)) + 1;
  return GR_ViewBounds_Misses(px - r, py - r, px + r, py + r);
}

// Draws particles first..last (inclusive) stepping by `step`. A particle
// that cannot be drawn for a reason that holds for the rest (no lifetime,
// a sprite without frames, a shape out of range) ends this pass.
void DrawRange(const ParticleSystem& s, int32_t first, int32_t last, int32_t step) {
  ShapeCache shapes;
  bool additive = false;
  // Neighbours mostly share a type: look it and its sprite up on a change.
  int32_t lastId = -1;
  const ParticleType* t = nullptr;
  const CSprite* sprite = nullptr;
  for (int32_t i = first; i != last + step; i += step) {
    const Particle& p = s.particles[size_t(i)];
    if (p.lifetime <= 0) break;
    if (p.type != lastId) {
      lastId = p.type;
      t = ParticleType_Get(p.type);
      sprite = t != nullptr ? Sprite_Get(t->sprite) : nullptr;
    }
    if (t == nullptr) continue;
    int32_t frame = 0;
    const ParticleShapeImage* shape = nullptr;
    if (sprite != nullptr) {
      const int32_t n = sprite->numFrames;
      if (n <= 0) break;
      if (!t->animate) frame = p.startFrame;
      else if (t->stretch) frame = int32_t(float(n) * float(p.age) / float(p.lifetime)) + p.startFrame;
      else frame = p.startFrame + p.age;
    } else {
      if (t->shape < 0 || t->shape >= PARTICLE_SHAPE_COUNT) break;
      shape = &shapes.Get(t->shape);
      if (shape->entry == nullptr && shape->texture == 0) continue;
    }
    const int64_t seed = p.seed, age = p.age;
    float angle = p.angle;
    if (t->orientationRelative) angle += p.direction;
    angle += t->orientationWiggle * Particle_Wiggle(age + 2 * seed, 16);
    const float size = p.size + t->sizeWiggle * Particle_Wiggle(seed + age, 16);
    if (t->additive != additive) {
      additive = t->additive;
      GR_SetBlendMode(additive ? BLEND_ADD : BLEND_NORMAL);
    }
    const float px = p.x + s.x, py = p.y + s.y;
    const float xs = t->xScale * size, ys = t->yScale * size;
    if (sprite != nullptr) {
      GR_Sprite_Draw(*sprite, frame, px, py, xs, ys, angle, uint32_t(p.colour), p.alpha);
    } else if (ShapeOffTheView(px, py, xs, ys)) {
      continue;
    } else if (shape->entry != nullptr) {
      GR_Image_DrawExt(GR_Image{shape->entry, -1}, 32, 32, px, py, xs, ys, angle * kShapeRadians, uint32_t(p.colour),
                       p.alpha);
    } else {
      ShapeQuad(shape->texture, px, py, xs, ys, angle, Colour_ToD3D(uint32_t(p.colour), Colour_AlphaToByte(p.alpha)));
    }
  }
  GR_SetBlendMode(BLEND_NORMAL);
}

bool DrawnByRoom(const ParticleSystem* s) { return s != nullptr && s->autoDraw; }

// Room passes are numbered from 1; before the first, nothing is skipped.
uint32_t g_roomPass = 0;

}  // namespace

void ParticleSystem_DrawRecord(const ParticleSystem& s) {
  if (s.count <= 0) return;
  if (s.drawOldToNew) DrawRange(s, 0, s.count - 1, 1);
  else DrawRange(s, s.count - 1, 0, -1);
}

void ParticleSystem_Draw(int32_t id) {
  if (const ParticleSystem* s = ParticleSystem_Get(id)) ParticleSystem_DrawRecord(*s);
}

void ParticleSystem_DrawElement(int32_t id) {
  const ParticleSystem* s = ParticleSystem_Get(id);
  if (DrawnByRoom(s)) ParticleSystem_DrawRecord(*s);
}

namespace {

// The systems the room draws, deepest first (a depth that is not a number
// is never drawn by the room), sorted again only after a change to which
// systems are drawn or their depths: a draw event that moves a system in
// the middle of a pass is seen at once.
struct DrawOrder {
  uint64_t sortedAt = ~uint64_t{0};
  std::vector<std::pair<float, int32_t>> systems;  // (depth, id)
  std::vector<int32_t> atDepth;                    // scratch of DrawAtDepth
};
DrawOrder g_order;

const std::vector<std::pair<float, int32_t>>& DrawnDeepestFirst() {
  const uint64_t changes = ParticleSystem_DrawOrderChanges();
  if (g_order.sortedAt == changes) return g_order.systems;
  g_order.systems.clear();
  for (int32_t id = 0; id < ParticleSystem_TableLength(); ++id) {
    const ParticleSystem* s = ParticleSystem_Get(id);
    if (DrawnByRoom(s) && !std::isnan(s->depth)) g_order.systems.emplace_back(s->depth, id);
  }
  std::sort(g_order.systems.begin(), g_order.systems.end(), [](const auto& a, const auto& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  });
  g_order.sortedAt = changes;
  return g_order.systems;
}

// The first system not deeper than `depth` (strictly shallower with `below`).
auto FirstFrom(const std::vector<std::pair<float, int32_t>>& systems, float depth, bool below) {
  return below ? std::partition_point(systems.begin(), systems.end(), [&](const auto& e) { return e.first >= depth; })
               : std::partition_point(systems.begin(), systems.end(), [&](const auto& e) { return e.first > depth; });
}

}  // namespace

float ParticleSystem_MaxDepth() {
  const auto& systems = DrawnDeepestFirst();
  return !systems.empty() && systems.front().first > kNone ? systems.front().first : kNone;
}

float ParticleSystem_NextDepthBelow(float depth) {
  if (std::isnan(depth)) return kNone;  // nothing lies below it
  const auto& systems = DrawnDeepestFirst();
  const auto next = FirstFrom(systems, depth, true);
  return next != systems.end() && next->first > kNone ? next->first : kNone;
}

void ParticleSystem_BeginRoomPass() {
  if (++g_roomPass == 0) g_roomPass = 1;
}

// The systems within kSameDepth of `depth`, in the order of their ids.
void ParticleSystem_DrawAtDepth(float depth) {
  const auto& systems = DrawnDeepestFirst();
  std::vector<int32_t>& ids = g_order.atDepth;
  ids.clear();
  // The walk starts and ends a little wide of the window, whatever the
  // rounding of its edges; the test of each system decides.
  for (auto it = FirstFrom(systems, depth + 2 * kSameDepth, false); it != systems.end(); ++it) {
    if (std::fabs(it->first - depth) < kSameDepth) ids.push_back(it->second);
    else if (it->first < depth - 2 * kSameDepth) break;
  }
  // Nearly always the ids of one depth, already in order.
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  for (int32_t id : ids) {
    ParticleSystemMarks& marks = ParticleSystem_Marks(id);
    if (g_roomPass != 0 && marks.drawnInPass == g_roomPass) continue;
    marks.drawnInPass = g_roomPass;
    // One not awake has no particles: its record is not read.
    if (marks.awake) ParticleSystem_DrawRecord(*ParticleSystem_Get(id));
  }
}
