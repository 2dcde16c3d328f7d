// Packing the 2D textured vertex (24 bytes) into 16 for devices that draw
// it: a draw's vertices pack when they share one z and every texture
// coordinate is a whole number of 1/32768ths from 0 up to 65535 of them (a
// texel edge or centre of any texture of up to 16,384 texels a side whose
// size is a power of two), so the device draws exactly what it would have.
// Vertices that also share one colour pack into 12 bytes, the colour going
// with the draw: sprites, text and tiles drawn untinted or with one blend.
#pragma once

#include <cstdint>

#include "graphics/device.h"

// Packs count GR_VertexTextured in place, into GraphicsDevice::Packed2DVertex
// or, with one colour, Packed2DOneColourVertex, and gives the form; false
// when they do not pack, the vertices left as they were (but for a texture
// coordinate of -0, which may come back as 0: the same texel).
bool GR_PackTextured2D(void* vertices, int32_t count, GraphicsDevice::Packed2DForm* form);
// Packs a quad list of count GR_VertexTextured whose every quad is an
// axis-aligned rectangle in one colour with axis-aligned texture coordinates,
// unmirrored (left <= right, top <= bottom, and so their texture
// coordinates), drawn one texel of the texelsWide x texelsHigh texture to a
// unit and at most 252 a side, into one GraphicsDevice::Packed2DRect (or, in one colour,
// Packed2DOneColourRect) a quad, and gives the form; false when they do not,
// the vertices left as they were (but for -0 as above).
bool GR_PackRects2D(void* vertices, int32_t count, int32_t texelsWide, int32_t texelsHigh,
                    GraphicsDevice::Packed2DForm* form);
// The bytes a packed vertex (or record) of the form takes.
uint32_t GR_PackedStride(const GraphicsDevice::Packed2DForm& form);
// A texture coordinate pair in 1/32768ths, u in the low half of `*word` and
// v in the high; false unless the packed form holds both exactly.
bool GR_PackTexturePair(float u, float v, uint32_t* word);
// The summary GR_PackRects2D gives of quads already written as count
// one-colour records (GR_Batch_AllocRect) at depth z: false where a record
// is not drawn one texel of the texelsWide x texelsHigh texture to a unit,
// is mirrored, has a side over 252 or is not finite.
bool GR_SummariseRects2D(const void* records, int32_t count, int32_t texelsWide, int32_t texelsHigh, float z,
                         uint32_t colour, GraphicsDevice::Packed2DForm* form);
// The quads count one-colour records at depth z stand for, in place: quad i
// over the 96 bytes from record i's quad's start.
void GR_UnpackRects2D(void* records, int32_t count, uint32_t colour, float z);
