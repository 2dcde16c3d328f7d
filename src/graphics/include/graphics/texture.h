// Textures and what is made of them: the texture records and slots with their
// render targets, texture-page entries and the handles scripts hold; the
// embedded images, named page entries; and surfaces, the render targets
// scripts make, draw into and read back. One section each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "graphics/device.h"
#include "images/bitmap32.h"
#include "images/pixel_buffer.h"

// ---------------------------------------------------------------------------
// Textures
//
// Textures and texture slots: every image the runner draws from lives in a
// TextureD3D record (the device texture with a memory copy of its pixels),
// reached through a texture id, the index of a slot in the slot table.
// Texture pages of the game file, images made at run time, font atlases,
// surfaces and the white texture of the shapes all become slots.
//
// Texture handles are what scripts hold: a texture id, or a texture-page
// entry tagged with GR_PAGE_ENTRY_HANDLE; GR_TextureHandle_Resolve is the
// one validating lookup every builtin uses.

// Format numbers of the runner (what a record was asked for).
enum : int32_t { GR_FORMAT_DEFAULT = 0, GR_FORMAT_A8R8G8B8 = 6, GR_FORMAT_A4R4G4B4 = 11 };

enum : uint32_t {
  GR_TEXTURE_NEEDS_RESOLVE = 0x1,
  GR_TEXTURE_KEEP = 0x40,
};

// The encoded image a record made from one stands for: a view of bytes that
// stay alive as long as it holds them (a page of the loaded game file is not
// copied), or a copy of its own of bytes that would not.
class TextureSource {
 public:
  TextureSource() = default;
  TextureSource(std::shared_ptr<const uint8_t> bytes, size_t length, int32_t scale)
      : bytes_(std::move(bytes)), length_(bytes_ != nullptr ? length : 0), scale_(scale) {}
  static TextureSource CopyOf(const uint8_t* bytes, size_t length, int32_t scale);
  const uint8_t* Data() const { return bytes_.get(); }
  size_t Size() const { return length_; }
  bool Empty() const { return length_ == 0; }
  int32_t Scale() const { return scale_; }  // the texture scale it is decoded at

 private:
  std::shared_ptr<const uint8_t> bytes_;
  size_t length_ = 0;
  int32_t scale_ = 1;
};

struct TextureD3D {
  GR_Texture device = 0;  // 0 while there is no device copy
  int32_t width = 0;      // size of the device texture (power-of-two rounded)
  int32_t height = 0;
  int32_t format = GR_FORMAT_A8R8G8B8;
  uint32_t flags = 0;
  bool renderTarget = false;
  bool compressed = false;  // kept compressed (DXT5) on the device
  PixelBuffer memory;       // width x height A8R8G8B8 words
  // Textures made on demand keep the encoded image they came from instead of
  // its pixels: the device copy is made from it at the first use, and a
  // flush drops the copy (memory stays empty while the source stands).
  TextureSource source;
};

struct TextureSlot {
  TextureD3D* texture = nullptr;
  int16_t width = 0, height = 0;                // the image's size in pixels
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
// kept, and a spare no target has taken is released at the end of the
// GR_SPARE_TARGET_FRAMES-th frame after the one it was kept in
// (GR_SpareTargets_EndFrame, at each scene's end).
constexpr int64_t GR_SPARE_TARGET_FRAMES = 150;                                // five seconds at 30 frames a second
bool GR_SpareTargets_Keep(GR_Texture texture, int32_t width, int32_t height);  // false: the caller releases it
GR_Texture GR_SpareTargets_Take(int32_t width, int32_t height);                // 0: none, make one
void GR_SpareTargets_EndFrame();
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
// Given the bytes' holder, a record that keeps the encoded image holds them
// instead of a copy.
int32_t GR_Texture_LoadFromMemory(const uint8_t* bytes, size_t length, std::string* error = nullptr);
int32_t GR_Texture_LoadFromMemory(std::shared_ptr<const uint8_t> bytes, size_t length, std::string* error = nullptr);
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

// ---------------------------------------------------------------------------
// Embedded images
//
// Embedded images: named texture-page entries of the game file ("EMBI")
// that the particle system draws in place of its built-in shapes.

struct EmbeddedImage {
  const char* name;
  int32_t texture;  // a page-entry texture handle, -1 for none
};

// Reads the chunk (u32 version 1, u32 count, count pairs of file offsets of
// the name and the page entry, 0 for none); false for another version, with
// nothing stored. Page entries must be loaded first.
bool EmbeddedImages_Load(const ChunkView& chunk);
void EmbeddedImages_Clear();
// The first image named `name`, or with bySubstring whose name contains it.
const EmbeddedImage* EmbeddedImage_Find(const char* name, bool bySubstring);

// ---------------------------------------------------------------------------
// Surfaces
//
// Surfaces: off-screen render targets that scripts create, draw into, draw
// onto other targets and read back. Each is a render-target texture slot
// (a framebuffer with its own depth-stencil buffer) found by a surface id;
// ids count up from 0 and are never handed out again.
//
// The surface target stack drives drawing into them: setting a target saves
// the viewport, the view rectangle, the view-culling switch and the four
// target slots; resetting restores them. Beneath it, every change of the
// colour target uses one level of the device's render-target stack (8).

struct SurfaceRecord {
  int32_t id = -1;
  int32_t texture = -1;  // texture slot; -1 while it is being made again
  int32_t width = 0, height = 0;
};

// The marker of "no application surface" (any negative id counts as none).
inline constexpr int32_t GR_NO_APP_SURFACE = static_cast<int32_t>(0xFEEEDEADu);

// The application surface the room is drawn into: the room renderer makes,
// resizes and frees it; the size queries answer from the cached size.
struct GR_AppSurfaceState {
  int32_t id = GR_NO_APP_SURFACE;
  int32_t width = 0, height = 0;  // cached size
  // enabled: the room is drawn into it; drawEnabled: the room drawing then
  // shows it in the window.
  bool enabled = true, enabledLastFrame = true, drawEnabled = true;
  int32_t requestedWidth = 0, requestedHeight = 0;  // the size it is made at when enabled again
  bool resizePending = false;
  int32_t pendingWidth = 0, pendingHeight = 0;
};
GR_AppSurfaceState& GR_AppSurface();
bool GR_IsAppSurface(int32_t id);
// The start of the graphics: enabled, shown, not made yet, at this size.
void GR_AppSurface_Reset(int32_t width, int32_t height);

// The room's size the screen builtins tile over is the drawing builtins'
// (graphics/draw.h); without it the back buffer stands for the room.
// (The window's facts are the display record's, graphics/display.h.)

const SurfaceRecord* GR_Surface_Find(int32_t id);
// Calls f for every surface, in id order.
template <typename F>
void GR_Surface_ForEach(F f);
int32_t GR_Surface_Count();

// id < 0 makes a new surface; id >= 0 makes the texture of an existing record
// again under the same id. The new id, or -1 (and no record left).
int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id);
int32_t GR_Surface_CreateSpecial(int32_t width, int32_t height, int32_t id, int32_t format);
bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height);
// The application surface is only freed with force.
void GR_Surface_Free(int32_t id, bool force);
void GR_Surface_FreeAll();

bool GR_Surface_Exists(int32_t id);
int32_t GR_Surface_GetWidth(int32_t id);  // -1 for an id with no surface
int32_t GR_Surface_GetHeight(int32_t id);
int32_t GR_Surface_GetTexture(int32_t id);  // the texture slot, -1 for none

// The depth request every new surface passes to its texture.
void GR_Surface_SetDepthEnabled(bool on);
bool GR_Surface_DepthEnabled();

// The target stack. Slot 0 is the colour target; 1-3 extra targets.
bool GR_Surface_PushTarget(int32_t slot, int32_t id);
bool GR_Surface_SetTarget(int32_t id);
bool GR_Surface_ResetTarget();
int32_t GR_Surface_StackDepth();                 // entries held (at most 36)
int32_t GR_Surface_CurrentTarget(int32_t slot);  // -1: the window
// Graphics start: no surfaces, an empty stack, ids from 0 again.
void GR_Surfaces_Start();
void GR_SurfaceStack_Reset();
// The frame's end: a stack left unbalanced is reported and emptied, so the
// next frame draws into the window again. True when it was balanced.
bool GR_SurfaceStack_EndFrame();

// Drawing a surface through the textured quads (angles in degrees, colours
// 0xBBGGRR). Each draws nothing for an id with no surface; DrawPart also
// reports it and returns false.
bool GR_Surface_Draw(int32_t id, float x, float y);
bool GR_Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha);
bool GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha);
bool GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, const uint32_t colours[4], float alpha);
bool GR_Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                          float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                          float alpha);

// A w x h bitmap of the surface's rectangle at (x, y); pixels outside the
// surface are 0. Null without a device or such a surface.
std::unique_ptr<CBitmap32> GR_Surface_CopyToBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

// --- Pixel read-back and write-back ------------------------------------------
// w x h pixels (bytes blue, green, red, alpha; rows top first) of the current
// target (the back buffer when no surface is set) at (x, y), clipped to the
// extent and the target: w and h become the size read. Empty when nothing
// could be read.
std::unique_ptr<uint32_t[]> GR_Screen_ReadPixels(int32_t extentWidth, int32_t extentHeight, int32_t x, int32_t y,
                                                 int32_t* w, int32_t* h);
// The whole back buffer, at the window's size from its top-left corner,
// written opaque as a PNG file; nothing is written when nothing is read.
void GR_Screen_Save(const char* fileName);
// w x h pixels of a texture at (x, y); those outside the texture are 0.
std::unique_ptr<uint32_t[]> GR_Texture_ReadPixels(TextureD3D* texture, int32_t x, int32_t y, int32_t w, int32_t h);
// The whole of texture slot `id` as the device holds it (the pending batch
// drawn first), at the device texture's size; empty without a device or
// such a texture.
std::vector<uint32_t> GR_Texture_ReadBack(int32_t id, int32_t* width, int32_t* height);
// Writes w x h pixels into a texture at (x, y), clipped to it.
void GR_Texture_WritePixels(const uint32_t* pixels, TextureD3D* texture, int32_t x, int32_t y, int32_t w, int32_t h);
// Copies a rectangle between render-target textures, clipped to both.
void GR_Texture_CopyRegion(TextureD3D* destination, int32_t dx, int32_t dy, TextureD3D* source, int32_t sx, int32_t sy,
                           int32_t w, int32_t h);

// --- Template body -------------------------------------------------------------
namespace graphics_detail {
const SurfaceRecord* SurfaceAtOrAfter(int32_t id);
}
template <typename F>
void GR_Surface_ForEach(F f) {
  for (const SurfaceRecord* r = graphics_detail::SurfaceAtOrAfter(0); r != nullptr;
       r = graphics_detail::SurfaceAtOrAfter(r->id + 1))
    f(*r);
}
