// Constructors of the device back ends, listed by device.cpp.
#pragma once

#include "graphics/device.h"
#include "graphics/graphics_setup.h"

std::unique_ptr<GraphicsDevice> GR_CreateRecordingDevice(const GR_DeviceDef& def);
std::unique_ptr<GraphicsDevice> GR_CreateOpenGLDevice(const GR_DeviceDef& def);
