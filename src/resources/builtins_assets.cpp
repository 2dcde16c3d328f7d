// Looking assets up by name: asset_get_index and asset_get_type. Every kind
// is looked up in the table of the area that owns it.
#include <string_view>

#include "assets/background.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/builtins.h"
#include "core/program.h"
#include "graphics/pipeline.h"
#include "resources/resources.h"
#include "resources_internal.h"
#include "text/font.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/room.h"

namespace {

// A kind of asset, the finder of its table (the index of the first asset of
// that name, -1 when none) and the type asset_get_type answers for it.
struct AssetKind {
  int32_t (*find)(std::string_view name);
  int32_t type;
};

// The sprites are found through a hash of the whole text, which measures
// it as it hashes: `name` is always a view of a whole C text here.
int32_t SpriteNamed(std::string_view name) { return Sprite_Find(name.data()); }

// The order asset_get_index searches the kinds in. Both sound kinds name the
// container's sounds, so the sounds are searched once, in the first one's
// place: a second search of the same table finds nothing the first did not.
constexpr AssetKind kIndexOrder[] = {
    {SpriteNamed, 1}, {Audio_FindSoundByName, 2}, {Object_Find, 0}, {Background_Find, 4}, {Path_Find, 5},
    {Font_Find, 7},   {TimeLine_Find, 8},         {Script_Find, 6}, {Room_Find, 3},       {Shader_FindByName, 10},
};
// The order asset_get_type tries them in.
constexpr AssetKind kTypeOrder[] = {
    {Object_Find, 0}, {SpriteNamed, 1},   {Audio_FindSoundByName, 2}, {Background_Find, 4}, {Path_Find, 5},
    {Font_Find, 7},   {TimeLine_Find, 8}, {Script_Find, 6},           {Room_Find, 3},       {Shader_FindByName, 10},
};

void F_AssetGetIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue value = RValue_MakeUndefined();
  if (!Resource_ValueByName(ArgText(args, 0), &value)) {
    RValue_Free(&value);
    ResultReal(result, -1);
    return;
  }
  ResultClear(result);
  result = value;
}

void F_AssetGetType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = ArgText(args, 0);
  if (text != nullptr) {
    const std::string_view name(text);  // measured once for every kind
    for (const AssetKind& kind : kTypeOrder) {
      if (kind.find(name) >= 0) return ResultReal(result, kind.type);
    }
  }
  ResultReal(result, -1);
}

const BuiltinSpec kAssets[] = {
    {"asset_get_index", F_AssetGetIndex, 1, true},
    {"asset_get_type", F_AssetGetType, 1, true},
};

}  // namespace

bool Resource_ValueByName(const char* name, RValue* result) {
  RValue_Destruct(result);
  *result = RValue_MakeReal(-1.0);
  if (name == nullptr) return false;
  const std::string_view wanted(name);  // measured once for every kind
  for (const AssetKind& kind : kIndexOrder) {
    const int32_t index = kind.find(wanted);
    if (index >= 0) {
      result->real = double(index);
      return true;
    }
  }
  return Code_Constant_FindExact(wanted, result);
}

void resources_detail::RegisterAssetFunctions() { Builtin_RegisterTable(kAssets); }
