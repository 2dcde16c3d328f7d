// Instance bounding boxes and the instance-level collision tests.
#include "world/movement/collision.h"

#include <algorithm>
#include <cmath>

#include "assets/sprite.h"
#include "world/instance.h"
#include "world/instance/hooks.h"
#include "degrees.h"

namespace {

CollisionSettings g_settings;

// Box edges stay within +-2^30 so that edge + 1 and the widths computed from
// them never overflow; NaN (a NaN scale or position) counts as 0.
constexpr double kBoxLimit = 1073741824.0;
int32_t ClampBox(double v) { return v == v ? static_cast<int32_t>(std::clamp(v, -kBoxLimit, kBoxLimit)) : 0; }

// Nearest with halves to even, or truncation when the index is on and
// rounded boxes are off.
int32_t RoundBox(double v) {
  if (!g_settings.spatialIndex || g_settings.roundedBoxes) return ClampBox(std::nearbyint(v));
  return ClampBox(v);
}

int32_t Nearest(double v) { return ClampBox(std::nearbyint(v)); }

bool HasFrames(const CSprite* sprite) { return sprite != nullptr && sprite->numFrames > 0; }

BBox BoxOf(const CInstance* instance) {
  return BBox{instance->bboxLeft, instance->bboxTop, instance->bboxRight, instance->bboxBottom};
}

int32_t Frame(const CInstance* instance) { return Real_TruncToInt32(std::floor(instance->image_index)); }

// Box rejection of a two-corner shape.
bool OutsideBox(const CInstance* in, float x1, float y1, float x2, float y2) {
  return double(in->bboxRight) + 1 <= std::min(x1, x2) || in->bboxLeft > std::max(x1, x2) ||
         double(in->bboxBottom) + 1 <= std::min(y1, y2) || in->bboxTop > std::max(y1, y2);
}

struct Extents {
  double l, r, t, b;
};
Extents MaskExtents(const CInstance* in, const CSprite* s) {
  const double xs = in->image_xscale, ys = in->image_yscale;
  return Extents{(double(std::min(s->bbox.left, s->bbox.right)) - s->xOrigin) * xs,
                 (double(std::max(s->bbox.left, s->bbox.right)) - s->xOrigin + 1) * xs,
                 (double(std::min(s->bbox.top, s->bbox.bottom)) - s->yOrigin) * ys,
                 (double(std::max(s->bbox.top, s->bbox.bottom)) - s->yOrigin + 1) * ys};
}

void Project(const float* xs, const float* ys, int n, double ax, double ay, double* lo, double* hi) {
  *lo = *hi = xs[0] * ax + ys[0] * ay;
  for (int i = 1; i < n; ++i) {
    const double p = xs[i] * ax + ys[i] * ay;
    *lo = std::min(*lo, p);
    *hi = std::max(*hi, p);
  }
}

// True when the axis (ax, ay) separates the two point sets.
bool Separates(const float* x1, const float* y1, int n1, const float* x2, const float* y2, int n2, double ax,
               double ay) {
  const double len = std::hypot(ax, ay);
  if (len == 0) return false;
  ax /= len, ay /= len;
  double lo1, hi1, lo2, hi2;
  Project(x1, y1, n1, ax, ay, &lo1, &hi1);
  Project(x2, y2, n2, ax, ay, &lo2, &hi2);
  return lo1 >= hi2 || lo2 >= hi1;
}

bool NeedsOrientedTest(const CSprite* s) { return s->precise || s->rotatedRect; }

// Before a test: a skeleton instance's box is its skeleton's at this frame
// (the animation moves it without marking the instance); any other box is
// recomputed when dirty. Returns the skeleton state, null without.
CSkeletonInstance* PrepareBox(CInstance* in) {
  CSkeletonInstance* skeleton = WorldSkeleton_State(in);
  if (skeleton != nullptr) WorldSkeleton_TakeBox(in);
  Instance_FreshBoundingBox(in);
  return skeleton;
}

bool BoxesOverlap(const CInstance* a, const CInstance* b) {
  return b->bboxLeft < a->bboxRight + 1 && a->bboxLeft < b->bboxRight + 1 && b->bboxTop < a->bboxBottom + 1 &&
         a->bboxTop < b->bboxBottom + 1;
}

// An instance with skeleton state against another: both boxes, the other's
// mask, then the skeleton's own test against the other's skeleton or mask.
bool CollisionSkeleton(CInstance* in, CInstance* other, bool precise) {
  PrepareBox(in);
  PrepareBox(other);
  if (!BoxesOverlap(in, other)) return false;
  const CSprite* s1 = Instance_MaskSprite(in);
  const CSprite* s2 = Instance_MaskSprite(other);
  if (!HasFrames(s2)) return false;
  if (!precise || ((s1 == nullptr || !s1->precise) && !s2->precise)) return true;
  return World_SkeletonHooks().collideInstance(in, other);
}

}  // namespace

CollisionSettings& Collision_Settings() { return g_settings; }

CSprite* Instance_MaskSprite(const CInstance* instance) {
  const int32_t index = instance->mask_index >= 0 ? instance->mask_index : instance->sprite_index;
  return Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
}

void Instance_ComputeBoundingBox(CInstance* in, bool updateIndex) {
  const CSprite* s = Instance_MaskSprite(in);
  if (WorldSkeleton_TakeBox(in)) {
    // The skeleton's bounding polygons give the box.
  } else if (s == nullptr) {
    in->bboxLeft = in->bboxRight = ClampBox(in->x);
    in->bboxTop = in->bboxBottom = ClampBox(in->y);
    in->precise = 0;
  } else if (in->image_angle == 0) {
    int32_t left = RoundBox((double(s->bbox.left) - s->xOrigin) * double(in->image_xscale) + in->x);
    int32_t right = RoundBox((double(s->bbox.right) - s->bbox.left + 1) * double(in->image_xscale) + left);
    if (right < left) std::swap(left, right);
    int32_t top = RoundBox((double(s->bbox.top) - s->yOrigin) * double(in->image_yscale) + in->y);
    int32_t bottom = RoundBox((double(s->bbox.bottom) - s->bbox.top + 1) * double(in->image_yscale) + top);
    if (bottom < top) std::swap(top, bottom);
    in->bboxLeft = left, in->bboxRight = right - 1, in->bboxTop = top, in->bboxBottom = bottom - 1;
    in->precise = s->precise ? 1 : 0;
  } else {
    const double a = in->image_angle * kPi / 180.0;
    const double c = std::cos(a), sn = std::sin(a);
    const Extents e = MaskExtents(in, s);
    in->bboxLeft = RoundBox(in->x + std::min(c * e.l, c * e.r) + std::min(sn * e.t, sn * e.b));
    in->bboxRight = RoundBox(in->x + std::max(c * e.l, c * e.r) + std::max(sn * e.t, sn * e.b)) - 1;
    in->bboxTop = RoundBox(in->y + std::min(c * e.t, c * e.b) - std::max(sn * e.l, sn * e.r));
    in->bboxBottom = RoundBox(in->y + std::max(c * e.t, c * e.b) - std::min(sn * e.l, sn * e.r)) - 1;
    in->precise = s->precise ? 1 : 0;
  }
  in->bboxDirty = 0;
  if (updateIndex) Collision_UpdateInstance(in);
}

void Instance_FreshBoundingBox(CInstance* instance) {
  if (instance->bboxDirty) Instance_ComputeBoundingBox(instance, false);
}

bool Instance_CollisionPoint(CInstance* in, float px, float py, bool precise) {
  if (in->marked) return false;
  const CSkeletonInstance* skeleton = PrepareBox(in);
  if (px >= double(in->bboxRight) + 1 || px < in->bboxLeft || py >= double(in->bboxBottom) + 1 || py < in->bboxTop)
    return false;
  CSprite* s = Instance_MaskSprite(in);
  if (!HasFrames(s)) return false;
  if (!precise || !s->precise) return true;
  if (skeleton != nullptr) return World_SkeletonHooks().collidePoint(in, px, py);
  return s->PointCollision(Frame(in), BoxOf(in), Nearest(in->x), Nearest(in->y), in->image_xscale, in->image_yscale,
                           in->image_angle, Nearest(px), Nearest(py));
}

bool Instance_CollisionRectangle(CInstance* in, float x1, float y1, float x2, float y2, bool precise) {
  if (in->marked) return false;
  const CSkeletonInstance* skeleton = PrepareBox(in);
  if (OutsideBox(in, x1, y1, x2, y2)) return false;
  if (!precise || in->precise == 0) return true;
  CSprite* s = Instance_MaskSprite(in);
  if (!HasFrames(s)) return false;
  const BBox rect{Nearest(std::min(x1, x2)), Nearest(std::min(y1, y2)), Nearest(std::max(x1, x2)),
                  Nearest(std::max(y1, y2))};
  if (skeleton != nullptr) return World_SkeletonHooks().collideRectangle(in, rect);
  return s->RectangleCollision(Frame(in), BoxOf(in), Nearest(in->x), Nearest(in->y), in->image_xscale, in->image_yscale,
                               in->image_angle, rect);
}

bool Instance_CollisionEllipse(CInstance* in, float x1, float y1, float x2, float y2, bool precise) {
  if (in->marked) return false;
  const CSkeletonInstance* skeleton = PrepareBox(in);
  if (OutsideBox(in, x1, y1, x2, y2)) return false;
  if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2))
    return Instance_CollisionRectangle(in, x1, y1, x2, y2, precise);
  const BBox e{Nearest(std::min(x1, x2)), Nearest(std::min(y1, y2)), Nearest(std::max(x1, x2)),
               Nearest(std::max(y1, y2))};
  const double cx = (x1 + double(x2)) / 2, cy = (y1 + double(y2)) / 2;
  const bool outsideH = cx < in->bboxLeft || cx >= double(in->bboxRight) + 1;
  const bool outsideV = cy < in->bboxTop || cy >= double(in->bboxBottom) + 1;
  if (outsideH && outsideV) {
    const int32_t icx = (e.left + e.right) / 2, irx = (e.right - e.left) / 2;
    const int32_t icy = (e.top + e.bottom) / 2, iry = (e.bottom - e.top) / 2;
    if (irx == 0 || iry == 0) return false;
    const int32_t xs[2] = {in->bboxLeft, in->bboxRight + 1}, ys[2] = {in->bboxTop, in->bboxBottom + 1};
    bool inside = false;
    for (int32_t px : xs) {
      for (int32_t py : ys) {
        const double u = double(px - icx) / irx, v = double(py - icy) / iry;
        if (u * u + v * v <= 1) inside = true;
      }
    }
    if (!inside) return false;
  }
  if (!precise || in->precise == 0) return true;
  CSprite* s = Instance_MaskSprite(in);
  if (!HasFrames(s)) return false;
  if (skeleton != nullptr) return World_SkeletonHooks().collideEllipse(in, e);
  return s->EllipseCollision(Frame(in), BoxOf(in), Nearest(in->x), Nearest(in->y), in->image_xscale, in->image_yscale,
                             in->image_angle, e);
}

bool Instance_CollisionLine(CInstance* in, float fx1, float fy1, float fx2, float fy2, bool precise) {
  if (in->marked) return false;
  const CSkeletonInstance* skeleton = PrepareBox(in);
  if (OutsideBox(in, fx1, fy1, fx2, fy2)) return false;
  double x1 = fx1, y1 = fy1, x2 = fx2, y2 = fy2;
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  const double left = in->bboxLeft, right1 = double(in->bboxRight) + 1;
  if (left > x1) {
    y1 = (y2 - y1 + 1) / (x2 - x1 + 1) * (left - x1) + y1;
    x1 = left;
  }
  if (right1 < x2) {
    y2 = (y2 - y1 + 1) / (x2 - x1 + 1) * (right1 - x2) + y2;
    x2 = right1;
  }
  if ((y1 < in->bboxTop && y2 < in->bboxTop) || (y1 >= double(in->bboxBottom) + 1 && y2 >= double(in->bboxBottom) + 1))
    return false;
  CSprite* s = Instance_MaskSprite(in);
  if (!HasFrames(s)) return false;
  if (NeedsOrientedTest(s) &&
      !OrientedBox_SegmentOverlap(OrientedBox_Corners(in, s), float(x1), float(y1), float(x2), float(y2)))
    return false;
  if (!precise || in->precise == 0) return true;
  if (skeleton != nullptr) {
    return World_SkeletonHooks().collideLine(in, Nearest(x1), Nearest(y1), Nearest(x2), Nearest(y2));
  }
  return s->LineCollision(Frame(in), BoxOf(in), Nearest(in->x), Nearest(in->y), in->image_xscale, in->image_yscale,
                          in->image_angle, Nearest(x1), Nearest(y1), Nearest(x2), Nearest(y2));
}

bool Instance_CollisionInstance(CInstance* in, CInstance* other, bool precise) {
  if (in == other || in->marked || other->marked) return false;
  if (WorldSkeleton_State(in) != nullptr) return CollisionSkeleton(in, other, precise);
  if (WorldSkeleton_State(other) != nullptr) return CollisionSkeleton(other, in, precise);
  Instance_FreshBoundingBox(in);
  Instance_FreshBoundingBox(other);
  if (!BoxesOverlap(in, other)) return false;
  CSprite* s1 = Instance_MaskSprite(in);
  CSprite* s2 = Instance_MaskSprite(other);
  if (!HasFrames(s1) || !HasFrames(s2)) return false;
  if ((NeedsOrientedTest(s1) || NeedsOrientedTest(s2)) &&
      !OrientedBox_Overlap(OrientedBox_Corners(in, s1), OrientedBox_Corners(other, s2)))
    return false;
  if (!precise || (!s1->precise && !s2->precise)) return true;
  const bool exact = g_settings.spatialIndex && !g_settings.roundedBoxes;
  auto pos = [exact](float v) { return exact ? ClampBox(v) : Nearest(v); };
  return s1->PreciseCollision(Frame(in), BoxOf(in), pos(in->x), pos(in->y), in->image_xscale, in->image_yscale,
                              in->image_angle, s2, Frame(other), BoxOf(other), pos(other->x), pos(other->y),
                              other->image_xscale, other->image_yscale, other->image_angle);
}

OrientedBox OrientedBox_Corners(const CInstance* in, const CSprite* s) {
  const double a = -in->image_angle * kPi / 180.0;
  const double c = std::cos(a), sn = std::sin(a);
  const Extents e = MaskExtents(in, s);
  const double px[4] = {e.l, e.r, e.r, e.l}, py[4] = {e.t, e.t, e.b, e.b};
  OrientedBox box{};
  for (int i = 0; i < 4; ++i) {
    box.x[i] = static_cast<float>(std::nearbyint(in->x + c * px[i] - sn * py[i]));
    box.y[i] = static_cast<float>(std::nearbyint(in->y + c * py[i] + sn * px[i]));
  }
  return box;
}

bool OrientedBox_Overlap(const OrientedBox& a, const OrientedBox& b) {
  for (const OrientedBox* box : {&a, &b}) {
    for (int i = 0; i < 2; ++i) {
      const double ex = box->x[i + 1] - box->x[i], ey = box->y[i + 1] - box->y[i];
      if (Separates(a.x, a.y, 4, b.x, b.y, 4, -ey, ex)) return false;
    }
  }
  return true;
}

bool OrientedBox_SegmentOverlap(const OrientedBox& box, float x1, float y1, float x2, float y2) {
  const float sx[2] = {x1, x2}, sy[2] = {y1, y2};
  for (int i = 0; i < 2; ++i) {
    const double ex = box.x[i + 1] - box.x[i], ey = box.y[i + 1] - box.y[i];
    if (Separates(box.x, box.y, 4, sx, sy, 2, -ey, ex)) return false;
  }
  return !Separates(box.x, box.y, 4, sx, sy, 2, -(double(y2) - y1), double(x2) - x1);
}
