// Inside the Steam area: the running service's library and interfaces, the
// event posting every handler shares, the requests still waiting for their
// results, and the start and shut-down steps of each handler family.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "steam_library.h"

// The loaded library (null while the service is not up).
const SteamLibrary* Steam_Library();
// The interfaces taken at the start; all null while not up.
const SteamInterfaces& Steam_Api();
// Loads the library from this file instead of the store's by name (tests);
// null restores the store's.
void Steam_SetLibraryPath(const char* path);
// Returns the service to its state before any start (tests).
void Steam_ResetForTests();

// The app's id as the library reports it (0 without the utils interface).
uint32_t Steam_AppId();
bool Steam_LoggedOn();

// A text the library answered, empty when it gave none.
inline const char* Steam_Text(const char* text) { return text != nullptr ? text : ""; }
// A text field of a record, which need not end within the field.
template <size_t N>
std::string Steam_Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// Posts the map as the asynchronous Steam event ("Other" 69).
void Steam_PostEvent(int32_t mapId);

// Call results still waiting: freed at shut-down when their result never came.
void Steam_TrackRequest(CCallbackBase* request);
void Steam_ForgetRequest(CCallbackBase* request);

// The handler families, started in this order and stopped at shut-down.
void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
void Steam_UserStats_StoreStep();
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
void Steam_UGC_Init();
void Steam_UGC_Shutdown();
