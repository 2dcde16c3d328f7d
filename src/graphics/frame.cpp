// Frame bracketing, device defaults, viewport and view set-up.
#include "lights.h"
#include "model3d.h"
#include "graphics/frame.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/batch.h"
#include "graphics/primitives.h"
#include "graphics/render_state.h"
#include "graphics/shader.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/transform.h"
#include "vertex_buffer.h"

namespace {

struct FrameState {
  int sceneDepth = 0;
  int64_t presentTime = 0;
  int32_t screenWidth = 640, screenHeight = 480;
  GR_Viewport viewport;
  GR_Rect visible{0, 0, 0, 0};
  GR_Rect bounds{0, 0, 0, 0};
  bool boundsStale = true;
  GR_ViewRect lastView;
};

FrameState g_frame;
int64_t g_frameNumber = 1;  // kept across device changes: it only grows

}  // namespace

void GR_Graphics_Init(GraphicsDevice* device) {
  Model3D_FreeAll();  // their recordings live on the old device
  GR_D3D_SetDevice(device);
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

bool GR_D3D_EndFrame(bool present) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return false;
  if (g_frame.sceneDepth == 1) {
    GR_SurfaceStack_EndFrame();
    GR_Batch_Flush();
    g_frame.sceneDepth = 0;
    GR_Batch_Flush();
    GR_VertexPool_EndFrame();
    device->EndScene();
    device->SetRenderTarget(0);
  }
  ++g_frameNumber;
  auto start = std::chrono::steady_clock::now();
  GR_D3D_WaitFrame();
  if (present) device->Present();  // paced by the swap interval
  g_frame.presentTime =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  return true;
}

GR_FrameServices& GR_Frame_Services() {
  static GR_FrameServices services;
  return services;
}
void GR_D3D_WaitFrame() {
  const GR_FrameServices& services = GR_Frame_Services();
  if (services.waitFrame != nullptr) services.waitFrame();
}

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
  g_frame.viewport = GR_Viewport{0, 0, g_frame.screenWidth, g_frame.screenHeight, 0.0f, 1.0f};
  device->SetViewport(g_frame.viewport);
  device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
  if (newStyleGame) GR_RenderStates().ApplyAll();
  else GR_State_ApplyDefaults();
  return true;
}

void GR_GetScreenSize(int32_t* width, int32_t* height) {
  *width = g_frame.screenWidth;
  *height = g_frame.screenHeight;
}

void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Batch_Flush();
  g_frame.viewport = GR_Viewport{x, y, w, h, 0.0f, 1.0f};
  device->SetViewport(g_frame.viewport);
}

const GR_Viewport& GR_GetViewport() { return g_frame.viewport; }

void GR_View_SetVisibleRegion(float x, float y, float w, float h, float angle) {
  GR_Rect& r = g_frame.visible;
  if (std::fabs(angle) < 0.001f) {
    r.left = static_cast<int32_t>(x - 0.999f);
    r.top = static_cast<int32_t>(y - 0.999f);
    r.right = static_cast<int32_t>(x + w + 0.999f);
    r.bottom = static_cast<int32_t>(y + h + 0.999f);
    return;
  }
  float a = angle * GR_DEG_TO_RAD, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  float bw = c * w + s * h, bh = s * w + c * h;
  r.left = static_cast<int32_t>((w - bw) * 0.5f + x);
  r.top = static_cast<int32_t>((h - bh) * 0.5f + y);
  r.bottom = static_cast<int32_t>((bh + h) * 0.5f + y);
  r.right = static_cast<int32_t>((bw + w) * 0.5f + x);
}

const GR_Rect& GR_View_VisibleRegion() { return g_frame.visible; }
void GR_ViewBounds_Invalidate() { g_frame.boundsStale = true; }

void GR_ViewBounds_Update() {
  if (!g_frame.boundsStale) return;
  Matrix4x4 world, inv;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  // A singular world maps nothing back; keep the region itself.
  if (!Matrix_Inverse(inv, world)) Matrix_BuildIdentity(inv);
  const GR_Rect& v = g_frame.visible;
  const float corners[4][2] = {{float(v.left), float(v.top)},
                               {float(v.right), float(v.top)},
                               {float(v.right), float(v.bottom)},
                               {float(v.left), float(v.bottom)}};
  GR_Rect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const auto& c : corners) {
    auto x = static_cast<int32_t>(c[0] * inv(0, 0) + c[1] * inv(1, 0) + inv(3, 0));
    auto y = static_cast<int32_t>(c[0] * inv(0, 1) + c[1] * inv(1, 1) + inv(3, 1));
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  g_frame.bounds = b;
  g_frame.boundsStale = false;
}

const GR_Rect& GR_ViewBounds() { return g_frame.bounds; }

const GR_ViewRect& GR_LastViewRect() { return g_frame.lastView; }
void GR_SetLastViewRect(const GR_ViewRect& rect) { g_frame.lastView = rect; }

void GR_SetViewProjection(float x, float y, float w, float h, float angle) {
  g_frame.lastView = GR_ViewRect{x, y, w, h, angle};
  GR_View_SetVisibleRegion(x, y, w, h, angle);
  GR_ViewBounds_Invalidate();
  float cx = x + w * 0.5f, cy = y + h * 0.5f, e = -angle * GR_DEG_TO_RAD;
  Vec3 up{std::sin(e), std::cos(e), 0.0f};
  Matrix4x4 view, projection;
  GR_ProjectionInfo& info = GR_Projection();
  if (GR_D3D_Get3DMode() && GR_GetPerspectiveEnabled()) {
    Matrix_BuildLookAt(view, {cx, cy, -w}, {cx, cy, 0.0f}, up);
    Matrix_BuildPerspective(projection, 1.0f, h / w, 1.0f, 32000.0f);
    info = GR_ProjectionInfo{false, 1.0f, 32000.0f};
  } else {
    Matrix_BuildLookAt(view, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, up);
    Matrix_BuildOrtho(projection, w, GR_D3D_Get3DMode() ? h : -h, 1.0f, 32000.0f);
    info = GR_ProjectionInfo{true, 1.0f, 32000.0f};
  }
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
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
  const GR_Rect& v = g_frame.visible;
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
