// A small world for tests: objects by index and instances placed in the room.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "support/error_capture.h"
#include "world/instance.h"

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Code_Variable_Init(0, 4); }
  void TearDown() override {
    Instance_DeleteAll();
    PointerSet_Free(Instance_ChangedObjectSet());
    PointerSet_Free(Instance_ActivationSet());
    PointerSet_Free(Instance_DepthSet());
    Object_FreeAll();
    BuiltinVariable_Reset();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    Code_Variable_Free();
  }
  CObject* AddObject(int32_t index, const char* name, int32_t parent = -1) {
    auto* object = new CObject(index);
    object->SetName(name);
    object->parentIndex = parent;
    Object_Insert(object);
    Object_ResolveParents();
    return object;
  }
  // An instance of `object` in the room's list, in the id map and its object's lists.
  CInstance* Place(int32_t object, float depth = 0) {
    auto* instance = new CInstance(0, 0, nextId++, object, true);
    instance->depth = depth;
    Instance_MapInsert(instance->id, instance);
    InstanceList_InsertByDepth(Room_ActiveList(), instance);
    return instance;
  }
  // The same at (x, y), standing still (its previous position is there too).
  CInstance* At(int32_t object, float x, float y) {
    CInstance* in = Place(object);
    in->SetPosition(x, y);
    in->xprevious = x, in->yprevious = y;
    return in;
  }
  int32_t nextId = 100000;
};
