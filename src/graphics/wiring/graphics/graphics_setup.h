// Making the device the runner draws with, which only the runner's display
// does: the back ends and the choice among them, and driving the device from
// a render thread. One section each.
#pragma once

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
  bool visible;         // show the window the OpenGL back end opens
  void* window;         // an SDL_Window to draw into (made with SDL_WINDOW_OPENGL), or null
  const char* title;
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
