// Path constraints: bones placed one after another along the cubic bezier
// curves of a path attachment, in world space, and turned along it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "skeleton_model.h"
#include "skeleton_angles.h"

namespace skel {

namespace {

// Straight pieces each curve is measured by for walking at constant speed.
constexpr int kSamples = 64;

struct PathPoint {
  float x = 0, y = 0, tangent = 0;  // tangent: radians
};

// The path's curves in world space: four control points each.
struct Curves {
  std::vector<float> points;  // x, y of p0, c1, c2, p1 per curve
  size_t Count() const { return points.size() / 8; }
};

Curves WorldCurves(const Skeleton& skeleton, const Slot& slot) {
  std::vector<float> world;
  Slot_WorldVertices(skeleton, slot, world);
  const size_t n = world.size() / 6;  // points, each with its two handles
  const size_t count = slot.attachment->closed ? n : n - 1;
  Curves c;
  for (size_t i = 0; i < count; ++i) {
    const size_t next = (i + 1) % n;
    const size_t at[4] = {6 * i + 2, 6 * i + 4, 6 * next, 6 * next + 2};  // point, out, next in, next point
    for (size_t k : at) c.points.insert(c.points.end(), {world[k], world[k + 1]});
  }
  return c;
}

PathPoint OnCurve(const float* p, float t) {
  const float r = 1 - t;
  const float w0 = r * r * r, w1 = 3 * r * r * t, w2 = 3 * r * t * t, w3 = t * t * t;
  // The derivative's weights.
  const float d0 = -3 * r * r, d1 = 3 * r * r - 6 * r * t, d2 = 6 * r * t - 3 * t * t, d3 = 3 * t * t;
  PathPoint out;
  out.x = w0 * p[0] + w1 * p[2] + w2 * p[4] + w3 * p[6];
  out.y = w0 * p[1] + w1 * p[3] + w2 * p[5] + w3 * p[7];
  float dx = d0 * p[0] + d1 * p[2] + d2 * p[4] + d3 * p[6], dy = d0 * p[1] + d1 * p[3] + d2 * p[5] + d3 * p[7];
  if (dx == 0 && dy == 0) dx = p[6] - p[0], dy = p[7] - p[1];  // a handle on its point
  out.tangent = std::atan2(dy, dx);
  return out;
}

// Where a distance along the path falls: the curve and the parameter on it.
class PathWalk {
 public:
  PathWalk(const Attachment& path, Curves curves) : path_(path), curves_(std::move(curves)) {
    if (path_.constantSpeed) {
      // Lengths in world space, measured piece by piece.
      float total = 0;
      for (size_t i = 0; i < curves_.Count(); ++i) {
        PathPoint last = OnCurve(&curves_.points[8 * i], 0);
        for (int k = 1; k <= kSamples; ++k) {
          const PathPoint p = OnCurve(&curves_.points[8 * i], float(k) / kSamples);
          total += std::hypot(p.x - last.x, p.y - last.y);
          lengths_.push_back(total);
          last = p;
        }
      }
    } else {
      lengths_ = path_.lengths;
    }
  }

  float Length() const { return lengths_.empty() ? 0 : lengths_.back(); }

  PathPoint At(float distance) const {
    const float total = Length();
    if (curves_.Count() == 0 || !(total > 0)) return curves_.Count() ? OnCurve(&curves_.points[0], 0) : PathPoint{};
    if (path_.closed) {
      distance = std::fmod(distance, total);
      if (distance < 0) distance += total;
    } else if (distance < 0 || distance > total) {
      // Past an end of an open path: on along the path's direction there.
      PathPoint end = distance < 0 ? OnCurve(&curves_.points[0], 0)
                                   : OnCurve(&curves_.points[8 * (curves_.Count() - 1)], 1);
      const float beyond = distance < 0 ? distance : distance - total;
      end.x += std::cos(end.tangent) * beyond, end.y += std::sin(end.tangent) * beyond;
      return end;
    }
    // The first piece (or curve) whose end reaches the distance.
    const size_t piece = std::min(
        size_t(std::lower_bound(lengths_.begin(), lengths_.end(), distance) - lengths_.begin()), lengths_.size() - 1);
    const float start = piece > 0 ? lengths_[piece - 1] : 0, span = lengths_[piece] - start;
    const float within = span > 0 ? (distance - start) / span : 0;
    if (path_.constantSpeed) {
      const size_t curve = piece / kSamples;
      const float t = (float(piece % kSamples) + within) / kSamples;
      return OnCurve(&curves_.points[8 * curve], t);
    }
    return OnCurve(&curves_.points[8 * std::min(piece, curves_.Count() - 1)], within);
  }

 private:
  const Attachment& path_;
  Curves curves_;
  std::vector<float> lengths_;  // summed, per piece (constant speed) or per curve
};

}  // namespace

void PathConstraint_Apply(Skeleton& skeleton, const PathConstraint& c) {
  const PathConstraintData& data = *c.data;
  const Slot& slot = skeleton.slots[size_t(data.target)];
  if (slot.attachment == nullptr || slot.attachment->kind != AttachmentKind::Path) return;
  if (c.mixRotate == 0 && c.mixX == 0 && c.mixY == 0) return;
  const PathWalk walk(*slot.attachment, WorldCurves(skeleton, slot));
  const float total = walk.Length();
  const bool chain = data.rotateMode != PathRotate::Tangent;
  const size_t boneCount = data.bones.size();
  // Each bone's place: the position, then each bone's space on from the last.
  std::vector<float> worldLengths(boneCount);
  std::vector<PathPoint> places;
  float distance = data.percentPosition ? c.position * total : c.position;
  for (size_t i = 0; i < boneCount + (chain ? 1 : 0); ++i) {
    places.push_back(walk.At(distance));
    if (i == boneCount) break;
    const Bone& bone = skeleton.bones[size_t(data.bones[i])];
    const float setupLength = bone.data->length;
    worldLengths[i] = setupLength * std::hypot(bone.a, bone.c);
    float space = c.spacing;
    if (data.spacingMode == PathSpacing::Length) {
      space = setupLength > 0.00001f ? (setupLength + c.spacing) * worldLengths[i] / setupLength : 0;
    } else if (data.spacingMode == PathSpacing::Percent) {
      space = c.spacing * total;
    }
    distance += space;
  }
  // Offsets turn the other way on a mirrored slot bone.
  const Bone& slotBone = skeleton.bones[size_t(slot.data->bone)];
  const float offset = data.offsetRotation *
                       (slotBone.a * slotBone.d - slotBone.b * slotBone.c > 0 ? kDegToRad : -kDegToRad);
  for (size_t i = 0; i < boneCount; ++i) {
    Bone& bone = skeleton.bones[size_t(data.bones[i])];
    const PathPoint& p = places[i];
    bone.worldX += (p.x - bone.worldX) * c.mixX;
    bone.worldY += (p.y - bone.worldY) * c.mixY;
    if (c.mixRotate <= 0) continue;
    float angle = p.tangent;
    if (chain) {
      const float dx = places[i + 1].x - p.x, dy = places[i + 1].y - p.y;
      angle = std::atan2(dy, dx);
      if (data.rotateMode == PathRotate::ChainScale && worldLengths[i] > 0.00001f) {
        // The bone stretches to reach the next place.
        const float s = (std::hypot(dx, dy) / worldLengths[i] - 1) * c.mixRotate + 1;
        bone.a *= s, bone.c *= s;
      }
    }
    const float r = WrapRadians(angle - std::atan2(bone.c, bone.a) + offset) * c.mixRotate;
    const float cs = std::cos(r), sn = std::sin(r);
    const float a = bone.a, b = bone.b, cc = bone.c, d = bone.d;
    bone.a = cs * a - sn * cc, bone.b = cs * b - sn * d;
    bone.c = sn * a + cs * cc, bone.d = sn * b + cs * d;
  }
}

}  // namespace skel
