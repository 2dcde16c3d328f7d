// Backgrounds made, loaded, copied and deleted at run time.
#include "background_runtime.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "files/files.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "resources_internal.h"

namespace {

using resources_detail::kPathCapacity;

void CreateTexture(CBackground& background) {
  if (background.ownTexture >= 0) GR_Texture_Free(background.ownTexture);
  background.ownTexture = GR_Texture_CreateFromBitmap32(&background.bitmap);
  if (background.preload && background.ownTexture >= 0)
    GR_Texture_MakeDeviceCopy(GR_Texture_GetD3D(background.ownTexture));
}

// An entry covering the whole own texture, unless the background draws
// through the container's entry.
void EnsureOwnEntry(CBackground& background) {
  if (background.pageEntry != 0 || !background.bitmap.valid) return;
  const int16_t w = int16_t(background.bitmap.width), h = int16_t(background.bitmap.height);
  background.ownEntry = TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(background.ownTexture)};
  background.ownsEntry = true;
}

void UseBitmap(CBackground& background, CBitmap32 bitmap) {
  background.bitmap = std::move(bitmap);
  background.width = background.bitmap.width;
  background.height = background.bitmap.height;
  CreateTexture(background);
  EnsureOwnEntry(background);
}

// Decodes image bytes into the background; false (with the message) when
// none of the formats reads them.
bool Decode(CBackground& background, const char* name, const uint8_t* bytes, size_t length, bool transparent,
            bool smooth, bool preload, bool keepAlpha) {
  DecodedImage image;
  if (!resources_detail::DecodeImageBytes(bytes, length, true, &image)) {
    DebugConsole()->Output("Failed to decode background data in %s\n", name);
    return false;
  }
  CBitmap32 bitmap(image.width, image.height);
  bitmap.pixels.assign(image.pixels.begin(), image.pixels.end());
  Background_CreateFromBitmap(background, bitmap, transparent, smooth, preload, keepAlpha);
  return true;
}

bool LoadFromFile(CBackground& background, const char* path, bool transparent, bool smooth, bool preload,
                  bool keepAlpha) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadFile(path, &length);
  if (bytes == nullptr) return false;
  if (background.ownTexture >= 0) GR_Texture_Free(background.ownTexture);
  background.ownTexture = -1;
  const bool loaded = Decode(background, path, bytes, length, transparent, smooth, preload, keepAlpha);
  MEM_FREE(bytes);
  return loaded;
}

// --- URL loads --------------------------------------------------------------------

struct BackgroundLoadRequest {
  int32_t index;
  bool removeBackground, smooth, preload;
};

void FreeLoadRequest(AsyncRequest* context) {
  delete static_cast<BackgroundLoadRequest*>(context->userData);
  context->userData = nullptr;
}

int32_t OnImageDownloaded(AsyncRequest* context, void* userData, int32_t* mapId) {
  const auto* request = static_cast<const BackgroundLoadRequest*>(userData);
  *mapId = resources_detail::ImageEventMap(context, request->index);
  CBackground* background = Background_Get(request->index);
  if (context->httpStatus == 200 && context->data != nullptr && context->bytesReceived > 0 && background != nullptr) {
    Decode(*background, context->url != nullptr ? context->url : "", context->data, size_t(context->bytesReceived),
           request->removeBackground, request->smooth, request->preload, !request->removeBackground);
  }
  return ASYNC_IMAGE_LOADED;
}

void StartBackgroundDownload(int32_t index, const char* url, bool removeBackground, bool smooth, bool preload) {
  auto* request = new BackgroundLoadRequest{index, removeBackground, smooth, preload};
  LoadSave_HttpGet(url, OnImageDownloaded, FreeLoadRequest, request);
}

// Reads a container background's pixels back from its page; the copy then
// draws at the size of its source.
bool ExtractBitmap(CBackground& background) {
  if (background.bitmap.valid || background.pageEntry == 0) return false;
  const TexturePageEntry* entry = GR_PageEntry_AtOffset(background.pageEntry);
  if (entry == nullptr) return false;
  const TexturePageEntry source = *entry;
  CBitmap32 bitmap;
  if (!resources_detail::ReadPageEntry(source, &bitmap)) return false;
  const int32_t k = resources_detail::EntryScale(source);
  background.pageEntry = 0;
  const int32_t drawnWidth = background.width, drawnHeight = background.height;
  UseBitmap(background, std::move(bitmap));
  background.ownEntry.targetWidth = int16_t(background.ownEntry.targetWidth * k);
  background.ownEntry.targetHeight = int16_t(background.ownEntry.targetHeight * k);
  background.ownEntry.boundingWidth = background.ownEntry.targetWidth;
  background.ownEntry.boundingHeight = background.ownEntry.targetHeight;
  background.width = drawnWidth;
  background.height = drawnHeight;
  return true;
}

void AssignFrom(CBackground& background, const CBackground& source) {
  Background_Clear(background);
  background.width = source.width;
  background.height = source.height;
  background.transparent = source.transparent;
  background.smooth = source.smooth;
  background.preload = source.preload;
  if (!source.ownsEntry) background.pageEntry = source.pageEntry;
  background.tileWidth = source.tileWidth, background.tileHeight = source.tileHeight;
  background.tileBorderX = source.tileBorderX, background.tileBorderY = source.tileBorderY;
  background.tileColumns = source.tileColumns, background.framesPerTile = source.framesPerTile;
  background.tileCount = source.tileCount, background.frameLengthUs = source.frameLengthUs;
  background.tileTable = source.tileTable;
  if (!source.bitmap.valid) return;
  background.bitmap = source.bitmap;
  CreateTexture(background);
  if (source.ownsEntry) {
    background.ownEntry = source.ownEntry;
    background.ownEntry.texturePage = int16_t(background.ownTexture);
    background.ownsEntry = true;
  }
}

}  // namespace

void Background_Clear(CBackground& background) {
  if (background.ownTexture >= 0) GR_Texture_Free(background.ownTexture);
  background = CBackground{};
}

void Background_CreateFromBitmap(CBackground& background, const CBitmap32& image, bool transparent, bool smooth,
                                 bool preload, bool keepAlpha) {
  Background_Clear(background);
  background.transparent = transparent;
  background.smooth = smooth;
  background.preload = preload;
  const int32_t largest = GR_Texture_MaxSize();
  if (image.width > largest || image.height > largest) {
    DebugConsole()->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                           largest);
    UseBitmap(background, CBitmap32(std::min(image.width, largest), std::min(image.height, largest), 0xFFFF0000u));
    return;
  }
  CBitmap32 bitmap = image;
  if (!keepAlpha) {
    for (uint32_t& p : bitmap.pixels) p |= 0xFF000000u;
  }
  if (transparent) {
    bitmap.RemoveBackground();
    if (smooth) bitmap.SmoothEdges();
  }
  UseBitmap(background, std::move(bitmap));
}

void Background_CreateFilled(CBackground& background, int32_t width, int32_t height, uint32_t colour, bool preload) {
  Background_Clear(background);
  background.preload = preload;
  UseBitmap(background, CBitmap32::CreateFilled(width, height, colour));
}

void Background_CreateGradient(CBackground& background, int32_t width, int32_t height, uint32_t colour1,
                               uint32_t colour2, int32_t kind, bool preload) {
  Background_Clear(background);
  background.preload = preload;
  UseBitmap(background, CBitmap32::CreateGradient(width, height, colour1, colour2, kind));
}

void Background_SetAlphaFrom(CBackground& background, const CBackground& source) {
  if (!background.bitmap.valid || !source.bitmap.valid) {
    DebugConsole()->Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  const CBitmap32 alpha = source.bitmap;  // the source may be this background
  background.bitmap.SetAlphaFromBitmap(alpha);
  CreateTexture(background);
  if (background.ownsEntry) background.ownEntry.texturePage = int16_t(background.ownTexture);
}

int32_t Background_AddEmpty() { return Background_AddSlot(); }

int32_t Background_Add(const char* name, bool removeBackground, bool smooth, bool preload) {
  if (name == nullptr) return -1;
  if (resources_detail::IsUrl(name)) {
    const int32_t index = Background_AddSlot();
    StartBackgroundDownload(index, name, removeBackground, smooth, preload);
    return index;
  }
  char path[kPathCapacity];
  if (!resources_detail::MapExistingFile(name, path)) return -1;
  const int32_t index = Background_AddSlot();
  CBackground& background = *Background_Get(index);
  if (!LoadFromFile(background, path, removeBackground, smooth, preload, !removeBackground)) {
    Background_Clear(background);
    Background_RemoveLastSlot(index);
    return -1;
  }
  return index;
}

bool Background_Replace(int32_t index, const char* name, bool removeBackground, bool smooth, bool preload) {
  if (name == nullptr || index < 0 || index >= Background_GetCount()) return false;
  CBackground& background = *Background_GetOrMake(index);
  if (resources_detail::IsUrl(name)) {
    StartBackgroundDownload(index, name, removeBackground, smooth, preload);
    return false;
  }
  char path[kPathCapacity];
  if (!resources_detail::MapExistingFile(name, path)) return false;
  return LoadFromFile(background, path, removeBackground, smooth, preload, !removeBackground);
}

bool Background_Delete(int32_t index) {
  CBackground* background = Background_Get(index);
  if (background == nullptr) return false;
  Background_Clear(*background);
  return Background_FreeSlot(index);
}

int32_t Background_Duplicate(int32_t index) {
  const CBackground* source = Background_Get(index);
  if (source == nullptr) return -1;
  const int32_t copyIndex = Background_AddSlot();
  CBackground& copy = *Background_Get(copyIndex);
  AssignFrom(copy, *source);
  ExtractBitmap(copy);
  return copyIndex;
}

bool Background_Assign(int32_t destination, int32_t source) {
  if (destination < 0 || destination >= Background_GetCount() || !Background_Exists(source)) return false;
  if (destination == source) return true;
  AssignFrom(*Background_GetOrMake(destination), *Background_Get(source));
  return true;
}
