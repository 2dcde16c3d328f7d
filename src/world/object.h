// Objects: the classes of instances, kept in the object table by index, with
// their parent link and the lists of their instances.
#pragma once

#include <cstdint>

struct CInstance;

// A list of instances through separately allocated nodes.
struct InstanceNode {
  InstanceNode* next;
  InstanceNode* previous;
  CInstance* instance;
};
struct InstanceNodeList {
  InstanceNode* head = nullptr;
  InstanceNode* tail = nullptr;
  int32_t count = 0;
};
void InstanceNodeList_Append(InstanceNodeList& list, CInstance* instance);
// Removes the first node of `instance`; false when none.
bool InstanceNodeList_Remove(InstanceNodeList& list, CInstance* instance);
void InstanceNodeList_Clear(InstanceNodeList& list);

inline constexpr uint32_t OBJECT_FLAGS_RESET = 0x12;  // visible, in the spatial index

struct CObject {
  uint32_t flags = OBJECT_FLAGS_RESET;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;
  int32_t maskIndex = -1;
  char* name = nullptr;  // owned
  int32_t objectIndex = 0;
  CObject* parent = nullptr;
  // Instances whose object_index is this object, in creation order.
  InstanceNodeList ownInstances;
  // Those of this object and of every object that has it as an ancestor.
  InstanceNodeList instancesWithDescendants;

  explicit CObject(int32_t index);
  ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  void SetName(const char* text);
  // True when `index` is among the ancestors (parent, parent's parent ...).
  bool IsDescendantOf(int32_t index) const;
  void AddInstance(CInstance* instance);
  void RemoveInstance(CInstance* instance);
};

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
