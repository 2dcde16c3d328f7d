// Library functions defined by game code (external_define) and called by id
// (external_call). Libraries are looked up only in the game's folder, by the
// file-name part of the name the game gives.
#pragma once

#include <cstdint>
#include <string>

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
