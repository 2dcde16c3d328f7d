#include "world/instance/script_access.h"

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "world/instance.h"

namespace {

// Visits the instances a target selects until `visit` returns false.
// Object targets: the object's instances-with-descendants list, then the
// changed-object set and (unless `changedOnly`) the activation set, taking
// from the sets those `fromSet` accepts.
template <typename FromSet, typename Visit>
void ForEachOfObject(int32_t target, bool changedOnly, FromSet fromSet, Visit visit) {
  if (CObject* object = Object_Lookup(target)) {
    for (InstanceNode* n = object->instancesWithDescendants.head; n != nullptr;) {
      InstanceNode* next = n->next;  // a setter may change the lists
      if (n->instance != nullptr && n->instance->IsActive() && !visit(n->instance)) return;
      n = next;
    }
  }
  InstanceSet* sets[2] = {&Instance_ChangedObjectSet(), &Instance_ActivationSet()};
  for (int s = 0; s < (changedOnly ? 1 : 2); ++s) {
    for (int32_t k = 0; k < sets[s]->count; ++k) {
      CInstance* instance = sets[s]->items[k];
      if (instance->IsActive() && fromSet(instance) && !visit(instance)) return;
    }
  }
}

template <typename Visit>
void ForEachInRoom(Visit visit) {
  for (CInstance* i = Room_ActiveList().head; i != nullptr;) {
    CInstance* next = i->next;
    if (i->IsActive() && !visit(i)) return;
    i = next;
  }
}

// The instance of an id when it exists and is not marked deleted.
CInstance* LiveInstance(int32_t id) {
  CInstance* instance = Instance_Find(id);
  return instance != nullptr && instance->marked == 0 ? instance : nullptr;
}

// The first instance a read selects (the descendant rule applies to the sets
// unless `ownObjectOnly`).
CInstance* FirstForRead(int32_t target, bool ownObjectOnly) {
  if (target == TARGET_ALL) {
    CInstance* found = nullptr;
    ForEachInRoom([&](CInstance* i) { found = i; return false; });
    return found;
  }
  if (target >= INSTANCE_ID_FIRST) return LiveInstance(target);
  if (target < 0) return nullptr;
  CInstance* found = nullptr;
  ForEachOfObject(
      target, false,
      [&](CInstance* i) { return ownObjectOnly ? i->object_index == target : Object_InstanceIsOf(i, target); },
      [&](CInstance* i) { found = i; return false; });
  return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// One instance

namespace {

// The cell of an instance's slot `n`, as ZRObjectBase_SlotRef finds or makes
// it. An instance keeps no slot array, so its first run is looked at first,
// and a taken cell there is told by the kind the access reads anyway.
[[gnu::always_inline]] inline RValue* OwnCell(CInstance* instance, int32_t n) {
  RValue* cell = instance->FirstRunPlace(n);
  return cell != nullptr && cell->kind != PROPERTY_FREE_CELL_KIND ? cell : ZRObjectBase_SlotRef(instance, n);
}

}  // namespace

// A whole real read into, or written over, a value that holds nothing (the
// common access) is a plain copy, as the general forms would make it.
bool Variable_GetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result) {
  if (id < VARIABLE_ID_BASE || instance->slotCount <= 0) return false;
  if (!Variable_SlotNamed(id - VARIABLE_ID_BASE)) {
    RValue_Destruct(result);
    *result = RValue_MakeUnset();
    return true;
  }
  RValue* slot = OwnCell(instance, id - VARIABLE_ID_BASE);
  if (arrayIndex == ARRAY_INDEX_NONE && slot->kind == VALUE_REAL && !result->HoldsReference()) {
    *result = *slot;
    return true;
  }
  return RValue_GetIndexed(result, slot, arrayIndex);
}

RValue* Variable_OwnSlotOnInstance(CInstance* instance, int32_t id) {
  if (id < VARIABLE_ID_BASE || instance->slotCount <= 0 || !Variable_SlotNamed(id - VARIABLE_ID_BASE)) return nullptr;
  return OwnCell(instance, id - VARIABLE_ID_BASE);
}

namespace {

// A write into a variable's cell: a whole real over a value that holds no
// reference (the common write) is a plain copy, as the general form would
// make it.
[[gnu::always_inline]] inline void StoreInCell(RValue* slot, RValue* value, int32_t arrayIndex) {
  if (arrayIndex == ARRAY_INDEX_NONE && value->kind == VALUE_REAL && !slot->HoldsReference()) {
    *slot = *value;
  } else {
    RValue_SetIndexed(slot, value, arrayIndex);
  }
}

// The own-variable write, kept inline also where a target's writes call it
// for each instance they reach.
[[gnu::always_inline]] inline bool SetOwn(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  if (id < VARIABLE_ID_BASE) return false;
  if (instance->slotCount > 0 && Variable_SlotNamed(id - VARIABLE_ID_BASE)) {
    StoreInCell(OwnCell(instance, id - VARIABLE_ID_BASE), value, arrayIndex);
  }
  return true;
}

}  // namespace

bool Variable_SetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  return SetOwn(instance, id, arrayIndex, value);
}

// ---------------------------------------------------------------------------
// Targets

bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* result) {
  Variable_NotFound() = false;
  CInstance* instance = FirstForRead(target, false);
  if (instance == nullptr) {
    Variable_NotFound() = true;
    return false;
  }
  return Variable_GetOnInstance(instance, id, arrayIndex, result);
}

bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result) {
  CInstance* instance = FirstForRead(target, true);
  if (instance == nullptr) return false;
  return RValue_GetIndexed(result, ZRObjectBase_SlotRef(instance, slot), arrayIndex);
}

bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* value) {
  bool result = false;
  bool written = false;
  // Inline in each walk below: one call less for every instance written.
  auto write = [&](CInstance* i) __attribute__((always_inline)) {
    result = id >= BUILTIN_VARIABLE_LIMIT ? SetOwn(i, id, arrayIndex, value) : Variable_SetOnInstance(i, id, arrayIndex, value);
    written = true;
    return true;
  };
  if (target == TARGET_ALL) {
    ForEachInRoom(write);
  } else if (target >= INSTANCE_ID_FIRST) {
    if (CInstance* instance = LiveInstance(target)) write(instance);
  } else if (target >= 0) {
    ForEachOfObject(target, false, [&](CInstance* i) { return Object_InstanceIsOf(i, target); }, write);
    if (!written) {
      const CObject* object = Object_Lookup(target);
      const char* name = object != nullptr && object->name != nullptr ? object->name : "(null)";
      RuntimeError("Unable to find any instance for object index '%d' name '%s'", target, name);
    }
    return result;
  } else {
    return false;
  }
  if (!written) RuntimeError("Unable to find any instance for object index '%d'", target);
  return result;
}

void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value) {
  auto write = [&](CInstance* i) __attribute__((always_inline)) {
    StoreInCell(ZRObjectBase_SlotRef(i, slot), value, arrayIndex);
    return true;
  };
  if (target == TARGET_ALL) {
    ForEachInRoom(write);
  } else if (target >= INSTANCE_ID_FIRST) {
    if (CInstance* instance = LiveInstance(target)) write(instance);
  } else if (target >= 0) {
    ForEachOfObject(target, true, [&](CInstance* i) { return i->object_index == target; }, write);
  }
}

CInstance* Variable_FindTargetInstance(int32_t id) { return id >= INSTANCE_ID_FIRST ? LiveInstance(id) : nullptr; }

// As Variable_GetSlotOnTarget and Variable_GetOnTarget read through the id.
bool Variable_GetOnFoundInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result) {
  const bool live = instance->marked == 0;
  if (id >= VARIABLE_ID_BASE) {
    return live && RValue_GetIndexed(result, ZRObjectBase_SlotRef(instance, id - VARIABLE_ID_BASE), arrayIndex);
  }
  Variable_NotFound() = !live;
  return live && Variable_GetOnInstance(instance, id, arrayIndex, result);
}

// As Variable_SetSlotOnTarget and Variable_SetOnTarget write through the id.
void Variable_SetOnFoundInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  if (instance->marked != 0) {
    if (id < VARIABLE_ID_BASE) RuntimeError("Unable to find any instance for object index '%d'", instance->id);
    return;
  }
  if (id >= VARIABLE_ID_BASE) {
    StoreInCell(ZRObjectBase_SlotRef(instance, id - VARIABLE_ID_BASE), value, arrayIndex);
  } else {
    Variable_SetOnInstance(instance, id, arrayIndex, value);
  }
}

const char* Variable_TargetObjectName(int32_t target) {
  constexpr const char* kUnknown = "<unknown_object>";
  const CObject* object = nullptr;
  if (target == TARGET_ALL) {
    CInstance* first = FirstForRead(TARGET_ALL, false);
    if (first == nullptr) {
      Variable_NotFound() = true;
      return kUnknown;
    }
    object = first->object;
  } else if (target >= INSTANCE_ID_FIRST) {
    if (CInstance* instance = Instance_Find(target)) object = instance->object;
  } else if (target >= 0) {
    object = Object_Lookup(target);
  }
  return object != nullptr && object->name != nullptr ? object->name : kUnknown;
}
