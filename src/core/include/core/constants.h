// The constants table: the named constants that are looked up by name at run
// time (resource-or-constant lookup, key names in configuration texts,
// extensions). Compiled game code has its constant values built in.
//
// Entries keep their order of entry; a name may be present more than once and
// lookups find the most recent entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"
#include "platform/ports.h"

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

// Frees every entry (shut-down).
void Code_Constant_Clear();
int32_t Code_Constant_Count();
// Entry `index` in order of entry; null outside the table.
const char* Code_Constant_Name(int32_t index);

// Enters the built-in constants (the runner enters the platform's after
// them). Some families depend on the project generation and on Steam support
// as they stand when this runs: before the game file is read.
void Code_Constant_AddBuiltins(bool secondGeneration, bool steam);
