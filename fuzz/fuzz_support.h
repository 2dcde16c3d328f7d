// What the fuzz targets share: a headless process whose errors never open a
// dialog or end the process, a scratch game folder and save area for the
// readers that take a file, and calls of builtins by name.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/ds.h"
#include "platform/process.h"
#include "runner/command_line.h"

namespace fuzz {

// Thrown by the exit handler: a fatal error or a headless run's end unwinds
// back to the target instead of leaving the process.
struct ExitRequested {};

inline void SetUpHeadless() {
  Runner_Options().headless = true;
  Console_Settings().headless = true;
  Error_State().showDialog = false;
  Process_SetExitHandler([](int) { throw ExitRequested{}; });
}

// Game folder and save area below one scratch folder of this process.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/vesk_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    const std::string root = made;
    mkdir((root + "/game").c_str(), 0755);
    mkdir((root + "/save").c_str(), 0755);
    return root;
  }();
  return folder;
}

inline void UseScratchPlaces() {
  SavePathPlaces& places = LoadSave_Places();
  places = {};
  places.gameDirectory = ScratchFolder() + "/game";
  places.saveArea = ScratchFolder() + "/save";
  places.currentDirectory = places.gameDirectory;
}

// Writes `data` as the file `name` of the game folder.
inline void WriteGameFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/game/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The input as a zero-terminated text.
inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Calls a registered builtin on `args`; the result is released.
inline void CallBuiltin(const char* name, std::vector<RValue> args) {
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  if (fn == nullptr) std::abort();
  RValue result = RValue_MakeUndefined();
  try {
    fn(result, nullptr, nullptr, int(args.size()), args.data());
  } catch (const ExitRequested&) {
    Error_ResetState();
    Error_State().showDialog = false;
  }
  RValue_FreeToUndefined(&result);
  for (RValue& a : args) RValue_FreeToUndefined(&a);
}

inline RValue StringValue(const std::string& text) {
  RValue v = RValue_MakeUndefined();
  RValue_CreateString(&v, text.c_str());
  return v;
}

// Forgets what an input left behind: data structures and error state.
inline void ForgetInput() {
  DS_DestroyAll();
  Error_ResetState();
  Error_State().showDialog = false;
}

}  // namespace fuzz
