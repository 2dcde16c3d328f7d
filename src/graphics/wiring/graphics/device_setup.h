// Drawing from a render thread. The device's calls are recorded as a frame
// is drawn and made on a thread of their own while the main thread goes on
// to the next frame; a call that answers (a handle, pixels, a lock of
// texture memory) waits until the thread has caught up. Callers see the
// same device: the answers are the ones the device itself would give.
#pragma once

#include <memory>

#include "graphics/device.h"

// The device driven from a render thread, or the device itself when it
// cannot leave the calling thread (see GraphicsDevice::DetachFromThread).
std::unique_ptr<GraphicsDevice> GR_DriveFromRenderThread(std::unique_ptr<GraphicsDevice> device);

// Runs `call` where the device's context is current, after the calls made so
// far: for tools that reach past the device into OpenGL (benchmarks, tests).
void GR_RunWithDeviceContext(GraphicsDevice* device, void (*call)());
