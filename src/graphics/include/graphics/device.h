// The graphics device: the one interface through which the runner talks to the
// GPU, which every back end implements. One header a section in
// graphics/device/:
//   numbers.h    the Direct3D 9 numbers the device accepts (render, sampler
//                and texture-stage states, primitive types, vertex formats);
//   objects.h    the device's objects and what describes them (textures,
//                depth-stencil surfaces, rectangles, viewports, lights,
//                vertex layouts and buffers, shaders and their uniforms);
//   interface.h  the device interface itself, and the device the runner
//                draws with.
//
// Other areas include this header; graphics' own sources include the
// sections they use.
#pragma once

#include "graphics/device/numbers.h"
#include "graphics/device/objects.h"
#include "graphics/device/interface.h"
