#include "core/builtins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/diagnostics.h"
#include "core/program/game.h"
#include "core/value.h"

namespace {

struct Definition {
  std::string library;  // full path
  void* function = nullptr;
  int32_t argc = 0;
  std::vector<int32_t> types;
  bool stringResult = false;
};

bool g_callsBlocked = false;
void* g_entryPoints[4] = {};
std::vector<Definition>& Definitions() {
  static std::vector<Definition> definitions;
  return definitions;
}
std::map<std::string, void*>& Libraries() {
  static std::map<std::string, void*> libraries;
  return libraries;
}

// The file-name part of a library name, Windows or POSIX separators.
std::string BaseName(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Candidate paths in the game's folder: the name as given, then with a
// ".dll" ending replaced by ".so".
std::vector<std::string> Candidates(const char* dll) {
  std::vector<std::string> paths;
  if (dll == nullptr) return paths;
  std::string folder = Game_Settings().gameFolder;
  if (folder.empty()) return paths;
  if (folder.back() != '/') folder += '/';
  const std::string base = BaseName(dll);
  if (base.empty() || base == "." || base == "..") return paths;
  paths.push_back(folder + base);
  if (base.size() > 4 &&
      (base.compare(base.size() - 4, 4, ".dll") == 0 || base.compare(base.size() - 4, 4, ".DLL") == 0)) {
    paths.push_back(folder + base.substr(0, base.size() - 4) + ".so");
  }
  return paths;
}

// The system's codes for a library that is not there (126) and for one that
// is there but cannot be loaded (193), as game developers know them.
constexpr int kLibraryMissing = 126;
constexpr int kLibraryUnloadable = 193;

void* OpenLibrary(const char* dll, std::string* path) {
  int failure = kLibraryMissing;
  for (const std::string& candidate : Candidates(dll)) {
    auto found = Libraries().find(candidate);
    if (found != Libraries().end()) {
      *path = candidate;
      return found->second;
    }
    if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      Libraries()[candidate] = handle;
      *path = candidate;
      return handle;
    }
    if (access(candidate.c_str(), F_OK) == 0) {
      failure = kLibraryUnloadable;
      DebugConsole()->Output("%s\n", dlerror());
    }
  }
  ErrorConsole()->Output("LoadLibraryA failed with error code %d\n", failure);
  return nullptr;
}

// One call shape serves every supported signature: on x86-64 integer-class
// (string) and floating-point (real) arguments are assigned registers each in
// their own order, so up to six strings and eight reals pass in place; beyond
// eight, only reals are allowed and they continue on the stack in order.
using Pointer = const char*;
template <typename R>
using Shape = R (*)(Pointer, Pointer, Pointer, Pointer, Pointer, Pointer, double, double, double, double, double,
                    double, double, double, double, double, double, double, double, double, double, double);

}  // namespace

void DLL_SetCallsBlocked(bool blocked) { g_callsBlocked = blocked; }
void DLL_SetCallbackEntryPoints(void* postEvent, void* createMap, void* addReal, void* addString) {
  g_entryPoints[0] = postEvent;
  g_entryPoints[1] = createMap;
  g_entryPoints[2] = addReal;
  g_entryPoints[3] = addString;
}

int32_t DLL_Define(const char* dll, const char* name, int32_t, int32_t argc, const int32_t* types, bool stringResult) {
  if (name == nullptr || argc < 0) return -1;
  if (argc > DLL_MAX_ARGUMENTS) {
    DebugConsole()->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", name,
                           argc);
    return -1;
  }
  std::vector<int32_t> kinds(types, types + argc);
  int32_t strings = 0;
  for (int32_t t : kinds) strings += t == 1 ? 1 : 0;
  if (strings > 0 && argc > 4) {
    DebugConsole()->Output(
        "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", name);
    return -1;
  }
  std::string path;
  void* handle = OpenLibrary(dll, &path);
  if (handle == nullptr) return -1;
  void* function = dlsym(handle, name);
  if (function == nullptr) return -1;
  Definitions().push_back({path, function, argc, std::move(kinds), stringResult});
  if (std::strstr(name, "RegisterCallbacks") != nullptr && g_entryPoints[0] != nullptr) {
    reinterpret_cast<DLL_RegisterCallbacksFn>(function)(g_entryPoints[0], g_entryPoints[1], g_entryPoints[2],
                                                        g_entryPoints[3]);
  }
  return static_cast<int32_t>(Definitions().size() - 1);
}

void DLL_Call(int32_t id, int argc, RValue* args, RValue* result) {
  RValue_AssignReal(result, 0.0);
  if (id < 0 || id >= static_cast<int32_t>(Definitions().size())) return;
  const Definition& d = Definitions()[size_t(id)];
  if (d.function == nullptr || argc != d.argc || g_callsBlocked) return;
  Pointer pointers[6] = {};
  double reals[DLL_MAX_ARGUMENTS] = {};
  int np = 0, nr = 0;
  for (int i = 0; i < argc; ++i) {
    if (d.types[size_t(i)] == 1) {
      const char* text = args[i].Kind() == VALUE_STRING ? RValue_StringText(&args[i]) : nullptr;
      pointers[np++] = text != nullptr ? text : "";
    } else {
      reals[nr++] = RValue_ToReal(&args[i]);
    }
  }
  const double* r = reals;
  const Pointer* p = pointers;
  if (d.stringResult) {
    const char* text = reinterpret_cast<Shape<const char*>>(d.function)(p[0], p[1], p[2], p[3], p[4], p[5], r[0], r[1],
                                                                        r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9],
                                                                        r[10], r[11], r[12], r[13], r[14], r[15]);
    RValue_AssignString(result, text != nullptr ? text : "");
  } else {
    const double value = reinterpret_cast<Shape<double>>(d.function)(p[0], p[1], p[2], p[3], p[4], p[5], r[0], r[1],
                                                                     r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9],
                                                                     r[10], r[11], r[12], r[13], r[14], r[15]);
    RValue_AssignReal(result, value);
  }
}

void DLL_Free(const char* dll) {
  for (const std::string& candidate : Candidates(dll)) {
    auto found = Libraries().find(candidate);
    if (found == Libraries().end()) continue;
    for (Definition& d : Definitions()) {
      if (d.library == candidate) d.function = nullptr;
    }
    dlclose(found->second);
    Libraries().erase(found);
  }
}

void DLL_FreeAll() {
  for (auto& [path, handle] : Libraries()) dlclose(handle);
  Libraries().clear();
  Definitions().clear();
}
