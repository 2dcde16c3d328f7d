// Frame bracketing, clears, device defaults and reading the screen back.
#include "content_scissor.h"
#include "lights.h"
#include "model3d.h"
#include "graphics/pipeline/frames.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "graphics/draw.h"
#include "graphics/pipeline/shader.h"
#include "graphics/texture.h"
#include "vertex_buffer.h"

namespace {

struct FrameState {
  int sceneDepth = 0;
  int64_t presentTime = 0;
  std::chrono::steady_clock::time_point sceneEnded;  // the present time counts from here
  int32_t screenWidth = 640, screenHeight = 480;
};

FrameState g_frame;
int64_t g_frameNumber = 1;  // kept across device changes: it only grows

// Past this many runs of covered tiles, or a quarter of the tiles, one
// clear of the whole costs less than a clear of each run (a software
// rasteriser fills a part of a target by a draw of its own).
constexpr int32_t kMostClearRuns = 48;

// A clear of a whole target to transparent black, when its coverage is
// kept: only the tiles drawn into since it was last so can hold anything
// else, so only they are cleared, a clear of the viewport set to each run
// of them (depth and stencil, if asked, whole as ever). False when it
// cleared nothing and the target is to be cleared whole: coverage not kept,
// the viewport not the whole target, other targets drawn into beside it
// (a clear reaches them all), or too much of it covered.
bool ClearCoveredTiles(GraphicsDevice* device, GR_Texture target, uint32_t flags) {
  if (target == GR_BACK_BUFFER || (flags & D3DCLEAR_TARGET) == 0) return false;
  for (int32_t slot = 1; slot < 4; ++slot)
    if (GR_Surface_CurrentTarget(slot) >= 0) return false;
  const GR_Viewport v = GR_GetViewport();
  const GR_Coverage* c = GR_Coverage_Of(target);
  if (c == nullptr || v.x != 0 || v.y != 0 || v.width != c->width || v.height != c->height) return false;
  int32_t covered = 0, runs = 0;
  c->ForEachRun(0, 0, c->columns - 1, c->rows - 1, [&](int32_t first, int32_t last, int32_t) {
    covered += last - first + 1;
    ++runs;
  });
  if (runs > kMostClearRuns || covered * 4 > c->columns * c->rows) return false;
  const uint32_t depthStencil = flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
  if (depthStencil != 0) device->Clear(depthStencil, 0, 1.0f, 0);
  const int32_t side = GR_COVERAGE_TILE;
  c->ForEachRun(0, 0, c->columns - 1, c->rows - 1, [&](int32_t first, int32_t last, int32_t row) {
    const int32_t x = first * side, y = row * side;
    device->SetViewport(GR_Viewport{x, y, std::min((last + 1) * side, c->width) - x,
                                    std::min((row + 1) * side, c->height) - y, v.minZ, v.maxZ});
    device->Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);
  });
  if (runs > 0) device->SetViewport(v);
  return true;
}

}  // namespace

void GR_Graphics_Init(GraphicsDevice* device) {
  Model3D_FreeAll();  // their recordings live on the old device
  GR_D3D_SetDevice(device);
  GR_PageContent_ForgetAll();  // read from the old device
  g_frame = FrameState{};
  if (device != nullptr) device->GetBackBufferSize(&g_frame.screenWidth, &g_frame.screenHeight);
  GR_VertexPool_Forget();  // its device buffers belonged to the previous device
  GR_Batch_SetBaseTextureStage(0);
  GR_Transform_ResetAll();
  GR_RenderStates().Init();
  GR_Textures_Start(device);
  GR_Surfaces_Start();
  GR_AppSurface_Reset(g_frame.screenWidth, g_frame.screenHeight);
  Shaders_Start();
  VertexBuffers_Start();
  GR_Draw_InitPrimitives();
  GR_Lights_Reset();
}

bool GR_D3D_InScene() { return g_frame.sceneDepth > 0; }
int64_t GR_FrameNumber() { return g_frameNumber; }
int64_t GR_PresentTime() { return g_frame.presentTime; }

void GR_D3D_Clear(uint32_t colour, float depth, uint32_t flags) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || flags == 0 || !GR_D3D_InScene()) return;
  GR_Batch_Flush();
  uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
  uint32_t d3dFlags = ((flags & 1) ? uint32_t{D3DCLEAR_TARGET} : 0u) | ((flags & 2) ? uint32_t{D3DCLEAR_ZBUFFER} : 0u) |
                      ((flags & 4) ? uint32_t{D3DCLEAR_STENCIL} : 0u);
  const GR_Texture target = device->GetRenderTarget();
  if (GR_Batch_ManualClears()) GR_D3D_ManualClear(argb, depth, d3dFlags);
  else if (argb != 0 || !ClearCoveredTiles(device, target, d3dFlags))
    device->Clear(d3dFlags, argb, 1.0f, 0);  // the depth argument only serves manual clears
  // A target cleared whole to transparent black holds nothing; a colour
  // anywhere may lie under anything drawn later.
  if ((d3dFlags & D3DCLEAR_TARGET) == 0) return;
  int32_t width = 0, height = 0;
  if (target == GR_BACK_BUFFER || !device->GetTextureSize(target, &width, &height)) return;
  const GR_Viewport& v = GR_GetViewport();
  const bool whole = v.x <= 0 && v.y <= 0 && v.x + v.width >= width && v.y + v.height >= height;
  if (argb != 0) GR_Coverage_CoverAll(target);
  else if (whole) GR_Coverage_Clear(target, width, height);
}

bool GR_D3D_StartFrame() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return false;
  if (g_frame.sceneDepth == 0) {
    device->BeginScene();
    device->SetRenderTarget(0);
    device->GetBackBufferSize(&g_frame.screenWidth, &g_frame.screenHeight);
    g_frame.sceneDepth = 1;
  }
  return true;
}

bool GR_D3D_EndScene() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return false;
  if (g_frame.sceneDepth == 1) {
    GR_SurfaceStack_EndFrame();
    GR_Batch_Flush();
    g_frame.sceneDepth = 0;
    GR_Batch_Flush();
    GR_VertexPool_EndFrame();
    GR_SpareTargets_EndFrame();
    device->EndScene();
    device->SetRenderTarget(0);
  }
  ++g_frameNumber;
  g_frame.sceneEnded = std::chrono::steady_clock::now();
  return true;
}

bool GR_D3D_Present(bool present) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return false;
  if (present) device->Present();  // paced by the swap interval
  g_frame.presentTime =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_frame.sceneEnded)
          .count();
  return true;
}

bool GR_D3D_EndFrame(bool present) { return GR_D3D_EndScene() && GR_D3D_Present(present); }

void GR_State_ApplyDefaults() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  CRenderStateManager& states = GR_RenderStates();
  GR_Batch_SetBaseTextureStage(0);
  GR_D3D_EnableNormalizeNormals();
  states.SetRenderState(GR_RS_BLENDENABLE, 1);
  states.SetRenderState(GR_RS_ZENABLE, GR_GetZTestRequest() && GR_D3D_Get3DMode() ? 1 : 0);
  const GR_FogSettings fog = GR_GetFog();
  uint32_t engineColour = ((fog.colour & 0xFF) << 16) | (fog.colour & 0xFF00) | ((fog.colour >> 16) & 0xFF);
  GR_SetFog(fog.enabled, engineColour, static_cast<int16_t>(fog.start), static_cast<int16_t>(fog.end));
  device->SetTexture(0, 0);
  // A reset keeps the game's interpolation setting.
  GR_SetTextureInterpolation(GR_GetTextureInterpolation());
  GR_Batch_Flush();
  GR_D3D_SetStageBlending(true);
  GR_SetTextureRepeat(GR_GetTextureRepeat());
  states.ApplyAll();
}

void GR_Shutdown() {
  if (GR_D3D_Device() == nullptr) return;
  GR_Batch_Flush();
  if (GR_AppSurface().id >= 0) GR_Surface_Free(GR_AppSurface().id, true);
  GR_AppSurface().id = GR_NO_APP_SURFACE;
  GR_Surface_FreeAll();
  VertexBuffer_ReleaseDeviceBuffers();
  GR_VertexPool_FreeAll();
}

bool GR_Display_Reset(int32_t width, int32_t height, bool newStyleGame) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return false;
  GR_Batch_Flush();
  // As with a Direct3D reset, the render targets go: games make their
  // surfaces again when surface_exists says they are gone.
  GR_Surface_FreeAll();
  if (!device->Reset(width, height)) return false;
  device->GetBackBufferSize(&g_frame.screenWidth, &g_frame.screenHeight);
  GR_SetViewport(0, 0, g_frame.screenWidth, g_frame.screenHeight);
  device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
  if (newStyleGame) GR_RenderStates().ApplyAll();
  else GR_State_ApplyDefaults();
  return true;
}

void GR_GetScreenSize(int32_t* width, int32_t* height) {
  *width = g_frame.screenWidth;
  *height = g_frame.screenHeight;
}

uint32_t GR_Screen_GetPixel(int32_t x, int32_t y) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return 0;
  GR_Batch_Flush();
  uint32_t argb = 0;
  if (!device->ReadPixels(x, y, 1, 1, &argb)) return 0;
  return (argb & 0xFF00FF00u) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF);
}

std::unique_ptr<CBitmap32> GR_Screen_CopyToBitmap(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Read as if the visible region were the whole surface.
  const GR_Rect& v = GR_View_VisibleRegion();
  const int32_t rw = v.right - v.left, rh = v.bottom - v.top;
  x = std::max(x, 0);
  y = std::max(y, 0);
  if (x + w > rw) w = rw - x;
  if (y + h > rh) h = rh - y;
  if (w < 1 || h < 1) return nullptr;
  auto bitmap = std::make_unique<CBitmap32>(w, h, 0);
  int32_t readW = w, readH = h;
  const std::unique_ptr<uint32_t[]> pixels = GR_Screen_ReadPixels(rw, rh, x, y, &readW, &readH);
  if (pixels == nullptr) return bitmap;  // without an image
  // Where the target ends first, the rest stays clear.
  for (int32_t row = 0; row < readH; ++row)
    std::memcpy(&bitmap->pixels[size_t(row) * size_t(w)], pixels.get() + size_t(row) * size_t(readW),
                size_t(readW) * 4);
  return bitmap;
}
