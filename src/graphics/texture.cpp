// Texture records and the slot table. The device keeps 32-bit A8R8G8B8
// textures only: 16-bit "RAW " pages are widened when they are decoded.
#include "graphics/texture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "content_scissor.h"
#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "images/image_decode.h"

namespace {

struct TextureState {
  std::vector<std::unique_ptr<TextureD3D>> records;
  std::vector<std::unique_ptr<TextureSlot>> slots;
  int32_t white = -1;
  int32_t scale = 1;
  int32_t swaps = 0;
  GR_Texture lastBound = 0;
};
TextureState g_textures;
GR_TextureCreation g_creation;  // kept across graphics starts

int32_t RoundSide(int32_t requested) {
  const int32_t max = GR_Texture_MaxSize();
  int32_t side = 1;
  while (side < requested) {
    if (side > max / 2) return max;
    side *= 2;
  }
  return side;
}

TextureSlot* Slot(int32_t id) {
  if (id < 0 || size_t(id) >= g_textures.slots.size()) return nullptr;
  TextureSlot* slot = g_textures.slots[size_t(id)].get();
  return slot->inUse ? slot : nullptr;
}

int32_t SlotFor(TextureD3D* texture, int32_t width, int32_t height, int32_t texelBaseW, int32_t texelBaseH) {
  const int32_t id = GR_Texture_AllocSlot();
  TextureSlot& slot = *g_textures.slots[size_t(id)];
  slot.texture = texture;
  slot.width = int16_t(width);
  slot.height = int16_t(height);
  slot.texelWidth = texelBaseW > 0 ? 1.0f / float(texelBaseW) : 1.0f;
  slot.texelHeight = texelBaseH > 0 ? 1.0f / float(texelBaseH) : 1.0f;
  return id;
}

// A plain device texture in the pool the device keeps the runner's textures
// in; a compressed one is always lockable (the device compresses what is
// written into it).
GR_Texture NewDeviceTexture(GraphicsDevice* device, const TextureD3D& texture) {
  if (texture.compressed) return device->CreateTexture(texture.width, texture.height, GR_TEXTURE_COMPRESSED);
  return device->ResourcePool() == GR_POOL_DEFAULT
             ? device->CreatePoolTexture(texture.width, texture.height, GR_POOL_DEFAULT)
             : device->CreateTexture(texture.width, texture.height, GR_TEXTURE_PLAIN);
}
bool LockedDirectly(GraphicsDevice* device, const TextureD3D& texture) {
  return texture.renderTarget || texture.compressed || device->ResourcePool() != GR_POOL_DEFAULT;
}

// An encoded image ("RAW ", PNG at a texture scale, or anything the
// decoders read).
bool DecodeImage(const uint8_t* bytes, size_t length, int32_t scale, DecodedImage* image, std::string* message) {
  return Image_Sniff(bytes, length) == ImageFormat::PNG ? PNG_Load(bytes, length, image, scale, message)
                                                        : Image_Decode(bytes, length, image, message);
}

// Gives `texture` its memory image from a decoded image: the decoded pixels
// themselves when they have the texture's size (a page of whole sides, the
// usual case), else a copy into a cleared image of the texture's size. A
// page is tens of megabytes at start, so it is neither cleared nor copied
// when it need not be.
void TakeMemoryImage(TextureD3D* texture, DecodedImage& image) {
  if (image.width == texture->width && image.height == texture->height &&
      image.pixels.size() == size_t(image.width) * size_t(image.height)) {
    texture->memory = std::move(image.pixels);
    return;
  }
  texture->memory.assign(size_t(texture->width) * texture->height, 0);
  const int32_t rows = std::min(image.height, texture->height), columns = std::min(image.width, texture->width);
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(&texture->memory[size_t(y) * texture->width], &image.pixels[size_t(y) * image.width],
                size_t(columns) * 4);
}

// The record's memory image from its source. An image whose header read
// well but whose pixels do not decode is said once and dropped: the record
// stays without pixels, as a page the device could not load.
bool DecodeSource(TextureD3D* texture) {
  DecodedImage image;
  std::string message;
  const TextureSource& source = texture->source;
  if (!DecodeImage(source.Data(), source.Size(), source.Scale(), &image, &message)) {
    ErrorConsole()->Output("A texture made on demand could not be read: %s\n", message.c_str());
    texture->source = {};
    return false;
  }
  TakeMemoryImage(texture, image);
  return true;
}

// The size (and bits per pixel) of an encoded image without keeping its
// pixels: from the header where the format has one that says it.
bool ImageSize(const uint8_t* bytes, size_t length, int32_t scale, int32_t* width, int32_t* height, int32_t* bits,
               std::string* message) {
  const ImageFormat kind = Image_Sniff(bytes, length);
  *bits = 32;
  if (kind == ImageFormat::PNG) return PNG_GetSize(bytes, length, width, height, scale, message);
  if (kind == ImageFormat::RAW) {
    RawImageHeader header;
    if (!RawImage_ReadHeader(bytes, length, &header, message)) return false;
    *width = int32_t(header.width), *height = int32_t(header.height), *bits = header.kind == 1 ? 16 : 32;
    return true;
  }
  DecodedImage image;
  if (!Image_Decode(bytes, length, &image, message)) return false;
  *width = image.width, *height = image.height;
  return true;
}

// A default-pool texture cannot be locked: its pixels come from a
// system-memory copy of the whole memory image.
bool UploadThroughStaging(GraphicsDevice* device, const TextureD3D* texture) {
  const GR_Texture staging = device->CreatePoolTexture(texture->width, texture->height, GR_POOL_SYSTEMMEM);
  if (staging == 0) {
    OutputConsole()->Output("Failed CreateTexture on SystemMem");
    return false;
  }
  const bool ok = device->WriteTexture(staging, texture->memory.data()) &&
                  device->UpdateTexture(staging, texture->device);
  device->ReleaseTexture(staging);
  return ok;
}

}  // namespace

int32_t GR_Texture_MaxSize() { return 8192; }
int32_t GR_Texture_SwapCount() { return g_textures.swaps; }

namespace {

// A record of the rounded size (render targets keep theirs and must fit the
// maximum); a memory image and a device copy unless made from a source. A
// render target's pixels live on the device alone: it has no memory image,
// and its device texture may be a spare one. `decoded`, when given, becomes
// the memory image (its pixels may be taken) in place of a cleared one.
TextureD3D* NewRecord(int32_t width, int32_t height, bool renderTarget, int32_t format, bool fromSource,
                      bool compressed, DecodedImage* decoded = nullptr) {
  if (width < 1 || height < 1) return nullptr;
  if (renderTarget && (width > GR_Texture_MaxSize() || height > GR_Texture_MaxSize())) return nullptr;
  auto record = std::make_unique<TextureD3D>();
  record->width = renderTarget ? width : RoundSide(width);
  record->height = renderTarget ? height : RoundSide(height);
  record->format = format;
  record->renderTarget = renderTarget;
  record->compressed = compressed;
  if (fromSource) {
    g_textures.records.push_back(std::move(record));
    return g_textures.records.back().get();
  }
  if (!renderTarget) {
    if (decoded != nullptr) TakeMemoryImage(record.get(), *decoded);
    else record->memory.assign(size_t(record->width) * record->height, 0);
  }
  if (GraphicsDevice* device = GR_D3D_Device()) {
    if (!renderTarget) record->device = NewDeviceTexture(device, *record);
    else if ((record->device = GR_SpareTargets_Take(record->width, record->height)) == 0)
      record->device = device->CreateTexture(record->width, record->height, GR_TEXTURE_RENDERTARGET);
    if (record->device == 0) {
      OutputConsole()->Output("CreateTexture failed - %08x\n", 0x8876017Cu);
      return nullptr;
    }
    if (renderTarget) GR_Coverage_Clear(record->device, record->width, record->height);  // new: transparent black
  }
  g_textures.records.push_back(std::move(record));
  return g_textures.records.back().get();
}

// The encoded image a record keeps: a view of the bytes when their holder is
// given, else a copy.
TextureSource SourceOf(const uint8_t* bytes, size_t length, const std::shared_ptr<const uint8_t>& holder) {
  return holder != nullptr ? TextureSource(holder, length, g_textures.scale)
                           : TextureSource::CopyOf(bytes, length, g_textures.scale);
}

// Made on demand: the size from the image's header, the bytes kept.
TextureD3D* RecordOfSource(const uint8_t* bytes, size_t length, const std::shared_ptr<const uint8_t>& holder,
                           TextureInfo* info, int32_t format, bool compressed, std::string* error) {
  int32_t width = 0, height = 0, bits = 32;
  std::string message;
  if (!ImageSize(bytes, length, g_textures.scale, &width, &height, &bits, &message)) {
    if (error != nullptr) *error = message;
    return nullptr;
  }
  const bool raw = Image_Sniff(bytes, length) == ImageFormat::RAW;
  const int32_t recordFormat = bits == 16 ? GR_FORMAT_A4R4G4B4 : GR_FORMAT_A8R8G8B8;
  TextureD3D* record = NewRecord(width, height, false, recordFormat, true, compressed);
  if (record == nullptr) {
    if (error != nullptr) *error = "the image is larger than a texture can be";
    return nullptr;
  }
  record->source = SourceOf(bytes, length, holder);
  if (info != nullptr) *info = TextureInfo{width, height, bits, 0, raw ? recordFormat : format, -1, recordFormat};
  return record;
}

// GR_Texture_CreateFromImage, the bytes held by `holder` when it is given.
TextureD3D* CreateFromImage(const uint8_t* bytes, size_t length, const std::shared_ptr<const uint8_t>& holder,
                            TextureInfo* info, int32_t format, std::string* error) {
  const ImageFormat kind = Image_Sniff(bytes, length);
  const bool raw = kind == ImageFormat::RAW;
  // The runner fills "RAW " pages itself; the others may be compressed.
  GraphicsDevice* device = GR_D3D_Device();
  const bool compressed = g_creation.compress && !raw && kind != ImageFormat::Unknown && device != nullptr &&
                          device->OffersCompressedTextures();
  if (g_creation.onDemand && kind != ImageFormat::Unknown)
    return RecordOfSource(bytes, length, holder, info, format, compressed, error);
  DecodedImage image;
  std::string message;
  // PNG pages honour the global texture scale.
  if (!DecodeImage(bytes, length, g_textures.scale, &image, &message)) {
    if (error != nullptr) *error = message;
    return nullptr;
  }
  int32_t bits = 32;
  int32_t recordFormat = GR_FORMAT_A8R8G8B8;
  if (raw) {
    RawImageHeader header;
    RawImage_ReadHeader(bytes, length, &header);
    if (header.kind == 1) bits = 16, recordFormat = GR_FORMAT_A4R4G4B4;
  }
  TextureD3D* record = NewRecord(image.width, image.height, false, recordFormat, false, compressed, &image);
  if (record == nullptr) {
    if (error != nullptr) *error = "the device could not make the texture";
    return nullptr;
  }
  GR_Texture_UploadRegion(record, 0, 0, record->width, record->height);
  // The device holds the pixels now: an encoded page keeps its bytes to
  // stand for them, as a page made on demand does, and not a decoded copy
  // (a read decodes the bytes again).
  if (!raw && record->device != 0) {
    record->source = SourceOf(bytes, length, holder);
    PixelBuffer().swap(record->memory);
  }
  if (info != nullptr) {
    // Texel sizes follow the device texture; the image size stays in the slot.
    *info = TextureInfo{record->width, record->height, bits, 0, raw ? recordFormat : format, -1, recordFormat};
    info->width = image.width;
    info->height = image.height;
  }
  return record;
}

}  // namespace

TextureSource TextureSource::CopyOf(const uint8_t* bytes, size_t length, int32_t scale) {
  if (bytes == nullptr || length == 0) return {};
  std::shared_ptr<uint8_t[]> copy = std::make_shared_for_overwrite<uint8_t[]>(length);
  std::memcpy(copy.get(), bytes, length);
  return TextureSource(std::shared_ptr<const uint8_t>(copy, copy.get()), length, scale);
}

void GR_Texture_SetCreation(const GR_TextureCreation& creation) { g_creation = creation; }

TextureD3D* GR_Texture_Create(int32_t width, int32_t height, bool renderTarget, int32_t format) {
  return NewRecord(width, height, renderTarget, format, false, false);
}

TextureD3D* GR_Texture_CreateFromImage(const uint8_t* bytes, size_t length, TextureInfo* info, int32_t format,
                                       std::string* error) {
  return CreateFromImage(bytes, length, nullptr, info, format, error);
}

TextureD3D* GR_Texture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height, TextureInfo* info) {
  TextureD3D* record = GR_Texture_Create(width, height, false, GR_FORMAT_A8R8G8B8);
  if (info != nullptr) *info = TextureInfo{record ? record->width : 0, record ? record->height : 0, 32, 0, 6, -1, 6};
  if (record == nullptr) return nullptr;
  GR_Texture_UploadImage(record, 0, width, height, pixels);
  return record;
}

bool GR_Texture_UploadImage(TextureD3D* texture, int32_t, int32_t width, int32_t height, const uint32_t* pixels) {
  if (texture == nullptr || pixels == nullptr) return false;
  // New pixels: the memory image is what the texture holds from now on.
  texture->source = {};
  if (texture->memory.empty()) texture->memory.assign(size_t(texture->width) * texture->height, 0);
  const int32_t rows = std::min(height, texture->height), columns = std::min(width, texture->width);
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(&texture->memory[size_t(y) * texture->width], pixels + size_t(y) * width, size_t(columns) * 4);
  return GR_Texture_UploadRegion(texture, 0, 0, texture->width, texture->height);
}

bool GR_Texture_UploadRegion(TextureD3D* texture, int32_t x, int32_t y, int32_t w, int32_t h, bool flushFirst) {
  if (texture == nullptr || texture->memory.empty()) return false;
  GR_PageContent_Forget(texture);
  x = std::max(x, 0);
  y = std::max(y, 0);
  const int32_t right = std::min(x + w, texture->width), bottom = std::min(y + h, texture->height);
  if (right <= x || bottom <= y) return true;
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || texture->device == 0) return true;
  if (flushFirst) GR_Batch_Flush();  // a batch drawn later must not see the new texels early
  if (!LockedDirectly(device, *texture)) return UploadThroughStaging(device, texture);
  if (x == 0 && y == 0 && right == texture->width && bottom == texture->height)
    return device->WriteTexture(texture->device, texture->memory.data());
  return device->WriteTextureRect(texture->device, GR_DeviceRect{x, y, right, bottom},
                                  &texture->memory[size_t(y) * texture->width + x], texture->width);
}

bool GR_Texture_Destroy(TextureD3D* texture) {
  if (texture == nullptr) return true;
  if (GR_RenderTargets_Holds(texture)) {
    Error_Report("Cannot free this surface - call surface_reset_target before calling surface_free\n", false);
    return false;
  }
  GR_Batch_Flush();
  GR_RenderTargets_Forget(texture);
  GR_PageContent_Forget(texture);
  if (texture->renderTarget) GR_Coverage_Forget(texture->device);
  if (GraphicsDevice* device = GR_D3D_Device(); device != nullptr && texture->device != 0) {
    if (!texture->renderTarget || !GR_SpareTargets_Keep(texture->device, texture->width, texture->height))
      device->ReleaseTexture(texture->device);
  }
  if (g_textures.lastBound == texture->device) g_textures.lastBound = 0;
  auto& records = g_textures.records;
  records.erase(std::remove_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == texture; }),
                records.end());
  return true;
}

bool GR_Texture_MakeDeviceCopy(TextureD3D* texture) {
  GraphicsDevice* device = GR_D3D_Device();
  if (texture == nullptr || device == nullptr) return false;
  if (texture->device != 0) return true;
  if (texture->renderTarget) return false;  // its pixels live on the device alone
  const bool fromSource = !texture->source.Empty();
  if (fromSource && texture->memory.empty() && !DecodeSource(texture)) return false;
  texture->device = NewDeviceTexture(device, *texture);
  // A new device texture: nothing queued can read it yet.
  const bool uploaded = texture->device != 0 &&
                        GR_Texture_UploadRegion(texture, 0, 0, texture->width, texture->height, false);
  if (fromSource) PixelBuffer().swap(texture->memory);  // the source keeps the image
  return uploaded;
}

bool GR_Texture_EnsureMemory(TextureD3D* texture, bool forWriting) {
  if (texture == nullptr) return false;
  if (texture->memory.empty() && !texture->source.Empty() && !DecodeSource(texture)) return false;
  if (forWriting) texture->source = {};
  return !texture->memory.empty() || texture->renderTarget;
}

GR_Texture GR_Texture_DeviceHandle(TextureD3D* texture) {
  if (texture == nullptr) return 0;
  if (texture->device == 0) GR_Texture_MakeDeviceCopy(texture);
  return texture->device;
}

void GR_Texture_ReleaseDeviceCopy(TextureD3D* texture) {
  GraphicsDevice* device = GR_D3D_Device();
  if (!g_creation.onDemand || texture == nullptr || device == nullptr || texture->device == 0 || texture->renderTarget)
    return;
  if (GR_RenderTargets_Holds(texture)) return;
  GR_Batch_Flush();
  device->ReleaseTexture(texture->device);
  if (g_textures.lastBound == texture->device) g_textures.lastBound = 0;
  texture->device = 0;
  if (!texture->source.Empty()) PixelBuffer().swap(texture->memory);
}

void GR_Texture_ReleaseAllDeviceCopies(bool force) {
  if (!g_creation.onDemand) return;
  GR_Batch_Flush();
  for (const auto& record : g_textures.records)
    if (force || (record->flags & GR_TEXTURE_KEEP) == 0) GR_Texture_ReleaseDeviceCopy(record.get());
}

void GR_D3D_SetTexture(uint32_t stage, TextureD3D* texture) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || stage > 8) return;
  // A flushed texture is made again from its memory copy on its next use.
  if (texture != nullptr && texture->device == 0) GR_Texture_MakeDeviceCopy(texture);
  const GR_Texture handle = texture != nullptr ? texture->device : 0;
  if (handle != 0 && handle != g_textures.lastBound) {
    ++g_textures.swaps;
    g_textures.lastBound = handle;
  }
  device->SetTexture(stage, handle);
}

// ---------------------------------------------------------------------------
// Slots
// ---------------------------------------------------------------------------

int32_t GR_Texture_AllocSlot() {
  auto& slots = g_textures.slots;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]->inUse) {
      *slots[i] = TextureSlot{};
      slots[i]->inUse = true;
      return int32_t(i);
    }
  }
  slots.push_back(std::make_unique<TextureSlot>());
  slots.back()->inUse = true;
  return int32_t(slots.size() - 1);
}

int32_t GR_Texture_CreateEmpty(int32_t width, int32_t height, bool renderTarget, bool, int32_t) {
  TextureD3D* record = GR_Texture_Create(width, height, renderTarget, GR_FORMAT_A8R8G8B8);
  const int32_t id = SlotFor(record, width, height, record ? record->width : 1, record ? record->height : 1);
  if (record == nullptr) g_textures.slots[size_t(id)]->texelWidth = g_textures.slots[size_t(id)]->texelHeight = 1.0f;
  return id;
}

int32_t GR_Texture_AddD3D(TextureD3D* texture, int32_t width, int32_t height) {
  return SlotFor(texture, width, height, width, height);
}

int32_t GR_Texture_CreateFromData(int32_t width, int32_t height, const uint8_t* bytes, size_t length) {
  TextureInfo info;
  TextureD3D* record;
  if (width > 0 && height > 0 && length == size_t(width) * size_t(height) * 4) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    std::memcpy(pixels.data(), bytes, length);
    record = GR_Texture_CreateFromPixels(pixels.data(), width, height, &info);
  } else {
    record = GR_Texture_CreateFromImage(bytes, length, &info, GR_FORMAT_A8R8G8B8);
    if (record != nullptr) info.width = record->width, info.height = record->height;
  }
  if (record == nullptr) return -1;
  return SlotFor(record, width, height, info.width, info.height);
}

namespace {

int32_t LoadFromMemory(const uint8_t* bytes, size_t length, const std::shared_ptr<const uint8_t>& holder,
                       std::string* error) {
  TextureInfo info;
  TextureD3D* record = CreateFromImage(bytes, length, holder, &info, GR_FORMAT_A8R8G8B8, error);
  if (record == nullptr) return -1;
  return SlotFor(record, info.width, info.height, record->width, record->height);
}

}  // namespace

int32_t GR_Texture_LoadFromMemory(const uint8_t* bytes, size_t length, std::string* error) {
  return LoadFromMemory(bytes, length, nullptr, error);
}

int32_t GR_Texture_LoadFromMemory(std::shared_ptr<const uint8_t> bytes, size_t length, std::string* error) {
  return LoadFromMemory(bytes.get(), length, bytes, error);
}

int32_t GR_Texture_CreateFromBitmap32(const CBitmap32* bitmap) {
  if (bitmap == nullptr || !bitmap->valid) return -1;
  TextureD3D* record = GR_Texture_CreateFromPixels(bitmap->pixels.data(), bitmap->width, bitmap->height, nullptr);
  if (record == nullptr) return -1;
  return SlotFor(record, bitmap->width, bitmap->height, record->width, record->height);
}

int32_t GR_Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage) {
  if (coverage == nullptr || !Image_SizeAllowed(width, height)) return -1;
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(coverage[i]) << 24 | 0xFFFFFFu;
  const int32_t id = GR_Texture_AllocSlot();
  TextureD3D* record = GR_Texture_Create(width, height, false, GR_FORMAT_A8R8G8B8);
  if (record == nullptr || !GR_Texture_UploadImage(record, 0, width, height, pixels.data())) {
    GR_Texture_Destroy(record);
    g_textures.slots[size_t(id)]->inUse = false;
    return -1;
  }
  TextureSlot& slot = *g_textures.slots[size_t(id)];
  slot = TextureSlot{record, int16_t(width), int16_t(height), 1.0f / float(record->width), 1.0f / float(record->height),
                     true};
  return id;
}

bool GR_Texture_Exists(int32_t id) { return Slot(id) != nullptr; }
TextureD3D* GR_Texture_GetD3D(int32_t id) {
  const TextureSlot* slot = Slot(id);
  return slot != nullptr ? slot->texture : nullptr;
}
const TextureSlot* GR_Texture_GetSlot(int32_t id) { return Slot(id); }
int32_t GR_Texture_Count() { return int32_t(g_textures.slots.size()); }

float GR_Texture_GetWidthFraction(int32_t id) {
  const TextureSlot* slot = Slot(id);
  return slot != nullptr ? slot->texelWidth * float(slot->width) : 1.0f;
}
float GR_Texture_GetHeightFraction(int32_t id) {
  const TextureSlot* slot = Slot(id);
  return slot != nullptr ? slot->texelHeight * float(slot->height) : 1.0f;
}

void GR_Texture_Free(int32_t id) {
  TextureSlot* slot = Slot(id);
  if (slot == nullptr || !GR_Texture_Destroy(slot->texture)) return;
  *slot = TextureSlot{};
  if (id == g_textures.white) g_textures.white = -1;
}

void GR_Texture_FreeAll() {
  GR_D3D_PopAllRenderTargets();
  GR_RenderTargets_Reset();
  GR_SpareTargets_Release();
  if (GraphicsDevice* device = GR_D3D_Device())
    for (const auto& record : g_textures.records)
      if (record->device != 0) device->ReleaseTexture(record->device);
  g_textures.records.clear();
  GR_PageContent_ForgetAll();
  g_textures.slots.clear();
  g_textures.white = -1;
  g_textures.lastBound = 0;
}

int32_t GR_Texture_White() { return g_textures.white; }
GR_Texture GR_Texture_WhiteDevice() {
  const TextureD3D* white = GR_Texture_GetD3D(g_textures.white);
  return white != nullptr ? white->device : 0;
}

void GR_Textures_Start(GraphicsDevice* device) {
  // Records made for another device are dropped without touching it.
  GR_RenderTargets_Reset();
  GR_SpareTargets_Forget();
  g_textures.records.clear();
  g_textures.slots.clear();
  g_textures.white = -1;
  g_textures.lastBound = 0;
  g_textures.swaps = 0;
  g_textures.scale = 1;
  if (device == nullptr) return;
  const uint32_t white = 0xFFFFFFFFu;
  TextureD3D* record = GR_Texture_CreateFromPixels(&white, 1, 1, nullptr);
  if (record != nullptr) {
    record->flags |= GR_TEXTURE_KEEP;
    g_textures.white = SlotFor(record, 1, 1, record->width, record->height);
  }
}

void GR_Texture_SetGlobalScale(int32_t scale) { g_textures.scale = scale; }
int32_t GR_Texture_GlobalScale() { return g_textures.scale; }

void GR_Texture_Preload(int32_t id) {
  const TextureD3D* texture = GR_Texture_GetD3D(id);
  GraphicsDevice* device = GR_D3D_Device();
  if (texture != nullptr && device != nullptr && texture->device != 0) device->PreLoad(texture->device);
}

void GR_Texture_SetPriority(int32_t id, uint32_t priority) {
  const TextureD3D* texture = GR_Texture_GetD3D(id);
  GraphicsDevice* device = GR_D3D_Device();
  if (texture != nullptr && device != nullptr && texture->device != 0) device->SetPriority(texture->device, priority);
}
