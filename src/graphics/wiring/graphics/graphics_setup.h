// What only the runner does with graphics as it starts: making the device it
// draws with (the back ends and the choice among them, which the runner's
// display makes), driving the device from a render thread, and registering
// the graphics builtins in the runner's family order. One section each.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "graphics/device.h"

// ---------------------------------------------------------------------------
// Making a device
//
// A back end is chosen by name when the device is made; every back end
// offers the same device (graphics/device.h).

// How a device is made; fill with GR_DefaultDeviceDef.
struct GR_DeviceDef {
  const char* backend;  // "opengl", "recording", or null: $VESK_GRAPHICS_DEVICE, else "opengl"
  int32_t width;
  int32_t height;
  bool visible;  // show the window the OpenGL back end opens
  void* window;  // an SDL_Window to draw into (made with SDL_WINDOW_OPENGL), or null
  const char* title;
  // Dynamic vertex buffers keep their stores mapped where the driver offers
  // buffer storage (false: they map at each lock, as without it).
  bool mappedVertexStores;
};
GR_DeviceDef GR_DefaultDeviceDef();

struct GR_DeviceBackend {
  const char* name;
  std::unique_ptr<GraphicsDevice> (*create)(const GR_DeviceDef& def);  // null when it cannot start
};
std::span<const GR_DeviceBackend> GR_DeviceBackends();

// Whether an adapter description names an Intel adapter (whose drivers
// want the work-arounds of "-intel").
bool GR_IsIntelAdapter(std::string_view description);

// Makes the device def.backend names (or the environment's choice). Null when
// the back end is unknown or cannot start: no display, no OpenGL 3.3.
std::unique_ptr<GraphicsDevice> GR_CreateDevice(const GR_DeviceDef& def);

// ---------------------------------------------------------------------------
// The render thread
//
// Drawing from a render thread. The device's calls are recorded as a frame
// is drawn and made on a thread of their own while the main thread goes on
// to the next frame; a call that answers (a handle, pixels, a lock of
// texture memory) waits until the thread has caught up. Callers see the
// same device: the answers are the ones the device itself would give.

// The device driven from a render thread, or the device itself when it
// cannot leave the calling thread (see GraphicsDevice::DetachFromThread).
std::unique_ptr<GraphicsDevice> GR_DriveFromRenderThread(std::unique_ptr<GraphicsDevice> device);

// Runs `call` where the device's context is current, after the calls made so
// far: for tools that reach past the device into OpenGL (benchmarks, tests).
void GR_RunWithDeviceContext(GraphicsDevice* device, void (*call)());

// ---------------------------------------------------------------------------
// Sprite rectangles drawn as points
//
// The OpenGL device draws plain sprite rectangles as points where those cover
// the very pixels of the rectangles' two triangles. A point shades the
// square of its rectangle's longer side and two pixels more, so it goes only
// where the squares shade at most half again the rectangles' pixels: a
// software rasteriser fills a rectangle's two triangles at a cost per pixel
// far below that of a point's fragments, which it shades whole and then
// discards around the rectangle. Tests count those draws, and switch them
// off to draw the triangles they compare with, or on for any rectangle.

struct GR_GLRectPointDraws {
  uint64_t intoWindow = 0;  // into the window's framebuffer
  uint64_t intoOurs = 0;    // into render targets and the back buffer's own framebuffer
};
// The draws every OpenGL device of the process has made so far.
GR_GLRectPointDraws GR_GL_RectPointDraws();
enum class GR_GLRectPoints {
  kNever,          // every rectangle as its triangles
  kWhereTheyFill,  // as the process starts
  kAlways,         // wherever the points land as the triangles would
};
void GR_GL_SetRectPoints(GR_GLRectPoints mode);

// ---------------------------------------------------------------------------
// Render targets' whole clears
//
// The OpenGL device holds a render target's whole clear (a new target's, and
// ClearRenderTarget's) until the target is first drawn into, read, copied,
// sampled or cleared in part, and drops it for a whole clear made in its
// place, with the same pixels as a clear made at once. Tests count the whole
// clears the driver was given, and switch the holding off to draw what they
// compare with.

// The whole clears of render targets every OpenGL device of the process has
// made so far.
uint64_t GR_GL_TargetClearsMade();
// On as the process starts; off: each is made at once.
void GR_GL_SetHoldTargetClears(bool hold);

// ---------------------------------------------------------------------------
// Registering the builtins
//
// The graphics builtin families, each registered by the runner's start-up in
// its family order.

// The "Graphic.." family: colour and draw state, shapes and primitives,
// textures, sprites and backgrounds.
void InitGraphicsFunctions();
// The "3D.." family: the legacy d3d group (with models and d3d lights) for
// games without the header's new-style flag; the matrix builtins for every
// game; the matrix stack and the draw_light builtins for new-style games.
void Function_D3D_Init(bool newStyle);
// The gpu state builtins (new-style games only).
void InitGpuFunctions();
// The "Shaders.." family.
void InitShaderFunctions();
// buffer_get_surface and buffer_set_surface (the "Buffers.." family).
void InitBufferSurfaceFunctions();
