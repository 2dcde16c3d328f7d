// Textures and texture slots: every image the runner draws from lives in a
// TextureD3D record (the device texture with a memory copy of its pixels),
// reached through a texture id, the index of a slot in the slot table.
// Texture pages of the game file, images made at run time, font atlases,
// surfaces and the white texture of the shapes all become slots.
//
// Texture handles are what scripts hold: a texture id, or a texture-page
// entry tagged with GR_PAGE_ENTRY_HANDLE; GR_TextureHandle_Resolve is the
// one validating lookup every builtin uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "graphics/device.h"
#include "images/bitmap32.h"

// Format numbers of the runner (what a record was asked for).
enum : int32_t { GR_FORMAT_DEFAULT = 0, GR_FORMAT_A8R8G8B8 = 6, GR_FORMAT_A4R4G4B4 = 11 };

enum : uint32_t {
  GR_TEXTURE_NEEDS_RESOLVE = 0x1,
  GR_TEXTURE_KEEP = 0x40,
};

struct TextureD3D {
  GR_Texture device = 0;  // 0 while there is no device copy
  int32_t width = 0;      // size of the device texture (power-of-two rounded)
  int32_t height = 0;
  int32_t format = GR_FORMAT_A8R8G8B8;
  uint32_t flags = 0;
  bool renderTarget = false;
  bool compressed = false;       // kept compressed (DXT5) on the device
  std::vector<uint32_t> memory;  // width x height A8R8G8B8 words
  // Textures made on demand keep the encoded image they came from instead of
  // its pixels: the device copy is made from it at the first use, and a
  // flush drops the copy (memory stays empty while the source stands).
  std::vector<uint8_t> source;
  int32_t sourceScale = 1;  // the texture scale the source is decoded at
};

struct TextureSlot {
  TextureD3D* texture = nullptr;
  int16_t width = 0, height = 0;   // the image's size in pixels
  float texelWidth = 1.0f, texelHeight = 1.0f;  // 1 / the device texture's size
  bool inUse = false;
};

// What a creation tells its caller.
struct TextureInfo {
  int32_t width = 0, height = 0, bitsPerPixel = 0, mipLevels = 0, format = 0, resourceType = -1, fileFormat = 0;
};

// --- Records -----------------------------------------------------------------
// A record for the runner to fill; the size is rounded up to powers of two
// (capped at the maximum texture size) unless it is a render target.
TextureD3D* GR_Texture_Create(int32_t width, int32_t height, bool renderTarget, int32_t format);
TextureD3D* GR_Texture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height, TextureInfo* info);
// From an encoded image ("RAW ", PNG, JPEG, GIF, BMP); null with a message
// in `error` for data that cannot be read.
TextureD3D* GR_Texture_CreateFromImage(const uint8_t* bytes, size_t length, TextureInfo* info, int32_t format,
                                       std::string* error = nullptr);
// Copies w x h pixels into the memory image and the device texture.
bool GR_Texture_UploadImage(TextureD3D* texture, int32_t level, int32_t width, int32_t height, const uint32_t* pixels);
// Sends a rectangle of the memory image to the device texture. The open
// batch is drawn first unless the caller knows no queued vertex reads those
// texels (flushFirst false).
bool GR_Texture_UploadRegion(TextureD3D* texture, int32_t x, int32_t y, int32_t w, int32_t h, bool flushFirst = true);
// False (after "Cannot free this surface ..." through the error report) and
// nothing freed while a saved render-target level holds the record.
bool GR_Texture_Destroy(TextureD3D* texture);
// How textures are made, from "options.ini" and the command line: on demand
// ("CreateTexturesOnDemand": images keep their encoded bytes until first
// drawn, and the flush builtins drop device copies again) and compressed
// ("-compresstextures", where the device offers it: the game file's images,
// "RAW " pages excepted, live on the device as DXT5).
struct GR_TextureCreation {
  bool onDemand = false;
  bool compress = false;
};
void GR_Texture_SetCreation(const GR_TextureCreation& creation);
// The device copy of a plain texture: made now from the memory copy or the
// source when it is missing (prefetch, and any use; false when it cannot
// be), or, on demand only, released until its next use (flush). Render
// targets keep theirs: what was drawn into them lives nowhere else.
bool GR_Texture_MakeDeviceCopy(TextureD3D* texture);
void GR_Texture_ReleaseDeviceCopy(TextureD3D* texture);
// draw_texture_flush: every device copy released as above, those marked
// GR_TEXTURE_KEEP only when forced.
void GR_Texture_ReleaseAllDeviceCopies(bool force);
// The memory image of a record made from a source, decoded when missing
// (false when it cannot be). A writer then owns the pixels: the source is
// dropped, so a flush keeps what was written.
bool GR_Texture_EnsureMemory(TextureD3D* texture, bool forWriting);
// The device texture a draw binds (0 for none); a released copy is made again.
GR_Texture GR_Texture_DeviceHandle(TextureD3D* texture);
// Binds a record (or none) to a stage, counting texture swaps; a record
// without its device copy gets it made again.
void GR_D3D_SetTexture(uint32_t stage, TextureD3D* texture);
int32_t GR_Texture_SwapCount();
int32_t GR_Texture_MaxSize();

// --- Render targets ----------------------------------------------------------------
// The device-level stack beneath the surface stack: up to 8 saved levels of
// the four target slots. Slot 0 is the colour target; slots 1-3 are drawn
// into with it, and only while slot 0 holds a surface.
bool GR_D3D_SetRenderTarget(int32_t slot, TextureD3D* texture);
bool GR_D3D_PushRenderTarget();  // false at depth 8
bool GR_D3D_PopRenderTarget();   // false at depth 0
void GR_D3D_PopAllRenderTargets();
int32_t GR_D3D_RenderTargetDepth();
TextureD3D* GR_D3D_CurrentRenderTarget();  // null: the back buffer
bool GR_RenderTargets_Holds(const TextureD3D* texture);
void GR_RenderTargets_Forget(const TextureD3D* texture);
void GR_RenderTargets_Reset();

// Spare render targets: a render-target record that goes gives its device
// texture to the spares (at most 8, and 16 MiB of pixels, the oldest
// released first), and a new render target of the same size takes one from
// there, cleared to transparent black with its depth at 1 and its stencil
// at 0, as a texture just made. Targets the device draws into now are not
// kept.
bool GR_SpareTargets_Keep(GR_Texture texture, int32_t width, int32_t height);  // false: the caller releases it
GR_Texture GR_SpareTargets_Take(int32_t width, int32_t height);                // 0: none, make one
void GR_SpareTargets_Release();  // every spare released on the device
void GR_SpareTargets_Forget();   // dropped without touching the device (one that went)
int32_t GR_SpareTargets_Count();

// --- Slots (texture ids) ---------------------------------------------------------
int32_t GR_Texture_AllocSlot();
int32_t GR_Texture_CreateEmpty(int32_t width, int32_t height, bool renderTarget, bool withDepth, int32_t kind);
int32_t GR_Texture_AddD3D(TextureD3D* texture, int32_t width, int32_t height);
// Raw 32-bit pixels when length is width x height x 4, else an encoded image.
int32_t GR_Texture_CreateFromData(int32_t width, int32_t height, const uint8_t* bytes, size_t length);
// A texture page of the game file; -1 (with a message) when it cannot be read.
int32_t GR_Texture_LoadFromMemory(const uint8_t* bytes, size_t length, std::string* error = nullptr);
int32_t GR_Texture_CreateFromBitmap32(const CBitmap32* bitmap);
// Width x height white pixels whose alpha is the coverage byte of each.
int32_t GR_Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage);
bool GR_Texture_Exists(int32_t id);
TextureD3D* GR_Texture_GetD3D(int32_t id);
// Residency hints for a slot's device texture (none: nothing happens).
void GR_Texture_Preload(int32_t id);
void GR_Texture_SetPriority(int32_t id, uint32_t priority);
const TextureSlot* GR_Texture_GetSlot(int32_t id);  // null when out of range or free
int32_t GR_Texture_Count();
// Texel width x slot width: the part of the device texture the image covers;
// 1 for an id out of range or free.
float GR_Texture_GetWidthFraction(int32_t id);
float GR_Texture_GetHeightFraction(int32_t id);
void GR_Texture_Free(int32_t id);
// Destroys every record and empties the table.
void GR_Texture_FreeAll();

// The 1 x 1 white texture the shapes are batched with (made by
// GR_Textures_Start with the device).
int32_t GR_Texture_White();
GR_Texture GR_Texture_WhiteDevice();
// Graphics start and shut-down: frees every texture; with a device, makes
// the white texture.
void GR_Textures_Start(GraphicsDevice* device);

// The global texture scale (texture_global_scale): a positive power of two.
void GR_Texture_SetGlobalScale(int32_t scale);
int32_t GR_Texture_GlobalScale();

// --- Texture-page entries ------------------------------------------------------------
// The entries of the game file's "TPAG" chunk, in file order. Sprites and
// backgrounds keep an entry's file offset; GR_PageEntry_IndexOfOffset finds it.
// Entries name their page by its index in "TXTR"; once the pages are
// textures, BindPages turns each into the page's texture id (-1 for a page
// that could not be read: such entries draw nothing).
void GR_PageEntries_Load(const ChunkView& tpag);
void GR_PageEntries_BindPages(const std::vector<int32_t>& slotOfPage);
void GR_PageEntries_Clear();
int32_t GR_PageEntry_Count();
const TexturePageEntry* GR_PageEntry_Get(int32_t index);
int32_t GR_PageEntry_IndexOfOffset(uint32_t fileOffset);

// --- Handles ------------------------------------------------------------------------
inline constexpr int32_t GR_PAGE_ENTRY_HANDLE = 0x40000000;
inline int32_t GR_PageEntry_Handle(int32_t index) { return GR_PAGE_ENTRY_HANDLE | index; }

struct GR_TextureRef {
  enum Kind { None, Slot, Entry } kind = None;
  int32_t id = -1;                          // the texture id (the entry's page for Entry)
  const TexturePageEntry* entry = nullptr;  // for Entry
};
// A texture id in use, or a tagged entry whose page is in use; anything
// else (-1, other negatives, free slots, 0x7FFFFFFF) is None.
GR_TextureRef GR_TextureHandle_Resolve(int64_t handle);

// The texture handle of an image that lies on a page of the game file (the
// file offset of its page entry) or, without one (0), in a texture of its own
// (its id); -1 for neither. Backgrounds and fonts are such images.
int32_t GR_Image_Handle(uint32_t pageEntryOffset, int32_t ownTexture);
// The texture handle of a sprite frame (the frame wraps into the count):
// a page-entry handle for frames on the game file's pages, a texture id for
// frames made at run time; -1 for vector sprites and sprites without frames.
int32_t GR_SpriteFrame_Handle(const CSprite& sprite, int32_t frame);
