#include "core/builtins.h"

#include <cstring>
#include <vector>

#include "core/program/calls.h"
#include "core/value/memory.h"

namespace {

std::vector<CExtensionFunction>& Functions() {
  static std::vector<CExtensionFunction> functions;
  return functions;
}

// Every name in the order it was added, with its index: the name search.
struct NamedIndex {
  const char* name;
  int32_t index;
};
std::vector<NamedIndex>& SearchOrder() {
  static std::vector<NamedIndex> names;
  return names;
}

}  // namespace

int32_t Extension_AddFunction(const CExtensionFunction& function) {
  Functions().push_back(function);
  const int32_t index = int32_t(Functions().size()) - 1;
  SearchOrder().push_back({function.name, index});
  return index;
}

void Extension_PlaceFunction(int32_t id, const CExtensionFunction& function) {
  if (id < 0) return;
  if (size_t(id) >= Functions().size()) Functions().resize(size_t(id) + 1);
  Functions()[size_t(id)] = function;
  SearchOrder().push_back({function.name, id});
}

void Extension_SetLibraryFunction(int32_t id, int32_t dllFunction) {
  if (id >= 0 && size_t(id) < Functions().size()) Functions()[size_t(id)].dllFunction = dllFunction;
}

void Extension_SetNativeFunction(int32_t id, ExtensionNativeFunction native) {
  if (id < 0 || size_t(id) >= Functions().size()) return;
  CExtensionFunction& function = Functions()[size_t(id)];
  function.kind = 2;
  function.dllFunction = -1;
  function.native = native;
}

ExtensionNativeFunction Extension_NativeFunction(int32_t id) {
  if (id < 0 || size_t(id) >= Functions().size()) return nullptr;
  const CExtensionFunction& function = Functions()[size_t(id)];
  return function.kind == 2 ? function.native : nullptr;
}

int32_t Extension_FunctionCount() { return int32_t(Functions().size()); }

void Extension_ClearFunctions() {
  Functions().clear();
  SearchOrder().clear();
}

int32_t Extension_FindFunction(const char* name) {
  if (name == nullptr) return -1;
  for (const NamedIndex& entry : SearchOrder()) {
    if (entry.name != nullptr && std::strcmp(entry.name, name) == 0) return entry.index;
  }
  return -1;
}


bool Extension_CallByCallableId(int32_t index, int argc, RValue* args, RValue* result) {
  if (index < 0 || index >= Extension_FunctionCount()) return false;
  const CExtensionFunction& function = Functions()[size_t(index)];
  if (function.kind != 2 || function.native == nullptr) return false;
  function.native(*result, argc, args);
  return true;
}

bool Extension_Call(int32_t index, int argc, RValue* args, RValue* result) {
  if (index < 0 || index >= Extension_FunctionCount()) return false;
  const CExtensionFunction& function = Functions()[size_t(index)];
  switch (function.kind) {
    case 0: DLL_Call(function.dllFunction, argc, args, result); return true;
    case 2: return Extension_CallByCallableId(index, argc, args, result);
    default: return false;
  }
}

RValue& ExtensionFunction_CallByIndex(CInstance*, CInstance*, RValue& result, int argc, int32_t id, RValue** args) {
  if (argc < 0) argc = 0;
  RValue* array = nullptr;
  if (argc > 0) {
    array = static_cast<RValue*>(MEM_ALLOC_CLEAR(size_t(argc) * sizeof(RValue)));
    for (int i = 0; i < argc; ++i) RValue_CopyConstruct(&array[i], args[i]);
  }
  Extension_Call(id - CALLABLE_EXTENSION_BASE, argc, array, &result);
  for (int i = 0; i < argc; ++i) RValue_FreeToUndefined(&array[i]);
  if (array) MEM_FREE(array);
  return result;
}
