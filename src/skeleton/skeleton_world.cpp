// Skeleton records of instances: made on first use while an instance's
// sprite is a skeleton sprite and owned by the instance (copied and freed
// with it), and the world's hooks that take image counts, bounding boxes and
// collision tests from them.
#include <cmath>

#include "assets/sprite.h"
#include "skeleton/skeleton.h"
#include "skeleton_instance.h"
#include "world/instance.h"
#include "world/movement.h"

CSkeletonInstance* Skeleton_InstanceRecord(CInstance* instance) {
  if (instance == nullptr) return nullptr;
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  const CSkeletonSprite* skeletonSprite = sprite != nullptr ? Skeleton_SpriteRecord(*sprite) : nullptr;
  if (skeletonSprite == nullptr || !skeletonSprite->IsValid()) {
    WorldSkeleton_Free(instance);
    return nullptr;
  }
  // A record of another sprite's data (the sprite was replaced) is made again.
  if (instance->skeleton != nullptr && instance->skeleton->data != skeletonSprite->data.get()) {
    WorldSkeleton_Free(instance);
  }
  if (instance->skeleton == nullptr) WorldSkeleton_Adopt(instance, new CSkeletonInstance(skeletonSprite));
  return instance->skeleton;
}

void Skeleton_ReleaseRecord(CSkeletonInstance* record) {
  if (record == nullptr) return;
  if (record->uses > 0) {
    record->released = true;
  } else {
    delete record;
  }
}

SkeletonRecordUse::SkeletonRecordUse(CSkeletonInstance* record) : record_(record) {
  if (record_ != nullptr) ++record_->uses;
}

SkeletonRecordUse::~SkeletonRecordUse() {
  if (record_ != nullptr && --record_->uses == 0 && record_->released) delete record_;
}

namespace {

int32_t Frame(const CInstance* in) { return Real_TruncToInt32(std::floor(in->image_index)); }

// Events the animation raises while it is posed for a test go to the
// instance tested, as they do while it is drawn.
class Posing {
 public:
  explicit Posing(CInstance* instance) : previous_(Skeleton_DrawingInstance()) {
    Skeleton_SetDrawingInstance(instance);
  }
  ~Posing() { Skeleton_SetDrawingInstance(previous_); }
  Posing(const Posing&) = delete;
  Posing& operator=(const Posing&) = delete;

 private:
  CInstance* previous_;
};

// The record of an instance, with a skeleton to pose.
CSkeletonInstance* Posable(CInstance* in) {
  CSkeletonInstance* r = Skeleton_InstanceRecord(in);
  return r != nullptr && r->skeleton != nullptr ? r : nullptr;
}

CSkeletonInstance* Copy(const CSkeletonInstance& source) { return CSkeletonInstance::CopyFrom(source).release(); }
int32_t FrameCount(const CSkeletonInstance& record) { return record.GetFrameCount(0); }

bool BoundingBox(CInstance* in, BBox* box) {
  CSkeletonInstance* r = Posable(in);
  if (r == nullptr) return false;
  SkeletonRecordUse use(r);
  Posing posing(in);
  int32_t b[4];
  if (!r->GetBoundingBox(b, Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle)) {
    return false;
  }
  *box = BBox{b[0], b[1], b[2], b[3]};
  return true;
}

bool CollidePoint(CInstance* in, float px, float py) {
  CSkeletonInstance* r = Posable(in);
  SkeletonRecordUse use(r);
  Posing posing(in);
  return r != nullptr &&
         r->CollidePoint(Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle, px, py);
}

bool CollideRectangle(CInstance* in, const BBox& rect) {
  CSkeletonInstance* r = Posable(in);
  SkeletonRecordUse use(r);
  Posing posing(in);
  return r != nullptr &&
         r->CollideRectangle(Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                             float(rect.left), float(rect.top), float(rect.right), float(rect.bottom));
}

bool CollideEllipse(CInstance* in, const BBox& rect) {
  CSkeletonInstance* r = Posable(in);
  SkeletonRecordUse use(r);
  Posing posing(in);
  return r != nullptr && r->CollideEllipse(Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                                           rect.left, rect.top, rect.right, rect.bottom);
}

bool CollideLine(CInstance* in, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CSkeletonInstance* r = Posable(in);
  SkeletonRecordUse use(r);
  Posing posing(in);
  return r != nullptr && r->CollideLine(Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                                        float(x1), float(y1), float(x2), float(y2));
}

bool CollideInstance(CInstance* in, CInstance* other) {
  CSkeletonInstance* r = Posable(in);
  if (r == nullptr) return false;
  SkeletonRecordUse use(r);
  if (CSkeletonInstance* o = Posable(other)) {
    SkeletonRecordUse otherUse(o);
    Posing posing(other);
    o->Update(Frame(other), other->x, other->y, other->image_xscale, other->image_yscale, other->image_angle, nullptr);
    Posing ownPosing(in);
    return r->CollideSkeleton(Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle, *o,
                              Frame(other), other->x, other->y, other->image_xscale, other->image_yscale,
                              other->image_angle);
  }
  Posing posing(in);
  const int32_t box[4] = {other->bboxLeft, other->bboxTop, other->bboxRight, other->bboxBottom};
  return r->CollideSpriteMask(Frame(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                              Instance_MaskSprite(other), box, Frame(other), other->x, other->y, other->image_xscale,
                              other->image_yscale, other->image_angle);
}

}  // namespace

void Skeleton_BindWorldHooks() {
  WorldSkeletonHooks& hooks = World_SkeletonHooks();
  hooks.state = Skeleton_InstanceRecord;
  hooks.copy = Copy;
  hooks.free = Skeleton_ReleaseRecord;
  hooks.frameCount = FrameCount;
  hooks.boundingBox = BoundingBox;
  hooks.collidePoint = CollidePoint;
  hooks.collideRectangle = CollideRectangle;
  hooks.collideEllipse = CollideEllipse;
  hooks.collideLine = CollideLine;
  hooks.collideInstance = CollideInstance;
}
