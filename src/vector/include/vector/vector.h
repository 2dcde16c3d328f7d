// Vector sprites (sprite kind 1): frames kept as pre-tessellated shapes that
// are read from the sprite chunk or from a ".zrs" file, drawn as triangle
// lists with stencil masking and an optional anti-aliasing fringe, and the
// shape-level operations behind draw_shape and collision_shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/sprite.h"
#include "core/program.h"

// --- Loading -------------------------------------------------------------------
// Reads a kind-1 entry's data block (it runs to the end of the chunk body).
// Throws ContainerError with the reason when the block does not hold what it
// claims.
void Vector_LoadFromChunk(CSprite& sprite, const ChunkView& body);
// Reads a data block into a sprite; `fromFile` marks a sprite loaded at run
// time. False (the sprite as it was) with a message on the debug console for
// a block that does not read.
bool Vector_LoadData(CSprite& sprite, const uint8_t* block, size_t length, int32_t xOrigin, int32_t yOrigin,
                     bool fromFile);
// Reads a ".zrs" file (the save area first, then the game's folder) into a
// sprite and makes it a vector sprite; false for a missing or bad file.
bool Vector_LoadFile(CSprite& sprite, const char* path, int32_t xOrigin, int32_t yOrigin);

// --- Drawing -------------------------------------------------------------------
// The frame wraps into the frame count; angle in degrees, engine colour and
// alpha 0..1.
void Vector_Draw(const CSprite& sprite, int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale,
                 float yscale, float angle, uint32_t colour, float alpha);
void Vector_DrawTiled(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, bool tileX,
                      bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                      uint32_t colour, float alpha);
// draw_shape: item id -1 begins a masking run, -2 ends it.
void Vector_DrawShapeItem(const CSprite& sprite, int32_t item, int32_t depth, int32_t clipDepth, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, uint32_t addColour, float alpha);
// collision_shape: whether a point lies in a filled triangle of the shape.
bool Vector_ShapeCollision(const CSprite& sprite, int32_t item, float x, float y, float angle, float xscale,
                           float yscale, float px, float py);
