// A hand-made world for benchmarks: one object whose one event runs a
// compiled unit, and `count` active instances of it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/program.h"
#include "world/events.h"
#include "world/instance.h"

// Frees what a hand-made world made: its instances, objects and variable
// names.
inline void FreeHandMadeWorld() {
  Instance_DeleteAll();
  ObjectLists_Free();
  Object_FreeAll();
  ZRObjectBase_FreePool();
  ObjectTable_Reset();
  Code_Variable_Free();
}

struct OneEventWorld {
  OneEventWorld(int32_t type, int32_t subtype, const CompiledUnitEntry* unit, int count) {
    Code_Variable_Init(0, 4);
    auto* object = new CObject(0);
    object->SetName("obj_bench");
    Object_Insert(object);
    CEvent* event = object->MakeEvent(type, subtype);
    event->code = new CCode(-1, 0);
    event->code->compiled = unit;
    event->name = "";
    ObjectLists_Build();
    for (int i = 0; i < count; ++i) {
      auto* instance = new CInstance(0, 0, 100001 + i, 0, true);
      Instance_MapInsert(instance->id, instance);
      InstanceList_InsertByDepth(Room_ActiveList(), instance);
      instances.push_back(instance);
    }
  }
  ~OneEventWorld() { FreeHandMadeWorld(); }
  OneEventWorld(const OneEventWorld&) = delete;
  OneEventWorld& operator=(const OneEventWorld&) = delete;
  std::vector<CInstance*> instances;
};
