// Adding and refilling sprites from image files, URLs and grabbed bitmaps.
#include <strings.h>

#include <cstring>
#include <string>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "files/files.h"
#include "resources_internal.h"
#include "sprite_runtime.h"
#include "skeleton/skeleton.h"
#include "vector/vector.h"

namespace {

using resources_detail::IsUrl;
using resources_detail::kPathCapacity;
using resources_detail::MapExistingFile;

bool EndsWithIgnoringCase(const char* text, const char* tail) {
  const size_t n = std::strlen(text), m = std::strlen(tail);
  return n >= m && strcasecmp(text + n - m, tail) == 0;
}


// --- URL loads --------------------------------------------------------------------

struct SpriteLoadRequest {
  int32_t index;
  SpriteLoadOptions options;
};

void Sprite_FreeLoadRequest(AsyncRequest* context) {
  delete static_cast<SpriteLoadRequest*>(context->userData);
  context->userData = nullptr;
}

// Runs on the main thread when the download has ended.
int32_t Sprite_OnImageDownloaded(AsyncRequest* context, void* userData, int32_t* mapId) {
  const auto* request = static_cast<const SpriteLoadRequest*>(userData);
  const char* url = context->url != nullptr ? context->url : "";
  const bool received = context->data != nullptr && context->bytesReceived > 0;
  *mapId = resources_detail::ImageEventMap(context, request->index);
  CSprite* sprite = Sprite_Get(request->index);
  if (context->httpStatus == 200 && received && sprite != nullptr) {
    SpriteLoadOptions options = request->options;
    options.keepAlpha = !options.removeBackground;
    if (!Sprite_LoadImageBytes(*sprite, context->data, size_t(context->bytesReceived), options, true)) {
      DebugConsole()->Output("Failed to decode data in Sprite_Add %s\n", url);
    }
    Sprite_BindSlot(request->index);
    Sprite_MarkInstancesDirty(request->index);
  }
  return ASYNC_IMAGE_LOADED;
}

void StartDownload(int32_t index, const char* url, const SpriteLoadOptions& options) {
  auto* request = new SpriteLoadRequest{index, options};
  LoadSave_HttpGet(url, Sprite_OnImageDownloaded, Sprite_FreeLoadRequest, request);
}

// Loads a mapped file into a sprite, as a vector sprite for ".zrs" names.
bool LoadNamedFile(CSprite& sprite, const char* path, const SpriteLoadOptions& options) {
  if (EndsWithIgnoringCase(path, ".zrs")) {
    Sprite_ResetKeepingSlot(sprite);
    return Vector_LoadFile(sprite, path, options.xOrigin, options.yOrigin);
  }
  return Sprite_LoadFromFile(sprite, path, options);
}

}  // namespace

// --- One sprite ----------------------------------------------------------------------

bool Sprite_LoadImageBytes(CSprite& sprite, const uint8_t* bytes, size_t length, const SpriteLoadOptions& options,
                           bool strictPng) {
  DecodedImage image;
  return resources_detail::DecodeImageBytes(bytes, length, strictPng, &image) &&
         Sprite_LoadFromPixels(sprite, image, options);
}

bool Sprite_LoadFromFile(CSprite& sprite, const char* path, const SpriteLoadOptions& options) {
  // A ".json" file is a skeleton when its atlas and data read; otherwise it
  // goes on as an image, which fails unless it is one.
  if (EndsWithIgnoringCase(path, ".json")) {
    Sprite_ResetKeepingSlot(sprite);
    if (Skeleton_LoadFile(sprite, path)) return true;
  }
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadFile(path, &length);
  if (bytes == nullptr) return false;
  const bool loaded = length > 0 && Sprite_LoadImageBytes(sprite, bytes, length, options, false);
  MEM_FREE(bytes);
  return loaded;
}

bool Sprite_LoadFromPixels(CSprite& sprite, const DecodedImage& image, const SpriteLoadOptions& options) {
  Sprite_ResetKeepingSlot(sprite);
  sprite.transparent = options.removeBackground;
  sprite.smooth = options.smooth;
  const int32_t frames = options.frames < 1 ? 1 : options.frames;
  const CBitmap32 whole =
      CBitmap32::FromImage(image, !options.keepAlpha && options.removeBackground, options.smooth, options.keepAlpha);
  const int32_t frameWidth = whole.valid ? whole.width / frames : 0;
  if (frameWidth < 1) {
    // No image, or more frames than columns: nothing to cut.
    DebugConsole()->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return false;
  }
  sprite.numFrames = frames;
  sprite.width = frameWidth;
  sprite.height = whole.height;
  sprite.bitmaps.reserve(size_t(frames));
  for (int32_t i = 0; i < frames; ++i) {
    sprite.bitmaps.push_back(CBitmap32::CreateSubRect(whole, i * frameWidth, 0, frameWidth, whole.height));
  }
  sprite.xOrigin = options.xOrigin;
  sprite.yOrigin = options.yOrigin;
  sprite.bboxMode = 0;
  sprite.preload = true;
  sprite.precise = options.precise;
  Sprite_RebuildFromBitmaps(sprite);
  return true;
}

namespace {

// The frame a grabbed bitmap becomes: with keep alpha its own alpha is kept
// (and removal still applies as asked), else it is made opaque first.
CBitmap32 FrameFromGrab(const CBitmap32& bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  CBitmap32 frame = bitmap;
  if (!frame.valid) return frame;
  if (!keepAlpha) {
    for (uint32_t& p : frame.pixels) p |= 0xFF000000u;
  }
  if (removeBackground) {
    frame.RemoveBackground();
    if (smooth) frame.SmoothEdges();
  }
  return frame;
}

}  // namespace

void Sprite_CreateFromBitmap(CSprite& sprite, const CBitmap32& bitmap, const SpriteLoadOptions& options) {
  Sprite_ResetKeepingSlot(sprite);
  if (!bitmap.valid) return;
  sprite.numFrames = 1;
  sprite.width = bitmap.width;
  sprite.height = bitmap.height;
  sprite.transparent = options.removeBackground;
  sprite.smooth = options.smooth;
  sprite.preload = options.preload;
  sprite.bboxMode = 0;
  sprite.precise = options.precise;
  sprite.xOrigin = options.xOrigin;
  sprite.yOrigin = options.yOrigin;
  sprite.bitmaps.push_back(FrameFromGrab(bitmap, options.removeBackground, options.smooth, options.keepAlpha));
  Sprite_RebuildFromBitmaps(sprite);
}

void Sprite_AddFrameFromBitmap(CSprite& sprite, const CBitmap32& bitmap, bool removeBackground, bool smooth,
                               bool keepAlpha) {
  if (!bitmap.valid) return;
  if (sprite.numFrames <= 0) {
    sprite.width = bitmap.width;
    sprite.height = bitmap.height;
  }
  // Frames beyond the bitmaps held (a sprite still drawn from pages) would
  // leave gaps: the frame count follows the bitmaps.
  sprite.numFrames = int32_t(sprite.bitmaps.size()) + 1;
  CBitmap32 frame = FrameFromGrab(bitmap, removeBackground, smooth, keepAlpha);
  frame.Resize(sprite.width, sprite.height);
  sprite.bitmaps.push_back(std::move(frame));
  sprite.ownPageEntries.clear();
  sprite.ownsPageEntries = false;
  sprite.pageEntries.clear();
  Sprite_RebuildFromBitmaps(sprite);
}

// --- The table ---------------------------------------------------------------------

int32_t Sprite_AddEmpty() {
  const int32_t index = Sprite_AddSlot();
  Sprite_EnterName(index);
  Sprite_BindSlot(index);
  return index;
}

int32_t Sprite_Add(const char* name, SpriteLoadOptions options) {
  if (name == nullptr) return -1;
  if (IsUrl(name)) {
    const int32_t index = Sprite_AddSlot();
    StartDownload(index, name, options);
    Sprite_EnterName(index);
    Sprite_BindSlot(index);
    return index;
  }
  char path[kPathCapacity];
  if (!MapExistingFile(name, path)) return -1;
  const int32_t index = Sprite_AddSlot();
  CSprite* sprite = Sprite_Get(index);
  options.keepAlpha = !options.removeBackground;
  if (!LoadNamedFile(*sprite, path, options)) {
    Sprite_FreeTextures(*sprite);
    Sprite_RemoveLastSlot(index);
    return -1;
  }
  Sprite_BindSlot(index);
  Sprite_EnterName(index);
  return index;
}

bool Sprite_Replace(int32_t index, const char* name, SpriteLoadOptions options) {
  if (name == nullptr || index < 0 || index >= Sprite_GetCount()) return false;
  if (IsUrl(name)) {
    Sprite_GetOrMake(index);
    StartDownload(index, name, options);
    return false;
  }
  char path[kPathCapacity];
  if (!MapExistingFile(name, path)) return false;
  CSprite* sprite = Sprite_GetOrMake(index);
  options.keepAlpha = !options.removeBackground;
  const bool loaded = Sprite_LoadFromFile(*sprite, path, options);
  Sprite_BindSlot(index);
  Sprite_EnterName(index);
  Sprite_MarkInstancesDirty(index);
  return loaded;
}

int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                        int32_t yOrigin) {
  char path[kPathCapacity];
  if (name == nullptr || !MapExistingFile(name, path)) return -1;
  const int32_t index = Sprite_AddSlot();
  Sprite_EnterName(index);
  const SpriteLoadOptions options{frames, precise, true, false, preload, xOrigin, yOrigin, true};
  CSprite* sprite = Sprite_Get(index);
  if (!Sprite_LoadFromFile(*sprite, path, options)) {
    Sprite_FreeTextures(*sprite);
    Sprite_RemoveLastSlot(index);
    return -1;
  }
  Sprite_BindSlot(index);
  return index;
}

bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload, int32_t xOrigin,
                         int32_t yOrigin) {
  char path[kPathCapacity];
  if (name == nullptr || index < 0 || index >= Sprite_GetCount() || !MapExistingFile(name, path)) return false;
  CSprite* sprite = Sprite_GetOrMake(index);
  const SpriteLoadOptions options{frames, precise, true, false, preload, xOrigin, yOrigin, true};
  const bool loaded = Sprite_LoadFromFile(*sprite, path, options);
  Sprite_BindSlot(index);
  return loaded;
}

// --- Shared with the backgrounds --------------------------------------------------------

namespace {

bool StartsWith(const uint8_t* bytes, size_t length, const char* signature, size_t n) {
  return length >= n && std::memcmp(bytes, signature, n) == 0;
}

}  // namespace

bool resources_detail::IsUrl(const char* name) {
  return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

bool resources_detail::MapExistingFile(const char* name, char (&path)[kPathCapacity]) {
  path[0] = '\0';
  if (LoadSave_SaveFileExists(name)) return LoadSave_MapSavePath(path, sizeof path, name);
  if (LoadSave_BundleFileExists(name)) return LoadSave_MapBundlePath(path, sizeof path, name);
  return false;
}

bool resources_detail::DecodeImageBytes(const uint8_t* bytes, size_t length, bool strictPng, DecodedImage* image) {
  bool decoded = false;
  if (StartsWith(bytes, length, "\xFF\xD8\xFF", 3)) decoded = JPEG_Load(bytes, length, image);
  else if (StartsWith(bytes, length, "GIF8", 4)) decoded = GIF_Load(bytes, length, image);
  if (!decoded && (!strictPng || StartsWith(bytes, length, "\x89PNG", 4))) decoded = PNG_Load(bytes, length, image);
  return decoded;
}

int32_t resources_detail::ImageEventMap(const AsyncRequest* context, int32_t index) {
  const bool received = context->data != nullptr && context->bytesReceived > 0;
  const DS_MapPair pairs[] = {
      {"filename", 0, context->url != nullptr ? context->url : ""},
      {"id", double(index), nullptr},
      {"http_status", double(context->httpStatus), nullptr},
      {"status", received ? 0.0 : -1.0, nullptr},
  };
  return DS_MapCreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
}
