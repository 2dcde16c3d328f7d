// The posed skeleton: setup pose, skins, attachments and world transforms.
#include <cmath>

#include "skeleton_model.h"
#include "skeleton_angles.h"

namespace skel {

namespace {
float CosDeg(float d) { return std::cos(d * kDegToRad); }
float SinDeg(float d) { return std::sin(d * kDegToRad); }
}  // namespace

// --- Data lookups -----------------------------------------------------------------

template <typename T>
int32_t IndexByName(const std::vector<T>& items, const std::string& name) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) return int32_t(i);
  }
  return -1;
}

int32_t SkeletonData::FindBone(const std::string& name) const { return IndexByName(bones, name); }
int32_t SkeletonData::FindSlot(const std::string& name) const { return IndexByName(slots, name); }
int32_t SkeletonData::FindSkin(const std::string& name) const { return IndexByName(skins, name); }
int32_t SkeletonData::FindIkConstraint(const std::string& name) const { return IndexByName(ikConstraints, name); }
int32_t SkeletonData::FindTransformConstraint(const std::string& name) const {
  return IndexByName(transformConstraints, name);
}
int32_t SkeletonData::FindPathConstraint(const std::string& name) const { return IndexByName(pathConstraints, name); }
const Animation* SkeletonData::FindAnimation(const std::string& name) const {
  const int32_t i = IndexByName(animations, name);
  return i >= 0 ? &animations[size_t(i)] : nullptr;
}

const Attachment* Skin::Find(int32_t slot, const std::string& name) const {
  const auto found = attachments.find({slot, name});
  return found != attachments.end() ? found->second.get() : nullptr;
}

void Attachment::UpdateOffset() {
  const float hw = width / 2 * scaleX, hh = height / 2 * scaleY;
  const float lx = -hw, ly = -hh, lx2 = hw, ly2 = hh;
  const float cs = CosDeg(rotation), sn = SinDeg(rotation);
  const float lxCos = lx * cs + x, lxSin = lx * sn, lyCos = ly * cs + y, lySin = ly * sn;
  const float lx2Cos = lx2 * cs + x, lx2Sin = lx2 * sn, ly2Cos = ly2 * cs + y, ly2Sin = ly2 * sn;
  // Bottom-left, top-left, top-right, bottom-right (y up).
  const float corners[8] = {lxCos - lySin,   lyCos + lxSin,   lxCos - ly2Sin, ly2Cos + lxSin,
                            lx2Cos - ly2Sin, ly2Cos + lx2Sin, lx2Cos - lySin, lyCos + lx2Sin};
  for (int i = 0; i < 8; ++i) offset[i] = corners[i];
}

void Attachment::SetupDeform(std::vector<float>& out) const {
  if (!Weighted()) {
    out = vertices;
    return;
  }
  out.resize(DeformLength());
  for (size_t w = 0; w * 3 + 2 < vertices.size(); ++w)
    out[2 * w] = vertices[3 * w], out[2 * w + 1] = vertices[3 * w + 1];
}

// --- Bones --------------------------------------------------------------------------

float Bone::WorldRotationX() const { return std::atan2(c, a) * kRadToDeg; }
float Bone::WorldRotationY() const { return std::atan2(d, b) * kRadToDeg; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

Skeleton::Skeleton(const SkeletonData& skeletonData) : data(skeletonData) {
  for (const BoneData& b : data.bones) {
    Bone bone;
    bone.data = &b;
    bone.parent = b.parent;
    bones.push_back(bone);
  }
  for (size_t i = 0; i < data.slots.size(); ++i) {
    Slot slot;
    slot.data = &data.slots[i];
    slots.push_back(slot);
    drawOrder.push_back(int32_t(i));
  }
  for (const IkConstraintData& c : data.ikConstraints) ikConstraints.push_back(IkConstraint{&c});
  for (const TransformConstraintData& c : data.transformConstraints) {
    transformConstraints.push_back(TransformConstraint{&c});
  }
  for (const PathConstraintData& c : data.pathConstraints) pathConstraints.push_back(PathConstraint{&c});
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones) {
    b.x = b.data->x, b.y = b.data->y, b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX, b.scaleY = b.data->scaleY;
    b.shearX = b.data->shearX, b.shearY = b.data->shearY;
  }
  for (IkConstraint& c : ikConstraints) {
    const IkConstraintData& d = *c.data;
    c.mix = d.mix, c.softness = d.softness, c.bendDirection = d.bendDirection;
    c.compress = d.compress, c.stretch = d.stretch;
  }
  for (TransformConstraint& c : transformConstraints) {
    const TransformConstraintData& d = *c.data;
    c.mixRotate = d.mixRotate, c.mixX = d.mixX, c.mixY = d.mixY;
    c.mixScaleX = d.mixScaleX, c.mixScaleY = d.mixScaleY, c.mixShearY = d.mixShearY;
  }
  for (PathConstraint& c : pathConstraints) {
    const PathConstraintData& d = *c.data;
    c.position = d.position, c.spacing = d.spacing, c.mixRotate = d.mixRotate, c.mixX = d.mixX, c.mixY = d.mixY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots.size(); ++i) {
    drawOrder[i] = int32_t(i);
    Slot& s = slots[i];
    s.colour = s.data->colour;
    s.deform.clear();
    s.deformOf = nullptr;
    s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(int32_t(i), s.data->attachment);
  }
}

void Skeleton::UpdateWorldTransform(bool down) {
  yDown = down;
  for (size_t i = 0; i < bones.size(); ++i) {
    Bone& bone = bones[i];
    bone.ax = bone.x, bone.ay = bone.y, bone.appliedRotation = bone.rotation;
    bone.ascaleX = bone.scaleX, bone.ascaleY = bone.scaleY, bone.ashearX = bone.shearX, bone.ashearY = bone.shearY;
    UpdateBoneWorld(i);
  }
  Constraints_Apply(*this);
}

void Skeleton::ParentWorld(size_t index, float m[6]) const {
  const Bone& bone = bones[index];
  if (bone.parent >= 0) {
    const Bone& p = bones[size_t(bone.parent)];
    m[0] = p.a, m[1] = p.b, m[2] = p.c, m[3] = p.d, m[4] = p.worldX, m[5] = p.worldY;
    return;
  }
  // The skeleton's frame: its position, mirrored by the flips and the y-down switch.
  m[0] = flipX ? -1.0f : 1.0f, m[1] = 0, m[2] = 0, m[3] = flipY != yDown ? -1.0f : 1.0f;
  m[4] = x, m[5] = y;
}

namespace {

// m = a x b for 2 x 2 matrices (a b; c d).
void Multiply(const float a[4], const float b[4], float m[4]) {
  const float r[4] = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                      a[2] * b[1] + a[3] * b[3]};
  for (int i = 0; i < 4; ++i) m[i] = r[i];
}

void Rotation(float degrees, float m[4]) {
  const float c = CosDeg(degrees), s = SinDeg(degrees);
  m[0] = c, m[1] = -s, m[2] = s, m[3] = c;
}

}  // namespace

// The frame is worked out in the skeleton's unmirrored space (the parent's
// transform with the skeleton's flips and y-down taken back out), so that
// what a bone leaves out of its parent never includes the skeleton's own
// mirroring, which every bone keeps.
void Skeleton::LocalFrame(size_t index, float m[6]) const {
  ParentWorld(index, m);
  const Bone& bone = bones[index];
  const Inherit inherit = bone.data->inherit;
  if (inherit == Inherit::Normal || bone.parent < 0) return;
  const float sx = flipX ? -1.0f : 1.0f, sy = flipY != yDown ? -1.0f : 1.0f;
  const float q[4] = {m[0] * sx, m[1] * sx, m[2] * sy, m[3] * sy};  // the parent, unmirrored
  float e[4] = {1, 0, 0, 1};
  switch (inherit) {
    case Inherit::Normal:
    case Inherit::OnlyTranslation: break;
    case Inherit::NoRotationOrReflection: {
      // The parent's stretch along its own axes without its turn: its x axis
      // kept, its y axis square to it (counter-clockwise) with the length that
      // keeps the parent's area, and the whole turned back by the x axis' angle.
      const float x2 = q[0] * q[0] + q[2] * q[2];
      const float det = std::fabs(q[0] * q[3] - q[1] * q[2]);
      float stretch[4], turn = 0;
      if (x2 > 1e-8f) {
        const float k = det / x2;
        stretch[0] = q[0], stretch[1] = -q[2] * k, stretch[2] = q[2], stretch[3] = q[0] * k;
        turn = std::atan2(q[2], q[0]) * kRadToDeg;
      } else {  // the x axis collapsed: the y axis gives the turn
        stretch[0] = 0, stretch[1] = q[1], stretch[2] = 0, stretch[3] = q[3];
        turn = std::atan2(q[3], q[1]) * kRadToDeg - 90;
      }
      float back[4];
      Rotation(-turn, back);
      Multiply(stretch, back, e);
      break;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
      // The bone points where its whole parent would turn it, unscaled: a
      // square frame along that direction, mirrored with the parent's only
      // when the bone keeps reflection, turned back by the bone's rotation.
      const float r = bone.appliedRotation;
      float dx = q[0] * CosDeg(r) + q[1] * SinDeg(r), dy = q[2] * CosDeg(r) + q[3] * SinDeg(r);
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 1e-6f) {
        dx /= length, dy /= length;
      } else {
        dx = CosDeg(r), dy = SinDeg(r);
      }
      const float mirror = inherit == Inherit::NoScale && q[0] * q[3] - q[1] * q[2] < 0 ? -1.0f : 1.0f;
      const float frame[4] = {dx, -dy * mirror, dy, dx * mirror};
      float back[4];
      Rotation(-r, back);
      Multiply(frame, back, e);
      break;
    }
  }
  m[0] = e[0] * sx, m[1] = e[1] * sx, m[2] = e[2] * sy, m[3] = e[3] * sy;
  // The bone's position still follows the whole parent.
  const float wx = bone.worldX, wy = bone.worldY;
  m[4] = wx - (m[0] * bone.ax + m[1] * bone.ay);
  m[5] = wy - (m[2] * bone.ax + m[3] * bone.ay);
}

void Skeleton::UpdateBoneWorld(size_t index) {
  Bone& bone = bones[index];
  float p[6];
  ParentWorld(index, p);
  bone.worldX = p[0] * bone.ax + p[1] * bone.ay + p[4];
  bone.worldY = p[2] * bone.ax + p[3] * bone.ay + p[5];
  LocalFrame(index, p);
  const float rotationY = bone.appliedRotation + 90 + bone.ashearY;
  const float la = CosDeg(bone.appliedRotation + bone.ashearX) * bone.ascaleX, lb = CosDeg(rotationY) * bone.ascaleY;
  const float lc = SinDeg(bone.appliedRotation + bone.ashearX) * bone.ascaleX, ld = SinDeg(rotationY) * bone.ascaleY;
  bone.a = p[0] * la + p[1] * lc;
  bone.b = p[0] * lb + p[1] * ld;
  bone.c = p[2] * la + p[3] * lc;
  bone.d = p[2] * lb + p[3] * ld;
}

bool Skeleton::SetSkin(const std::string& name) {
  const int32_t i = data.FindSkin(name);
  if (i < 0) return false;
  SetSkin(&data.skins[size_t(i)]);
  return true;
}

void Skeleton::SetSkin(const Skin* newSkin) {
  // Slots showing an attachment of the old skin take the new skin's of that name.
  if (newSkin != nullptr && skin != nullptr) {
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].attachment == nullptr) continue;
      if (const Attachment* a = newSkin->Find(int32_t(i), slots[i].attachment->name)) slots[i].attachment = a;
    }
  }
  skin = newSkin;
}

const Attachment* Skeleton::GetAttachment(int32_t slot, const std::string& name) const {
  if (skin != nullptr) {
    if (const Attachment* a = skin->Find(slot, name)) return a;
  }
  if (data.defaultSkin >= 0) return data.skins[size_t(data.defaultSkin)].Find(slot, name);
  return nullptr;
}

void Attachment_WorldVertices(const Attachment& attachment, const Bone& bone, std::vector<float>& out) {
  const float* local = attachment.offset;
  size_t count = 8;
  if (attachment.kind != AttachmentKind::Region) {
    local = attachment.vertices.data();
    count = attachment.vertices.size();
  }
  out.resize(count);
  for (size_t i = 0; i + 1 < count; i += 2) {
    const float lx = local[i], ly = local[i + 1];
    out[i] = lx * bone.a + ly * bone.b + bone.worldX;
    out[i + 1] = lx * bone.c + ly * bone.d + bone.worldY;
  }
}

void PointAttachment_World(const Attachment& point, const Bone& bone, float* x, float* y, float* rotation) {
  *x = point.x * bone.a + point.y * bone.b + bone.worldX;
  *y = point.x * bone.c + point.y * bone.d + bone.worldY;
  const float cs = CosDeg(point.rotation), sn = SinDeg(point.rotation);
  *rotation = std::atan2(cs * bone.c + sn * bone.d, cs * bone.a + sn * bone.b) * kRadToDeg;
}

void Slot_WorldVertices(const Skeleton& skeleton, const Slot& slot, std::vector<float>& out) {
  const Attachment& attachment = *slot.attachment;
  const bool deformed = slot.deformOf == attachment.DeformKey() && slot.deform.size() == attachment.DeformLength() &&
                        attachment.kind != AttachmentKind::Region;
  if (!attachment.Weighted()) {
    const Bone& bone = skeleton.bones[size_t(slot.data->bone)];
    if (!deformed) return Attachment_WorldVertices(attachment, bone, out);
    out.resize(slot.deform.size());
    for (size_t i = 0; i + 1 < slot.deform.size(); i += 2) {
      const float lx = slot.deform[i], ly = slot.deform[i + 1];
      out[i] = lx * bone.a + ly * bone.b + bone.worldX;
      out[i + 1] = lx * bone.c + ly * bone.d + bone.worldY;
    }
    return;
  }
  // Each vertex is the weighted sum of its position on each of its bones;
  // the reader checked the counts and bone indices.
  out.assign(size_t(attachment.vertexCount) * 2, 0.0f);
  size_t b = 0, w = 0;
  for (size_t v = 0; v < size_t(attachment.vertexCount); ++v) {
    const size_t count = size_t(attachment.bones[b++]);
    float wx = 0, wy = 0;
    for (size_t k = 0; k < count; ++k, ++w) {
      const Bone& bone = skeleton.bones[size_t(attachment.bones[b++])];
      float lx = attachment.vertices[3 * w], ly = attachment.vertices[3 * w + 1];
      const float weight = attachment.vertices[3 * w + 2];
      if (deformed) lx = slot.deform[2 * w], ly = slot.deform[2 * w + 1];
      wx += (lx * bone.a + ly * bone.b + bone.worldX) * weight;
      wy += (lx * bone.c + ly * bone.d + bone.worldY) * weight;
    }
    out[2 * v] = wx, out[2 * v + 1] = wy;
  }
}

}  // namespace skel
