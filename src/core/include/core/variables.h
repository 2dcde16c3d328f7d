// Variables: the builtin-variable table, the global object with its scope
// chain, and the variable names that code loading and messages use.
//
// Ids: 0-9999 a builtin variable (its table index); 100000 + n the user
// variable in slot n.
#pragma once

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "platform/ports.h"

struct CInstance;
struct ZRObjectBase;

inline constexpr int32_t VARIABLE_ID_BASE = 100000;
inline constexpr int32_t BUILTIN_VARIABLE_LIMIT = 10000;
inline constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;

// ---------------------------------------------------------------------------
// Builtin variables

using BuiltinVariableGetter = bool (*)(CInstance* instance, int32_t arrayIndex, RValue* result);
using BuiltinVariableSetter = bool (*)(CInstance* instance, int32_t arrayIndex, RValue* value);

struct BuiltinVariableEntry {
  char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;
  bool canSet;
};

// A 501st variable shows "INTERNAL ERROR: Adding too many variables" and is dropped.
void BuiltinVariable_Register(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
int32_t BuiltinVariable_Find(const char* name);
// "<unknown built-in variable>" outside the table.
const char* BuiltinVariable_GetName(int32_t index);
int32_t BuiltinVariable_Count();
const BuiltinVariableEntry& BuiltinVariable_Get(int32_t index);
// The same in one call (every variable access of a unit asks it): the entry
// of `index`, null outside the table.
const BuiltinVariableEntry* BuiltinVariable_Entry(int32_t index);
// A variable that one area names in its group's fixed order and another area,
// above it, owns (the instance group's physics members are the physics
// area's): reserved in its place, read-only and reading undefined until its
// area provides its accessors at start-up.
void BuiltinVariable_Reserve(const char* name);
// False, changing nothing, when no variable of that name awaits its accessors.
bool BuiltinVariable_Provide(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
// The reserved variables still waiting (the start-up report lists them).
std::vector<const char*> BuiltinVariable_Unprovided();
// Shut-down: frees every name, empties the table, frees the declaration flags.
void BuiltinVariable_Reset();

// ---------------------------------------------------------------------------
// Global object, scope chain and declaration flags

// Makes the global object with `slotCount` unset slots; it is also the scope
// chain's first object. Replaces any previous one.
ZRObjectBase* Variable_CreateGlobalObject(int32_t slotCount);
ZRObjectBase* Variable_GlobalObject();
// Releases the global object and clears the scope chain.
void Variable_FreeGlobalObject();

// The scope chain, searched from its first object.
int32_t GlobalScope_Count();
ZRObjectBase* GlobalScope_At(int32_t index);
// The object-script runtime places objects in front of the chain.
void GlobalScope_PushFront(ZRObjectBase* object);

// One byte per global slot; 1 means the interpreter reaches it on the global object.
uint8_t* Variable_GlobalDeclared();
int32_t Variable_GlobalDeclaredCount();
void Variable_AllocGlobalDeclared(int32_t count);

bool Variable_GetGlobalScoped(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetGlobalScoped(int32_t id, int32_t arrayIndex, RValue* value);
bool Variable_DeleteGlobalScoped(int32_t id, int32_t arrayIndex);
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetGlobal(int32_t id, int32_t arrayIndex, RValue* value);

// Callable names for Variable_GetGlobal's method values (the builtin registry
// installs the resolver): the function named, or null.
using VariableCallableResolver = void* (*)(const char* name);
void Variable_SetCallableResolver(VariableCallableResolver resolver);

// Set when a read through a target finds no instance.
bool& Variable_NotFound();

// ---------------------------------------------------------------------------
// Variable names

void Code_Variable_Init(int32_t globalCount, int32_t instanceCount);
// Frees every name table (shut-down, tests).
void Code_Variable_Free();
// Selectors: -6 look up, -5 global, -1 instance.
int32_t Code_Variable_Define(const char* name, int32_t selector, int32_t index);
// Kinds: 0 global, 1 instance, 2 local, 3 any.
int32_t Code_Variable_Resolve(const char* name, int32_t kind);
int32_t Code_Variable_Find(const char* name);
int32_t Code_Variable_FindOnObject(ZRObjectBase* object, const char* name);
int32_t Code_Variable_FindOrAdd(ZRObjectBase* object, const char* name);
int32_t Code_Variable_FindInstance(const char* name);
// "<unknown variable>" when nothing is found.
const char* Code_Variable_GetName(const char* codeName, int32_t selector, int32_t id);
// The name of instance-variable slot `slot`; null when it has none.
const char* Code_Variable_InstanceName(int32_t slot);
// The name of global slot `slot`; null when it has none.
const char* Code_Variable_GlobalName(int32_t slot);
int32_t Code_Variable_GlobalCount();
int32_t Code_Variable_InstanceCount();

// The locals of one code entry, from the code chunk's locals table.
void Code_Variable_SetLocals(const char* codeName, const char* const* names, int32_t count);

// What the names need of the code layer: whether the game has bytecode and
// the code entry running interpreted now (null when none). An object-script
// unit without locals of its own takes those of the script whose code it
// shares (core/code.h).
#define CODE_VARIABLE_PORTS(PORT) \
  PORT(runningCodeName, nullptr, const char*())

struct CodeVariableHooks {
  bool hasBytecode = false;
  CODE_VARIABLE_PORTS(VESK_PORT_MEMBER)
};
CodeVariableHooks& Code_Variable_Hooks();
