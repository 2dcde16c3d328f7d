// Constraints: IK (one bone turned to point at a target, or a parent and
// child bent so that the child's end reaches it), transform constraints
// (bones moved toward a target bone's world rotation, position, scale and
// shear) and path constraints (skeleton_path.cpp). They apply after the bones' world transforms, in the data's order,
// and each refreshes the bones below the ones it moved.
#include <algorithm>
#include <cmath>
#include <vector>

#include "skeleton_model.h"

namespace skel {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

float WrapRadians(float r) {
  if (r > kPi) return r - 2 * kPi;
  if (r < -kPi) return r + 2 * kPi;
  return r;
}

struct Vec {
  float x, y;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
float Angle(Vec v) { return std::atan2(v.y, v.x); }
float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec Rotate(Vec v, float r) {
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A bone's local matrix (a b; c d) from its applied values.
void LocalMatrix(const Bone& bone, float m[4]) {
  const float r = (bone.appliedRotation + bone.ashearX) * kDegToRad;
  const float ry = (bone.appliedRotation + 90 + bone.ashearY) * kDegToRad;
  m[0] = std::cos(r) * bone.ascaleX, m[1] = std::cos(ry) * bone.ascaleY;
  m[2] = std::sin(r) * bone.ascaleX, m[3] = std::sin(ry) * bone.ascaleY;
}

Vec Apply(const float m[4], Vec v) { return {m[0] * v.x + m[1] * v.y, m[2] * v.x + m[3] * v.y}; }

// A world point in the frame of a world transform (a b c d x y); false when
// the transform has collapsed.
bool WorldToFrame(const float m[6], float wx, float wy, Vec* out) {
  const float det = m[0] * m[3] - m[1] * m[2];
  if (det == 0 || !std::isfinite(det)) return false;
  const float x = wx - m[4], y = wy - m[5];
  *out = {(x * m[3] - y * m[1]) / det, (y * m[0] - x * m[2]) / det};
  return true;
}

// --- IK -------------------------------------------------------------------------------
// Both solvers work in the frame of the first bone's parent, where its local
// values live: there turning the first bone by an angle turns everything
// below it by that angle.

void SolveOne(Skeleton& skeleton, size_t index, const Bone& target, float mix) {
  Bone& bone = skeleton.bones[index];
  float parent[6];
  skeleton.ParentWorld(index, parent);
  Vec t;
  if (!WorldToFrame(parent, target.worldX, target.worldY, &t)) return;
  float local[4];
  LocalMatrix(bone, local);
  const Vec toTarget = Sub(t, {bone.ax, bone.ay});
  if (Length(toTarget) == 0) return;
  const float turn = WrapRadians(Angle(toTarget) - Angle({local[0], local[2]}));
  bone.appliedRotation += turn * kRadToDeg * mix;
  skeleton.UpdateBoneWorld(index);
}

void SolveTwo(Skeleton& skeleton, size_t parentIndex, size_t childIndex, const Bone& target, int32_t bend, float mix) {
  Bone& parent = skeleton.bones[parentIndex];
  Bone& child = skeleton.bones[childIndex];
  float frame[6];
  skeleton.ParentWorld(parentIndex, frame);
  Vec t;
  if (!WorldToFrame(frame, target.worldX, target.worldY, &t)) return;
  float lp[4], lc[4];
  LocalMatrix(parent, lp);
  LocalMatrix(child, lc);
  const Vec origin{parent.ax, parent.ay};
  const Vec childOffset = Apply(lp, {child.ax, child.ay});
  const Vec tipOffset = Apply(lp, Vec{child.ax + lc[0] * child.data->length, child.ay + lc[2] * child.data->length});
  const float l1 = Length(childOffset), l2 = Length(Sub(tipOffset, childOffset));
  const Vec toTarget = Sub(t, origin);
  const float d = Length(toTarget);
  if (l1 == 0 || d == 0) return SolveOne(skeleton, childIndex, target, mix);
  // A child bent one way relative to its parent is on the other side seen
  // from the parent's frame when the parent mirrors.
  const float mirror = lp[0] * lp[3] - lp[1] * lp[2] < 0 ? -1.0f : 1.0f;
  // The angle at the first bone's origin in the triangle of both lengths and
  // the distance to the target (law of cosines); out of reach it is 0 or pi.
  const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)));
  const float wanted = Angle(toTarget) - float(bend) * mirror * std::acos(cosine);
  const float turnParent = WrapRadians(wanted - Angle(childOffset));
  const Vec joint = Rotate(childOffset, turnParent), tip = Rotate(tipOffset, turnParent);
  const float turnChild = WrapRadians(Angle(Sub(toTarget, joint)) - Angle(Sub(tip, joint)));
  parent.appliedRotation += turnParent * kRadToDeg * mix;
  child.appliedRotation += turnChild * mirror * kRadToDeg * mix;
  skeleton.UpdateBoneWorld(parentIndex);
  skeleton.UpdateBoneWorld(childIndex);
}

void ApplyIk(Skeleton& skeleton, const IkConstraint& c) {
  if (c.mix == 0) return;
  const Bone& target = skeleton.bones[size_t(c.data->target)];
  const std::vector<int32_t>& bones = c.data->bones;
  if (bones.size() == 1) SolveOne(skeleton, size_t(bones[0]), target, c.mix);
  if (bones.size() == 2) SolveTwo(skeleton, size_t(bones[0]), size_t(bones[1]), target, c.bendDirection, c.mix);
}

// --- Transform constraints -------------------------------------------------------------

void ApplyTransform(Skeleton& skeleton, const TransformConstraint& c) {
  const TransformConstraintData& data = *c.data;
  const Bone& target = skeleton.bones[size_t(data.target)];
  const float ta = target.a, tb = target.b, tc = target.c, td = target.d;
  // Offsets turn the other way on a mirrored target.
  const float reflect = ta * td - tb * tc > 0 ? kDegToRad : -kDegToRad;
  const float offsetRotation = data.offsetRotation * reflect, offsetShearY = data.offsetShearY * reflect;
  for (int32_t index : data.bones) {
    Bone& bone = skeleton.bones[size_t(index)];
    if (c.rotateMix != 0) {
      const float a = bone.a, b = bone.b, cc = bone.c, d = bone.d;
      const float r = WrapRadians(std::atan2(tc, ta) - std::atan2(cc, a) + offsetRotation) * c.rotateMix;
      const float cs = std::cos(r), sn = std::sin(r);
      bone.a = cs * a - sn * cc, bone.b = cs * b - sn * d;
      bone.c = sn * a + cs * cc, bone.d = sn * b + cs * d;
    }
    if (c.translateMix != 0) {
      const float wx = ta * data.offsetX + tb * data.offsetY + target.worldX;
      const float wy = tc * data.offsetX + td * data.offsetY + target.worldY;
      bone.worldX += (wx - bone.worldX) * c.translateMix;
      bone.worldY += (wy - bone.worldY) * c.translateMix;
    }
    if (c.scaleMix > 0) {
      float s = std::sqrt(bone.a * bone.a + bone.c * bone.c);
      const float ts = std::sqrt(ta * ta + tc * tc);
      if (s > 0.00001f) s = (s + (ts - s + data.offsetScaleX) * c.scaleMix) / s;
      bone.a *= s, bone.c *= s;
      s = std::sqrt(bone.b * bone.b + bone.d * bone.d);
      const float tsy = std::sqrt(tb * tb + td * td);
      if (s > 0.00001f) s = (s + (tsy - s + data.offsetScaleY) * c.scaleMix) / s;
      bone.b *= s, bone.d *= s;
    }
    if (c.shearMix > 0) {
      // The angle between the bone's axes moves toward the target's.
      const float by = std::atan2(bone.d, bone.b);
      float r = WrapRadians(std::atan2(td, tb) - std::atan2(tc, ta) - (by - std::atan2(bone.c, bone.a)));
      r = by + (r + offsetShearY) * c.shearMix;
      const float s = std::sqrt(bone.b * bone.b + bone.d * bone.d);
      bone.b = std::cos(r) * s, bone.d = std::sin(r) * s;
    }
  }
}

}  // namespace

void Constraints_Apply(Skeleton& skeleton) {
  const SkeletonData& data = skeleton.data;
  std::vector<uint8_t> moved(skeleton.bones.size());
  for (const ConstraintRef& ref : data.constraintOrder) {
    const std::vector<int32_t>* bones = nullptr;
    if (ref.kind == ConstraintKind::Ik) {
      const IkConstraint& c = skeleton.ikConstraints[size_t(ref.index)];
      ApplyIk(skeleton, c);
      bones = &c.data->bones;
    } else if (ref.kind == ConstraintKind::Transform) {
      const TransformConstraint& c = skeleton.transformConstraints[size_t(ref.index)];
      ApplyTransform(skeleton, c);
      bones = &c.data->bones;
    } else {
      const PathConstraint& c = skeleton.pathConstraints[size_t(ref.index)];
      PathConstraint_Apply(skeleton, c);
      bones = &c.data->bones;
    }
    // The bones below the constrained ones follow them (parents come first).
    std::fill(moved.begin(), moved.end(), uint8_t(0));
    for (int32_t b : *bones) moved[size_t(b)] = 1;
    for (size_t i = 0; i < skeleton.bones.size(); ++i) {
      const int32_t parent = skeleton.bones[i].parent;
      if (moved[i] || parent < 0 || !moved[size_t(parent)]) continue;
      skeleton.UpdateBoneWorld(i);
      moved[i] = 1;
    }
  }
}

}  // namespace skel
