// Opening the store's client library and looking up its entry points.
#include <dlfcn.h>

#include "core/diagnostics.h"
#include "steam_library.h"

namespace {

// The system's error numbers for a library that is not there and a name it
// does not export.
constexpr int kModuleNotFound = 126;
constexpr int kProcedureNotFound = 127;

}  // namespace

SteamLibrary::~SteamLibrary() {
  if (handle != nullptr) dlclose(handle);
}

std::unique_ptr<SteamLibrary> Steam_LoadLibrary(const std::vector<std::string>& paths, const char** failure) {
  auto library = std::make_unique<SteamLibrary>();
  for (const std::string& path : paths) {
    library->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->handle != nullptr) break;
  }
  if (library->handle == nullptr) {
    DebugConsole()->Output("ERROR: Failed to load steam_api.dll error %d\n", kModuleNotFound);
    *failure = "Error loading steam_api.dll";
    return nullptr;
  }
  // Every name is looked up, so each missing one is logged.
  bool missing = false;
#define STEAM_LOOK_UP(name, result, params)                                                            \
  library->api.name = reinterpret_cast<result(*) params>(dlsym(library->handle, #name));               \
  if (library->api.name == nullptr) {                                                                  \
    DebugConsole()->Output("ERROR: Failed to find function %s error %d\n", #name, kProcedureNotFound); \
    missing = true;                                                                                    \
  }
  STEAM_ENTRY_POINTS(STEAM_LOOK_UP)
#undef STEAM_LOOK_UP
  if (missing) {
    *failure = "Failed to find steam api functions";
    return nullptr;
  }
  return library;
}
