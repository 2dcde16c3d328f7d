// What the batcher tells the coverage of render targets (the coverage
// section of graphics/pipeline/batcher.h) about each batch it draws.
#pragma once

#include <cstdint>

#include "graphics/device.h"

// A batch drawn into `target`: its primitives' tiles are covered. Vertices
// start with their x, y and z as floats, `stride` bytes apart; none (a
// layout of its own, or vertices kept on the device) covers the target whole.
void GR_Coverage_NoteBatch(GR_Texture target, uint32_t primitiveType, const uint8_t* vertices, int32_t count,
                           uint32_t stride);
// Whether the target's coverage is kept: only then does a batch drawn into
// it need to be noted (as its vertices).
bool GR_Coverage_Keeps(GR_Texture target);
