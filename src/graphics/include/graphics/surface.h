// Surfaces: off-screen render targets that scripts create, draw into, draw
// onto other targets and read back. Each is a render-target texture slot
// (a framebuffer with its own depth-stencil buffer) found by a surface id;
// ids count up from 0 and are never handed out again.
//
// The surface target stack drives drawing into them: setting a target saves
// the viewport, the view rectangle, the view-culling switch and the four
// target slots; resetting restores them. Beneath it, every change of the
// colour target uses one level of the device's render-target stack (8).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "images/bitmap32.h"
#include "platform/ports.h"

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
// (graphics_builtins.h); without it the back buffer stands for the room.
// (The window's facts are the display record's, graphics/display.h.)
// Registers buffer_get_surface and buffer_set_surface (the buffers' family).
void InitBufferSurfaceFunctions();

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
int32_t GR_Surface_GetWidth(int32_t id);   // -1 for an id with no surface
int32_t GR_Surface_GetHeight(int32_t id);
int32_t GR_Surface_GetTexture(int32_t id);  // the texture slot, -1 for none

// The depth request every new surface passes to its texture.
void GR_Surface_SetDepthEnabled(bool on);
bool GR_Surface_DepthEnabled();

// The target stack. Slot 0 is the colour target; 1-3 extra targets.
bool GR_Surface_PushTarget(int32_t slot, int32_t id);
bool GR_Surface_SetTarget(int32_t id);
bool GR_Surface_ResetTarget();
int32_t GR_Surface_StackDepth();           // entries held (at most 36)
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
struct TextureD3D;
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
