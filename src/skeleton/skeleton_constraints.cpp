// Constraints: IK (one bone turned to point at a target, or a parent and
// child bent so that the child's end reaches it, stretching or compressing
// where asked), transform constraints (bones moved toward or by a target
// bone's rotation, position, scale and shear, in world space or in local
// values) and path constraints (skeleton_path.cpp). They apply after the
// bones' world transforms, in the data's order, and each refreshes the bones
// below the ones it moved.
#include <algorithm>
#include <cmath>
#include <vector>

#include "skeleton_model.h"
#include "skeleton_angles.h"

namespace skel {

namespace {

struct Vec {
  float x, y;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
float Angle(Vec v) { return std::atan2(v.y, v.x); }
float Magnitude(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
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
// Both solvers work in the frame the first bone's local values live in (its
// parent's, as its inheritance makes it): there turning the first bone by an
// angle turns everything below it by that angle.

void SolveOne(Skeleton& skeleton, size_t index, const Bone& target, const IkConstraint& c) {
  Bone& bone = skeleton.bones[index];
  float frame[6];
  skeleton.LocalFrame(index, frame);
  Vec t;
  if (!WorldToFrame(frame, target.worldX, target.worldY, &t)) return;
  float local[4];
  LocalMatrix(bone, local);
  const Vec toTarget = Sub(t, {bone.ax, bone.ay});
  if (Magnitude(toTarget) == 0) return;
  const float turn = WrapRadians(Angle(toTarget) - Angle({local[0], local[2]}));
  bone.appliedRotation += turn * kRadToDeg * c.mix;
  skeleton.UpdateBoneWorld(index);
  // Stretched (or compressed) along its length so that its end meets the
  // target, as measured on the screen.
  const float length = bone.data->length * std::hypot(bone.a, bone.c);
  if (!(c.stretch || c.compress) || length < 0.0001f) return;
  const float distance = std::hypot(target.worldX - bone.worldX, target.worldY - bone.worldY);
  if ((c.stretch && distance > length) || (c.compress && distance < length)) {
    const float s = (distance / length - 1) * c.mix + 1;
    bone.ascaleX *= s;
    if (c.data->uniform) bone.ascaleY *= s;
    skeleton.UpdateBoneWorld(index);
  }
}

// How far along the line to the target the chain's end reaches: the
// target's distance, eased within `softness` of the full length so that the
// chain straightens smoothly (it never quite does), and no further than the
// full length.
float Reach(float distance, float full, float softness) {
  softness = std::min(softness, full);
  if (softness > 0 && distance > full - softness) {
    return full - softness * std::exp(-(distance - (full - softness)) / softness);
  }
  return std::min(distance, full);
}

void SolveTwo(Skeleton& skeleton, size_t parentIndex, size_t childIndex, const Bone& target, const IkConstraint& c) {
  Bone& parent = skeleton.bones[parentIndex];
  Bone& child = skeleton.bones[childIndex];
  float frame[6];
  skeleton.LocalFrame(parentIndex, frame);
  Vec t;
  if (!WorldToFrame(frame, target.worldX, target.worldY, &t)) return;
  float lp[4], lc[4];
  LocalMatrix(parent, lp);
  LocalMatrix(child, lc);
  const Vec origin{parent.ax, parent.ay};
  const Vec childOffset = Apply(lp, {child.ax, child.ay});
  const Vec tipOffset = Apply(lp, Vec{child.ax + lc[0] * child.data->length, child.ay + lc[2] * child.data->length});
  const float l1 = Magnitude(childOffset), l2 = Magnitude(Sub(tipOffset, childOffset));
  const Vec toTarget = Sub(t, origin);
  const float d = Magnitude(toTarget);
  if (l1 == 0 || d == 0) return SolveOne(skeleton, childIndex, target, c);
  // Softness is a distance on the screen; the frame may be scaled.
  const float frameScale = std::sqrt(std::fabs(frame[0] * frame[3] - frame[1] * frame[2]));
  const float reach = Reach(d, l1 + l2, frameScale > 0 ? c.softness / frameScale : 0);
  const Vec aim{toTarget.x * reach / d, toTarget.y * reach / d};
  // A child bent one way relative to its parent is on the other side seen
  // from the parent's frame when the parent mirrors.
  const float mirror = lp[0] * lp[3] - lp[1] * lp[2] < 0 ? -1.0f : 1.0f;
  // The angle at the first bone's origin in the triangle of both lengths and
  // the reach (law of cosines); out of reach it is 0 or pi.
  const float cosine =
      reach > 0 ? std::fmax(-1.0f, std::fmin(1.0f, (l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach))) : 1.0f;
  const float wanted = Angle(toTarget) - float(c.bendDirection) * mirror * std::acos(cosine);
  const float turnParent = WrapRadians(wanted - Angle(childOffset));
  const Vec joint = Rotate(childOffset, turnParent), tip = Rotate(tipOffset, turnParent);
  const float turnChild = WrapRadians(Angle(Sub(aim, joint)) - Angle(Sub(tip, joint)));
  parent.appliedRotation += turnParent * kRadToDeg * c.mix;
  child.appliedRotation += turnChild * mirror * kRadToDeg * c.mix;
  // Stretching scales the parent along its length, and the child with it,
  // so that the chain, bent as for the reach, ends on the target.
  if (c.stretch && d > reach && reach > 0) {
    const float s = (d / reach - 1) * c.mix + 1;
    parent.ascaleX *= s;
    if (c.data->uniform) parent.ascaleY *= s;
  }
  skeleton.UpdateBoneWorld(parentIndex);
  skeleton.UpdateBoneWorld(childIndex);
}

void ApplyIk(Skeleton& skeleton, const IkConstraint& c) {
  if (c.mix == 0) return;
  const Bone& target = skeleton.bones[size_t(c.data->target)];
  const std::vector<int32_t>& bones = c.data->bones;
  if (bones.size() == 1) SolveOne(skeleton, size_t(bones[0]), target, c);
  if (bones.size() == 2) SolveTwo(skeleton, size_t(bones[0]), size_t(bones[1]), target, c);
}

// --- Transform constraints -------------------------------------------------------------

float WrapDegreesByRadians(float d) { return WrapRadians(d * kDegToRad) * kRadToDeg; }

// On the bones' world transforms: toward the target's world rotation,
// position (its offset point), scale and shear, or by them.
void ApplyTransformWorld(Skeleton& skeleton, const TransformConstraint& c) {
  const TransformConstraintData& data = *c.data;
  const Bone& target = skeleton.bones[size_t(data.target)];
  const float ta = target.a, tb = target.b, tc = target.c, td = target.d;
  // Offsets turn the other way on a mirrored target.
  const float reflect = ta * td - tb * tc > 0 ? kDegToRad : -kDegToRad;
  const float offsetRotation = data.offsetRotation * reflect, offsetShearY = data.offsetShearY * reflect;
  const float targetRotation = std::atan2(tc, ta);
  // The target's offset point; relative, as seen from the skeleton's position.
  float px = ta * data.offsetX + tb * data.offsetY + target.worldX;
  float py = tc * data.offsetX + td * data.offsetY + target.worldY;
  if (data.relative) px -= skeleton.x, py -= skeleton.y;
  const float targetScaleX = std::sqrt(ta * ta + tc * tc), targetScaleY = std::sqrt(tb * tb + td * td);
  const float targetShear = WrapRadians(std::atan2(td, tb) - targetRotation - kPi / 2);
  for (int32_t index : data.bones) {
    Bone& bone = skeleton.bones[size_t(index)];
    if (c.mixRotate != 0) {
      const float a = bone.a, b = bone.b, cc = bone.c, d = bone.d;
      const float toward = data.relative ? targetRotation : targetRotation - std::atan2(cc, a);
      const float r = WrapRadians(toward + offsetRotation) * c.mixRotate;
      const float cs = std::cos(r), sn = std::sin(r);
      bone.a = cs * a - sn * cc, bone.b = cs * b - sn * d;
      bone.c = sn * a + cs * cc, bone.d = sn * b + cs * d;
    }
    if (data.relative) {
      bone.worldX += px * c.mixX;
      bone.worldY += py * c.mixY;
    } else {
      bone.worldX += (px - bone.worldX) * c.mixX;
      bone.worldY += (py - bone.worldY) * c.mixY;
    }
    const auto scale = [&](float& m0, float& m1, float targetScale, float offset, float mix) {
      if (mix <= 0) return;
      const float s = std::sqrt(m0 * m0 + m1 * m1);
      float k = 1;
      if (data.relative) {
        k = (targetScale - 1 + offset) * mix + 1;
      } else if (s > 0.00001f) {
        k = (s + (targetScale - s + offset) * mix) / s;
      }
      m0 *= k, m1 *= k;
    };
    scale(bone.a, bone.c, targetScaleX, data.offsetScaleX, c.mixScaleX);
    scale(bone.b, bone.d, targetScaleY, data.offsetScaleY, c.mixScaleY);
    if (c.mixShearY > 0) {
      // The angle between the bone's axes moves toward the target's (or by it).
      const float by = std::atan2(bone.d, bone.b);
      const float shear = WrapRadians(by - std::atan2(bone.c, bone.a) - kPi / 2);
      const float r = by +
                      WrapRadians((data.relative ? targetShear : targetShear - shear) + offsetShearY) * c.mixShearY;
      const float s = std::sqrt(bone.b * bone.b + bone.d * bone.d);
      bone.b = std::cos(r) * s, bone.d = std::sin(r) * s;
    }
  }
}

// On the bones' local values (the values their world transforms are made
// from): toward the target's local values, or by them.
void ApplyTransformLocal(Skeleton& skeleton, const TransformConstraint& c) {
  const TransformConstraintData& data = *c.data;
  const Bone& target = skeleton.bones[size_t(data.target)];
  const bool relative = data.relative;
  for (int32_t index : data.bones) {
    Bone& bone = skeleton.bones[size_t(index)];
    const float rotation = target.appliedRotation + data.offsetRotation;
    bone.appliedRotation += (relative ? rotation : WrapDegreesByRadians(rotation - bone.appliedRotation)) * c.mixRotate;
    const float x = target.ax + data.offsetX, y = target.ay + data.offsetY;
    bone.ax += (relative ? x : x - bone.ax) * c.mixX;
    bone.ay += (relative ? y : y - bone.ay) * c.mixY;
    if (relative) {
      bone.ascaleX *= (target.ascaleX - 1 + data.offsetScaleX) * c.mixScaleX + 1;
      bone.ascaleY *= (target.ascaleY - 1 + data.offsetScaleY) * c.mixScaleY + 1;
    } else {
      bone.ascaleX += (target.ascaleX + data.offsetScaleX - bone.ascaleX) * c.mixScaleX;
      bone.ascaleY += (target.ascaleY + data.offsetScaleY - bone.ascaleY) * c.mixScaleY;
    }
    const float shear = target.ashearY + data.offsetShearY;
    bone.ashearY += (relative ? shear : WrapDegreesByRadians(shear - bone.ashearY)) * c.mixShearY;
    skeleton.UpdateBoneWorld(size_t(index));
  }
}

void ApplyTransform(Skeleton& skeleton, const TransformConstraint& c) {
  if (c.data->local) {
    ApplyTransformLocal(skeleton, c);
  } else {
    ApplyTransformWorld(skeleton, c);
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
