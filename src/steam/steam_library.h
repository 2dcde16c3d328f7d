// The store's client library as it publishes itself on Linux x86-64
// ("libsteam_api.so", release line 1.35-1.36, client object
// "SteamClient017"): the plain entry points, the client object that hands
// out one interface per version string (steam_interfaces.h), the records the
// library delivers (steam_records.h) and the callback objects it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "steam_interfaces.h"
#include "steam_records.h"

// The library's own guard of its Linux pack setting: this record is 24
// bytes packed to 4 (and 32 with natural alignment).
#pragma pack(push, 4)
struct SteamPackSentinel {
  uint32_t a;
  uint64_t b;
  uint16_t c;
  double d;
};
#pragma pack(pop)
static_assert(sizeof(SteamPackSentinel) == 24,
              "records are packed to 4 bytes, as the library's Linux build packs them");

// ---------------------------------------------------------------------------
// Callback objects. The library keeps a pointer to each registered object
// and calls the three operations below in this slot order (the Linux one:
// declaration order); it may read the flags and the callback id. Nothing of
// the library's follows these three slots, so a derived class may add its
// own virtual operations after them. The headers do not say which Run the
// library uses for a broadcast: the helpers (steam_callbacks.h) make both
// act alike.

class CCallbackBase {
 public:
  static constexpr uint8_t k_ECallbackFlagsRegistered = 1;
  static constexpr uint8_t k_ECallbackFlagsGameServer = 2;

  CCallbackBase() = default;
  CCallbackBase(const CCallbackBase&) = delete;
  CCallbackBase& operator=(const CCallbackBase&) = delete;

  // A broadcast notification, or a call's result without its handle.
  virtual void Run(void* record) = 0;
  // A call's result: the record, the I/O-failure flag and the call's handle.
  virtual void Run(void* record, bool ioFailure, SteamAPICall_t call) = 0;
  virtual int GetCallbackSizeBytes() = 0;
  // Ours, after the library's three: objects are freed through their base.
  virtual ~CCallbackBase() = default;

  uint8_t m_nCallbackFlags = 0;
  int32_t m_iCallback = 0;
};

// The table pointer at 0, the flags at 8, the id at 12.
static_assert(sizeof(CCallbackBase) == 16, "table, flags, callback id");

// ---------------------------------------------------------------------------
// Entry points, looked up by name in this order; every one is required.

#define STEAM_ENTRY_POINTS(X)                                                           \
  X(SteamAPI_Init, bool, (void))                                                        \
  X(SteamAPI_InitSafe, bool, (void))                                                    \
  X(SteamClient, ISteamClient*, (void))                                                 \
  X(SteamAPI_RunCallbacks, void, (void))                                                \
  X(SteamAPI_Shutdown, void, (void))                                                    \
  X(SteamAPI_GetHSteamUser, HSteamUser, (void))                                         \
  X(SteamAPI_GetHSteamPipe, HSteamPipe, (void))                                         \
  X(SteamAPI_RegisterCallback, void, (CCallbackBase * callback, int32_t id))            \
  X(SteamAPI_UnregisterCallback, void, (CCallbackBase * callback))                      \
  X(SteamAPI_RegisterCallResult, void, (CCallbackBase * callback, SteamAPICall_t call)) \
  X(SteamAPI_UnregisterCallResult, void, (CCallbackBase * callback, SteamAPICall_t call))

// The loaded library's entry points.
struct SteamEntryPoints {
#define STEAM_ENTRY_POINTER(name, result, params) result(*name) params = nullptr;
  STEAM_ENTRY_POINTS(STEAM_ENTRY_POINTER)
#undef STEAM_ENTRY_POINTER
};

// The library, opened and bound; `handle` is the dynamic linker's.
struct SteamLibrary {
  void* handle = nullptr;
  SteamEntryPoints api;
  SteamLibrary() = default;
  SteamLibrary(const SteamLibrary&) = delete;
  SteamLibrary& operator=(const SteamLibrary&) = delete;
  ~SteamLibrary();  // closes the handle
};

// Loads the first of `paths` that opens (each a path, or a file name the
// dynamic linker searches for) and looks up every entry point: null with
// `failure` naming why, each failure logged (one line when none opens).
std::unique_ptr<SteamLibrary> Steam_LoadLibrary(const std::vector<std::string>& paths, const char** failure);
