#include "world/instance.h"

#include <cmath>
#include <cstddef>

#include "assets/sprite.h"
#include "box_grid.h"
#include "core/program.h"
#include "core/value.h"
#include "hash_table.h"
#include "instance_arena.h"
#include "remembered_collision.h"
#include "world/instance/hooks.h"
#include "world/instance/script_access.h"
#include "world/movement/collision.h"
#include "world/movement/motion.h"
#include "world/room.h"
#include "world/room/run_state.h"

// The record's layout as its comment claims it: aligned to a cache line, the
// few-pass fields filling the line the base object leaves, and everything
// the step's passes and the room's drawing read of an instance (up to its
// blend colour) within the three lines from there. (GCC lays out this
// single-inheritance record as plain data; offsetof is exact for it.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {
constexpr size_t kCacheLine = 64;
}  // namespace
static_assert(alignof(CInstance) == kCacheLine, "the record starts a cache line");
static_assert(offsetof(CInstance, slotCount) < kCacheLine && offsetof(CInstance, cellBlocks) < kCacheLine &&
                  offsetof(CInstance, layout) < kCacheLine &&
                  offsetof(CInstance, firstRunCapacity) + sizeof(int32_t) <= kCacheLine,
              "what an own variable's access reads of the record lies in its first line");
static_assert(offsetof(CInstance, next) % kCacheLine == 0 &&
                  offsetof(CInstance, next) < sizeof(ZRObjectBase) + kCacheLine,
              "the list link starts the line after the base object's last");
static_assert(offsetof(CInstance, image_blend) + sizeof(uint32_t) <= offsetof(CInstance, next) + 3 * kCacheLine,
              "the fields the step and the drawing read fit in three cache lines");
// What the step's start and motion read (the link, flags, sprite, animation,
// position, path position, speeds) is one line; the event passes' and
// drawing's own start the next.
static_assert(offsetof(CInstance, vspeed) + sizeof(float) == offsetof(CInstance, next) + kCacheLine &&
                  offsetof(CInstance, creationStep) == offsetof(CInstance, next) + kCacheLine,
              "the step's start and motion read one line");
#pragma GCC diagnostic pop

namespace {

// Held for ImageNumber, which every step asks of every instance.
const bool& g_anySkeletonAdopted = WorldSkeleton_AnyAdopted();
uint64_t g_stepCounter = 0;
InstanceList g_ownActive;
InstanceList g_ownDeactivated;
InstanceList* g_activeList = &g_ownActive;
InstanceList* g_deactivatedList = &g_ownDeactivated;

InstanceSet g_changedObjectSet{.member = 1};
InstanceSet g_activationSet{.member = 2};
InstanceSet g_depthSet{.member = 4};

CHash512<CInstance*>& IdMap() {
  static CHash512<CInstance*> map;
  return map;
}

}  // namespace

uint64_t& Instance_StepCounter() { return g_stepCounter; }

void Instance_SpriteSize(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return;
  *width = s->width, *height = s->height, *xorigin = s->xOrigin, *yorigin = s->yOrigin;
}

bool Instance_SpriteTableFrames(int32_t sprite, int32_t* count, bool* skeleton) {
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) return false;
  *count = s->numFrames;
  *skeleton = s->kind == SPRITE_KIND_SKELETON;
  return true;
}

// ---------------------------------------------------------------------------
// The instance record

CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists)
    : ZRObjectBase(Code_Variable_InstanceCount(), VALUE_UNSET) {
  for (InstanceLink& link : links) link = InstanceLink{this, this, nullptr};
  creationStep = g_stepCounter;
  for (int32_t& alarm : alarms) alarm = -1;
  SetObjectIndex(objectIndex, addToObjectLists);
  this->x = xstart = xprevious = x;
  this->y = ystart = yprevious = y;
  this->id = id;
  ObjectTable_Register(this);
  kind = OBJECT_KIND_INSTANCE;
  if (ObjectScript_Enabled() && ObjectScript_Hooks().instanceMade != nullptr) ObjectScript_Hooks().instanceMade(this);
}

void* CInstance::operator new(std::size_t size) { return InstanceArena_Alloc(size); }
void CInstance::operator delete(void* record) { InstanceArena_Free(record); }

CInstance::~CInstance() {
  Collision_RemoveInstance(this);  // the spatial index forgets it
  Deferred_ForgetInstance(this);
  WorldPhysics_DestroyBody(this);
  if (object != nullptr) object->RemoveInstance(this);
  WorldSkeleton_Free(this);
  ObjectTable_Unregister(this);
  GatherList_Remove(this);
  RememberedCollision_Forget(this);
}

void CInstance::SetObjectIndex(int32_t index, bool addToObjectLists) {
  if (object != nullptr) object->RemoveInstance(this);
  object_index = index == -1 ? 0 : index;
  object = Object_Lookup(index);
  // Only a real object has a layout (an index is script input); an instance
  // keeps the one its variables were laid out by otherwise.
  if (object != nullptr) UseLayout(PropertyLayout_Of(object_index));
  if (object == nullptr) return;
  if (addToObjectLists) object->AddInstance(this);
  mask_index = object->maskIndex;
  depth = static_cast<float>(object->depth);
  solid = (object->flags & OBJECT_FLAG_SOLID) != 0;
  visible = (object->flags & OBJECT_FLAG_VISIBLE) != 0;
  persistent = (object->flags & OBJECT_FLAG_PERSISTENT) != 0;
  SetSpriteIndex(object->spriteIndex);
  MarkMoved();
}

void CInstance::ChangeObject(int32_t index) {
  PointerSet_Add(g_changedObjectSet, this);
  if (previousObject == nullptr) previousObject = object;
  object_index = index;
  CObject* target = Object_Lookup(index);
  if (target == nullptr) return;
  UseLayout(PropertyLayout_Of(index));
  object = target;
  mask_index = target->maskIndex;
  if (!Game_Settings().secondGeneration) depth = static_cast<float>(target->depth);
  solid = (target->flags & OBJECT_FLAG_SOLID) != 0;
  visible = (target->flags & OBJECT_FLAG_VISIBLE) != 0;
  persistent = (target->flags & OBJECT_FLAG_PERSISTENT) != 0;
  SetSpriteIndex(target->spriteIndex);
  if (!Game_Settings().secondGeneration) PointerSet_Add(g_depthSet, this);
  WorldPhysics_ResetBody(this, Room_Current());
  MarkMoved();
}

void CInstance::ApplyObjectChange() {
  if (previousObject != nullptr) previousObject->RemoveInstance(this);
  previousObject = nullptr;
  if (object != nullptr) object->AddInstance(this);
  if (!deactivated) {
    InstanceList_Unlink(*g_activeList, this);
    InstanceList_InsertByDepth(*g_activeList, this);
  }
}

void CInstance::CopyFrom(const CInstance& s, bool addToObjectLists) {
  if (object != nullptr) object->RemoveInstance(this);
  RememberedCollision_Forget(this);  // what it answered was of its old self
  carriedMark = 0;
  id = s.id;
  sprite_index = s.sprite_index;
  image_index = s.image_index;
  image_speed = s.image_speed;
  image_xscale = s.image_xscale;
  image_yscale = s.image_yscale;
  image_angle = s.image_angle;
  image_alpha = s.image_alpha;
  image_blend = s.image_blend;
  mask_index = s.mask_index;
  depth = s.depth;
  precise = s.precise;
  x = s.x, y = s.y, xstart = s.xstart, ystart = s.ystart, xprevious = s.xprevious, yprevious = s.yprevious;
  direction = s.direction, speed = s.speed;
  SetFriction(s.friction_);
  SetGravity(s.gravity_);
  gravity_direction = s.gravity_direction, hspeed = s.hspeed, vspeed = s.vspeed;
  bboxDirty = s.bboxDirty;
  if (bboxDirty) MarkMoved();
  bboxLeft = s.bboxLeft, bboxTop = s.bboxTop, bboxRight = s.bboxRight, bboxBottom = s.bboxBottom;
  visible = s.visible, solid = s.solid, persistent = s.persistent;
  object_index = s.object_index;
  object = s.object;
  if (object != nullptr && addToObjectLists) object->AddInstance(this);
  for (int i = 0; i < 12; ++i) alarms[i] = s.alarms[i];
  if (s.layout != nullptr) UseLayout(s.layout);
  CopyPropertiesFrom(&s);
  marked = s.marked;
  if (marked) ++Instance_MarkedCount();  // a copy of a destroyed instance goes too
  deactivated = s.deactivated;
  path_index = s.path_index, path_position = s.path_position, path_positionprevious = s.path_positionprevious;
  path_speed = s.path_speed, path_scale = s.path_scale, path_orientation = s.path_orientation;
  path_endaction = s.path_endaction;
  timeline_index = s.timeline_index, timelinePrevious = s.timelinePrevious;
  timeline_position = s.timeline_position, timeline_speed = s.timeline_speed;
  timeline_running = s.timeline_running, timeline_loop = s.timeline_loop;
  creationCode = s.creationCode;
  preCreateCode = s.preCreateCode;
  outsideRoom = s.outsideRoom;
  WorldSkeleton_Copy(this, s);
  layerId = s.layerId;
}

void CInstance::MarkMoved() {
  bboxDirty = 1;
  movedSinceRemembered = 1;
  Collision_MarkInstanceMoved(this);
  if (BoxGrid_InUse()) BoxGrid_NoteMove(this);
}

void CInstance::SetDeactivated(bool flag) {
  const bool reactivated = deactivated != 0 && !flag;
  const bool changed = (deactivated != 0) != flag;
  deactivated = flag ? 1 : 0;
  if (changed && BoxGrid_InUse()) BoxGrid_NoteStateChange(this);
  if (changed && onLayer) Layer_RepositionInstance(Room_Current(), this);
  if (reactivated) Collision_MarkInstanceMoved(this);
}

void CInstance::MarkDestroyed() {
  marked = 1;
  ++Instance_MarkedCount();
  if (BoxGrid_InUse()) BoxGrid_NoteStateChange(this);
}

void CInstance::SetImageIndex(float value) {
  const float previous = image_index;
  image_index = value;
  NoteFrameLeft(previous);
}

void CInstance::NoteFrameChange(float previous) {
  if (!BoxGrid_InUse()) return;
  // Collision tests read the whole frame only (its mask); NaN counts as a change.
  if (!(std::floor(image_index) == std::floor(previous))) BoxGrid_NoteStateChange(this);
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  sprite_index = sprite;
  int32_t frames = 0;
  bool skeletonSprite = false;
  const bool exists = Instance_SpriteTableFrames(sprite, &frames, &skeletonSprite);
  // Even the same sprite again starts its skeleton afresh (made on next use).
  if (exists) WorldSkeleton_Free(this);
  if (Real_TruncToInt32(image_index) >= frames) image_index = 0;
  MarkMoved();
}

void CInstance::SetMaskIndex(int32_t mask) {
  if (mask == mask_index) return;
  mask_index = mask;
  MarkMoved();
}

void CInstance::SetPosition(float nx, float ny) {
  if (nx == x && ny == y && (!g_anySkeletonAdopted || skeleton == nullptr)) return;
  x = nx;
  y = ny;
  MarkMoved();
}

void CInstance::SetImageXScale(float value) {
  if (value == image_xscale) return;
  image_xscale = value;
  MarkMoved();
}

void CInstance::SetImageYScale(float value) {
  if (value == image_yscale) return;
  image_yscale = value;
  MarkMoved();
}

void CInstance::SetImageAngle(float value) {
  if (value == image_angle) return;
  image_angle = value;
  MarkMoved();
}

namespace {
float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }
}  // namespace

void CInstance::SetPathPosition(float value) { path_position = Clamp01(value); }
void CInstance::SetPathPositionPrevious(float value) { path_positionprevious = Clamp01(value); }

SpriteFrames Instance_SpriteFrames(int32_t sprite) {
  SpriteFrames frames;
  frames.found = Instance_SpriteTableFrames(sprite, &frames.count, &frames.skeleton);
  return frames;
}

int32_t CInstance::GetImageNumber() const { return ImageNumber(Instance_SpriteFrames(sprite_index)); }

int32_t CInstance::ImageNumber(const SpriteFrames& frames) const {
  if (!frames.found) return 0;
  // A skeleton counts the frames of its animation; its state is made on first
  // use. Only a skeleton sprite has one to make, and only a state left from
  // one has to be freed: other instances need not ask the skeleton area.
  if (frames.skeleton || (g_anySkeletonAdopted && skeleton != nullptr)) {
    if (const CSkeletonInstance* state = WorldSkeleton_State(const_cast<CInstance*>(this))) {
      return World_SkeletonHooks().frameCount(*state);
    }
  }
  return frames.count;
}

bool CInstance::HasCollisionShape() const { return Sprite_Exists(mask_index >= 0 ? mask_index : sprite_index); }

void CInstance::UpdateBoundingBox() {
  // A skeleton's box follows its animation, which moves without marking it.
  if (!bboxDirty && skeleton == nullptr) return;
  if (HasCollisionShape()) {
    Instance_ComputeBoundingBox(this, false);  // from the mask sprite
  } else {
    // A position past the integers (a server may send one) gives the box the
    // processor's out-of-range integer, as a plain conversion does on x86.
    bboxLeft = bboxRight = Real_TruncToInt32(x);
    bboxTop = bboxBottom = Real_TruncToInt32(y);
    precise = 0;
  }
  bboxDirty = 0;
}

// ---------------------------------------------------------------------------
// Room lists

void InstanceList_InsertByDepth(InstanceList& list, CInstance* instance) {
  CInstance* after = list.tail;
  while (after != nullptr && instance->depth < after->sortedDepth) after = after->previous;
  instance->previous = after;
  instance->next = after != nullptr ? after->next : list.head;
  if (instance->next != nullptr) instance->next->previous = instance;
  else list.tail = instance;
  if (after != nullptr) after->next = instance;
  else list.head = instance;
  instance->sortedDepth = instance->depth;
  ++list.count;
}

void InstanceList_Unlink(InstanceList& list, CInstance* instance) {
  if (instance->previous != nullptr) instance->previous->next = instance->next;
  else if (list.head == instance) list.head = instance->next;
  else return;
  if (instance->next != nullptr) instance->next->previous = instance->previous;
  else list.tail = instance->previous;
  instance->next = instance->previous = nullptr;
  --list.count;
}

InstanceList& Room_ActiveList() { return *g_activeList; }
InstanceWalkOrder& Room_ActiveWalkOrder() {
  static InstanceWalkOrder order;
  return order;
}
InstanceList& Room_DeactivatedList() { return *g_deactivatedList; }
void Room_BindLists(InstanceList* active, InstanceList* deactivated) {
  g_activeList = active != nullptr ? active : &g_ownActive;
  g_deactivatedList = deactivated != nullptr ? deactivated : &g_ownDeactivated;
}

// ---------------------------------------------------------------------------
// Instance-id map

CInstance* Instance_Find(int32_t id) {
  if (id < 0) return nullptr;
  CInstance** found = IdMap().Find(id);
  return found != nullptr ? *found : nullptr;
}

void Instance_MapInsert(int32_t id, CInstance* instance) { IdMap().Insert(id, instance); }
void Instance_MapRemove(int32_t id) { IdMap().Remove(id); }
void Instance_MapClear() { IdMap().Clear(); }

void Instance_DeleteAll() {
  IdMap().ForEach([](int32_t, CInstance* instance) { delete instance; });
  IdMap().Clear();
  *g_activeList = InstanceList{};
  *g_deactivatedList = InstanceList{};
}

// ---------------------------------------------------------------------------
// Pointer sets

void PointerSet_Add(InstanceSet& set, CInstance* instance) {
  if ((instance->deferredSets & set.member) != 0) return;
  if (set.count == set.capacity) {
    set.capacity = set.capacity == 0 ? 16 : set.capacity * 2;
    set.items = static_cast<CInstance**>(MEM_REALLOC(set.items, sizeof(CInstance*) * set.capacity));
  }
  instance->deferredSets |= set.member;
  set.items[set.count++] = instance;
}

void PointerSet_Remove(InstanceSet& set, CInstance* instance) {
  if ((instance->deferredSets & set.member) == 0) return;
  instance->deferredSets &= uint8_t(~set.member);
  int32_t kept = 0;
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.items[i] != instance) set.items[kept++] = set.items[i];
  }
  set.count = kept;
}

void PointerSet_Clear(InstanceSet& set) {
  for (int32_t i = 0; i < set.count; ++i) set.items[i]->deferredSets &= uint8_t(~set.member);
  set.count = 0;
}

void PointerSet_Free(InstanceSet& set) {
  PointerSet_Clear(set);
  MEM_FREE(set.items);
  set.items = nullptr;
  set.capacity = 0;
}

InstanceSet& Instance_ChangedObjectSet() { return g_changedObjectSet; }
InstanceSet& Instance_ActivationSet() { return g_activationSet; }
InstanceSet& Instance_DepthSet() { return g_depthSet; }

void Deferred_ForgetInstance(CInstance* instance) {
  PointerSet_Remove(g_changedObjectSet, instance);
  PointerSet_Remove(g_activationSet, instance);
  PointerSet_Remove(g_depthSet, instance);
}
