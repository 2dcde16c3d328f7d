// Game-world instances: the instance record, the room's depth-ordered list,
// the instance-id map and the pointer sets of deferred work.
#pragma once

#include <cstdint>

#include "core/object_base.h"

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

struct CInstance : ZRObjectBase {
  uint8_t bboxDirty = 0;
  uint8_t visible = 0;
  uint8_t solid = 0;
  uint8_t persistent = 0;
  uint8_t marked = 0;  // destroyed; skipped until the room removes it
  uint8_t deactivated = 0;
  uint8_t destroying = 0;
  uint8_t carriedMark = 0;
  uint64_t creationStep = 0;
  int32_t id = 0;
  int32_t object_index = 0;
  CObject* object = nullptr;
  int32_t mask_index = -1;
  float x = 0, y = 0;
  float xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  CInstance* next = nullptr;  // the room's active list
  CInstance* previous = nullptr;
  float depth = 0;
  float sortedDepth = 0;
  InstanceLink links[3];

  // Claims as many slots as there are instance-variable ids; registers in
  // the object table. Lists other than the object's are the caller's.
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);
  ~CInstance() override;

  // Detaches from the old object's lists, attaches the object of `index`
  // (-1 is stored as 0) and copies its defaults.
  void SetObjectIndex(int32_t index, bool addToObjectLists);
  void SetDeactivated(bool flag) { deactivated = flag ? 1 : 0; }
  // Neither marked deleted nor deactivated.
  bool IsActive() const { return marked == 0 && deactivated == 0; }
};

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

struct InstanceSet {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};
// Index of the entry; an instance already in the set is not added again.
int32_t PointerSet_Add(InstanceSet& set, CInstance* instance);
void PointerSet_Remove(InstanceSet& set, CInstance* instance);
void PointerSet_Free(InstanceSet& set);

InstanceSet& Instance_ChangedObjectSet();
InstanceSet& Instance_ActivationSet();
InstanceSet& Instance_DepthSet();
// Drops an instance from the three sets (its destruction).
void Deferred_ForgetInstance(CInstance* instance);
