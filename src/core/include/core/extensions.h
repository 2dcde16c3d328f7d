// Extensions: the functions of the game's extension packages, reached by
// callable ids from 500000 up through their own bridge, and the library
// functions that game code defines and calls by id. The package reader fills
// the function table; until it has, the table is empty and every lookup
// misses.
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"

struct CInstance;

// A function of an extension package of the non-library kind.
using ExtensionNativeFunction = void (*)(RValue& result, int argc, RValue* args);

struct CExtensionFunction {
  const char* name = nullptr;  // not owned
  int32_t kind = -1;           // 0 a library (DLL) function, 2 the other extension kind
  int32_t dllFunction = -1;    // kind 0: the library function's definition id
  ExtensionNativeFunction native = nullptr;  // kind 2
};

// Appends a function; returns its index.
int32_t Extension_AddFunction(const CExtensionFunction& function);
// Places a function at index `id` (the package reader: ids come from the
// game file and need not be contiguous; the indexes between call nothing).
// A later function with the same id takes the slot, but the name search
// still finds each name in the order the functions were placed.
void Extension_PlaceFunction(int32_t id, const CExtensionFunction& function);
// Binds the library function definition that index `id` calls.
void Extension_SetLibraryFunction(int32_t id, int32_t dllFunction);
// Makes index `id` call a native function of the runner in place of a
// library's.
void Extension_SetNativeFunction(int32_t id, ExtensionNativeFunction native);
int32_t Extension_FunctionCount();
// Empties the table (shut-down, a new container).
void Extension_ClearFunctions();
// The index of the function named `name` across all packages, -1 when none.
int32_t Extension_FindFunction(const char* name);

// Calls extension function `index`; false when the index is out of range or
// the function is of neither kind.
bool Extension_Call(int32_t index, int argc, RValue* args, RValue* result);
// Calls an extension function of the non-library kind.
bool Extension_CallByCallableId(int32_t index, int argc, RValue* args, RValue* result);
// Calls a library function definition (below): real 0 without
// calling for an unknown id or a count that differs from the definition.
void DLL_Call(int32_t id, int argc, RValue* args, RValue* result);

// The bridge of callable ids from 500000: copies the arguments by value into
// a fresh array, calls extension function id - 500000, releases the copies.
// `result` is not released before the call.
RValue& ExtensionFunction_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t id,
                                      RValue** args);

// ---------------------------------------------------------------------------
// Library functions
//
// Library functions defined by game code (external_define) and called by id
// (external_call). Libraries are looked up only in the game's folder, by the
// file-name part of the name the game gives.

// The game's folder is the game settings' (core/game_settings.h); without
// one, no library is found.

inline constexpr int32_t DLL_MAX_ARGUMENTS = 16;

// Defines a function: `types` holds `argc` entries (1 a string, anything else
// a real); `calltype` 0 cdecl, 1 stdcall (the same on this platform). The
// definition id, or -1 when the library or the function cannot be found or
// the signature is not supported (more than 16 arguments, or more than 4 with
// a string): those two and a library that cannot be loaded are told on the
// consoles.
int32_t DLL_Define(const char* dll, const char* name, int32_t calltype, int32_t argc, const int32_t* types,
                   bool stringResult);
// The "-ext" switch: while set, every call answers real 0 without calling.
void DLL_SetCallsBlocked(bool blocked);
// A definition whose name contains "RegisterCallbacks" is called once, at
// once, with the runner's four entry points for libraries (the services
// bind them; unbound, such a definition is only defined).
using DLL_RegisterCallbacksFn = void (*)(void* postEvent, void* createMap, void* addReal, void* addString);
void DLL_SetCallbackEntryPoints(void* postEvent, void* createMap, void* addReal, void* addString);

// Unloads a library; its definitions then answer 0 without calling.
void DLL_Free(const char* dll);
// Unloads every library and forgets every definition (shut-down, tests).
void DLL_FreeAll();
