// The per-instance skeleton record: posing by runner frames, tracks, skins,
// attachments, bounds and bone values.
#include "skeleton_instance.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "assets/sprite.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "world/events.h"
#include "world/instance.h"

namespace {

int32_t g_eventData = -1;

constexpr int32_t kAnimationUpdateEvent = 58;
constexpr int32_t kAnimationEvent = 59;

// A keyed event reaches game code as the drawing instance's animation event,
// with event_data holding its map for the length of the event.
void OnAnimationEvent(void*, int32_t track, const skel::Event& event) {
  CInstance* instance = GR_Sprite_DrawingInstance();
  if (instance == nullptr || event.data == nullptr) return;
  const std::string text = event.hasString ? event.stringValue : event.data->stringValue;
  const DS_MapPair pairs[5] = {{"name", 0, event.data->name.c_str()},
                               {"track", double(track), nullptr},
                               {"integer", double(event.intValue), nullptr},
                               {"float", double(event.floatValue), nullptr},
                               {"string", 0, text.c_str()}};
  const int32_t map = DS_MapCreateFromPairs(5, pairs);
  g_eventData = map;
  Instance_PerformEvent(instance, instance, EVENT_OTHER, kAnimationEvent);
  if (map >= 0) {
    DS_Lock();
    DS_MapDestroy(map);
    DS_Unlock();
  }
  g_eventData = -1;
}

float Wrap(float value, float bound) { return bound > 0 ? value - std::floor(value / bound) * bound : value; }

// Map access under the data-structure lock.
struct LockedMap {
  LockedMap(int32_t id) {
    DS_Lock();
    map = DS_GetMap(id);
  }
  ~LockedMap() { DS_Unlock(); }
  CDS_Map* map;
};

bool MapReal(CDS_Map* map, const char* key, float* out) {
  RValue k = RValue_MakeUndefined();
  RValue_CreateString(&k, key);
  CDS_MapEntry* e = map->Find(&k);
  RValue_Free(&k);
  if (e == nullptr) return false;
  *out = float(RValue_ToReal(&e->value));
  return true;
}

}  // namespace

int32_t Skeleton_Rate() { return int32_t(Game_FrameRate()); }
void Skeleton_SetDrawingInstance(CInstance* instance) { GR_Sprite_SetDrawingInstance(instance); }
CInstance* Skeleton_DrawingInstance() { return GR_Sprite_DrawingInstance(); }
int32_t Skeleton_EventData() { return g_eventData; }

// ===========================================================================
// Creation
// ===========================================================================

CSkeletonInstance::CSkeletonInstance(const CSkeletonSprite* sprite) {
  if (sprite != nullptr && sprite->data != nullptr) Init(sprite->data.get());
}

CSkeletonInstance::CSkeletonInstance(const skel::SkeletonData* skeletonData) {
  if (skeletonData != nullptr) Init(skeletonData);
}

void CSkeletonInstance::Init(const skel::SkeletonData* skeletonData) {
  data = skeletonData;
  skeleton = std::make_unique<skel::Skeleton>(*data);
  baseScaleX = skeleton->bones[0].scaleX;
  baseScaleY = skeleton->bones[0].scaleY;
  state = skel::AnimationState{};
  state.listener = OnAnimationEvent;
  state.owner = this;
  if (!data->animations.empty()) {
    animation = &data->animations[0];
    state.SetAnimation(0, animation, true);
    frame = 0;
  }
  if (data->defaultSkin >= 0) skeleton->SetSkin(&data->skins[size_t(data->defaultSkin)]);
  skeleton->SetSlotsToSetupPose();
}

std::unique_ptr<CSkeletonInstance> CSkeletonInstance::CopyFrom(const CSkeletonInstance& source) {
  auto copy = std::make_unique<CSkeletonInstance>(source.data);
  if (source.skeleton == nullptr || copy->skeleton == nullptr) return copy;
  if (const skel::TrackEntry* t = source.state.Track(0); t != nullptr && t->animation != nullptr) {
    copy->frame = 0;
    copy->animation = t->animation;
    copy->state.SetAnimation(0, t->animation, true);
  }
  copy->skeleton->SetSkin(source.skeleton->skin);
  copy->skeleton->SetSlotsToSetupPose();
  copy->spriteAttachments = source.spriteAttachments;  // attachments are never changed once made
  for (size_t i = 0; i < source.skeleton->slots.size(); ++i) {
    const skel::Attachment* a = source.skeleton->slots[i].attachment;
    copy->SetAttachment(source.data->slots[i].name.c_str(), a != nullptr ? a->name.c_str() : nullptr, false);
  }
  copy->state.mixes = source.state.mixes;
  copy->drawCollision = source.drawCollision;
  const skel::Bone& root = source.skeleton->bones[0];
  copy->skeleton->x = -source.skeleton->x - 1;  // differs, so the update poses
  copy->Update(source.frame, source.skeleton->x, source.skeleton->y, root.scaleX / copy->baseScaleX,
               root.scaleY / copy->baseScaleY, root.rotation, nullptr);
  copy->dirty = false;
  return copy;
}

// ===========================================================================
// Posing
// ===========================================================================

int32_t CSkeletonInstance::GetFrameCount(int32_t track) const {
  const skel::TrackEntry* t = state.Track(track);
  if (t == nullptr || t->animation == nullptr) return 0;
  return int32_t(t->animation->duration * float(Skeleton_Rate()) + 0.5f);
}

void CSkeletonInstance::Pose(int32_t f, float x, float y, float xscale, float yscale, float angle) {
  const float rx = std::fabs(xscale * baseScaleX), ry = std::fabs(yscale * baseScaleY);
  const int32_t length = GetFrameCount(0);
  if (length > 0) {
    const int32_t a = f % length, m = frame % length;
    int32_t d = a - m;
    if (m - a >= length - 1) d += length;
    const skel::Animation* anim = animation != nullptr ? animation : state.Track(0)->animation;
    state.Update(float(d) / float(length) * anim->duration);
    state.Apply(*skeleton);
  }
  frame = f;
  skeleton->x = x;
  skeleton->y = y;
  skeleton->flipX = xscale * baseScaleX < 0;
  skeleton->flipY = yscale * baseScaleY < 0;
  skel::Bone& root = skeleton->bones[0];
  root.scaleX = rx;
  root.scaleY = ry;
  root.rotation = angle;
  dirty = false;
}

void CSkeletonInstance::Update(int32_t f, float x, float y, float xscale, float yscale, float angle,
                               CInstance* instance) {
  if (skeleton == nullptr) return;
  const float rx = std::fabs(xscale * baseScaleX), ry = std::fabs(yscale * baseScaleY);
  const skel::Bone& root = skeleton->bones[0];
  const bool changed = dirty || f != frame || skeleton->x != x || skeleton->y != y || root.scaleX != rx ||
                       root.scaleY != ry || root.rotation != angle;
  if (changed) Pose(f, x, y, xscale, yscale, angle);
  if (!changed && instance == nullptr) return;
  if (instance != nullptr) Instance_PerformEvent(instance, instance, EVENT_OTHER, kAnimationUpdateEvent);
  skeleton->UpdateWorldTransform(true);
  bounds.Update(*skeleton);
}

// ===========================================================================
// Tracks, skins and attachments
// ===========================================================================

float CSkeletonInstance::GetTrackFrame(int32_t track) const {
  const skel::TrackEntry* t = state.Track(track);
  const int32_t rate = Skeleton_Rate();
  if (t == nullptr || t->animation == nullptr || rate <= 0) return 0;
  return Wrap(t->time * float(rate), t->animation->duration * float(rate));
}

void CSkeletonInstance::SetTrackFrame(int32_t track, float f) {
  skel::TrackEntry* t = state.Track(track);
  const int32_t rate = Skeleton_Rate();
  if (t == nullptr || t->animation == nullptr || rate <= 0) return;
  t->time = Wrap(f, t->animation->duration * float(rate)) / float(rate);
  t->lastTime = t->time;
  dirty = true;
}

bool CSkeletonInstance::SetAnimation(const char* name) { return SetAnimationOnTrack(name, 0); }

bool CSkeletonInstance::SetAnimationOnTrack(const char* name, int32_t track) {
  if (data == nullptr || track < 0) return false;
  const skel::Animation* anim = nullptr;
  if (name == nullptr) {
    if (track != 0 || data->animations.empty()) return false;
    anim = &data->animations[0];
  } else {
    anim = data->FindAnimation(name);
  }
  if (anim == nullptr) return false;
  if (track == 0) {
    frame = 0;
    animation = anim;
  }
  state.SetAnimation(track, anim, true);
  return true;
}

void CSkeletonInstance::ClearTrack(int32_t track) { state.ClearTrack(track); }

void CSkeletonInstance::SetMix(const char* from, const char* to, float seconds) {
  if (data == nullptr || from == nullptr || to == nullptr) return;
  const skel::Animation* a = data->FindAnimation(from);
  const skel::Animation* b = data->FindAnimation(to);
  if (a != nullptr && b != nullptr) state.mixes[{a, b}] = seconds;
}

void CSkeletonInstance::SetSkin(const char* name) {
  if (skeleton == nullptr) return;
  if (name != nullptr) {
    skeleton->SetSkin(name);
  } else if (data->defaultSkin >= 0) {
    skeleton->SetSkin(&data->skins[size_t(data->defaultSkin)]);
  }
  skeleton->SetSlotsToSetupPose();
}

void CSkeletonInstance::SetAttachment(const char* slotName, const char* attachment, bool spriteOnly) {
  if (skeleton == nullptr || slotName == nullptr) return;
  const int32_t slot = data->FindSlot(slotName);
  if (slot < 0) return;
  skel::Slot& s = skeleton->slots[size_t(slot)];
  if (attachment == nullptr) {
    s.attachment = nullptr;
    return;
  }
  if (!spriteOnly) {
    if (skeleton->skin != nullptr) {
      if (const skel::Attachment* a = skeleton->skin->Find(slot, attachment)) {
        s.attachment = a;
        return;
      }
    }
    for (const skel::Skin& skin : data->skins) {
      if (&skin == skeleton->skin) continue;
      if (const skel::Attachment* a = skin.Find(slot, attachment)) {
        s.attachment = a;
        return;
      }
    }
  }
  for (const auto& a : spriteAttachments) {
    if (a->name == attachment) {
      s.attachment = a.get();
      return;
    }
  }
}

bool CSkeletonInstance::SetAttachmentFromSprite(const char* name, const CSprite& sprite, int32_t f, float x, float y,
                                                float xscale, float yscale, float rotation) {
  GR_Image image;
  const TextureSlot* page = nullptr;
  if (GR_Sprite_FrameImage(sprite, f, &image) && image.entry != nullptr)
    page = GR_Texture_GetSlot(image.entry->texturePage);
  if (page == nullptr || name == nullptr) {
    OutputConsole()->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                            sprite.name != nullptr ? sprite.name : "");
    return false;
  }
  const TexturePageEntry& e = *image.entry;
  const float left = float(e.sourceX) * page->texelWidth, top = float(e.sourceY) * page->texelHeight;
  const float right = float(e.sourceX + e.sourceWidth) * page->texelWidth;
  const float bottom = float(e.sourceY + e.sourceHeight) * page->texelHeight;
  auto a = std::make_shared<skel::Attachment>();
  a->kind = skel::AttachmentKind::Region;
  a->name = name;
  a->texture = e.texturePage;
  a->width = e.sourceWidth;
  a->height = e.sourceHeight;
  a->x = x - float(e.targetX);
  a->y = y - float(e.targetY);
  a->scaleX = xscale;
  a->scaleY = yscale;
  a->rotation = rotation;
  const float uvs[8] = {left, bottom, left, top, right, top, right, bottom};
  std::copy(uvs, uvs + 8, a->uvs);
  a->deviceUVs = true;
  a->UpdateOffset();
  spriteAttachments.push_back(std::move(a));
  return true;
}

std::string CSkeletonInstance::GetSkinName() const {
  return skeleton != nullptr && skeleton->skin != nullptr ? skeleton->skin->name : "";
}

std::string CSkeletonInstance::GetAnimationName(int32_t track) const {
  const skel::TrackEntry* t = state.Track(track);
  return t != nullptr && t->animation != nullptr ? t->animation->name : "";
}

std::string CSkeletonInstance::GetAttachmentName(const char* slot) const {
  if (skeleton == nullptr || slot == nullptr) return "";
  const int32_t i = data->FindSlot(slot);
  if (i < 0 || skeleton->slots[size_t(i)].attachment == nullptr) return "";
  return skeleton->slots[size_t(i)].attachment->name;
}

bool CSkeletonInstance::HasAttachment(const char* slot, const char* attachment) const {
  if (data == nullptr || slot == nullptr || attachment == nullptr) return false;
  const int32_t i = data->FindSlot(slot);
  for (const skel::Skin& skin : data->skins) {
    if (i >= 0 && skin.Find(i, attachment) != nullptr) return true;
  }
  for (const auto& a : spriteAttachments) {
    if (a->name == attachment) return true;
  }
  return false;
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const {
  const skel::Animation* a = data != nullptr && name != nullptr ? data->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    DebugConsole()->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return a->duration;
}

int32_t CSkeletonInstance::GetAnimationFrames(const char* name) const {
  const skel::Animation* a = data != nullptr && name != nullptr ? data->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    DebugConsole()->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return int32_t(a->duration * float(Skeleton_Rate()) + 0.5f);
}

// ===========================================================================
// Bounds
// ===========================================================================

namespace {
// Posing for a query always refreshes the world transforms and the bounds.
void PoseForQuery(CSkeletonInstance& r, int32_t frame, float x, float y, float xscale, float yscale, float angle) {
  r.Update(frame, x, y, xscale, yscale, angle, nullptr);
  if (r.skeleton == nullptr) return;
  r.skeleton->UpdateWorldTransform(true);
  r.bounds.Update(*r.skeleton);
}
}  // namespace

bool CSkeletonInstance::GetBoundingBox(int32_t out[4], int32_t f, float x, float y, float xscale, float yscale,
                                       float angle) {
  if (bounds.polygons.empty()) return false;
  PoseForQuery(*this, f, x, y, xscale, yscale, angle);
  out[0] = int32_t(bounds.minX + 0.5f);
  out[1] = int32_t(bounds.minY + 0.5f);
  out[2] = int32_t(bounds.maxX + 0.5f);
  out[3] = int32_t(bounds.maxY + 0.5f);
  return true;
}

bool CSkeletonInstance::GetMinMax(float out[4]) {
  if (bounds.polygons.empty() || skeleton == nullptr) return false;
  skeleton->UpdateWorldTransform(true);
  bounds.Update(*skeleton);
  out[0] = bounds.minX, out[1] = bounds.minY, out[2] = bounds.maxX, out[3] = bounds.maxY;
  return true;
}

int32_t CSkeletonInstance::GetBoundsCount() {
  if (skeleton == nullptr) return 0;
  bounds.Update(*skeleton);
  return int32_t(bounds.polygons.size());
}

bool CSkeletonInstance::GetBounds(int32_t n, std::string* name, std::vector<float>* points) {
  if (skeleton == nullptr || n < 0 || size_t(n) >= bounds.polygons.size()) return false;
  *name = bounds.polygons[size_t(n)].attachment->name;
  skeleton->UpdateWorldTransform(true);
  bounds.Update(*skeleton);
  if (size_t(n) >= bounds.polygons.size()) return false;
  *points = bounds.polygons[size_t(n)].vertices;
  return true;
}

bool CSkeletonInstance::CollidePoint(int32_t f, float x, float y, float xscale, float yscale, float angle, float px,
                                     float py) {
  PoseForQuery(*this, f, x, y, xscale, yscale, angle);
  return bounds.ContainsPoint(px, py);
}

bool CSkeletonInstance::CollideLine(int32_t f, float x, float y, float xscale, float yscale, float angle, float x1,
                                    float y1, float x2, float y2) {
  PoseForQuery(*this, f, x, y, xscale, yscale, angle);
  return bounds.IntersectsSegment(x1, y1, x2, y2);
}

bool CSkeletonInstance::CollideRectangle(int32_t f, float x, float y, float xscale, float yscale, float angle, float x1,
                                         float y1, float x2, float y2) {
  PoseForQuery(*this, f, x, y, xscale, yscale, angle);
  return bounds.IntersectsSegment(x1, y1, x2, y2) || bounds.IntersectsSegment(x1, y1, x2, y1) ||
         bounds.IntersectsSegment(x2, y1, x2, y2) || bounds.IntersectsSegment(x2, y2, x1, y2) ||
         bounds.IntersectsSegment(x1, y2, x1, y1);
}

// ===========================================================================
// Bone values
// ===========================================================================

bool CSkeletonInstance::GetBoneData(const char* boneName, int32_t mapId) const {
  const int32_t b = data != nullptr && boneName != nullptr ? data->FindBone(boneName) : -1;
  LockedMap lock(mapId);
  if (b < 0 || lock.map == nullptr) return false;
  const skel::BoneData& bone = data->bones[size_t(b)];
  lock.map->Clear();
  const std::pair<const char*, float> values[] = {{"length", bone.length}, {"x", bone.x},
                                                  {"y", bone.y},           {"angle", bone.rotation},
                                                  {"xscale", bone.scaleX}, {"yscale", bone.scaleY}};
  for (const auto& [key, value] : values) lock.map->AddPair(key, double(value), nullptr);
  if (bone.parent >= 0) lock.map->AddPair("parent", 0, data->bones[size_t(bone.parent)].name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneData(const char* boneName, int32_t mapId) {
  const int32_t b = data != nullptr && boneName != nullptr ? data->FindBone(boneName) : -1;
  LockedMap lock(mapId);
  if (b < 0 || lock.map == nullptr) return false;
  // The setup values belong to the sprite's data, which every record of it shares.
  skel::BoneData& bone = const_cast<skel::BoneData&>(data->bones[size_t(b)]);
  const std::pair<const char*, float*> fields[] = {{"length", &bone.length}, {"x", &bone.x},
                                                   {"y", &bone.y},           {"angle", &bone.rotation},
                                                   {"xscale", &bone.scaleX}, {"yscale", &bone.scaleY}};
  for (const auto& [key, field] : fields) MapReal(lock.map, key, field);
  return true;
}

bool CSkeletonInstance::GetBoneState(const char* boneName, int32_t mapId) const {
  const int32_t b = skeleton != nullptr && boneName != nullptr ? data->FindBone(boneName) : -1;
  LockedMap lock(mapId);
  if (b < 0 || lock.map == nullptr) return false;
  const skel::Bone& bone = skeleton->bones[size_t(b)];
  lock.map->Clear();
  const std::pair<const char*, float> values[] = {
      {"x", bone.x},
      {"y", bone.y},
      {"angle", bone.rotation},
      {"xscale", bone.scaleX},
      {"yscale", bone.scaleY},
      {"worldX", bone.worldX},
      {"worldY", bone.worldY},
      {"worldAngleX", bone.WorldRotationX()},
      {"worldAngleY", bone.WorldRotationY()},
      {"worldScaleX", bone.WorldScaleX()},
      {"worldScaleY", bone.WorldScaleY()},
      {"appliedAngle", bone.appliedRotation},
      {"worldSignX", bone.WorldSignX()},
      {"worldSignY", bone.WorldSignX()},
  };
  for (const auto& [key, value] : values) lock.map->AddPair(key, double(value), nullptr);
  if (bone.parent >= 0) lock.map->AddPair("parent", 0, data->bones[size_t(bone.parent)].name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneState(const char* boneName, int32_t mapId) {
  const int32_t b = skeleton != nullptr && boneName != nullptr ? data->FindBone(boneName) : -1;
  LockedMap lock(mapId);
  if (b < 0 || lock.map == nullptr) return false;
  skel::Bone& bone = skeleton->bones[size_t(b)];
  const std::pair<const char*, float*> fields[] = {
      {"x", &bone.x}, {"y", &bone.y}, {"angle", &bone.rotation}, {"xscale", &bone.scaleX}, {"yscale", &bone.scaleY}};
  for (const auto& [key, field] : fields) MapReal(lock.map, key, field);
  return true;
}
