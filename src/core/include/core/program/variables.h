// The named values code looks up: variables (the builtin-variable table, the
// global object with its scope chain, and the variable names that code
// loading and messages use) and the table of named constants. One section
// each.
//
// Ids: 0-9999 a builtin variable (its table index); 100000 + n the user
// variable in slot n.
#pragma once

#include <string_view>
#include <cstddef>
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

// Whether slot `n` can belong to a variable some known name gives: code from
// a game file may name any id, and growing an object's slots to reach one
// past every name would take memory without bound. Reads of such an id give
// an unset value, writes go nowhere.
//
// Every instance variable access asks, so the answer for a slot below the
// names counted at the last check is inline; the names only grow until they
// are freed (which forgets the count), so that answer never goes stale.
// The count stays below what wraps an id: `uint32_t(id) - VARIABLE_ID_BASE`
// below it is a named slot of an id from VARIABLE_ID_BASE up.
inline constexpr int32_t VARIABLE_SLOTS_COUNTED_MOST = INT32_MAX - VARIABLE_ID_BASE;
inline int32_t g_variableSlotsNamed = 0;
bool Variable_SlotNamedPastCount(int32_t n);
inline bool Variable_SlotNamed(int32_t n) {
  return (n >= 0 && n < g_variableSlotsNamed) || Variable_SlotNamedPastCount(n);
}

bool Variable_GetGlobalScoped(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetGlobalScoped(int32_t id, int32_t arrayIndex, RValue* value);
bool Variable_DeleteGlobalScoped(int32_t id, int32_t arrayIndex);
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetGlobal(int32_t id, int32_t arrayIndex, RValue* value);
// Variable_SetGlobal of `count` values into row `row` of the global's array,
// columns `firstColumn` on (valid combined indexes, as RValue_SetRow takes).
void Variable_SetGlobalRow(int32_t id, int32_t row, int32_t firstColumn, const RValue* values, int32_t count);
// The same moving the values in (RValue_TakeRow): each is left undefined.
void Variable_TakeGlobalRow(int32_t id, int32_t row, int32_t firstColumn, RValue* values, int32_t count);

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
// shares (core/program/code.h).
#define CODE_VARIABLE_PORTS(PORT) PORT(runningCodeName, nullptr, const char*())

struct CodeVariableHooks {
  bool hasBytecode = false;
  CODE_VARIABLE_PORTS(VESK_PORT_MEMBER)
};
CodeVariableHooks& Code_Variable_Hooks();

// ---------------------------------------------------------------------------
// Constants
//
// The constants table: the named constants that are looked up by name at run
// time (resource-or-constant lookup, key names in configuration texts,
// extensions). Compiled game code has its constant values built in.
//
// Entries keep their order of entry; a name may be present more than once and
// lookups find the most recent entry.

// Adds an entry holding a counted copy of `value` (strings and arrays shared).
void Code_Constant_Add(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double number);
// The value of the most recent entry named `name` (ASCII letter case ignored),
// null when none. The pointer stays valid until the table changes.
const RValue* Code_Constant_Find(const char* name);
// Not empty, first character a letter or '_', the rest letters, digits or '_'.
bool Code_Constant_IsValidName(const char* name);
// Trims `name` (leading and trailing bytes whose signed value is at most 32)
// and adds it with the real 0; the value text is not read. An invalid name is
// shown in a message box and gives false.
bool Code_Constant_Define(const char* name, const char* valueText);

struct ConstantDefinition {
  const char* name;
  const char* valueText;
};
// Defines the game's option constants in order; false at the first failure.
bool Code_Constant_Prepare(const ConstantDefinition* definitions, size_t count);

// A copy of the most recent constant named exactly `name` (letter case
// respected) into `result` (released first); false, `result` untouched, when
// there is none. Resource names come first where game code names an asset
// (the resources area's asset lookup).
bool Code_Constant_FindExact(const char* name, RValue* result);
bool Code_Constant_FindExact(std::string_view name, RValue* result);

// Frees every entry (shut-down).
void Code_Constant_Clear();
int32_t Code_Constant_Count();
// Entry `index` in order of entry; null outside the table.
const char* Code_Constant_Name(int32_t index);

// Enters the built-in constants (the runner enters the platform's after
// them). Some families depend on the project generation and on Steam support
// as they stand when this runs: before the game file is read.
void Code_Constant_AddBuiltins(bool secondGeneration, bool steam);
