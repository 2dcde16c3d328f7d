// The pixel-walking collision tests of a skeleton record: an ellipse, another
// skeleton and another instance's sprite mask, each against the record's
// bounding polygons.
#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/sprite.h"
#include "skeleton_instance.h"

namespace {

// Float box limits as pixel numbers, kept inside what an int holds.
int32_t Pixel(float v) {
  constexpr float kLimit = 1073741824.0f;
  return v == v ? int32_t(std::clamp(v, -kLimit, kLimit)) : 0;
}

// Inside the ellipse of centre (cx, cy) and radii (rx, ry); a zero radius
// leaves only the centre line.
bool InEllipse(int32_t i, int32_t j, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  const double u = rx != 0 ? double(i - cx) / rx : (i == cx ? 0.0 : std::numeric_limits<double>::infinity());
  const double v = ry != 0 ? double(j - cy) / ry : (j == cy ? 0.0 : std::numeric_limits<double>::infinity());
  return u * u + v * v <= 1;
}

}  // namespace

bool CSkeletonInstance::CollideEllipse(int32_t f, float x, float y, float xscale, float yscale, float angle,
                                       int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Update(f, x, y, xscale, yscale, angle, nullptr);
  if (skeleton == nullptr || bounds.polygons.empty()) return false;
  skeleton->UpdateWorldTransform(true);
  bounds.Update(*skeleton);
  const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
  const int32_t rx = (right - left) / 2, ry = (bottom - top) / 2;
  // Pixels inside the skeleton's box. The box is already in room space, so
  // the test is the same at every scale and angle (mapping the pixel back
  // through the scale and angle would compare it with a box that was not).
  const float bw = bounds.maxX - bounds.minX, bh = bounds.maxY - bounds.minY;
  const int32_t x0 = int32_t(bounds.minX - 0.5f), y0 = int32_t(bounds.minY - 0.5f);
  for (int32_t i = std::max(Pixel(bounds.minX), left); i <= std::min(Pixel(bounds.maxX), right); ++i) {
    for (int32_t j = std::max(Pixel(bounds.minY), top); j <= std::min(Pixel(bounds.maxY), bottom); ++j) {
      if (!InEllipse(i, j, cx, cy, rx, ry)) continue;
      if (i - x0 < 0 || float(i - x0) >= bw || j - y0 < 0 || float(j - y0) >= bh) continue;
      if (bounds.ContainsPoint(float(i), float(j))) return true;
    }
  }
  return false;
}

bool CSkeletonInstance::CollideSkeleton(int32_t f, float x, float y, float xscale, float yscale, float angle,
                                        CSkeletonInstance& other, int32_t otherFrame, float otherX, float otherY,
                                        float otherXScale, float otherYScale, float otherAngle) {
  Update(f, x, y, xscale, yscale, angle, nullptr);
  other.Update(otherFrame, otherX, otherY, otherXScale, otherYScale, otherAngle, nullptr);
  if (skeleton == nullptr || other.skeleton == nullptr) return false;
  skeleton->UpdateWorldTransform(true);
  bounds.Update(*skeleton);
  other.skeleton->UpdateWorldTransform(true);
  other.bounds.Update(*other.skeleton);
  // Edges crossing edges: a polygon wholly inside another does not count.
  for (const skel::BoundsPolygon& polygon : other.bounds.polygons) {
    const std::vector<float>& v = polygon.vertices;
    const size_t n = v.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      const size_t k = (i + 1) % n;
      if (bounds.IntersectsSegment(v[2 * i], v[2 * i + 1], v[2 * k], v[2 * k + 1])) return true;
    }
  }
  return false;
}

bool CSkeletonInstance::CollideSpriteMask(int32_t f, float x, float y, float xscale, float yscale, float angle,
                                          CSprite* sprite, const int32_t box[4], int32_t spriteFrame, float sx,
                                          float sy, float sxscale, float syscale, float sangle) {
  Update(f, x, y, xscale, yscale, angle, nullptr);
  if (skeleton == nullptr || sprite == nullptr || sprite->numFrames <= 0 || bounds.polygons.empty()) return false;
  skeleton->UpdateWorldTransform(true);
  bounds.Update(*skeleton);
  sprite->UnpackMasks(spriteFrame);
  const CollisionMask* mask = sprite->MaskForFrame(spriteFrame);
  const double theta = double(sangle) * -0.017453292;
  const double c = std::cos(theta), s = std::sin(theta);
  for (int32_t i = std::max(Pixel(bounds.minX), box[0]); i <= std::min(Pixel(bounds.maxX), box[2]); ++i) {
    for (int32_t j = std::max(Pixel(bounds.minY), box[1]); j <= std::min(Pixel(bounds.maxY), box[3]); ++j) {
      // Truncated towards zero, so anything above -1 lands in column or row 0.
      const double du = (c * (i - sx) + s * (j - sy)) / sxscale + sprite->xOrigin;
      const double dv = (c * (j - sy) - s * (i - sx)) / syscale + sprite->yOrigin;
      if (!(du > -1 && du < sprite->width && dv > -1 && dv < sprite->height)) continue;
      const int32_t u = int32_t(du), v = int32_t(dv);
      if (mask != nullptr) {
        const size_t at = size_t(v) * size_t(sprite->width) + size_t(u);
        if (at >= mask->bits.size() || mask->bits[at] == 0) continue;
      }
      if (bounds.ContainsPoint(float(i), float(j))) return true;
    }
  }
  return false;
}
