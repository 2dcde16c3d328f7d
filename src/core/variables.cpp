#include "core/program/variables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/program/code.h"
#include "core/program/objects.h"
#include "core/value.h"
#include "core/value/memory.h"
#include "name_list.h"
#include "platform/dialog.h"

namespace {

// ---------------------------------------------------------------------------
// Builtin-variable table

BuiltinVariableEntry g_builtins[BUILTIN_VARIABLE_CAPACITY];
int32_t g_builtinCount = 0;
// Reserved entries whose area has not given them their accessors yet.
bool g_builtinAwaiting[BUILTIN_VARIABLE_CAPACITY] = {};
CHashMap<const char*, int32_t>* g_builtinNames = nullptr;

// ---------------------------------------------------------------------------
// Global object and scope chain

ZRObjectBase* g_globalObject = nullptr;
ZRObjectBase** g_scope = nullptr;  // the chain, first object first
int32_t g_scopeCount = 0;
int32_t g_scopeCapacity = 0;
uint8_t* g_globalDeclared = nullptr;
int32_t g_globalDeclaredCount = 0;
VariableCallableResolver g_callableResolver = nullptr;
bool g_variableNotFound = false;

constexpr uint32_t kDeclaredGlobalFlags = 7;
constexpr uint32_t kDeletableFlag = 0x2;

// ---------------------------------------------------------------------------
// Names

NameList g_globalNames;
NameList g_instanceNames;
NameList g_definedNames;

struct LocalsEntry {
  char* codeName;
  NameList names;
};
LocalsEntry* g_locals = nullptr;
int32_t g_localsCount = 0;

const LocalsEntry* FindLocals(const char* codeName) {
  if (codeName == nullptr) return nullptr;
  for (int32_t i = 0; i < g_localsCount; ++i) {
    if (std::strcmp(g_locals[i].codeName, codeName) == 0) return &g_locals[i];
  }
  return nullptr;
}

}  // namespace

bool Variable_SlotNamedPastCount(int32_t n) {
  const int32_t named = std::max({g_globalNames.count, g_instanceNames.count, g_definedNames.count});
  g_variableSlotsNamed = std::min(named, VARIABLE_SLOTS_COUNTED_MOST);
  return n >= 0 && n < named;
}

namespace {

// The slot of `object` for `n`, null when `n` lies outside a slot array
// that cannot hold it or past every name the program knows.
RValue* SlotOf(ZRObjectBase* object, int32_t n) {
  if (!Variable_SlotNamed(n)) return nullptr;
  return ZRObjectBase_SlotRef(object, n);
}

bool IsAccessorSlot(const RValue* slot) {
  return slot->Kind() == VALUE_OBJECT && slot->obj != nullptr && slot->obj->kind == OBJECT_KIND_ACCESSOR;
}

void MakeUnset(RValue* v) {
  RValue_Destruct(v);
  *v = RValue_MakeUnset();
}

// Writes `value` into `slot` with `object` on the this-stack; a slot unset
// before the write becomes a declared global (flags 7), others keep theirs.
template <typename Write>
void WriteGlobalSlotBy(ZRObjectBase* object, RValue* slot, Write write) {
  ThisStackScope scope(object);
  const bool wasUnset = slot->Kind() == VALUE_UNSET;
  const uint32_t flags = slot->flags;
  write(slot);
  slot->flags = wasUnset ? kDeclaredGlobalFlags : flags;
}

void WriteGlobalSlot(ZRObjectBase* object, RValue* slot, int32_t arrayIndex, RValue* value) {
  WriteGlobalSlotBy(object, slot, [&](RValue* into) { RValue_SetIndexed(into, value, arrayIndex); });
}

// The first object of the scope chain whose slot `n` is set, with the slot.
ZRObjectBase* FindScoped(int32_t n, RValue** slotOut) {
  for (int32_t i = 0; i < g_scopeCount; ++i) {
    RValue* slot = SlotOf(g_scope[i], n);
    if (slot != nullptr && slot->Kind() != VALUE_UNSET) {
      *slotOut = slot;
      return g_scope[i];
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Builtin variables

void BuiltinVariable_Register(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  if (g_builtinCount >= BUILTIN_VARIABLE_CAPACITY) {
    Dialog_Current().showMessage("", "INTERNAL ERROR: Adding too many variables");
    return;
  }
  if (g_builtinNames == nullptr) g_builtinNames = new CHashMap<const char*, int32_t>(BUILTIN_VARIABLE_CAPACITY * 2);
  BuiltinVariableEntry& e = g_builtins[g_builtinCount];
  e.name = VM_StringCopy(name);
  e.getter = getter;
  e.setter = setter;
  e.canSet = setter != nullptr;
  g_builtinNames->Insert(e.name, g_builtinCount);
  g_builtinAwaiting[g_builtinCount] = false;
  ++g_builtinCount;
}

namespace {
// What a reserved variable reads until its area gives it its accessors.
bool ReadsUndefined(CInstance*, int32_t, RValue* result) {
  RValue_FreeToUndefined(result);
  return true;
}
}  // namespace

void BuiltinVariable_Reserve(const char* name) {
  const int32_t index = g_builtinCount;
  BuiltinVariable_Register(name, ReadsUndefined, nullptr);
  if (g_builtinCount > index) g_builtinAwaiting[index] = true;
}

bool BuiltinVariable_Provide(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  const int32_t index = BuiltinVariable_Find(name);
  if (index < 0 || !g_builtinAwaiting[index] || getter == nullptr) return false;
  BuiltinVariableEntry& e = g_builtins[index];
  e.getter = getter;
  e.setter = setter;
  e.canSet = setter != nullptr;
  g_builtinAwaiting[index] = false;
  return true;
}

std::vector<const char*> BuiltinVariable_Unprovided() {
  std::vector<const char*> names;
  for (int32_t i = 0; i < g_builtinCount; ++i) {
    if (g_builtinAwaiting[i]) names.push_back(g_builtins[i].name);
  }
  return names;
}

int32_t BuiltinVariable_Find(const char* name) {
  if (g_builtinNames == nullptr || name == nullptr) return -1;
  const int32_t* index = g_builtinNames->Find(name);
  return index != nullptr ? *index : -1;
}

const char* BuiltinVariable_GetName(int32_t index) {
  if (index < 0 || index >= g_builtinCount) return "<unknown built-in variable>";
  return g_builtins[index].name;
}

int32_t BuiltinVariable_Count() { return g_builtinCount; }
const BuiltinVariableEntry& BuiltinVariable_Get(int32_t index) { return g_builtins[index]; }
const BuiltinVariableEntry* BuiltinVariable_Entry(int32_t index) {
  return index >= 0 && index < g_builtinCount ? &g_builtins[index] : nullptr;
}

void BuiltinVariable_Reset() {
  for (int32_t i = 0; i < g_builtinCount; ++i) MEM_FREE(g_builtins[i].name);
  std::memset(static_cast<void*>(g_builtins), 0, sizeof g_builtins);
  std::memset(g_builtinAwaiting, 0, sizeof g_builtinAwaiting);
  g_builtinCount = 0;
  delete g_builtinNames;
  g_builtinNames = nullptr;
  MEM_FREE(g_globalDeclared);
  g_globalDeclared = nullptr;
  g_globalDeclaredCount = 0;
}

// ---------------------------------------------------------------------------
// Global object

ZRObjectBase* Variable_CreateGlobalObject(int32_t slotCount) {
  Variable_FreeGlobalObject();
  g_globalObject = ZRObjectBase_Alloc(slotCount, VALUE_UNSET, true);
  g_globalObject->generation = 3;
  GlobalScope_PushFront(g_globalObject);
  return g_globalObject;
}

ZRObjectBase* Variable_GlobalObject() { return g_globalObject; }

void Variable_FreeGlobalObject() {
  if (g_globalObject != nullptr) ZRObjectBase_Free(g_globalObject);
  g_globalObject = nullptr;
  MEM_FREE(g_scope);
  g_scope = nullptr;
  g_scopeCount = 0;
  g_scopeCapacity = 0;
}

int32_t GlobalScope_Count() { return g_scopeCount; }
ZRObjectBase* GlobalScope_At(int32_t index) { return index >= 0 && index < g_scopeCount ? g_scope[index] : nullptr; }

void GlobalScope_PushFront(ZRObjectBase* object) {
  if (g_scopeCount == g_scopeCapacity) {
    g_scopeCapacity = g_scopeCapacity == 0 ? 4 : g_scopeCapacity * 2;
    g_scope = static_cast<ZRObjectBase**>(MEM_REALLOC(g_scope, sizeof(ZRObjectBase*) * g_scopeCapacity));
  }
  std::memmove(g_scope + 1, g_scope, sizeof(ZRObjectBase*) * g_scopeCount);
  g_scope[0] = object;
  ++g_scopeCount;
}

uint8_t* Variable_GlobalDeclared() { return g_globalDeclared; }
int32_t Variable_GlobalDeclaredCount() { return g_globalDeclaredCount; }

void Variable_AllocGlobalDeclared(int32_t count) {
  MEM_FREE(g_globalDeclared);
  g_globalDeclared = count > 0 ? static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(count))) : nullptr;
  g_globalDeclaredCount = count > 0 ? count : 0;
}

void Variable_SetCallableResolver(VariableCallableResolver resolver) { g_callableResolver = resolver; }
bool& Variable_NotFound() { return g_variableNotFound; }

bool Variable_GetGlobalScoped(int32_t id, int32_t arrayIndex, RValue* result) {
  MakeUnset(result);
  RValue* slot = nullptr;
  ZRObjectBase* scope = FindScoped(id - VARIABLE_ID_BASE, &slot);
  if (scope == nullptr) return false;
  const ObjectScriptHooks& hooks = ObjectScript_Hooks();
  if (IsAccessorSlot(slot) && hooks.accessorGet != nullptr) return hooks.accessorGet(scope, slot, result);
  RValue_GetIndexed(result, slot, arrayIndex);
  return true;
}

void Variable_SetGlobalScoped(int32_t id, int32_t arrayIndex, RValue* value) {
  const int32_t n = id - VARIABLE_ID_BASE;
  RValue* slot = nullptr;
  ZRObjectBase* scope = FindScoped(n, &slot);
  if (scope == nullptr) {
    if (g_scopeCount == 0) return;
    scope = g_scope[0];
    slot = SlotOf(scope, n);
    if (slot == nullptr) return;
  }
  const ObjectScriptHooks& hooks = ObjectScript_Hooks();
  if (IsAccessorSlot(slot) && hooks.accessorSet != nullptr) {
    hooks.accessorSet(scope, value, slot);
    return;
  }
  WriteGlobalSlot(scope, slot, arrayIndex, value);
}

bool Variable_DeleteGlobalScoped(int32_t id, int32_t /*arrayIndex*/) {
  RValue* slot = nullptr;
  ZRObjectBase* scope = FindScoped(id - VARIABLE_ID_BASE, &slot);
  if (scope == nullptr) return true;
  if ((slot->flags & kDeletableFlag) == 0) return false;
  ThisStackScope pushed(scope);
  MakeUnset(slot);
  return true;
}

namespace {

// The slot of global `id` in the global object's slot array, for an access
// of the whole variable, when a name gives the slot and the array holds it
// (as SlotOf finds it then); null for every other access, which the general
// forms settle.
[[gnu::always_inline]] inline RValue* WholeGlobalSlot(int32_t id, int32_t arrayIndex) {
  const ZRObjectBase* global = g_globalObject;
  const uint32_t n = uint32_t(id) - uint32_t(VARIABLE_ID_BASE);  // an id below the base wraps past the names
  if (global == nullptr || n >= uint32_t(g_variableSlotsNamed) || arrayIndex != ARRAY_INDEX_NONE ||
      global->slots == nullptr || n >= uint32_t(global->slotCapacity)) {
    return nullptr;
  }
  return &global->slots[n];
}

[[gnu::noinline]] bool GetGlobalGeneral(int32_t id, int32_t arrayIndex, RValue* result) {
  if (g_globalObject == nullptr) return false;
  const int32_t n = id - VARIABLE_ID_BASE;
  RValue* slot = SlotOf(g_globalObject, n);
  if (slot == nullptr) {
    if (n < 0) return false;
    MakeUnset(result);  // a variable no name gives was never set
    return true;
  }
  if (slot->Kind() == VALUE_UNSET && g_callableResolver != nullptr) {
    const char* name = g_globalNames.At(n);
    void* function = name != nullptr ? g_callableResolver(name) : nullptr;
    if (function != nullptr) {
      auto* method = new CScriptRef();
      method->valueA.ptr = function;
      method->valueA.kind = VALUE_PTR;
      ObjectTable_Register(method);
      RValue_Destruct(result);
      result->obj = method;
      result->flags = 0;
      result->kind = VALUE_OBJECT;
      return true;
    }
  }
  RValue_GetIndexed(result, slot, arrayIndex);
  return true;
}

[[gnu::noinline]] void SetGlobalGeneral(int32_t id, int32_t arrayIndex, RValue* value) {
  if (g_globalObject == nullptr) return;
  RValue* slot = SlotOf(g_globalObject, id - VARIABLE_ID_BASE);
  if (slot == nullptr) return;
  WriteGlobalSlot(g_globalObject, slot, arrayIndex, value);
}

}  // namespace

// A whole read of a global that was set is the general form's read of its
// slot, a real into a value that holds nothing (most reads of a global) the
// plain copy that makes.
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result) {
  if (RValue* slot = WholeGlobalSlot(id, arrayIndex); slot != nullptr && slot->Kind() != VALUE_UNSET) {
    if (slot->kind == VALUE_REAL && !result->HoldsReference()) {
      *result = *slot;
    } else {
      RValue_GetIndexed(result, slot, ARRAY_INDEX_NONE);
    }
    return true;
  }
  return GetGlobalGeneral(id, arrayIndex, result);
}

// Two whole writes leave what the general write would leave without it:
// a real over a real (both kinds 0), the payload copied and the slot's
// flags kept, and the string record the global holds written again (the
// peer's address, every message), where the release, the counted copy and
// the kept flags would leave the slot as it is. Nothing either does can
// look at the this-stack the general write pushes the global object on.
void Variable_SetGlobal(int32_t id, int32_t arrayIndex, RValue* value) {
  if (RValue* slot = WholeGlobalSlot(id, arrayIndex)) {
    if ((slot->kind | value->kind) == 0) {
      slot->i64 = value->i64;
      return;
    }
    if (value->kind == VALUE_STRING && slot->kind == VALUE_STRING && slot->str == value->str) return;
  }
  SetGlobalGeneral(id, arrayIndex, value);
}

namespace {

// A row written into the global's array by `write` (given the slot).
template <typename Write>
void WriteGlobalRow(int32_t id, int32_t count, Write write) {
  if (g_globalObject == nullptr || count <= 0) return;
  RValue* slot = SlotOf(g_globalObject, id - VARIABLE_ID_BASE);
  if (slot == nullptr) return;
  WriteGlobalSlotBy(g_globalObject, slot, write);
}

}  // namespace

void Variable_SetGlobalRow(int32_t id, int32_t row, int32_t firstColumn, const RValue* values, int32_t count) {
  WriteGlobalRow(id, count, [&](RValue* into) { RValue_SetRow(into, row, firstColumn, values, count); });
}

void Variable_TakeGlobalRow(int32_t id, int32_t row, int32_t firstColumn, RValue* values, int32_t count) {
  WriteGlobalRow(id, count, [&](RValue* into) { RValue_TakeRow(into, row, firstColumn, values, count); });
}

// ---------------------------------------------------------------------------
// Variable names

CodeVariableHooks& Code_Variable_Hooks() {
  static CodeVariableHooks hooks;
  return hooks;
}

void Code_Variable_Init(int32_t globalCount, int32_t instanceCount) {
  g_globalNames.Free();
  g_instanceNames.Free();
  g_variableSlotsNamed = 0;
  if (globalCount > 0) g_globalNames.Resize(globalCount);
  if (instanceCount > 0) g_instanceNames.Resize(instanceCount);
}

void Code_Variable_Free() {
  g_globalNames.Free();
  g_instanceNames.Free();
  g_definedNames.Free();
  g_variableSlotsNamed = 0;
  for (int32_t i = 0; i < g_localsCount; ++i) {
    MEM_FREE(g_locals[i].codeName);
    g_locals[i].names.Free();
  }
  MEM_FREE(g_locals);
  g_locals = nullptr;
  g_localsCount = 0;
}

int32_t Code_Variable_GlobalCount() { return g_globalNames.count; }
int32_t Code_Variable_InstanceCount() { return g_instanceNames.count; }

void Code_Variable_SetLocals(const char* codeName, const char* const* names, int32_t count) {
  g_locals = static_cast<LocalsEntry*>(MEM_REALLOC(g_locals, sizeof(LocalsEntry) * (g_localsCount + 1)));
  LocalsEntry& e = g_locals[g_localsCount++];
  e.codeName = VM_StringCopy(codeName);
  e.names = NameList{};
  if (count > 0) e.names.Resize(count);
  for (int32_t i = 0; i < count; ++i) e.names.Set(i, names[i]);
}

int32_t Code_Variable_FindInstance(const char* name) { return g_instanceNames.IndexOf(name); }

int32_t Code_Variable_Define(const char* name, int32_t selector, int32_t index) {
  switch (selector) {
    case -6: {
      int32_t slot = g_globalNames.IndexOf(name);
      if (slot >= 0) return VARIABLE_ID_BASE + slot;
      slot = Code_Variable_FindInstance(name);
      if (slot >= 0) return VARIABLE_ID_BASE + slot;
      return BuiltinVariable_Find(name);
    }
    case -5: g_globalNames.Set(index, name); return VARIABLE_ID_BASE + index;
    case -1: g_instanceNames.Set(index, name); return VARIABLE_ID_BASE + index;
    default: return -1;
  }
}

int32_t Code_Variable_Resolve(const char* name, int32_t kind) {
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  if (kind == 1 || kind == 3) {
    const int32_t slot = Code_Variable_FindInstance(name);
    if (slot >= 0) return VARIABLE_ID_BASE + slot;
  }
  if (kind == 0 || kind == 3) {
    const int32_t slot = g_globalNames.IndexOf(name);
    if (slot >= 0) return VARIABLE_ID_BASE + slot;
  }
  if (kind == 2 || kind == 3) {
    const CodeVariableHooks& hooks = Code_Variable_Hooks();
    if (hooks.runningCodeName != nullptr) {
      if (const LocalsEntry* locals = FindLocals(hooks.runningCodeName())) {
        const int32_t position = locals->names.IndexOf(name);
        if (position >= 0) return VARIABLE_ID_BASE + position;
      }
    }
  }
  return -1;
}

int32_t Code_Variable_Find(const char* name) {
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  int32_t position = g_definedNames.IndexOf(name);
  if (position < 0) position = g_definedNames.Append(name);
  return VARIABLE_ID_BASE + position;
}

int32_t Code_Variable_FindOnObject(ZRObjectBase* object, const char* name) {
  if (object == g_globalObject && object != nullptr && !ObjectScript_Enabled()) return g_globalNames.IndexOf(name);
  return Code_Variable_FindInstance(name);
}

int32_t Code_Variable_FindOrAdd(ZRObjectBase* object, const char* name) {
  if (object == g_globalObject && object != nullptr && !ObjectScript_Enabled()) {
    const int32_t slot = g_globalNames.IndexOf(name);
    return slot >= 0 ? slot : g_globalNames.Append(name);
  }
  const int32_t slot = Code_Variable_FindInstance(name);
  return slot >= 0 ? slot : g_instanceNames.Append(name);
}

const char* Code_Variable_GetName(const char* codeName, int32_t selector, int32_t id) {
  constexpr const char* kUnknown = "<unknown variable>";
  if (id < VARIABLE_ID_BASE) return BuiltinVariable_GetName(id);
  const int32_t n = id - VARIABLE_ID_BASE;
  const CodeVariableHooks& hooks = Code_Variable_Hooks();
  const char* name = nullptr;
  if (!hooks.hasBytecode) {
    name = g_definedNames.At(n);
  } else if (selector == -5) {
    name = g_globalNames.At(n);
  } else if (selector == -7 || selector == -12) {
    const LocalsEntry* locals = FindLocals(codeName);
    if (locals == nullptr && ObjectScript_Enabled() && codeName != nullptr) {
      if (const char* script = Script_NameForCode(codeName)) {
        std::string unit = std::string("qel_Script_") + script;
        locals = FindLocals(unit.c_str());
      }
    }
    if (locals != nullptr) name = locals->names.At(n);
  } else if (selector == -1 || selector == -9 || selector == -11 || selector > VARIABLE_ID_BASE) {
    name = Code_Variable_InstanceName(n);
  }
  return name != nullptr ? name : kUnknown;
}

const char* Code_Variable_GlobalName(int32_t slot) { return g_globalNames.At(slot); }

const char* Code_Variable_InstanceName(int32_t slot) { return g_instanceNames.At(slot); }
