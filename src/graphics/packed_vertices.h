// Packing the 2D textured vertex (24 bytes) into 16 for devices that draw
// it: a draw's vertices pack when they share one z and every texture
// coordinate is a whole number of 1/32768ths from 0 up to 65535 of them (a
// texel edge or centre of any texture of up to 16,384 texels a side whose
// size is a power of two), so the device draws exactly what it would have.
#pragma once

#include <cstdint>

// Packs count GR_VertexTextured into GraphicsDevice::Packed2DVertex in place
// and gives their z; false (the vertices left as they were) when they do not
// pack.
bool GR_PackTextured2D(void* vertices, int32_t count, float* z);
