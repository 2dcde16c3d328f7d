// The runner's side of skeleton sprites: the per-sprite record (skeleton
// data and atlas) and the per-instance record (posed skeleton, animation
// tracks, skin, attachments made from sprites, bounds), with the mapping
// between the runner's integer frames and the animation's seconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skeleton_model.h"

struct CInstance;
class CSprite;

// The record of a skeleton sprite: valid when data and atlas both read.
class CSkeletonSprite {
 public:
  CSkeletonSprite() = default;
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;
  ~CSkeletonSprite();  // frees the atlas page textures

  // "<folder><base>.atlas" and "<folder><base>.json" (save area, then game folder).
  bool LoadFromFile(const char* path);
  bool Load(const std::string& baseName, const std::string& folder);
  // The texts as the sprite chunk carries them (scrambled), then the page image.
  bool LoadFromChunk(const uint8_t* json, uint32_t jsonLength, const uint8_t* atlas, uint32_t atlasLength,
                     const uint8_t* page, uint32_t pageLength, uint32_t pageWidth, uint32_t pageHeight);
  bool IsValid() const { return data != nullptr && atlasRead; }

  skel::Atlas atlas;
  bool atlasRead = false;
  std::unique_ptr<skel::SkeletonData> data;
  std::string error;  // why the last load failed
};

class CSkeletonInstance {
 public:
  explicit CSkeletonInstance(const CSkeletonSprite* sprite);
  explicit CSkeletonInstance(const skel::SkeletonData* data);
  CSkeletonInstance(const CSkeletonInstance&) = delete;
  CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

  // A new record posed like the source.
  static std::unique_ptr<CSkeletonInstance> CopyFrom(const CSkeletonInstance& source);

  // Poses the skeleton (frames are the runner's); with an instance its
  // Animation Update event runs before the world transforms are taken.
  void Update(int32_t frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance);
  int32_t GetFrameCount(int32_t track) const;
  float GetTrackFrame(int32_t track) const;
  void SetTrackFrame(int32_t track, float frame);
  bool SetAnimation(const char* name);  // null: the first animation
  bool SetAnimationOnTrack(const char* name, int32_t track);
  void ClearTrack(int32_t track);
  void SetMix(const char* from, const char* to, float seconds);
  void SetSkin(const char* name);  // null: the default skin
  // Attachment by name (null empties the slot); spriteOnly: only those made from sprites.
  void SetAttachment(const char* slot, const char* attachment, bool spriteOnly);
  bool SetAttachmentFromSprite(const char* name, const CSprite& sprite, int32_t frame, float x, float y, float xscale,
                               float yscale, float rotation);
  std::string GetSkinName() const;
  std::string GetAnimationName(int32_t track) const;
  std::string GetAttachmentName(const char* slot) const;
  bool HasAttachment(const char* slot, const char* attachment) const;
  float GetAnimationDuration(const char* name) const;
  int32_t GetAnimationFrames(const char* name) const;

  // Bounds and collisions (posed with the arguments first where they are given).
  bool GetBoundingBox(int32_t out[4], int32_t frame, float x, float y, float xscale, float yscale, float angle);
  bool GetMinMax(float out[4]);
  int32_t GetBoundsCount();
  bool GetBounds(int32_t n, std::string* name, std::vector<float>* points);
  bool CollidePoint(int32_t frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
  bool CollideLine(int32_t frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                   float x2, float y2);
  bool CollideRectangle(int32_t frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                        float x2, float y2);
  // The pixels of the ellipse inscribed in the rectangle (inclusive).
  bool CollideEllipse(int32_t frame, float x, float y, float xscale, float yscale, float angle, int32_t left,
                      int32_t top, int32_t right, int32_t bottom);
  // True when an edge of the other's polygons crosses one of this record's.
  bool CollideSkeleton(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                       CSkeletonInstance& other, int32_t otherFrame, float otherX, float otherY, float otherXScale,
                       float otherYScale, float otherAngle);
  // Against another instance's sprite: its box (left, top, right, bottom),
  // frame, position, scales and angle; the frame's mask when it has one.
  bool CollideSpriteMask(int32_t frame, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                         const int32_t box[4], int32_t spriteFrame, float spriteX, float spriteY, float spriteXScale,
                         float spriteYScale, float spriteAngle);

  // Bone values through data-structure maps.
  bool GetBoneData(const char* bone, int32_t map) const;
  bool SetBoneData(const char* bone, int32_t map);
  bool GetBoneState(const char* bone, int32_t map) const;
  bool SetBoneState(const char* bone, int32_t map);

  // Uses in progress during which game code may run (its events); a record
  // released meanwhile is deleted when the last of them ends.
  int32_t uses = 0;
  bool released = false;

  int32_t frame = 0;
  bool drawCollision = false;
  bool dirty = false;
  float baseScaleX = 1, baseScaleY = 1;
  std::unique_ptr<skel::Skeleton> skeleton;
  skel::SkeletonBounds bounds;
  const skel::Animation* animation = nullptr;
  skel::AnimationState state;
  const skel::SkeletonData* data = nullptr;
  // Region attachments made from sprite frames.
  std::vector<std::shared_ptr<skel::Attachment>> spriteAttachments;

 private:
  void Init(const skel::SkeletonData* skeletonData);
  void Pose(int32_t frame, float x, float y, float xscale, float yscale, float angle);
};

// --- Module state -----------------------------------------------------------------
// Frames per second of the frame/seconds mapping: the game's frame rate.
int32_t Skeleton_Rate();
// The instance on whose behalf a skeleton is being drawn or tested (null: none).
void Skeleton_SetDrawingInstance(CInstance* instance);
CInstance* Skeleton_DrawingInstance();
// The map of the animation event being delivered, -1 outside it.
int32_t Skeleton_EventData();
// The skeleton sprite record of a sprite (null for other kinds).
CSkeletonSprite* Skeleton_SpriteRecord(const CSprite& sprite);
// An instance's record, made on first use while its sprite is a skeleton
// sprite (null otherwise) and owned by the instance; remade when the
// instance changes sprite, copied with it, freed with it.
CSkeletonInstance* Skeleton_InstanceRecord(CInstance* instance);
// Deletes an instance's record, or, while it is in use, once its last use ends.
void Skeleton_ReleaseRecord(CSkeletonInstance* record);
// Keeps a record alive while it is posed or drawn for an instance, whose
// events may change its sprite or destroy it.
class SkeletonRecordUse {
 public:
  explicit SkeletonRecordUse(CSkeletonInstance* record);
  ~SkeletonRecordUse();
  SkeletonRecordUse(const SkeletonRecordUse&) = delete;
  SkeletonRecordUse& operator=(const SkeletonRecordUse&) = delete;

 private:
  CSkeletonInstance* record_;
};
