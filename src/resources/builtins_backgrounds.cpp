// The background builtins of the resource family: queries and texture
// prefetch and flush.
#include "assets/background.h"
#include "core/array_ref.h"
#include "core/builtin_result.h"
#include "core/builtins.h"
#include "core/console.h"
#include "graphics/batch.h"
#include "graphics/image_draw.h"
#include "graphics/texture.h"
#include "resources/resources_internal.h"

namespace {

const CBackground* BackgroundArg(RValue* args) { return Background_Get(ZRGI32(args, 0)); }

template <typename Read>
void BackgroundQuery(RValue& result, RValue* args, Read read) {
  const CBackground* background = BackgroundArg(args);
  ResultReal(result, background != nullptr ? double(read(*background)) : -1.0);
}

void F_BackgroundExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Background_Exists(ZRGI32(args, 0)) ? 1.0 : 0.0);
}
void F_BackgroundGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Background_GetName(ZRGI32(args, 0)));
}
void F_BackgroundGetWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundQuery(result, args, [](const CBackground& b) { return b.width; });
}
void F_BackgroundGetHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundQuery(result, args, [](const CBackground& b) { return b.height; });
}
void F_BackgroundGetTransparent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundQuery(result, args, [](const CBackground& b) { return b.transparent ? 1 : 0; });
}
void F_BackgroundGetSmooth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundQuery(result, args, [](const CBackground& b) { return b.smooth ? 1 : 0; });
}
void F_BackgroundGetPreload(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundQuery(result, args, [](const CBackground& b) { return b.preload ? 1 : 0; });
}

// --- Texture prefetch and flush ---------------------------------------------------------

enum class TextureAction { Prefetch, Flush };

// The background's one texture: its own, else its page's.
void ApplyToTexture(const CBackground& background, TextureAction action) {
  int32_t id = background.ownTexture;
  if (id < 0 && background.pageEntry != 0) {
    const TexturePageEntry* entry = GR_PageEntry_AtOffset(background.pageEntry);
    id = entry != nullptr ? entry->texturePage : -1;
  }
  if (!GR_Texture_Exists(id)) return;
  TextureD3D* texture = GR_Texture_GetD3D(id);
  if (action == TextureAction::Prefetch) GR_Texture_MakeDeviceCopy(texture);
  else GR_Texture_ReleaseDeviceCopy(texture);
}

void PrefetchOrFlush(RValue& result, RValue* args, TextureAction action) {
  ResultReal(result, -1);
  const int32_t index = ZRGI32(args, 0);
  const CBackground* background = Background_Get(index);
  if (background == nullptr) {
    OutputConsole()->Output("%s: Background id %d not found\n",
                            action == TextureAction::Prefetch ? "background_prefetch" : "background_flush", index);
    ResultReal(result, 0);
    return;
  }
  if (action == TextureAction::Flush) GR_Batch_Flush();
  ApplyToTexture(*background, action);
  ResultReal(result, 0);
}

void PrefetchOrFlushMulti(RValue& result, RValue* args, TextureAction action) {
  const char* verb = action == TextureAction::Prefetch ? "background_prefetch_multi" : "background_flush_multi";
  ResultReal(result, -1);
  if (action == TextureAction::Flush && args[0].IsArray()) GR_Batch_Flush();
  const bool whole = resources_detail::ForEachArrayIndex(args[0], verb, [&](int32_t index) {
    if (const CBackground* background = Background_Get(index)) ApplyToTexture(*background, action);
    else OutputConsole()->Output("%s: Background id %d not found\n", verb, index);
    return true;
  });
  if (whole) ResultReal(result, 0);
}

void F_BackgroundPrefetch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlush(result, args, TextureAction::Prefetch);
}
void F_BackgroundFlush(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlush(result, args, TextureAction::Flush);
}
void F_BackgroundPrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushMulti(result, args, TextureAction::Prefetch);
}
void F_BackgroundFlushMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushMulti(result, args, TextureAction::Flush);
}

const BuiltinSpec kBackgrounds[] = {
    {"background_exists", F_BackgroundExists, 1, false},
    {"background_get_name", F_BackgroundGetName, 1, false},
    {"background_name", F_BackgroundGetName, 1, false},
    {"background_get_width", F_BackgroundGetWidth, 1, false},
    {"background_get_height", F_BackgroundGetHeight, 1, false},
    {"background_get_transparent", F_BackgroundGetTransparent, 1, false},
    {"background_get_smooth", F_BackgroundGetSmooth, 1, false},
    {"background_get_preload", F_BackgroundGetPreload, 1, false},
    {"background_add_background", resources_detail::Unsupported, 1, true},
    {"background_replace_background", resources_detail::Unsupported, 2, true},
    {"background_prefetch", F_BackgroundPrefetch, 1, true},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, true},
    {"background_flush", F_BackgroundFlush, 1, true},
    {"background_flush_multi", F_BackgroundFlushMulti, 1, true},
};

}  // namespace

void resources_detail::RegisterBackgroundFunctions() { Builtin_RegisterTable(kBackgrounds); }
