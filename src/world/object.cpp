#include "world/instance.h"

#include <string_view>
#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "world/events.h"
#include "box_grid.h"
#include "hash_table.h"

namespace {

CHash512<CObject*>& Table() {
  static CHash512<CObject*> table;
  return table;
}
// The same objects by index, for the look-ups of every step (events, place
// and collision queries by object): an index into an array instead of a
// hash probe. The hash above stays the table of record and its order.
// Made empty before any code runs: the look-up of every access by object
// asks no guard.
constinit std::vector<CObject*> g_byIndex;
std::vector<CObject*>& ByIndex() { return g_byIndex; }
constexpr int32_t kObjectIndexLimit = 100000;  // indexes from here on name instances
int32_t g_objectCount = 0;
uint32_t g_chainGeneration = 0;
uint32_t g_nodeFrees = 0;

}  // namespace

// ---------------------------------------------------------------------------
// Instance node lists

void InstanceNodeList_Append(InstanceNodeList& list, CInstance* instance) {
  auto* node = static_cast<InstanceNode*>(MEM_ALLOC(sizeof(InstanceNode)));
  node->instance = instance;
  node->walkAhead = nullptr;
  node->next = nullptr;
  node->previous = list.tail;
  node->list = &list;
  node->nextOfInstance = instance->listNodes;
  instance->listNodes = node;
  if (list.tail != nullptr) list.tail->next = node;
  else list.head = node;
  list.tail = node;
  ++list.count;
  ++list.version;
}

namespace {

void FreeNode(InstanceNode* node) {
  MEM_FREE(node);
  ++g_nodeFrees;
}

}  // namespace

void InstanceNodeList_RemoveEverywhere(CInstance* instance) {
  for (InstanceNode* node = instance->listNodes; node != nullptr;) {
    InstanceNode* const following = node->nextOfInstance;
    InstanceNodeList& list = *node->list;
    if (node->previous != nullptr) node->previous->next = node->next;
    else list.head = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    else list.tail = node->previous;
    --list.count;
    ++list.version;
    FreeNode(node);
    node = following;
  }
  instance->listNodes = nullptr;
}

void InstanceNodeList_Clear(InstanceNodeList& list) {
  for (InstanceNode* node = list.head; node != nullptr;) {
    InstanceNode* next = node->next;
    // The instance outlives this list: it forgets the node.
    for (InstanceNode** link = &node->instance->listNodes; *link != nullptr; link = &(*link)->nextOfInstance) {
      if (*link == node) {
        *link = node->nextOfInstance;
        break;
      }
    }
    FreeNode(node);
    node = next;
  }
  const uint32_t version = list.version;
  list = InstanceNodeList{};
  list.version = version + 1;
}

const uint32_t& InstanceNode_FreeCount() { return g_nodeFrees; }

// ---------------------------------------------------------------------------
// CObject

CObject::CObject(int32_t index) : objectIndex(index) {}

CObject::~CObject() {
  for (auto& list : events) {
    for (CEvent* event : list) delete event;
  }
  MEM_FREE(name);
  InstanceNodeList_Clear(ownInstances);
  InstanceNodeList_Clear(instancesWithDescendants);
}

void CObject::SetName(const char* text) {
  MEM_FREE(name);
  name = VM_StringCopy(text);
}

bool CObject::IsDescendantOf(int32_t index) const {
  // A parent cycle in bad data must not hang: no chain is longer than the table.
  int32_t steps = Object_Count() + 1;
  for (const CObject* p = parent; p != nullptr && steps-- > 0; p = p->parent) {
    if (p->objectIndex == index) return true;
  }
  return false;
}

bool Object_InstanceIsOf(const CInstance* instance, int32_t object) {
  return instance->object_index == object || (instance->object != nullptr && instance->object->IsDescendantOf(object));
}

void CObject::AddInstance(CInstance* instance) {
  InstanceNodeList_Append(ownInstances, instance);
  int32_t steps = Object_Count() + 1;
  for (CObject* o = this; o != nullptr && steps-- > 0; o = o->parent) {
    InstanceNodeList_Append(o->instancesWithDescendants, instance);
  }
}

// Every list the instance is in came from one AddInstance, so all of them
// go: also those of an object it was changed from and not yet moved out of.
void CObject::RemoveInstance(CInstance* instance) { InstanceNodeList_RemoveEverywhere(instance); }

// ---------------------------------------------------------------------------
// The object table

namespace {

// An index past the array's: none below the limit, else the hash's.
[[gnu::noinline]] CObject* LookupPastTheArray(int32_t index) {
  if (index >= 0 && index < kObjectIndexLimit) return nullptr;
  CObject** found = Table().Find(index);
  return found != nullptr ? *found : nullptr;
}

}  // namespace

CObject* Object_Lookup(int32_t index) {
  if (static_cast<uint32_t>(index) < g_byIndex.size()) return g_byIndex[static_cast<uint32_t>(index)];
  return LookupPastTheArray(index);
}

bool Object_Exists(int32_t index) { return Object_Lookup(index) != nullptr; }

const char* Object_Name(int32_t index) {
  const CObject* object = Object_Lookup(index);
  return object != nullptr && object->name != nullptr ? object->name : "<undefined>";
}

const uint32_t& Object_ChainGeneration() { return g_chainGeneration; }
void Object_ChainsChanged() { ++g_chainGeneration; }

void Object_Insert(CObject* object) {
  Object_ChainsChanged();
  Object_Delete(object->objectIndex);
  Table().Insert(object->objectIndex, object);
  const int32_t index = object->objectIndex;
  if (index >= 0 && index < kObjectIndexLimit) {
    if (static_cast<size_t>(index) >= ByIndex().size()) ByIndex().resize(static_cast<size_t>(index) + 1, nullptr);
    ByIndex()[static_cast<size_t>(index)] = object;
  }
  if (object->objectIndex >= g_objectCount) g_objectCount = object->objectIndex + 1;
}

void Object_Delete(int32_t index) {
  Object_ChainsChanged();
  if (CObject* object = Object_Lookup(index)) {
    Table().Remove(index);
    if (static_cast<uint32_t>(index) < ByIndex().size()) ByIndex()[static_cast<uint32_t>(index)] = nullptr;
    for (int32_t i = 0; i < g_objectCount; ++i) {
      CObject* other = Object_Lookup(i);
      if (other != nullptr && other->parent == object) other->parent = nullptr;
    }
    delete object;
  }
}

void Object_ResolveParents() {
  Object_ChainsChanged();
  Table().ForEach([](int32_t, CObject* object) {
    if (object->parentIndex >= 0 && object->parentIndex <= 99999) {
      if (CObject* parent = Object_Lookup(object->parentIndex)) object->parent = parent;
    }
  });
}

void Object_FreeAll() {
  Object_ChainsChanged();
  Table().ForEach([](int32_t, CObject* object) { delete object; });
  Table().Clear();
  ByIndex().clear();
  g_objectCount = 0;
}

int32_t Object_Count() { return g_objectCount; }

int32_t Object_Find(const char* name) { return name != nullptr ? Object_Find(std::string_view(name)) : -1; }

int32_t Object_Find(std::string_view wanted) {
  int32_t found = -1;
  Table().ForEach([&](int32_t, CObject* object) {
    if (found < 0 && object->name != nullptr && Code_NameIs(object->name, wanted)) found = object->objectIndex;
  });
  return found;
}

int32_t Object_Add() {
  const int32_t index = g_objectCount;
  auto* object = new CObject(index);
  const std::string name = "__newobject" + std::to_string(index);
  object->SetName(name.c_str());
  Object_Insert(object);
  return index;
}

// ---------------------------------------------------------------------------
// Events

CEvent::~CEvent() { delete code; }

void CEvent::Load(int32_t codeIndex) {
  const GameCodeMode& mode = GameCode_Mode();
  if (!mode.compiled && !mode.bytecode) return;
  name = "";
  code = new CCode(codeIndex, 0);
}

// CEvent::Execute is with the event runner (events.cpp), which inlines it.

namespace {

bool ValidEventArguments(int32_t type, int32_t subtype) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
    RuntimeError("Invalid event argument");
    return false;
  }
  return true;
}

}  // namespace

CEvent* CObject::GetEvent(int32_t type, int32_t subtype) const {
  if (!ValidEventArguments(type, subtype)) return nullptr;
  const auto& list = events[type];
  if (size_t(subtype) >= list.size() || list[subtype] == nullptr || !list[subtype]->HasCode()) return nullptr;
  return list[subtype];
}

CEvent* CObject::MakeEvent(int32_t type, int32_t subtype) {
  auto& list = events[type];
  if (size_t(subtype) >= list.size()) list.resize(size_t(subtype) + 1, nullptr);
  if (list[subtype] == nullptr) list[subtype] = new CEvent();
  return list[subtype];
}

namespace {

// Walks from `object` up its parents for an event with code.
CEvent* FindInChain(const CObject* object, int32_t type, int32_t subtype, int32_t* owner) {
  int32_t steps = Object_Count() + 1;
  for (const CObject* o = object; o != nullptr && steps-- > 0; o = o->parent) {
    const auto& list = o->events[type];
    if (size_t(subtype) < list.size() && list[subtype] != nullptr && list[subtype]->HasCode()) {
      if (owner) *owner = o->objectIndex;
      return list[subtype];
    }
  }
  return nullptr;
}

}  // namespace

CEvent* CObject::FindEvent(int32_t type, int32_t subtype, int32_t* owner) const {
  if (!ValidEventArguments(type, subtype)) return nullptr;
  if (CEvent* event = FindInChain(this, type, subtype, owner)) return event;
  if (type != EVENT_COLLISION) return nullptr;
  // A collision with an object also counts as one with each of its ancestors,
  // nearest first.
  const CObject* other = Object_Lookup(subtype);
  int32_t steps = Object_Count() + 1;
  for (const CObject* p = other ? other->parent : nullptr; p != nullptr && steps-- > 0; p = p->parent) {
    if (CEvent* event = FindInChain(this, type, p->objectIndex, owner)) return event;
  }
  return nullptr;
}

bool CObject::HasEvent(int32_t type, int32_t subtype) const {
  if (!ValidEventArguments(type, subtype)) return false;
  return FindInChain(this, type, subtype, nullptr) != nullptr;
}
