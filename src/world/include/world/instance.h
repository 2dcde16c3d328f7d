// Instances and their objects: the instance record with the room's
// depth-ordered lists, the instance-id map and the sets of deferred work;
// objects, the classes of instances, with their events, parents and lists of
// instances; and targets, how scripts name the instances a builtin, a `with`
// or a variable access acts on, with the walk over the instances a target
// selects. Its parts, which the world's own sources include by themselves:
//   instance/commands.h       what changes instances: the run commands that
//                             create, change and destroy them and ask for
//                             room and game changes, with the instance
//                             builtins' cores.
//   instance/hooks.h          what other areas hang on instances and rooms:
//                             the physics layer's bodies and worlds, the
//                             skeleton sprites' states and tests.
//   instance/script_access.h  what running code (the interpreter and the
//                             game's units) reaches instances by: variables
//                             on an instance and through targets, the
//                             with-statement. The game's face holds this
//                             part without the rest.
#pragma once

#include <string_view>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/program.h"
#include "world/instance/commands.h"
#include "world/instance/hooks.h"
#include "world/instance/script_access.h"

// ============================================================================
// Instances
//
// Game-world instances: the instance record, the room's depth-ordered list,
// the instance-id map and the pointer sets of deferred work.

struct CObject;
struct CInstance;

// One of an instance's three intrusive list links: linked to the instance
// itself while out of any list; `owner` names the list it is in.
struct InstanceLink {
  CInstance* next;
  CInstance* previous;
  void* owner;
};
// Links 0 and 1 belong to the spatial index and collision lists; link 2 is
// the runtime core's gathering list.
inline constexpr int INSTANCE_LINK_GATHER = 2;

class CCode;
struct PhysicsObject;
struct InstanceNode;
struct SpriteFrames;
class CSkeletonInstance;
struct RememberedCollision;

struct alignas(64) CInstance final : ZRObjectBase {
  // The fields that every step's passes and the room's drawing read of each
  // instance come together, the record aligned to a cache line: walking
  // thousands of instances then touches one or two cache lines of each
  // instead of most of the record. What fills the line the base object
  // leaves is read by few passes; the next line holds the list link and
  // everything the step's start and motion read; the third what the event
  // passes and drawing add.
 private:
  float friction_ = 0, gravity_ = 0;  // see Friction(), Gravity()

 public:
  uint8_t persistent = 0;
  uint8_t solid = 0;
  uint8_t precise = 0;

  alignas(64) CInstance* next = nullptr;  // the room's active list
  uint8_t marked = 0;                     // destroyed; skipped until the room removes it
  uint8_t deactivated = 0;
  uint8_t visible = 0;
  uint8_t bboxDirty = 0;
  uint8_t timeline_running = 0;

 private:
  // Friction or gravity is not 0: motion reads them only then, so that it
  // reads nothing of the line the two share with the base object.
  uint8_t frictionOrGravity_ = 0;

 public:
  // Marked as moved (its place or shape) since the game's remembered
  // collision answer of it was taken: on the line every move writes anyway.
  uint8_t movedSinceRemembered = 0;
  int32_t sprite_index = -1;
  int32_t path_index = -1;
  float image_index = 0, image_speed = 1;
  float x = 0, y = 0, xprevious = 0, yprevious = 0;
  float path_position = 0, path_positionprevious = 0;
  float hspeed = 0, vspeed = 0;
  uint64_t creationStep = 0;
  int32_t object_index = 0;
  float depth = 0;
  // Its skeleton state while its sprite is a skeleton sprite (owned; made on
  // first use by the skeleton area, world/instance/hooks.h), null otherwise; set
  // only through WorldSkeleton_Adopt.
  CSkeletonInstance* skeleton = nullptr;
  CInstance* previous = nullptr;
  CObject* object = nullptr;
  float image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
  uint32_t image_blend = 0xFFFFFF;  // red in bits 16-23: the script's word reversed

  uint8_t destroying = 0;  // Destroy and Clean Up have run
  uint8_t carriedMark = 0;
  uint8_t created = 0;  // its room-start creation events have run
  uint8_t outsideRoom = 0;
  uint8_t onLayer = 0;
  // Mouse over it: 1 inside, 2 outside, with the change bits (4 and 8) of
  // the last test; a new instance starts outside, so that only the mouse
  // moving onto it or off it raises an enter or leave event.
  uint8_t mouseOver = 2;
  uint8_t timeline_loop = 0;
  uint64_t mouseTestPass = 0;  // the enter/leave pass that last tested it
  int32_t id = 0;
  CObject* previousObject = nullptr;  // before a pending change of object
  int32_t mask_index = -1;
  float xstart = 0, ystart = 0;
  float speed = 0, direction = 0;
  float gravity_direction = 270;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive
  int32_t alarms[12];
  float path_speed = 0;
  float path_scale = 1, path_orientation = 0;
  int32_t path_endaction = 0;  // 0 stop, 1 restart, 2 continue, 3 reverse
  float pathOriginX = 0, pathOriginY = 0;
  int32_t timeline_index = -1;
  float timelinePrevious = 0, timeline_position = 0, timeline_speed = 1;
  CCode* creationCode = nullptr;  // not owned
  CCode* preCreateCode = nullptr;
  int32_t layerId = -1;
  float sortedDepth = 0;
  InstanceLink links[3];
  // Spatial index: the frame of its last collision query, and the rectangle
  // it is filed under while `indexed`.
  int32_t collisionStamp = -1;
  uint8_t indexed = 0;
  // The sets of deferred work it is in (their `member` bits): a set asks
  // this, not its own list, so that adding or forgetting costs the same
  // however many instances wait in it.
  uint8_t deferredSets = 0;
  // Its nodes in the object lists (its object's and each ancestor's).
  InstanceNode* listNodes = nullptr;
  int32_t indexMinX = 0, indexMinY = 0, indexMaxX = 0, indexMaxY = 0;
  // Its body in the room's physics world (owned by the physics layer), null
  // when it has none.
  PhysicsObject* physics = nullptr;
  // The collision answer the game remembers of it (owned; world/unit_world.h),
  // null until one is asked.
  RememberedCollision* remembered = nullptr;

  // Claims as many slots as there are instance-variable ids; registers in
  // the object table. Lists other than the object's are the caller's.
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);
  ~CInstance() override;
  // Records made with new come from the instance arena (instance_arena.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* record);

  // Detaches from the old object's lists, attaches the object of `index`
  // (-1 is stored as 0) and copies its defaults.
  void SetObjectIndex(int32_t index, bool addToObjectLists);
  // A change of object whose list moves wait for the end of the pass.
  void ChangeObject(int32_t index);
  void ApplyObjectChange();
  // Copies another instance's state (not its path origin).
  void CopyFrom(const CInstance& source, bool addToObjectLists);
  // A reactivated instance is queued for the spatial index again.
  void SetDeactivated(bool flag);
  // Marked as destroyed (and counted), after its events have run.
  void MarkDestroyed();
  // Neither marked deleted nor deactivated.
  bool IsActive() const { return marked == 0 && deactivated == 0; }

  float Friction() const { return friction_; }
  float Gravity() const { return gravity_; }
  void SetFriction(float value) {
    friction_ = value;
    frictionOrGravity_ = friction_ != 0 || gravity_ != 0;
  }
  void SetGravity(float value) {
    gravity_ = value;
    frictionOrGravity_ = friction_ != 0 || gravity_ != 0;
  }
  // Friction or gravity is not 0 (NaN counts as not 0).
  bool HasFrictionOrGravity() const { return frictionOrGravity_ != 0; }

  int32_t GetAlarm(int32_t n) const { return n >= 0 && n < 12 ? alarms[n] : -1; }
  void SetAlarm(int32_t n, int32_t value) {
    if (n >= 0 && n < 12) alarms[n] = value;
  }
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t mask);
  // image_index written by everything but the sprite's own reset: a change
  // of whole frame is counted for remembered answers.
  void SetImageIndex(float value);
  // The same for image_index already written, over `previous` (most
  // instances' steps leave it as it was: that costs a comparison).
  void NoteFrameLeft(float previous) {
    if (!(image_index == previous)) NoteFrameChange(previous);
  }
  void SetPosition(float nx, float ny);
  void SetImageXScale(float value);
  void SetImageYScale(float value);
  void SetImageAngle(float value);
  void SetPathPosition(float value);
  void SetPathPositionPrevious(float value);
  void SetPathSpeed(float value) { path_speed = value; }
  int32_t GetImageNumber() const;
  // The same, given what the sprite table answered for its sprite.
  int32_t ImageNumber(const SpriteFrames& frames) const;
  // Bounding box dirty, and the spatial index told.
  void MarkMoved();
  // Brings the bounding box up to date when it is dirty.
  void UpdateBoundingBox();
  // Has a sprite or a mask that exists: its box, not its position, places it.
  bool HasCollisionShape() const;

  // Motion (instance_motion.cpp).
  void ComputeSpeedDirection();
  void ComputeHVSpeed();
  void SetSpeed(float value);
  void SetDirection(float value);
  void SetHSpeed(float value);
  void SetVSpeed(float value);
  void AddMotion(float dir, float amount);
  void ApplyFrictionGravity();
  void StartPath(int32_t path, float pathSpeed, float scale, float orientation, bool relative, int32_t endAction);
  // True when the path's end (or start, going backwards) was reached.
  bool AdvancePath();

 private:
  void NoteFrameChange(float previous);
};

// The instances a walk of a list visited, in order, as it last found them.
// Following `next` waits on memory at each instance of a large room; a walk
// prefetches instead the instance this table recorded kDistance places
// further on, and records each instance it visits. An entry may be stale
// (that instance moved, or is gone): it is only ever prefetched, which cannot
// fault, never read through, so a walk records even while events free
// instances. Lists change little from one step to the next.
using InstanceWalkOrder = std::vector<const CInstance*>;
// The table of the walks of the room's active list: the step's start,
// motion, and the removal of destroyed instances.
InstanceWalkOrder& Room_ActiveWalkOrder();

class InstanceListWalk {
 public:
  // The lines a walk reads of each instance: the list link's (with the
  // step's start and motion), or that and the next (the event passes'
  // `object_index` and `creationStep`, and skeleton state).
  enum class Lines : uint8_t { Link, LinkAndEvents };

  InstanceListWalk(InstanceWalkOrder& order, Lines lines) : order_(order), lines_(lines) {}

  // Prefetches the lines of `target`, which may be stale; the offsets are
  // taken on `live`, an instance that exists.
  static void Prefetch(const CInstance* live, const CInstance* target, Lines lines) {
    const char* base = reinterpret_cast<const char*>(live);
    const char* at = reinterpret_cast<const char*>(target);
    __builtin_prefetch(at + (reinterpret_cast<const char*>(&live->next) - base));
    if (lines == Lines::LinkAndEvents) {
      __builtin_prefetch(at + (reinterpret_cast<const char*>(&live->creationStep) - base));
    }
  }

  // Prefetches the instance recorded kDistance places on, and records
  // `instance`, being visited, at its place.
  void Visit(const CInstance* instance) {
    const size_t ahead = position_ + kDistance;
    if (ahead < order_.size()) Prefetch(instance, order_[ahead], lines_);
    if (position_ < order_.size()) {
      // Stored only when it changed: most steps find the list as the last did.
      if (order_[position_] != instance) order_[position_] = instance;
    } else {
      order_.push_back(instance);
    }
    ++position_;
  }

 private:
  static constexpr size_t kDistance = 16;
  InstanceWalkOrder& order_;
  Lines lines_;
  size_t position_ = 0;
};

// What the sprite table answers of a sprite's frames.
struct SpriteFrames {
  bool found = false;  // the sprite exists
  int32_t count = 0;
  bool skeleton = false;
};
SpriteFrames Instance_SpriteFrames(int32_t sprite);
// The frame count of an existing sprite, and whether a skeleton animates it
// (its instances then count their animation's frames); false when the
// sprite does not exist. One lookup: every step asks it of every instance.
bool Instance_SpriteTableFrames(int32_t sprite, int32_t* count, bool* skeleton);
// Width, height and origin of an existing sprite (left as they are for none).
void Instance_SpriteSize(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin);

// Moves of the action builtins.
void Command_MoveSnap(CInstance* instance, float hgrid, float vgrid);
void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed);
// Wraps an instance that left the room by the side it moves towards.
void Command_MoveWrap(CInstance* instance, bool horizontal, bool vertical);

// The global step counter that new instances record.
uint64_t& Instance_StepCounter();

// ---------------------------------------------------------------------------
// Room instance lists, ordered by ascending sorted depth from head to tail

struct InstanceList {
  CInstance* head = nullptr;
  CInstance* tail = nullptr;
  int32_t count = 0;
};
// Among equal depths the newest goes last.
void InstanceList_InsertByDepth(InstanceList& list, CInstance* instance);
void InstanceList_Unlink(InstanceList& list, CInstance* instance);

// The current room's active and deactivated lists.
InstanceList& Room_ActiveList();
InstanceList& Room_DeactivatedList();
// Points the two lists at the current room's (null: the world's own lists).
void Room_BindLists(InstanceList* active, InstanceList* deactivated);

// ---------------------------------------------------------------------------
// Instance-id map

// Null for negative ids or ids naming no instance.
CInstance* Instance_Find(int32_t id);
void Instance_MapInsert(int32_t id, CInstance* instance);
void Instance_MapRemove(int32_t id);
void Instance_MapClear();
// Removes and deletes every instance of the map (shut-down, tests); the room
// lists are emptied too.
void Instance_DeleteAll();

// ---------------------------------------------------------------------------
// Pointer sets of deferred work

// Instances in the order they were added, each at most once. A server or a
// script can put tens of thousands of instances in a set within one step, so
// membership is a bit on the instance, never a search of the list. Empty a
// set only through PointerSet_Clear or PointerSet_Free, which take the bits
// back.
struct InstanceSet {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  uint8_t member = 0;  // its bit in CInstance::deferredSets
};
// An instance already in the set is not added again.
void PointerSet_Add(InstanceSet& set, CInstance* instance);
void PointerSet_Remove(InstanceSet& set, CInstance* instance);
void PointerSet_Clear(InstanceSet& set);
void PointerSet_Free(InstanceSet& set);

InstanceSet& Instance_ChangedObjectSet();
InstanceSet& Instance_ActivationSet();
InstanceSet& Instance_DepthSet();
// Drops an instance from the three sets (its destruction).
void Deferred_ForgetInstance(CInstance* instance);

// ============================================================================
// Objects
//
// Objects: the classes of instances, kept in the object table by index, with
// their parent link and the lists of their instances.

struct CInstance;

struct InstanceNodeList;

// A list of instances through separately allocated nodes. Each node also
// knows its list and the instance's next node in another list, so that an
// instance leaves every list it is in without searching any of them.
struct InstanceNode {
  InstanceNode* next;
  InstanceNode* previous;
  CInstance* instance;
  // The node some places further along when a walk last recorded it: a hint
  // to prefetch, never read (as the entries of an InstanceWalkOrder).
  const InstanceNode* walkAhead;
  InstanceNodeList* list;
  InstanceNode* nextOfInstance;  // from CInstance::listNodes
};
struct InstanceNodeList {
  InstanceNode* head = nullptr;
  InstanceNode* tail = nullptr;
  int32_t count = 0;
  uint32_t version = 0;  // counts every change of the list
};
// Appends a node and records it among the instance's nodes.
void InstanceNodeList_Append(InstanceNodeList& list, CInstance* instance);
// Takes the instance out of every list it is in, in time proportional to
// the number of those lists.
void InstanceNodeList_RemoveEverywhere(CInstance* instance);
void InstanceNodeList_Clear(InstanceNodeList& list);
// Counts the nodes freed so far: a walk that keeps nodes it passed knows by
// it whether they may be gone. A reference, that a walk may hold.
const uint32_t& InstanceNode_FreeCount();

inline constexpr uint32_t OBJECT_FLAGS_RESET = 0x12;  // visible, in the spatial index
inline constexpr uint32_t OBJECT_FLAG_SOLID = 0x1;
inline constexpr uint32_t OBJECT_FLAG_VISIBLE = 0x2;
inline constexpr uint32_t OBJECT_FLAG_PERSISTENT = 0x4;
inline constexpr uint32_t OBJECT_FLAG_COLLIDES = 0x8;
inline constexpr uint32_t OBJECT_FLAG_SPATIAL_INDEX = 0x10;
inline constexpr int32_t EVENT_TYPE_COUNT = 15;

class CCode;

// An event of an object: the code it runs.
class CEvent {
 public:
  CEvent() = default;
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Binds the event to the code entry of `codeIndex` (games with compiled
  // code or bytecode; otherwise the event keeps no code).
  void Load(int32_t codeIndex);
  bool Execute(CInstance* self, CInstance* other);
  void Clear() {}
  bool HasCode() const { return name != nullptr; }

  CCode* code = nullptr;
  const char* name = nullptr;  // set (to "") together with the code
};

struct ObjectBoxGrids;

struct PhysicsSettings {
  bool uses = false;
  bool sensor = false;
  int32_t shape = 0;  // 0 circle, 1 box, 2 polygon
  int32_t group = 0;
  float density = 0, restitution = 0, linearDamping = 0, angularDamping = 0, friction = 0.2f;
  bool awake = true;
  bool kinematic = false;
  std::vector<std::pair<float, float>> points;
};

struct CObject {
  uint32_t flags = OBJECT_FLAGS_RESET;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;
  int32_t maskIndex = -1;
  char* name = nullptr;  // owned
  int32_t objectIndex = 0;
  CObject* parent = nullptr;
  PhysicsSettings physics;
  // Per event type, the events indexed by subtype (null where none).
  std::vector<CEvent*> events[EVENT_TYPE_COUNT];
  // Instances whose object_index is this object, in creation order.
  InstanceNodeList ownInstances;
  // Those of this object and of every object that has it as an ancestor.
  InstanceNodeList instancesWithDescendants;
  // Counts the instances of this object and its descendants marked as moved
  // from the first box grid or remembered answer on, and the grids of the
  // two lists (both world/box_grid.h).
  uint64_t boxMoves = 0;
  std::unique_ptr<ObjectBoxGrids> boxGrids;
  // Counts what else of those instances a collision test reads: a change of
  // whole frame, a destruction, a deactivation or reactivation, while
  // remembered answers are in use (world/unit_world.h).
  uint64_t stateChanges = 0;

  explicit CObject(int32_t index);
  ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  void SetName(const char* text);
  // True when `index` is among the ancestors (parent, parent's parent ...).
  bool IsDescendantOf(int32_t index) const;
  // The object's own event with code, or null ("Invalid event argument" for a
  // type above 14 or a negative subtype).
  CEvent* GetEvent(int32_t type, int32_t subtype) const;
  // The event through the parent chain (and, for collisions, the ancestors of
  // the other object); `owner` receives the index of the object that held it.
  CEvent* FindEvent(int32_t type, int32_t subtype, int32_t* owner = nullptr) const;
  bool HasEvent(int32_t type, int32_t subtype) const;
  // The event at (type, subtype), made when missing.
  CEvent* MakeEvent(int32_t type, int32_t subtype);
  void AddInstance(CInstance* instance);
  // Takes the instance out of every object list it is in.
  void RemoveInstance(CInstance* instance);
};

// True when the instance's object is `object` or descends from it.
bool Object_InstanceIsOf(const CInstance* instance, int32_t object);

// The object table. Object_Lookup gives null for an index naming no object.
CObject* Object_Lookup(int32_t index);
bool Object_Exists(int32_t index);
// "<undefined>" when there is no such object.
const char* Object_Name(int32_t index);
// Takes ownership of `object` under its index and raises the count to reach it.
void Object_Insert(CObject* object);
void Object_Delete(int32_t index);
// Sets every parent pointer from the parent indices.
void Object_ResolveParents();
void Object_FreeAll();
int32_t Object_Count();
// Changes whenever an event found through an object's parent chain may have
// changed: objects added or removed, parents or events changed. A reference,
// that a pass over many instances may hold.
const uint32_t& Object_ChainGeneration();
void Object_ChainsChanged();
// The first object of that name in table order, -1 when none.
int32_t Object_Find(const char* name);
int32_t Object_Find(std::string_view name);
// A new empty object named "__newobject<index>"; returns its index.
int32_t Object_Add();

// ============================================================================
// Targets
//
// How scripts name the instances a builtin, a `with` or a variable access acts
// on: a few negative selectors, an object index (its instances and those of
// its descendants), or an instance id; and the walk over the instances a
// target selects.

struct InstanceNode;

inline constexpr int32_t TARGET_SELF = -1;
inline constexpr int32_t TARGET_OTHER = -2;
inline constexpr int32_t TARGET_ALL = -3;  // every instance of the room
inline constexpr int32_t TARGET_NOONE = -4;
inline constexpr int32_t TARGET_GLOBAL = -5;
inline constexpr int32_t TARGET_BUILTIN = -6;  // as self where instances are selected
inline constexpr int32_t TARGET_LOCAL = -7;
// Instance ids start here; below it a non-negative target is an object index.
inline constexpr int32_t INSTANCE_ID_FIRST = 100000;

inline bool Target_IsInstanceId(int32_t target) { return target >= INSTANCE_ID_FIRST; }

// Self and other become the ids of those instances when they exist; every
// other value stays as given.
inline int32_t Target_Resolve(int32_t target, const CInstance* self, const CInstance* other) {
  if (target == TARGET_SELF && self != nullptr) return self->id;
  if (target == TARGET_OTHER && other != nullptr) return other->id;
  return target;
}

// Whether `instance` is among those an all, instance id or object target
// selects.
inline bool Target_Matches(const CInstance* instance, int32_t target) {
  if (target == TARGET_ALL) return true;
  if (Target_IsInstanceId(target)) return instance->id == target;
  return Object_InstanceIsOf(instance, target);
}

// Walks the instances a target selects: -1 self, -2 other, -3 the room's
// active list, an id (100000 and above) that instance, otherwise an object
// index: its instances and its descendants', then the instances waiting in
// the changed-object and activation sets whose object is the target, then
// (when asked) the deactivated instances of the object and its descendants.
//
//   CInstanceIterator it;
//   for (it.Begin(target, self, other, false); it.Current() != nullptr; it.Advance()) ...
//
// The walk yields marked and deactivated instances as they stand in their
// lists; callers filter. It reads the lists live, so it must not outlast a
// change of them.
class CInstanceIterator {
 public:
  void Begin(int32_t target, CInstance* self, CInstance* other, bool includeDeactivated);
  // The instance at the cursor; null when the walk is over.
  CInstance* Current() const { return current_; }
  // True while the walk is in the changed-object or activation set: such an
  // instance may already have been yielded from its object's list.
  bool InDeferredSet() const { return source_ == Source::ChangedSet || source_ == Source::ActivationSet; }
  void Advance();

 private:
  enum class Source { Single, ActiveList, ObjectList, ChangedSet, ActivationSet, DeactivatedList, Done };

  // Moves from the cursor to the first instance the walk yields there or
  // after it, passing from source to source.
  void Settle();
  void NextSource();

  Source source_ = Source::Done;
  int32_t target_ = 0;
  bool includeDeactivated_ = false;
  CInstance* current_ = nullptr;
  CInstance* listCursor_ = nullptr;     // room lists
  InstanceNode* nodeCursor_ = nullptr;  // the object's list
  int32_t setIndex_ = 0;                // the deferred sets
};
