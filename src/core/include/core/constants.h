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

// Resource kinds searched by Code_Constant_ResourceValue, in search order.
enum class ConstantResource : int32_t {
  Sprite,
  Sound,
  Object,
  Audio,
  Background,
  Path,
  Font,
  TimeLine,
  Script,
  Room,
  Shader,
  Count,
};
// A finder gives the index of the resource named `name`, -1 when none. Kinds
// without a finder are skipped. Scripts are found through the script table
// from the start; the areas that own the other kinds bind theirs. The
// platform constants are entered as the last step of the built-ins.
using ConstantResourceFinder = int32_t (*)(const char* name);
#define CONSTANT_PORTS(PORT)                        \
  PORT(sprite, nullptr, int32_t(const char* name))     \
  PORT(sound, nullptr, int32_t(const char* name))      \
  PORT(object, nullptr, int32_t(const char* name))     \
  PORT(audio, nullptr, int32_t(const char* name))      \
  PORT(background, nullptr, int32_t(const char* name)) \
  PORT(path, nullptr, int32_t(const char* name))       \
  PORT(font, nullptr, int32_t(const char* name))       \
  PORT(timeLine, nullptr, int32_t(const char* name))   \
  PORT(room, nullptr, int32_t(const char* name))       \
  PORT(shader, nullptr, int32_t(const char* name))     \
  PORT(platformConstants, nullptr, void())

struct ConstantSources {
  CONSTANT_PORTS(VESK_PORT_MEMBER)
};
ConstantSources& Code_Constant_Sources();
// The finder of `kind` (the script table's for scripts); null when unbound.
ConstantResourceFinder Code_Constant_ResourceFinder(ConstantResource kind);

// Sets `result` to the real -1, then the index of the first resource named
// `name` (kinds in order) as a real, else a copy of the most recent constant of
// that exact name (letter case respected). False when neither is found.
bool Code_Constant_ResourceValue(const char* name, RValue* result);

// Frees every entry (shut-down).
void Code_Constant_Clear();
int32_t Code_Constant_Count();
// Entry `index` in order of entry; null outside the table.
const char* Code_Constant_Name(int32_t index);

// Enters the built-in constants (and then the platform constants). Some
// families depend on the project generation and on Steam support as they
// stand when this runs: before the game file is read.
void Code_Constant_AddBuiltins(bool secondGeneration, bool steam);
