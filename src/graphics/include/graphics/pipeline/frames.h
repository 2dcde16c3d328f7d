// The pipeline's top layer, over all the others.
//
// Frames on the device, clearing the target, the default state of a new or
// reset device, and reading the screen back.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/pipeline/transforms.h"
#include "images/bitmap32.h"

// Starts the drawing layers on a device (or none): state cache, matrices,
// batch and view settings back to their start values; screen size from the
// back buffer.
void GR_Graphics_Init(GraphicsDevice* device);

bool GR_D3D_StartFrame();
// Frames ended so far (GR_D3D_EndFrame counts them); caches stamp their use
// with it.
int64_t GR_FrameNumber();
// Ends the scene (its batches sent); the present time starts.
bool GR_D3D_EndScene();
// Presents when asked. The present time counts from the scene's end, so a
// wait for the frame's turn between the two (the display's pacing of the
// alternate sync mode) counts in it.
bool GR_D3D_Present(bool present);
// Both, with no wait between.
bool GR_D3D_EndFrame(bool present);
bool GR_D3D_InScene();

// Clears the current target. colour 0xBBGGRR with alpha on top; flags bit 0
// colour, bit 1 depth, bit 2 stencil. Only inside a scene.
void GR_D3D_Clear(uint32_t colour, float depth, uint32_t flags);
// The clear drawn as a quad (manual clears); colour ARGB, flags D3DCLEAR_*.
// Stencil is not touched.
void GR_D3D_ManualClear(uint32_t argb, float depth, uint32_t flags);
int64_t GR_PresentTime();  // microseconds the last present took

void GR_State_ApplyDefaults();
// The end of the graphics: the application surface and every other surface,
// the device data of frozen vertex buffers and the batcher's device buffers
// are freed while the device still exists (the caller then releases it).
void GR_Shutdown();
// Resizes the back buffer (the device's reset), clears it and re-sends state.
bool GR_Display_Reset(int32_t width, int32_t height, bool newStyleGame);

void GR_GetScreenSize(int32_t* width, int32_t* height);

// A back-buffer pixel as 0xAABBGGRR (engine colour with alpha); 0 when it
// cannot be read.
uint32_t GR_Screen_GetPixel(int32_t x, int32_t y);
// A rectangle of the back buffer (or current target) as a new bitmap, read as
// if the visible region were the whole surface: negative x and y become 0 and
// the size is cut to the region. None when nothing is left; a bitmap left
// clear when the read fails.
std::unique_ptr<CBitmap32> GR_Screen_CopyToBitmap(int32_t x, int32_t y, int32_t w, int32_t h);
