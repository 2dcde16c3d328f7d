// What the debugger reads of the graphics layer for its frame status and
// image requests.
#pragma once

#include <cstdint>
#include <vector>

class DebugWriter;

// The render states 1 to 35 as the device will be given them, the display's
// size and whether 3D mode is on.
void Debug_WriteGraphicsState(DebugWriter& out);
// s32 texture count and, when above 0, s32 the application surface, u32 the
// number of surfaces and each surface id.
void Debug_WriteSurfaceList(DebugWriter& out);
// The pixels of a texture (or of a surface's texture), RGBA rows top first;
// false when it cannot be read. `textureId` receives the texture's id.
bool Debug_ReadImage(int32_t id, bool isTexture, int32_t* textureId, int32_t* width, int32_t* height,
                     std::vector<uint8_t>* rgba);
