// Sprites changed as wholes: textures of frame bitmaps, copies, merges,
// alpha from another sprite, deletion, and reading container frames back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "resources_internal.h"
#include "sprite_runtime.h"
#include "world/instance.h"

void Sprite_FreeTextures(CSprite& sprite) {
  for (int32_t id : sprite.textureIds) {
    if (id >= 0) GR_Texture_Free(id);
  }
  sprite.textureIds.clear();
}

void Sprite_ResetKeepingSlot(CSprite& sprite) {
  Sprite_FreeTextures(sprite);
  const char* name = sprite.name;
  const int32_t index = sprite.index;
  sprite.Reset();
  sprite.name = name;
  sprite.index = index;
}

void Sprite_CreateTextures(CSprite& sprite) {
  Sprite_FreeTextures(sprite);
  sprite.textureIds.reserve(sprite.bitmaps.size());
  for (const CBitmap32& bitmap : sprite.bitmaps) sprite.textureIds.push_back(GR_Texture_CreateFromBitmap32(&bitmap));
}

void Sprite_MakeOwnPageEntries(CSprite& sprite) {
  sprite.ownPageEntries.clear();
  for (size_t f = 0; f < sprite.bitmaps.size(); ++f) {
    const CBitmap32& bitmap = sprite.bitmaps[f];
    const int16_t w = int16_t(bitmap.width), h = int16_t(bitmap.height);
    const int32_t texture = f < sprite.textureIds.size() ? sprite.textureIds[f] : -1;
    sprite.ownPageEntries.push_back(TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(texture)});
  }
  sprite.ownsPageEntries = true;
  sprite.pageEntries.clear();
}

void Sprite_RebuildFromBitmaps(CSprite& sprite) {
  Sprite_CreateTextures(sprite);
  Sprite_MakeOwnPageEntries(sprite);
  sprite.ComputeBoundingBox();
  sprite.BuildPreciseMasks();
}

// An instance's box is shaped by its mask sprite, which is its own sprite
// unless a mask names another: both kinds of user follow the change.
void Sprite_MarkInstancesDirty(int32_t index) {
  for (InstanceList* list : {&Room_ActiveList(), &Room_DeactivatedList()}) {
    for (CInstance* instance = list->head; instance != nullptr; instance = instance->next) {
      if (instance->sprite_index == index || instance->mask_index == index) instance->MarkMoved();
    }
  }
}

namespace {

bool HoldsBitmaps(const CSprite& sprite) { return !sprite.bitmaps.empty(); }

// The page entry a container frame is drawn from; null without one.
const TexturePageEntry* ContainerEntry(const CSprite& sprite, size_t frame) {
  if (frame >= sprite.pageEntries.size() || sprite.pageEntries[frame] == 0) return nullptr;
  return GR_PageEntry_AtOffset(sprite.pageEntries[frame]);
}

using resources_detail::EntryScale;

}  // namespace

int32_t resources_detail::EntryScale(const TexturePageEntry& entry) {
  return entry.sourceWidth > 0 ? std::max(1, entry.targetWidth / entry.sourceWidth) : 1;
}

bool resources_detail::ReadPageEntry(const TexturePageEntry& entry, CBitmap32* out) {
  const int32_t e = EntryScale(entry);
  const int32_t width = entry.boundingWidth / e, height = entry.boundingHeight / e;
  if (width < 1 || height < 1) return false;
  auto pixels = GR_Texture_ReadPixels(GR_Texture_GetD3D(entry.texturePage), entry.sourceX, entry.sourceY,
                                      entry.sourceWidth, entry.sourceHeight);
  if (!pixels) return false;
  CBitmap32 bitmap(width, height, 0);
  const int32_t left = entry.targetX / e, top = entry.targetY / e;
  for (int32_t y = 0; y < entry.sourceHeight; ++y) {
    for (int32_t x = 0; x < entry.sourceWidth; ++x) {
      if (left + x < width && top + y < height && left + x >= 0 && top + y >= 0)
        bitmap.Set(left + x, top + y, pixels[size_t(y) * size_t(entry.sourceWidth) + size_t(x)]);
    }
  }
  *out = std::move(bitmap);
  return true;
}

void Sprite_AssignFrom(CSprite& sprite, const CSprite& source) {
  if (source.kind != SPRITE_KIND_BITMAP || &sprite == &source) return;
  Sprite_ResetKeepingSlot(sprite);
  sprite.width = source.width;
  sprite.height = source.height;
  sprite.bbox = source.bbox;
  sprite.transparent = source.transparent;
  sprite.smooth = source.smooth;
  sprite.preload = source.preload;
  sprite.bboxMode = source.bboxMode;
  sprite.precise = source.precise;
  sprite.xOrigin = source.xOrigin;
  sprite.yOrigin = source.yOrigin;
  sprite.numFrames = source.numFrames;
  sprite.cullRadius = source.cullRadius;
  sprite.playbackSpeed = source.playbackSpeed;
  sprite.playbackSpeedType = source.playbackSpeedType;
  // Container entries are shared: the copy draws from the same pages.
  if (!source.ownsPageEntries) sprite.pageEntries = source.pageEntries;
  // Masks packed in the container stay valid with it.
  sprite.containerMaskCount = source.containerMaskCount;
  sprite.containerMaskData = source.containerMaskData;
  sprite.separateMasks = source.separateMasks;
  sprite.bitmaps = source.bitmaps;
  Sprite_CreateTextures(sprite);
  if (source.pageEntries.empty() || source.ownsPageEntries) Sprite_MakeOwnPageEntries(sprite);
  sprite.BuildPreciseMasks();
}

bool Sprite_ReadBackFrames(CSprite& sprite) {
  if (sprite.kind != SPRITE_KIND_BITMAP) return false;
  sprite.bitmaps.clear();
  for (int32_t i = 0; i < sprite.numFrames; ++i) {
    const TexturePageEntry* entry = ContainerEntry(sprite, size_t(i));
    CBitmap32 bitmap;
    if (entry == nullptr || !resources_detail::ReadPageEntry(*entry, &bitmap)) return false;
    sprite.bitmaps.push_back(std::move(bitmap));
  }
  return true;
}

void Sprite_Merge(CSprite& sprite, const CSprite& source) {
  if (sprite.numFrames <= 0) {
    sprite.width = source.width;
    sprite.height = source.height;
  }
  if (!HoldsBitmaps(sprite)) {
    Error_Report("sprite_merge() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (!HoldsBitmaps(source)) {
    Error_Report("sprite_merge() requires the source sprite to have been duplicated", false);
    return;
  }
  // Copied first: the source may be this sprite.
  std::vector<CBitmap32> added = source.bitmaps;
  for (CBitmap32& bitmap : added) {
    bitmap.Resize(sprite.width, sprite.height);
    sprite.bitmaps.push_back(std::move(bitmap));
  }
  sprite.numFrames = int32_t(sprite.bitmaps.size());
  Sprite_RebuildFromBitmaps(sprite);
}

void Sprite_SetAlphaFromSprite(CSprite& sprite, const CSprite& source) {
  if (source.numFrames <= 0) return;
  if (!HoldsBitmaps(sprite)) {
    Error_Report("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (!HoldsBitmaps(source)) {
    Error_Report("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
    return;
  }
  const size_t count = source.bitmaps.size();
  const std::vector<CBitmap32> alphas = source.bitmaps;  // the source may be this sprite
  for (size_t f = 0; f < sprite.bitmaps.size(); ++f) sprite.bitmaps[f].SetAlphaFromBitmap(alphas[f % count]);
  Sprite_CreateTextures(sprite);
  Sprite_MakeOwnPageEntries(sprite);
}

int32_t Sprite_Duplicate(int32_t index) {
  if (!Sprite_Exists(index)) return -1;
  const int32_t copyIndex = Sprite_AddSlot();
  Sprite_EnterName(copyIndex);
  CSprite& copy = *Sprite_Get(copyIndex);
  CSprite& original = *Sprite_Get(index);
  Sprite_AssignFrom(copy, original);
  if (!HoldsBitmaps(copy) && !copy.pageEntries.empty()) {
    if (Sprite_ReadBackFrames(copy)) {
      std::vector<TexturePageEntry> aside;
      for (size_t f = 0; f < copy.pageEntries.size(); ++f) aside.push_back(*ContainerEntry(copy, f));
      copy.pageEntries.clear();
      Sprite_CreateTextures(copy);
      Sprite_MakeOwnPageEntries(copy);
      // A frame read from a page stored at a smaller size draws at its full size.
      for (size_t f = 0; f < copy.ownPageEntries.size() && f < aside.size(); ++f) {
        const int32_t s = EntryScale(aside[f]);
        TexturePageEntry& entry = copy.ownPageEntries[f];
        entry.targetWidth = int16_t(entry.targetWidth * s);
        entry.targetHeight = int16_t(entry.targetHeight * s);
        entry.boundingWidth = entry.targetWidth;
        entry.boundingHeight = entry.targetHeight;
      }
    } else {
      // The read-back failed: the copy keeps drawing from the shared pages,
      // which only a copy without bitmaps does.
      copy.bitmaps.clear();
    }
  }
  Sprite_BindSlot(copyIndex);
  return copyIndex;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  CSprite* to = Sprite_Get(destination);
  const CSprite* from = Sprite_Get(source);
  if (to == nullptr || from == nullptr) return false;
  Sprite_AssignFrom(*to, *from);
  Sprite_BindSlot(destination);
  return true;
}

bool Sprite_Delete(int32_t index) {
  CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr) return false;
  Sprite_FreeTextures(*sprite);
  if (!Sprite_FreeSlot(index)) return false;
  // Its users are left without a shape: their boxes shrink to their positions.
  Sprite_MarkInstancesDirty(index);
  return true;
}
