// Looking assets up by name: asset_get_index and asset_get_type.
#include "core/builtins.h"
#include "core/code.h"
#include "core/constants.h"
#include "resources_internal.h"

namespace {

void F_AssetGetIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = ArgText(args, 0);
  RValue value = RValue_MakeUndefined();
  if (!Code_Constant_ResourceValue(name, &value)) {
    RValue_Free(&value);
    ResultReal(result, -1);
    return;
  }
  ResultClear(result);
  result = value;
}

// The kinds in the order asset_get_type tries them, with the type it answers.
struct AssetKind {
  ConstantResource kind;
  int32_t type;
};
constexpr AssetKind kTypeOrder[] = {
    {ConstantResource::Object, 0},     {ConstantResource::Sprite, 1}, {ConstantResource::Sound, 2},
    {ConstantResource::Audio, 2},      {ConstantResource::Background, 4}, {ConstantResource::Path, 5},
    {ConstantResource::Font, 7},       {ConstantResource::TimeLine, 8},   {ConstantResource::Script, 6},
    {ConstantResource::Room, 3},       {ConstantResource::Shader, 10},
};

void F_AssetGetType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = ArgText(args, 0);
  for (const AssetKind& entry : kTypeOrder) {
    // Scripts are always found through the script table.
    const ConstantResourceFinder find =
        entry.kind == ConstantResource::Script ? Script_Find : Code_Constant_ResourceFinder(entry.kind);
    if (find != nullptr && find(name) >= 0) {
      ResultReal(result, entry.type);
      return;
    }
  }
  ResultReal(result, -1);
}

const BuiltinSpec kAssets[] = {
    {"asset_get_index", F_AssetGetIndex, 1, true},
    {"asset_get_type", F_AssetGetType, 1, true},
};

}  // namespace

void resources_detail::RegisterAssetFunctions() { Builtin_RegisterTable(kAssets); }
