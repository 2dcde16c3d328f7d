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
  const auto walk = [&](const InstanceSet& set) __attribute__((always_inline)) {
    for (int32_t k = 0; k < set.count; ++k) {
      CInstance* instance = set.items[k];
      if (instance->IsActive() && fromSet(instance) && !visit(instance)) return false;
    }
    return true;
  };
  if (walk(Instance_ChangedObjectSet()) && !changedOnly) walk(Instance_ActivationSet());
}

template <typename Visit>
void ForEachInRoom(Visit visit) {
  for (CInstance* i = Room_ActiveList().head; i != nullptr;) {
    CInstance* next = i->next;
    if (i->IsActive() && !visit(i)) return;
    i = next;
  }
}

// The first instance a read of an object or all selects (the descendant
// rule applies to the sets unless `ownObjectOnly`).
CInstance* FirstForRead(int32_t target, bool ownObjectOnly) {
  if (target == TARGET_ALL) {
    CInstance* found = nullptr;
    ForEachInRoom([&](CInstance* i) {
      found = i;
      return false;
    });
    return found;
  }
  if (target < 0) return nullptr;
  CInstance* found = nullptr;
  ForEachOfObject(
      target, false,
      [&](CInstance* i) { return ownObjectOnly ? i->object_index == target : Object_InstanceIsOf(i, target); },
      [&](CInstance* i) {
        found = i;
        return false;
      });
  return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// One instance

namespace {

// The cell of an instance's slot `n`, as ZRObjectBase_SlotRef finds or makes
// it. An instance keeps no slot array, so its runs are looked at first.
[[gnu::always_inline]] inline RValue* OwnCell(CInstance* instance, int32_t n) {
  RValue* cell = instance->RunCell(n);
  return cell != nullptr ? cell : ZRObjectBase_SlotRef(instance, n);
}

// The place in an instance's first run of its own variable `id`, taken or
// free (its kind says), for an access of the whole variable, when the id's
// slot is one a name gives and the instance keeps own variables; null for
// every other access, which the general forms settle. One unsigned
// comparison tells both an id below VARIABLE_ID_BASE (it wraps past any
// count of names) and a slot past the names counted.
[[gnu::always_inline]] inline RValue* WholeOwnPlace(CInstance* instance, int32_t id, int32_t arrayIndex) {
  const uint32_t slot = uint32_t(id) - uint32_t(VARIABLE_ID_BASE);
  if (slot >= uint32_t(g_variableSlotsNamed) || instance->slotCount <= 0 || arrayIndex != ARRAY_INDEX_NONE) {
    return nullptr;
  }
  return instance->FirstRunPlace(int32_t(slot));
}

// A write into a variable's cell: a whole real over a real (both kinds 0)
// is a plain copy, as the general form would make it.
[[gnu::always_inline]] inline void StoreInCell(RValue* slot, RValue* value, int32_t arrayIndex) {
  if (arrayIndex == ARRAY_INDEX_NONE && (slot->kind | value->kind) == 0) {
    *slot = *value;
  } else {
    RValue_SetIndexed(slot, value, arrayIndex);
  }
}

// The general forms: every id, slot, index and kind. An id below the
// builtin limit is read and written through the builtin table, as
// Variable_GetOnInstance and Variable_SetOnInstance take it.

[[gnu::noinline]] bool GetOwnGeneral(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result) {
  if (id < VARIABLE_ID_BASE)
    return id < BUILTIN_VARIABLE_LIMIT && Variable_GetOnInstance(instance, id, arrayIndex, result);
  if (instance->slotCount <= 0) return false;
  if (!Variable_SlotNamed(id - VARIABLE_ID_BASE)) {
    RValue_Destruct(result);
    *result = RValue_MakeUnset();
    return true;
  }
  return RValue_GetIndexed(result, OwnCell(instance, id - VARIABLE_ID_BASE), arrayIndex);
}

[[gnu::noinline]] RValue* OwnSlotGeneral(CInstance* instance, int32_t id) {
  if (id < VARIABLE_ID_BASE || instance->slotCount <= 0 || !Variable_SlotNamed(id - VARIABLE_ID_BASE)) return nullptr;
  return OwnCell(instance, id - VARIABLE_ID_BASE);
}

[[gnu::noinline]] bool SetOwnGeneral(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  if (id < VARIABLE_ID_BASE)
    return id < BUILTIN_VARIABLE_LIMIT && Variable_SetOnInstance(instance, id, arrayIndex, value);
  if (instance->slotCount > 0 && Variable_SlotNamed(id - VARIABLE_ID_BASE)) {
    StoreInCell(OwnCell(instance, id - VARIABLE_ID_BASE), value, arrayIndex);
  }
  return true;
}

// The own-variable write, kept inline also where a target's writes call it
// for each instance they reach. A whole write of a variable made in the
// first run is the general form's write into its cell, a real over a real
// (both kinds 0) the plain copy that makes; the rest take that form.
[[gnu::always_inline]] inline bool SetOwn(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  RValue* cell = WholeOwnPlace(instance, id, arrayIndex);
  if (cell == nullptr) return SetOwnGeneral(instance, id, arrayIndex, value);
  if ((cell->kind | value->kind) == 0) {
    *cell = *value;
  } else if (cell->kind != PROPERTY_FREE_CELL_KIND) {
    RValue_SetIndexed(cell, value, ARRAY_INDEX_NONE);
  } else {
    return SetOwnGeneral(instance, id, arrayIndex, value);
  }
  return true;
}

}  // namespace

// A whole read of a variable made in the first run is the general form's
// read of its cell, a real into a value that holds nothing the plain copy
// that makes.
bool Variable_GetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result) {
  if (RValue* cell = WholeOwnPlace(instance, id, arrayIndex);
      cell != nullptr && cell->kind != PROPERTY_FREE_CELL_KIND) {
    if (cell->kind == VALUE_REAL && !result->HoldsReference()) {
      *result = *cell;
      return true;
    }
    return RValue_GetIndexed(result, cell, ARRAY_INDEX_NONE);
  }
  return GetOwnGeneral(instance, id, arrayIndex, result);
}

RValue* Variable_OwnSlotOnInstance(CInstance* instance, int32_t id) {
  if (RValue* cell = WholeOwnPlace(instance, id, ARRAY_INDEX_NONE);
      cell != nullptr && cell->kind != PROPERTY_FREE_CELL_KIND) {
    return cell;
  }
  return OwnSlotGeneral(instance, id);
}

bool Variable_SetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  return SetOwn(instance, id, arrayIndex, value);
}

// ---------------------------------------------------------------------------
// Targets

namespace {

// The instance an id target names: the one the id finds unless it is marked
// destroyed. Each access through an instance id, whether the id is looked up
// at the access or was looked up once before (an instance found), takes
// these steps with what the id found (null: nothing).
CInstance* LiveOrNone(CInstance* found) { return found != nullptr && found->marked == 0 ? found : nullptr; }

bool GetSlotOnId(CInstance* found, int32_t slot, int32_t arrayIndex, RValue* result) {
  CInstance* instance = LiveOrNone(found);
  return instance != nullptr && RValue_GetIndexed(result, OwnCell(instance, slot), arrayIndex);
}

bool GetOnId(CInstance* found, int32_t id, int32_t arrayIndex, RValue* result) {
  CInstance* instance = LiveOrNone(found);
  Variable_NotFound() = instance == nullptr;
  return instance != nullptr && Variable_GetOnInstance(instance, id, arrayIndex, result);
}

// One instance's write by a variable's id, inline in each walk over the
// instances a target reaches: one call less for every instance written.
[[gnu::always_inline]] inline bool WriteById(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  return id >= BUILTIN_VARIABLE_LIMIT ? SetOwn(instance, id, arrayIndex, value)
                                      : Variable_SetOnInstance(instance, id, arrayIndex, value);
}

[[gnu::always_inline]] inline void WriteSlot(CInstance* instance, int32_t slot, int32_t arrayIndex, RValue* value) {
  StoreInCell(OwnCell(instance, slot), value, arrayIndex);
}

void SetSlotOnId(CInstance* found, int32_t slot, int32_t arrayIndex, RValue* value) {
  if (CInstance* instance = LiveOrNone(found)) WriteSlot(instance, slot, arrayIndex, value);
}

// `target` is the id, for the report when it reaches nothing.
bool SetOnId(CInstance* found, int32_t target, int32_t id, int32_t arrayIndex, RValue* value) {
  CInstance* instance = LiveOrNone(found);
  if (instance == nullptr) {
    RuntimeError("Unable to find any instance for object index '%d'", target);
    return false;
  }
  return WriteById(instance, id, arrayIndex, value);
}

}  // namespace

bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* result) {
  if (target >= INSTANCE_ID_FIRST) return GetOnId(Instance_Find(target), id, arrayIndex, result);
  Variable_NotFound() = false;
  CInstance* instance = FirstForRead(target, false);
  if (instance == nullptr) {
    Variable_NotFound() = true;
    return false;
  }
  return Variable_GetOnInstance(instance, id, arrayIndex, result);
}

bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result) {
  if (target >= INSTANCE_ID_FIRST) return GetSlotOnId(Instance_Find(target), slot, arrayIndex, result);
  CInstance* instance = FirstForRead(target, true);
  if (instance == nullptr) return false;
  return RValue_GetIndexed(result, OwnCell(instance, slot), arrayIndex);
}

bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* value) {
  if (target >= INSTANCE_ID_FIRST) return SetOnId(Instance_Find(target), target, id, arrayIndex, value);
  bool result = false;
  bool written = false;
  auto write = [&](CInstance * i) __attribute__((always_inline)) {
    result = WriteById(i, id, arrayIndex, value);
    written = true;
    return true;
  };
  if (target == TARGET_ALL) {
    ForEachInRoom(write);
    if (!written) RuntimeError("Unable to find any instance for object index '%d'", target);
  } else if (target >= 0) {
    ForEachOfObject(
        target, false, [&](CInstance* i) { return Object_InstanceIsOf(i, target); }, write);
    if (!written) {
      const CObject* object = Object_Lookup(target);
      const char* name = object != nullptr && object->name != nullptr ? object->name : "(null)";
      RuntimeError("Unable to find any instance for object index '%d' name '%s'", target, name);
    }
  }
  return result;
}

void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value) {
  if (target >= INSTANCE_ID_FIRST) return SetSlotOnId(Instance_Find(target), slot, arrayIndex, value);
  auto write = [&](CInstance * i) __attribute__((always_inline)) {
    WriteSlot(i, slot, arrayIndex, value);
    return true;
  };
  if (target == TARGET_ALL) {
    ForEachInRoom(write);
  } else if (target >= 0) {
    ForEachOfObject(
        target, true, [&](CInstance* i) { return i->object_index == target; }, write);
  }
}

void Variable_SetSlotsOnTarget(int32_t target, int32_t count, const int32_t* slots, RValue* const* values) {
  auto write = [&](CInstance * i) __attribute__((always_inline)) {
    for (int32_t k = 0; k < count; ++k) WriteSlot(i, slots[k], ARRAY_INDEX_NONE, values[k]);
    return true;
  };
  if (target >= INSTANCE_ID_FIRST) {
    if (CInstance* instance = LiveOrNone(Instance_Find(target))) write(instance);
  } else if (target == TARGET_ALL) {
    ForEachInRoom(write);
  } else if (target >= 0) {
    ForEachOfObject(
        target, true, [&](CInstance* i) { return i->object_index == target; }, write);
  }
}

CInstance* Variable_FindTargetInstance(int32_t id) {
  return id >= INSTANCE_ID_FIRST ? LiveOrNone(Instance_Find(id)) : nullptr;
}

// The accesses of an id target, given what the id found.
bool Variable_GetOnFoundInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result) {
  return id >= VARIABLE_ID_BASE ? GetSlotOnId(instance, id - VARIABLE_ID_BASE, arrayIndex, result)
                                : GetOnId(instance, id, arrayIndex, result);
}

void Variable_SetOnFoundInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  if (id >= VARIABLE_ID_BASE) {
    SetSlotOnId(instance, id - VARIABLE_ID_BASE, arrayIndex, value);
  } else {
    SetOnId(instance, instance->id, id, arrayIndex, value);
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
