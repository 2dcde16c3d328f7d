// The posed skeleton: setup pose, skins, attachments and world transforms.
#include <cmath>

#include "skeleton/skeleton_model.h"

namespace skel {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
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
  const float corners[8] = {lxCos - lySin,  lyCos + lxSin,  lxCos - ly2Sin,  ly2Cos + lxSin,
                            lx2Cos - ly2Sin, ly2Cos + lx2Sin, lx2Cos - lySin, lyCos + lx2Sin};
  for (int i = 0; i < 8; ++i) offset[i] = corners[i];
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
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones) {
    b.x = b.data->x, b.y = b.data->y, b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX, b.scaleY = b.data->scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots.size(); ++i) {
    drawOrder[i] = int32_t(i);
    Slot& s = slots[i];
    s.colour = s.data->colour;
    s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(int32_t(i), s.data->attachment);
  }
}

void Skeleton::UpdateWorldTransform(bool yDown) {
  for (Bone& bone : bones) {
    const float rotationY = bone.rotation + 90;
    float la = CosDeg(bone.rotation) * bone.scaleX, lb = CosDeg(rotationY) * bone.scaleY;
    float lc = SinDeg(bone.rotation) * bone.scaleX, ld = SinDeg(rotationY) * bone.scaleY;
    bone.appliedRotation = bone.rotation;
    if (bone.parent < 0) {
      float bx = bone.x, by = bone.y;
      if (flipX) bx = -bx, la = -la, lb = -lb;
      if (flipY != yDown) by = -by, lc = -lc, ld = -ld;
      bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
      bone.worldX = bx + x;
      bone.worldY = by + y;
      continue;
    }
    const Bone& p = bones[size_t(bone.parent)];
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    bone.a = p.a * la + p.b * lc;
    bone.b = p.a * lb + p.b * ld;
    bone.c = p.c * la + p.d * lc;
    bone.d = p.c * lb + p.d * ld;
  }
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

}  // namespace skel
