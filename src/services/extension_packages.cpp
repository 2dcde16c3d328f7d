#include "services/extensions.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "window_libraries.h"
#include "world/instance.h"

namespace {

constexpr int32_t kKindString = 1;
constexpr int32_t kMaxKinds = 17;  // argument kinds kept: positions 0 to 16

struct ExtensionFunction {
  std::string name;
  std::string externalName;
  int32_t id = 0;
  int32_t kind = 0;
  int32_t resultKind = 2;
  int32_t argc = -1;
  int32_t argumentKinds[kMaxKinds] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
};

struct ExtensionFile {
  std::string fileName;
  std::string initName;
  std::string finalName;
  int32_t kind = 0;
  std::vector<std::unique_ptr<ExtensionFunction>> functions;
};

struct ExtensionPackage {
  std::string owner;
  std::string name;
  std::vector<std::unique_ptr<ExtensionFile>> files;
};

// A slot is empty for a zero offset in the chunk or a package set aside.
std::vector<std::unique_ptr<ExtensionPackage>>& Packages() {
  static std::vector<std::unique_ptr<ExtensionPackage>> packages;
  return packages;
}

std::string Text(const Container& data, uint32_t offset) {
  const char* text = data.String(offset);
  return text != nullptr ? text : "";
}

// A list of `count` entry offsets at `at`, all of it inside the file.
std::vector<uint32_t> Offsets(const Container& data, uint64_t at, uint32_t count) {
  data.Require(at, uint64_t(count) * 4);
  std::vector<uint32_t> offsets(count);
  for (uint32_t i = 0; i < count; ++i) offsets[i] = data.U32(at + 4 * uint64_t(i));
  return offsets;
}

// Far more extension functions than any game has.
constexpr int32_t kMostExtensionFunctionIds = 1 << 16;

std::unique_ptr<ExtensionFunction> ReadFunction(const Container& data, uint32_t at) {
  auto function = std::make_unique<ExtensionFunction>();
  if (at == 0) return function;
  function->name = Text(data, data.U32(at));
  function->id = data.I32(at + 4);
  // The id places the function in the table of callables, which grows to
  // reach it: a hostile id must not make that table gigabytes long.
  if (function->id >= kMostExtensionFunctionIds) {
    throw ContainerError{"extension function id " + std::to_string(function->id) + " is past the last possible one, " +
                         std::to_string(kMostExtensionFunctionIds - 1)};
  }
  function->kind = data.I32(at + 8);
  function->resultKind = data.I32(at + 12);
  function->externalName = Text(data, data.U32(at + 16));
  const uint32_t argc = data.U32(at + 20);
  data.Require(at + 24, uint64_t(argc) * 4);
  function->argc = int32_t(argc);
  for (uint32_t i = 0; i < argc && i < kMaxKinds; ++i) function->argumentKinds[i] = data.I32(at + 24 + 4 * i);
  return function;
}

std::unique_ptr<ExtensionFile> ReadFile(const Container& data, uint32_t at) {
  auto file = std::make_unique<ExtensionFile>();
  if (at == 0) return file;
  file->fileName = Text(data, data.U32(at));
  file->finalName = Text(data, data.U32(at + 4));
  file->initName = Text(data, data.U32(at + 8));
  file->kind = data.I32(at + 12);
  for (uint32_t offset : Offsets(data, at + 20, data.U32(at + 16)))
    file->functions.push_back(ReadFunction(data, offset));
  return file;
}

std::unique_ptr<ExtensionPackage> ReadPackage(const Container& data, uint32_t at) {
  auto package = std::make_unique<ExtensionPackage>();
  package->owner = Text(data, data.U32(at));
  package->name = Text(data, data.U32(at + 4));
  for (uint32_t offset : Offsets(data, at + 16, data.U32(at + 12))) package->files.push_back(ReadFile(data, offset));
  return package;
}

// The function of that name in one package, searched in file order.
const ExtensionFunction* FindInPackage(const ExtensionPackage& package, const std::string& name) {
  for (const auto& file : package.files) {
    for (const auto& function : file->functions) {
      if (function->name == name) return function.get();
    }
  }
  return nullptr;
}

// Scripts are searched from the last one, as the game's own look-up does.
int32_t FindScript(const std::string& name) {
  for (int32_t i = Script_Count() - 1; i >= 0; --i) {
    const char* scriptName = Script_GetName(i);
    if (scriptName != nullptr && name == scriptName) return i;
  }
  return -1;
}

bool RunOne(const ExtensionPackage& package, const std::string& name, const char* missingFormat) {
  CInstance temporary(0, 0, 0, 0, false);
  RValue result = RValue_MakeUndefined();
  bool ok = true;
  const int32_t script = FindScript(name);
  if (script >= 0) {
    Script_Run(script, &temporary, &temporary, 0, &result, nullptr);
  } else if (const ExtensionFunction* function = FindInPackage(package, name)) {
    Extension_Call(function->id, 0, nullptr, &result);
  } else {
    char text[512];
    std::snprintf(text, sizeof text, missingFormat, name.c_str());
    Error_Show(text, true);
    ok = false;
  }
  RValue_FreeToUndefined(&result);
  return ok;
}

// Packages of the system's own owner are not the game's.
bool SetAside(const ExtensionPackage& package) { return package.owner == "ZarnGames"; }

bool RunAll(std::string ExtensionFile::*which, const char* missingFormat) {
  for (const auto& package : Packages()) {
    if (!package) continue;
    for (const auto& file : package->files) {
      const std::string& name = (*file).*which;
      if (!name.empty() && !RunOne(*package, name, missingFormat)) return false;
    }
  }
  return true;
}

}  // namespace

void Extension_Reset() {
  Extension_ClearFunctions();
  Packages().clear();
}

void Extension_LoadChunk(const ChunkView& body) {
  Extension_Reset();
  const Container& data = body.Data();
  const uint32_t count = body.Count(0, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    Packages().push_back(at != 0 ? ReadPackage(data, at) : nullptr);
  }
  // The names are known from here on, so the game's code binds to them as
  // it loads; what they call is defined when the packages are prepared.
  for (const auto& package : Packages()) {
    if (!package || SetAside(*package)) continue;
    for (const auto& file : package->files) {
      for (const auto& function : file->functions) {
        Extension_PlaceFunction(function->id, {function->name.c_str(), 0, -1, nullptr});
      }
    }
  }
}

bool Extension_Prepare() {
  for (auto& package : Packages()) {
    if (package && SetAside(*package)) package.reset();
  }
  for (const auto& package : Packages()) {
    if (!package) continue;
    for (const auto& file : package->files) {
      for (const auto& function : file->functions) {
        if (ExtensionNativeFunction standIn =
                WindowLibrary_StandIn(file->fileName, function->externalName, function->argc)) {
          Extension_SetNativeFunction(function->id, standIn);
          continue;
        }
        const int32_t dllId = DLL_Define(file->fileName.c_str(), function->externalName.c_str(),
                                         function->kind != 12 ? 1 : 0, function->argc, function->argumentKinds,
                                         function->resultKind == kKindString);
        Extension_SetLibraryFunction(function->id, dllId);
      }
    }
  }
  return true;
}

bool Extension_RunInitFunctions() {
  return RunAll(&ExtensionFile::initName, "Could not locate initialization function %s");
}

bool Extension_RunFinalFunctions() {
  return RunAll(&ExtensionFile::finalName, "Could not locate finalization function %s");
}

int32_t Extension_PackageCount() {
  int32_t count = 0;
  for (const auto& package : Packages()) count += package ? 1 : 0;
  return count;
}
