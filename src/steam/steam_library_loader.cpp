// The store's own client library, loaded by name when the player has it.
//
// Only the plain entry points are bound: start, the frame's callback run and
// shut-down. The library's interfaces and callback objects follow its own
// object layout, which this client does not reproduce; so the client object
// gives no interface here, no asynchronous call is ever made, and the
// callback objects stay with this loader instead of being handed to the
// library. Every builtin that needs an interface answers as the library
// would refuse it.
#include <dlfcn.h>

#include <cstdint>

#include "core/diagnostics.h"
#include "steam_library.h"

namespace {

// The entry points, looked up in this order; every one is required.
#define STEAM_ENTRY_POINTS(X)        \
  X(SteamAPI_Init, bool)             \
  X(SteamAPI_InitSafe, bool)         \
  X(SteamClient, void*)              \
  X(SteamAPI_RunCallbacks, void)     \
  X(SteamAPI_Shutdown, void)         \
  X(SteamAPI_GetHSteamUser, int32_t) \
  X(SteamAPI_GetHSteamPipe, int32_t) \
  X(SteamAPI_RegisterCallback, void) \
  X(SteamAPI_UnregisterCallback, void) \
  X(SteamAPI_RegisterCallResult, void) \
  X(SteamAPI_UnregisterCallResult, void)

constexpr const char* kLibraryName = "libsteam_api.so";

class ClientLibrary final : public SteamLibrary {
 public:
  explicit ClientLibrary(void* handle) : handle_(handle) {}
  ~ClientLibrary() override { dlclose(handle_); }

  // False when any entry point is missing (each one logged).
  bool Bind() {
    bool missing = false;
#define STEAM_LOOK_UP(name, result)                                                             \
  name##_ = reinterpret_cast<result (*)()>(dlsym(handle_, #name));                              \
  if (name##_ == nullptr) {                                                                     \
    DebugConsole()->Output("ERROR: Failed to find function %s error %d\n", #name, 127); \
    missing = true;                                                                             \
  }
    STEAM_ENTRY_POINTS(STEAM_LOOK_UP)
#undef STEAM_LOOK_UP
    return !missing;
  }

  bool InitSafe() override { return SteamAPI_InitSafe_(); }
  void RunCallbacks() override { SteamAPI_RunCallbacks_(); }
  void Shutdown() override { SteamAPI_Shutdown_(); }
  // Our callback objects are not the library's: they stay here, unrun.
  void RegisterCallback(SteamCallbackBase*, int32_t) override {}
  void UnregisterCallback(SteamCallbackBase*) override {}
  void RegisterCallResult(SteamCallbackBase*, SteamCall) override {}
  void UnregisterCallResult(SteamCallbackBase*, SteamCall) override {}
  // The client object is there, but its interfaces are not taken (see above).
  bool TakeInterfaces(SteamInterfaces*) override { return SteamClient_() != nullptr; }
  void SetWarningMessageHook(void (*)(int32_t, const char*)) override {}

 private:
  void* handle_;
#define STEAM_POINTER(name, result) result (*name##_)() = nullptr;
  STEAM_ENTRY_POINTS(STEAM_POINTER)
#undef STEAM_POINTER
};

}  // namespace

std::unique_ptr<SteamLibrary> Steam_LoadClientLibrary(const char** failure) {
  return Steam_LoadClientLibraryFrom(kLibraryName, failure);
}

std::unique_ptr<SteamLibrary> Steam_LoadClientLibraryFrom(const char* path, const char** failure) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    DebugConsole()->Output("ERROR: Failed to load steam_api.dll error %d\n", 126);
    *failure = "Error loading steam_api.dll";
    return nullptr;
  }
  auto library = std::make_unique<ClientLibrary>(handle);
  if (!library->Bind()) {
    *failure = "Failed to find steam api functions";
    return nullptr;
  }
  return library;
}
