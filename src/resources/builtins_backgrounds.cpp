// The background builtins of the resource family: queries, backgrounds made
// at run time (filled, gradients, grabs, files, URLs), copies, deletion,
// saving as PNG, and texture prefetch and flush.
#include <vector>

#include "assets/background.h"
#include "core/value.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "images/image_decode.h"
#include "background_runtime.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "resources_internal.h"

namespace {

const CBackground* BackgroundArg(RValue* args) { return Background_Get(Arg_Int32(args, 0)); }

template <typename Read>
void BackgroundQuery(RValue& result, RValue* args, Read read) {
  const CBackground* background = BackgroundArg(args);
  ResultReal(result, background != nullptr ? double(read(*background)) : -1.0);
}

void F_BackgroundExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Background_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
void F_BackgroundGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Background_GetName(Arg_Int32(args, 0)));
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

// --- Making, copying, deleting, saving -----------------------------------------------

using resources_detail::IntAbove0;

void F_BackgroundSetAlphaFromBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CBackground* background = Background_Get(Arg_Int32(args, 0));
  const CBackground* source = Background_Get(Arg_Int32(args, 1));
  if (background != nullptr && source != nullptr) Background_SetAlphaFrom(*background, *source);
}

void F_BackgroundCreateColour(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Background_AddEmpty();
  Background_CreateFilled(*Background_Get(index), Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_UInt32(args, 2), true);
  ResultReal(result, index);
}

void F_BackgroundCreateGradient(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Background_AddEmpty();
  Background_CreateGradient(*Background_Get(index), Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_UInt32(args, 2),
                            Arg_UInt32(args, 3), Arg_Int32(args, 4), true);
  ResultReal(result, index);
}

// A grabbed rectangle becomes a new background; without pixels it stays empty.
void CreateFromGrab(RValue& result, const CBitmap32& bitmap, bool removeBackground, bool smooth, bool preload) {
  const int32_t index = Background_AddEmpty();
  if (bitmap.valid) {
    Background_CreateFromBitmap(*Background_Get(index), bitmap, removeBackground, smooth, preload, !removeBackground);
  }
  ResultReal(result, index);
}

void F_BackgroundCreateFromScreen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t w = Arg_Int32(args, 2), h = Arg_Int32(args, 3);
  const CBitmap32 bitmap = resources_detail::GrabSizeAllowed(w, h)
                               ? resources_detail::GrabScreen(Arg_Int32(args, 0), Arg_Int32(args, 1), w, h)
                               : CBitmap32{};
  CreateFromGrab(result, bitmap, Arg_Int32(args, 4) > 0, IntAbove0(args, 5), false);
}

void F_BackgroundCreateFromSurface(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t w = Arg_Int32(args, 3), h = Arg_Int32(args, 4);
  const CBitmap32 bitmap =
      resources_detail::GrabSizeAllowed(w, h)
          ? resources_detail::GrabSurface(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), w, h)
          : CBitmap32{};
  CreateFromGrab(result, bitmap, Arg_Bool(args, 5), Arg_Bool(args, 6), true);
}

void F_BackgroundAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Background_Add(ArgText(args, 0), Arg_Bool(args, 1), Arg_Bool(args, 2), true));
}

void F_BackgroundReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  const char* name = ArgText(args, 1);
  const bool remove = Arg_Bool(args, 2), smooth = Arg_Bool(args, 3);
  if (!Background_Exists(index)) {
    Error_Report("Trying to replace non-existing background.", false);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, Background_Replace(index, name, remove, smooth, true) ? 1.0 : 0.0);
}

void F_BackgroundDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!Background_Exists(index)) {
    Error_Report("Trying to delete non-existing background.", false);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, Background_Delete(index) ? 1.0 : 0.0);
}

void F_BackgroundDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!Background_Exists(index)) {
    Error_Report("Trying to duplicate non-existing background.", false);
    ResultReal(result, -1);
    return;
  }
  ResultReal(result, Background_Duplicate(index));
}

void F_BackgroundAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (!Background_Assign(Arg_Int32(args, 0), Arg_Int32(args, 1))) Error_Report("Error assigning a background.", false);
}

void F_BackgroundSave(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const CBackground* background = BackgroundArg(args);
  const char* name = Arg_String(args, 1);
  if (background == nullptr || name == nullptr) {
    Error_Report("Trying to save non-existing background bitmap.", false);
    return;
  }
  if (!background->bitmap.valid) {
    OutputConsole()->Output("background_save() failed - no bitmap data available\n");
    return;
  }
  const std::vector<uint8_t> rgba = background->bitmap.ToRGBA();
  write_png_file(name, rgba.data(), background->bitmap.width, background->bitmap.height);
}

// --- Texture prefetch and flush ---------------------------------------------------------

using resources_detail::TextureAction;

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

void PrefetchOrFlushBackground(RValue& result, RValue* args, TextureAction action) {
  ResultReal(result, -1);
  const int32_t index = Arg_Int32(args, 0);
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

void PrefetchOrFlushBackgrounds(RValue& result, RValue* args, TextureAction action) {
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
  PrefetchOrFlushBackground(result, args, TextureAction::Prefetch);
}
void F_BackgroundFlush(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushBackground(result, args, TextureAction::Flush);
}
void F_BackgroundPrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushBackgrounds(result, args, TextureAction::Prefetch);
}
void F_BackgroundFlushMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushBackgrounds(result, args, TextureAction::Flush);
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
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, true},
    {"background_create_color", F_BackgroundCreateColour, 3, true},
    {"background_create_colour", F_BackgroundCreateColour, 3, true},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, true},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, true},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, true},
    {"background_add", F_BackgroundAdd, 3, true},
    {"background_replace", F_BackgroundReplace, 4, true},
    {"background_add_background", resources_detail::Unsupported, 1, true},
    {"background_replace_background", resources_detail::Unsupported, 2, true},
    {"background_delete", F_BackgroundDelete, 1, true},
    {"background_duplicate", F_BackgroundDuplicate, 1, true},
    {"background_assign", F_BackgroundAssign, 2, true},
    {"background_save", F_BackgroundSave, 2, true},
    {"background_prefetch", F_BackgroundPrefetch, 1, true},
    {"background_flush", F_BackgroundFlush, 1, true},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, true},
    {"background_flush_multi", F_BackgroundFlushMulti, 1, true},
};

}  // namespace

void resources_detail::RegisterBackgroundFunctions() { Builtin_RegisterTable(kBackgrounds); }
