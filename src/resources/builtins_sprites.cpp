// The sprite builtins of the resource family: queries, adding from files,
// the screen and surfaces, copies, merges, deletion, saving as PNG, the
// collision and bounding-box settings, texture prefetch and flush.
#include <memory>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "images/image_decode.h"
#include "resources_internal.h"
#include "sprite_runtime.h"

namespace {

using resources_detail::GrabScreen;
using resources_detail::GrabSizeAllowed;
using resources_detail::GrabSurface;
using resources_detail::IntAbove0;

CSprite* SpriteArg(RValue* args, int index) { return Sprite_Get(Arg_Int32(args, index)); }

bool IsBitmap(const CSprite& sprite) { return sprite.kind == SPRITE_KIND_BITMAP; }

// --- Queries -----------------------------------------------------------------------

template <typename Read>
void SpriteQuery(RValue& result, RValue* args, Read read) {
  const CSprite* sprite = SpriteArg(args, 0);
  ResultReal(result, sprite != nullptr ? double(read(*sprite)) : -1.0);
}

#define SPRITE_QUERY(fn, expression)                                                \
  void fn(RValue& result, CInstance*, CInstance*, int, RValue* args) {              \
    SpriteQuery(result, args, [](const CSprite& s) { return double(expression); }); \
  }

SPRITE_QUERY(F_SpriteGetNumber, s.numFrames)
SPRITE_QUERY(F_SpriteGetWidth, s.width)
SPRITE_QUERY(F_SpriteGetHeight, s.height)
SPRITE_QUERY(F_SpriteGetXOffset, s.xOrigin)
SPRITE_QUERY(F_SpriteGetYOffset, s.yOrigin)
SPRITE_QUERY(F_SpriteGetBBoxMode, s.bboxMode)
SPRITE_QUERY(F_SpriteGetBBoxLeft, s.bbox.left)
SPRITE_QUERY(F_SpriteGetBBoxTop, s.bbox.top)
SPRITE_QUERY(F_SpriteGetBBoxRight, s.bbox.right)
SPRITE_QUERY(F_SpriteGetBBoxBottom, s.bbox.bottom)
SPRITE_QUERY(F_SpriteGetTransparent, s.transparent ? 1 : 0)
SPRITE_QUERY(F_SpriteGetSmooth, s.smooth ? 1 : 0)
SPRITE_QUERY(F_SpriteGetPreload, s.preload ? 1 : 0)
SPRITE_QUERY(F_SpriteGetPrecise, s.precise ? 1 : 0)

void F_SpriteExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Sprite_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}

void F_SpriteGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Sprite_GetName(Arg_Int32(args, 0)));
}

// The speed queries also say on the output console that the sprite is missing.
CSprite* SpriteOrNotFound(RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) OutputConsole()->Output("Sprite id %d not found\n", index);
  return sprite;
}

void F_SpriteGetSpeedType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSprite* sprite = SpriteOrNotFound(args);
  ResultReal(result, sprite != nullptr ? double(sprite->playbackSpeedType) : -1.0);
}

void F_SpriteGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSprite* sprite = SpriteOrNotFound(args);
  ResultReal(result, sprite != nullptr ? double(sprite->playbackSpeed) : -1.0);
}

void F_SpriteSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* sprite = SpriteOrNotFound(args);
  if (sprite == nullptr) return;
  sprite->playbackSpeed = Arg_Float(args, 1);
  sprite->playbackSpeedType = Arg_Int32(args, 2);
}

// --- Adding and replacing --------------------------------------------------------------

void F_SpriteAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SpriteLoadOptions options;
  options.frames = Arg_Int32(args, 1);
  options.removeBackground = IntAbove0(args, 2);
  options.smooth = IntAbove0(args, 3);
  options.xOrigin = Arg_Int32(args, 4);
  options.yOrigin = Arg_Int32(args, 5);
  ResultReal(result, Sprite_Add(ArgText(args, 0), options));
}

void F_SpriteReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  SpriteLoadOptions options;
  options.frames = Arg_Int32(args, 2);
  options.removeBackground = IntAbove0(args, 3);
  options.smooth = IntAbove0(args, 4);
  options.xOrigin = Arg_Int32(args, 5);
  options.yOrigin = Arg_Int32(args, 6);
  options.precise = true;
  options.preload = true;
  const char* name = ArgText(args, 1);
  if (!Sprite_Exists(index)) {
    ResultReal(result, -1);
    return;
  }
  ResultReal(result, Sprite_Replace(index, name, options) ? 1.0 : 0.0);
}

void CreateSpriteFromGrab(RValue& result, const CBitmap32& bitmap, bool removeBackground, bool smooth, bool preload,
                          int32_t xOrigin, int32_t yOrigin, int32_t index) {
  ResultReal(result, index);
  if (!bitmap.valid) return;
  SpriteLoadOptions options;
  options.precise = true;
  options.removeBackground = removeBackground;
  options.smooth = smooth;
  options.preload = preload;
  options.xOrigin = xOrigin;
  options.yOrigin = yOrigin;
  options.keepAlpha = !removeBackground;
  Sprite_CreateFromBitmap(*Sprite_Get(index), bitmap, options);
}

void F_SpriteCreateFromScreen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Sprite_AddEmpty();
  const int32_t w = Arg_Int32(args, 2), h = Arg_Int32(args, 3);
  const CBitmap32 bitmap = GrabSizeAllowed(w, h) ? GrabScreen(Arg_Int32(args, 0), Arg_Int32(args, 1), w, h)
                                                 : CBitmap32{};
  CreateSpriteFromGrab(result, bitmap, Arg_Int32(args, 4) > 0, IntAbove0(args, 5), true, Arg_Int32(args, 6),
                       Arg_Int32(args, 7), index);
}

void F_SpriteCreateFromSurface(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Sprite_AddEmpty();
  const int32_t w = Arg_Int32(args, 3), h = Arg_Int32(args, 4);
  const CBitmap32 bitmap = GrabSizeAllowed(w, h)
                               ? GrabSurface(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), w, h)
                               : CBitmap32{};
  CreateSpriteFromGrab(result, bitmap, Arg_Int32(args, 5) > 0, IntAbove0(args, 6), false, Arg_Int32(args, 7),
                       Arg_Int32(args, 8), index);
}

void F_SpriteAddFromScreen(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  if (!IsBitmap(*sprite)) {
    Error_Report("sprite_add_from_screen: not supported with vector sprites", false);
    return;
  }
  const int32_t w = Arg_Int32(args, 3), h = Arg_Int32(args, 4);
  if (!GrabSizeAllowed(w, h)) return;
  const CBitmap32 bitmap = GrabScreen(Arg_Int32(args, 1), Arg_Int32(args, 2), w, h);
  if (!bitmap.valid) return;
  const bool remove = IntAbove0(args, 5);
  Sprite_AddFrameFromBitmap(*sprite, bitmap, remove, IntAbove0(args, 6), !remove);
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteAddFromSurface(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  if (!IsBitmap(*sprite)) {
    Error_Report("sprite_add_from_surface: not supported with vector sprites", false);
    return;
  }
  if (sprite->numFrames > 0 && sprite->bitmaps.empty()) {
    Error_Report("sprite_add_from_surface() requires the destination sprite to have been duplicated", false);
    return;
  }
  const int32_t w = Arg_Int32(args, 4), h = Arg_Int32(args, 5);
  if (!GrabSizeAllowed(w, h)) return;
  const CBitmap32 bitmap = GrabSurface(Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), w, h);
  if (!bitmap.valid) return;
  const bool remove = IntAbove0(args, 6);
  Sprite_AddFrameFromBitmap(*sprite, bitmap, remove, IntAbove0(args, 7), !remove);
  Sprite_MarkInstancesDirty(index);
}

void F_Unsupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
  OutputConsole()->Output("unsupported function\n");
  ResultReal(result, -1);
}

void F_NoEffect(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, 0); }

// --- Copies, merges, deletion ----------------------------------------------------------

void F_SpriteDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!Sprite_Exists(index)) {
    ResultReal(result, -1);
    return;
  }
  ResultReal(result, Sprite_Delete(index) ? 1.0 : 0.0);
}

void F_SpriteDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSprite* sprite = SpriteArg(args, 0);
  if (sprite == nullptr) {
    ResultReal(result, -1);
    return;
  }
  if (sprite->kind == SPRITE_KIND_VECTOR) {
    Error_Report("sprite_duplicate: not supported for vector sprites", false);
    return;
  }
  if (sprite->kind == SPRITE_KIND_SKELETON) {
    Error_Report("sprite_duplicate: not supported for skeleton based sprites", false);
    return;
  }
  ResultReal(result, Sprite_Duplicate(Arg_Int32(args, 0)));
}

// The kind refusals of assign and merge, in their order; true when refused.
bool RefusePair(const char* builtin, const CSprite& destination, const CSprite& source) {
  const struct {
    bool refused;
    const char* text;
  } checks[] = {
      {destination.kind == SPRITE_KIND_VECTOR,
       ": not supported for vector sprites - destination sprite is a vector sprite"},
      {source.kind == SPRITE_KIND_VECTOR, ": not supported for vector sprites - source sprite is a vector sprite"},
      {destination.kind == SPRITE_KIND_SKELETON,
       ": not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {source.kind == SPRITE_KIND_SKELETON,
       ": not supported for skeleton based sprites - source sprite is a skeleton sprite"},
  };
  for (const auto& check : checks) {
    if (!check.refused) continue;
    Error_Report((std::string(builtin) + check.text).c_str(), false);
    return true;
  }
  return false;
}

void F_SpriteAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t destination = Arg_Int32(args, 0), source = Arg_Int32(args, 1);
  const CSprite* to = Sprite_Get(destination);
  const CSprite* from = Sprite_Get(source);
  if (to == nullptr || from == nullptr) {
    Error_Report("Cannot assign to or from non-existing sprite", false);
    return;
  }
  if (RefusePair("sprite_assign", *to, *from)) return;
  if (!Sprite_Assign(destination, source)) Error_Report("Error assigning a sprite.", false);
  Sprite_MarkInstancesDirty(destination);
}

void F_SpriteMerge(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t destination = Arg_Int32(args, 0);
  CSprite* to = Sprite_Get(destination);
  const CSprite* from = SpriteArg(args, 1);
  if (to == nullptr || from == nullptr) {
    Error_Report("Cannot merge to or from non-existing sprite", false);
    return;
  }
  if (RefusePair("sprite_merge", *to, *from)) return;
  Sprite_Merge(*to, *from);
  Sprite_MarkInstancesDirty(destination);
}

void F_SpriteSetAlphaFromSprite(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* to = SpriteArg(args, 0);
  const CSprite* from = SpriteArg(args, 1);
  if (to == nullptr || from == nullptr) return;
  if (!IsBitmap(*to)) {
    Error_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite", false);
    return;
  }
  if (!IsBitmap(*from)) {
    Error_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
        "vector sprite",
        false);
    return;
  }
  Sprite_SetAlphaFromSprite(*to, *from);
}

// --- Saving ------------------------------------------------------------------------

void WritePng(const char* name, const CBitmap32& bitmap) {
  const std::vector<uint8_t> rgba = bitmap.ToRGBA();
  write_png_file(name, rgba.data(), bitmap.width, bitmap.height);
}

void F_SpriteSave(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const CSprite* sprite = SpriteArg(args, 0);
  const int32_t frame = Arg_Int32(args, 1);
  const char* name = ArgText(args, 2);
  if (sprite == nullptr) return;
  if (!IsBitmap(*sprite)) {
    Error_Report("sprite_save: not supported for vector sprites", false);
    return;
  }
  const CBitmap32* bitmap = sprite->GetFrameBitmap(frame);
  if (bitmap == nullptr) {
    OutputConsole()->Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  CBitmap32 sized = *bitmap;
  sized.Resize(sprite->width, sprite->height);
  WritePng(name, sized);
}

void F_SpriteSaveStrip(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const CSprite* sprite = SpriteArg(args, 0);
  const char* name = Arg_String(args, 1);
  if (sprite == nullptr || name == nullptr || sprite->numFrames <= 0) return;
  if (!IsBitmap(*sprite)) {
    Error_Report("sprite_save_strip: not supported for vector sprites", false);
    return;
  }
  if (!Image_SizeAllowed(int64_t(sprite->width) * sprite->numFrames, sprite->height)) return;
  CBitmap32 strip(sprite->width * sprite->numFrames, sprite->height, 0xFF000000u);
  for (int32_t f = 0; f < sprite->numFrames; ++f) {
    const CBitmap32* frame = sprite->GetFrameBitmap(f);
    if (frame == nullptr) {
      OutputConsole()->Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
    for (int32_t y = 0; y < std::min(frame->height, strip.height); ++y)
      for (int32_t x = 0; x < std::min(frame->width, sprite->width); ++x)
        strip.Set(f * sprite->width + x, y, frame->At(x, y));
  }
  WritePng(name, strip);
}

// --- Collision and bounding-box settings ----------------------------------------------

void F_SpriteCollisionMask(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr || sprite->numFrames <= 0) return;
  if (!IsBitmap(*sprite)) {
    Error_Report("sprite_collision_mask: not supported for vector sprites", false);
    return;
  }
  sprite->precise = true;
  sprite->SetCollisionMask(IntAbove0(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4),
                           Arg_Int32(args, 5), Arg_Int32(args, 6), Arg_Int32(args, 7), uint32_t(Arg_Int32(args, 8)));
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetOffset(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  sprite->xOrigin = Arg_Int32(args, 1);
  sprite->yOrigin = Arg_Int32(args, 2);
  sprite->ComputeCullRadius();
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetBBoxMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  sprite->SetBBoxMode(Arg_Int32(args, 1));
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetBBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  sprite->SetBBox(Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4));
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetPrecise(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return;
  const bool precise = IntAbove0(args, 1);
  if (!IsBitmap(*sprite) && precise && sprite->masks.empty() && sprite->containerMaskCount == 0) {
    Error_Report("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
                 false);
    return;
  }
  sprite->SetPrecise(precise);
  Sprite_MarkInstancesDirty(index);
}

// --- Texture prefetch and flush ---------------------------------------------------------

using resources_detail::TextureAction;

void ApplyToFrames(const CSprite& sprite, TextureAction action) {
  for (int32_t f = 0; f < sprite.numFrames; ++f) {
    const GR_TextureRef ref = GR_TextureHandle_Resolve(GR_SpriteFrame_Handle(sprite, f));
    if (ref.kind == GR_TextureRef::None) continue;
    TextureD3D* texture = GR_Texture_GetD3D(ref.id);
    if (action == TextureAction::Prefetch) GR_Texture_MakeDeviceCopy(texture);
    else GR_Texture_ReleaseDeviceCopy(texture);
  }
}

void PrefetchOrFlushSprite(RValue& result, RValue* args, TextureAction action) {
  const char* verb = action == TextureAction::Prefetch ? "sprite_prefetch" : "sprite_flush";
  ResultReal(result, -1);
  const int32_t index = Arg_Int32(args, 0);
  const CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) {
    OutputConsole()->Output("%s: Sprite id %d not found\n", verb, index);
    ResultReal(result, 0);
    return;
  }
  if (!IsBitmap(*sprite)) {
    OutputConsole()->Output("%s: not supported for vector sprites (sprite id %d)\n", verb, index);
    return;
  }
  if (action == TextureAction::Flush) GR_Batch_Flush();
  ApplyToFrames(*sprite, action);
  ResultReal(result, 0);
}

void PrefetchOrFlushSprites(RValue& result, RValue* args, TextureAction action) {
  const char* verb = action == TextureAction::Prefetch ? "sprite_prefetch_multi" : "sprite_flush_multi";
  ResultReal(result, -1);
  if (action == TextureAction::Flush && args[0].IsArray()) GR_Batch_Flush();
  const bool whole = resources_detail::ForEachArrayIndex(args[0], verb, [&](int32_t index) {
    const CSprite* sprite = Sprite_Get(index);
    if (sprite == nullptr) {
      OutputConsole()->Output("%s: Sprite id %d not found\n", verb, index);
      return true;
    }
    if (!IsBitmap(*sprite)) {
      OutputConsole()->Output("%s: not supported for vector sprites (sprite id %d)\n", verb, index);
      return false;
    }
    ApplyToFrames(*sprite, action);
    return true;
  });
  if (whole) ResultReal(result, 0);
}

void F_SpritePrefetch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushSprite(result, args, TextureAction::Prefetch);
}
void F_SpriteFlush(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushSprite(result, args, TextureAction::Flush);
}
void F_SpritePrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushSprites(result, args, TextureAction::Prefetch);
}
void F_SpriteFlushMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PrefetchOrFlushSprites(result, args, TextureAction::Flush);
}

const BuiltinSpec kSpriteQueries[] = {
    {"sprite_exists", F_SpriteExists, 1, false},
    {"sprite_get_name", F_SpriteGetName, 1, false},
    {"sprite_name", F_SpriteGetName, 1, false},
    {"sprite_get_number", F_SpriteGetNumber, 1, false},
    {"sprite_get_width", F_SpriteGetWidth, 1, false},
    {"sprite_get_height", F_SpriteGetHeight, 1, false},
    {"sprite_get_xoffset", F_SpriteGetXOffset, 1, false},
    {"sprite_get_yoffset", F_SpriteGetYOffset, 1, false},
    {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1, false},
    {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1, false},
    {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1, false},
    {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1, false},
    {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1, false},
    {"sprite_get_transparent", F_SpriteGetTransparent, 1, false},
    {"sprite_get_smooth", F_SpriteGetSmooth, 1, false},
    {"sprite_get_preload", F_SpriteGetPreload, 1, false},
    {"sprite_get_precise", F_SpriteGetPrecise, 1, false},
};
const BuiltinSpec kSpriteSpeedQueries[] = {
    {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, true},
    {"sprite_get_speed", F_SpriteGetSpeed, 1, true},
};
const BuiltinSpec kSpriteChanges[] = {
    {"sprite_add", F_SpriteAdd, 6, true},
    {"sprite_replace", F_SpriteReplace, 7, true},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, true},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, true},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, true},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, true},
    {"sprite_add_sprite", F_Unsupported, 1, true},
    {"sprite_replace_sprite", F_Unsupported, 2, true},
    {"sprite_delete", F_SpriteDelete, 1, true},
    {"sprite_duplicate", F_SpriteDuplicate, 1, true},
    {"sprite_assign", F_SpriteAssign, 2, true},
    {"sprite_merge", F_SpriteMerge, 2, true},
    {"sprite_save", F_SpriteSave, 3, true},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, true},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, true},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, false},
    {"sprite_set_offset", F_SpriteSetOffset, 3, true},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, true},
    {"sprite_set_bbox", F_SpriteSetBBox, 5, true},
    {"sprite_set_precise", F_SpriteSetPrecise, 2, true},
};
const BuiltinSpec kSpriteSetSpeed[] = {
    {"sprite_set_speed", F_SpriteSetSpeed, 3, true},
};
const BuiltinSpec kSpriteTextures[] = {
    {"sprite_prefetch", F_SpritePrefetch, 1, true},  {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, true},
    {"sprite_flush", F_SpriteFlush, 1, true},        {"sprite_flush_multi", F_SpriteFlushMulti, 1, true},
    {"sprite_set_cache_size", F_NoEffect, 2, false}, {"sprite_set_cache_size_ext", F_NoEffect, 3, false},
    {"sprite_get_tpe", F_NoEffect, 2, false},
};

}  // namespace

// A rectangle of the screen as a bitmap; invalid when nothing is left of it.
CBitmap32 resources_detail::GrabScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
  std::unique_ptr<CBitmap32> bitmap = GR_Screen_CopyToBitmap(x, y, w, h);
  return bitmap ? *bitmap : CBitmap32{};
}

CBitmap32 resources_detail::GrabSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::unique_ptr<CBitmap32> bitmap = GR_Surface_CopyToBitmap(surface, x, y, w, h);
  return bitmap ? *bitmap : CBitmap32{};
}

bool resources_detail::GrabSizeAllowed(int32_t w, int32_t h) { return w > 0 && h > 0 && Image_SizeAllowed(w, h); }

void resources_detail::RegisterSpriteFunctions(bool newStyle) {
  Builtin_RegisterTable(kSpriteQueries);
  if (newStyle) Builtin_RegisterTable(kSpriteSpeedQueries);
  Builtin_RegisterTable(kSpriteChanges);
  if (newStyle) Builtin_RegisterTable(kSpriteSetSpeed);
  Builtin_RegisterTable(kSpriteTextures);
}

void resources_detail::Unsupported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  F_Unsupported(result, self, other, argc, args);
}
