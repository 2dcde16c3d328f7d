#include "world/instance.h"

#include "core/memory.h"
#include "core/variables.h"
#include "world/hash_table.h"
#include "world/object.h"
#include "world/with.h"

namespace {

uint64_t g_stepCounter = 0;
InstanceList g_activeList;
InstanceList g_deactivatedList;
InstanceSet g_changedObjectSet;
InstanceSet g_activationSet;
InstanceSet g_depthSet;

CHash512<CInstance*>& IdMap() {
  static CHash512<CInstance*> map;
  return map;
}

}  // namespace

uint64_t& Instance_StepCounter() { return g_stepCounter; }

// ---------------------------------------------------------------------------
// The instance record

CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists)
    : ZRObjectBase(Code_Variable_InstanceCount(), VALUE_UNSET) {
  for (InstanceLink& link : links) link = InstanceLink{this, this, nullptr};
  creationStep = g_stepCounter;
  SetObjectIndex(objectIndex, addToObjectLists);
  this->x = xstart = xprevious = x;
  this->y = ystart = yprevious = y;
  this->id = id;
  ObjectTable_Register(this);
  kind = OBJECT_KIND_INSTANCE;
}

CInstance::~CInstance() {
  Deferred_ForgetInstance(this);
  if (object != nullptr) object->RemoveInstance(this);
  ObjectTable_Unregister(this);
  GatherList_Remove(this);
}

void CInstance::SetObjectIndex(int32_t index, bool addToObjectLists) {
  if (object != nullptr) object->RemoveInstance(this);
  object_index = index == -1 ? 0 : index;
  object = Object_Lookup(index);
  if (object == nullptr) return;
  if (addToObjectLists) object->AddInstance(this);
  mask_index = object->maskIndex;
  depth = static_cast<float>(object->depth);
  solid = (object->flags & 0x1) != 0;
  visible = (object->flags & 0x2) != 0;
  persistent = (object->flags & 0x4) != 0;
  bboxDirty = 1;
}

// ---------------------------------------------------------------------------
// Room lists

void InstanceList_InsertByDepth(InstanceList& list, CInstance* instance) {
  CInstance* after = list.tail;
  while (after != nullptr && instance->depth < after->sortedDepth) after = after->previous;
  instance->previous = after;
  instance->next = after != nullptr ? after->next : list.head;
  if (instance->next != nullptr) instance->next->previous = instance; else list.tail = instance;
  if (after != nullptr) after->next = instance; else list.head = instance;
  instance->sortedDepth = instance->depth;
  ++list.count;
}

void InstanceList_Unlink(InstanceList& list, CInstance* instance) {
  if (instance->previous != nullptr) instance->previous->next = instance->next; else if (list.head == instance) list.head = instance->next; else return;
  if (instance->next != nullptr) instance->next->previous = instance->previous; else list.tail = instance->previous;
  instance->next = instance->previous = nullptr;
  --list.count;
}

InstanceList& Room_ActiveList() { return g_activeList; }
InstanceList& Room_DeactivatedList() { return g_deactivatedList; }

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
  g_activeList = InstanceList{};
  g_deactivatedList = InstanceList{};
}

// ---------------------------------------------------------------------------
// Pointer sets

int32_t PointerSet_Add(InstanceSet& set, CInstance* instance) {
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.items[i] == instance) return i;
  }
  if (set.count == set.capacity) {
    set.capacity = set.capacity == 0 ? 16 : set.capacity * 2;
    set.items = static_cast<CInstance**>(MEM_REALLOC(set.items, sizeof(CInstance*) * set.capacity));
  }
  set.items[set.count] = instance;
  return set.count++;
}

void PointerSet_Remove(InstanceSet& set, CInstance* instance) {
  int32_t kept = 0;
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.items[i] != instance) set.items[kept++] = set.items[i];
  }
  set.count = kept;
}

void PointerSet_Free(InstanceSet& set) {
  MEM_FREE(set.items);
  set = InstanceSet{};
}

InstanceSet& Instance_ChangedObjectSet() { return g_changedObjectSet; }
InstanceSet& Instance_ActivationSet() { return g_activationSet; }
InstanceSet& Instance_DepthSet() { return g_depthSet; }

void Deferred_ForgetInstance(CInstance* instance) {
  PointerSet_Remove(g_changedObjectSet, instance);
  PointerSet_Remove(g_activationSet, instance);
  PointerSet_Remove(g_depthSet, instance);
}
