// 10,000 textured quads a frame through the batcher: one texture (one draw
// call) and two alternating textures (a draw call per quad), on the recording
// device and, when a display can be had, on OpenGL.
#include <benchmark/benchmark.h>

#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"

namespace {

constexpr int kQuads = 10000;

void DrawFrame(GR_Texture a, GR_Texture b) {
  GR_D3D_StartFrame();
  for (int i = 0; i < kQuads; ++i) {
    auto* v = static_cast<GR_VertexTextured*>(
        GR_Batch_Alloc(D3DPT_TRIANGLELIST, (i & 1) ? b : a, GR_VERTEX_TEXTURED, 6));
    float x = static_cast<float>(i % 100) * 6.0f, y = static_cast<float>(i / 100) * 4.0f;
    v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
    v[1] = {x + 8, y, 0, 0xFFFFFFFFu, 1, 0};
    v[2] = {x, y + 8, 0, 0xFFFFFFFFu, 0, 1};
    v[3] = {x + 8, y, 0, 0xFFFFFFFFu, 1, 0};
    v[4] = {x + 8, y + 8, 0, 0xFFFFFFFFu, 1, 1};
    v[5] = {x, y + 8, 0, 0xFFFFFFFFu, 0, 1};
  }
  GR_D3D_EndFrame(true);
}

void Run(benchmark::State& state, const char* backend, bool alternate) {
  GR_DeviceDef def = GR_DefaultDeviceDef();
  def.backend = backend;
  std::unique_ptr<GraphicsDevice> device = GR_CreateDevice(def);
  if (device == nullptr) {
    state.SkipWithError("device cannot start here (no display?)");
    return;
  }
  GR_Graphics_Init(device.get());
  GR_SetViewport(0, 0, def.width, def.height);
  GR_State_ApplyDefaults();
  GR_Texture a = device->CreateTexture(64, 64, GR_TEXTURE_PLAIN);
  GR_Texture b = alternate ? device->CreateTexture(64, 64, GR_TEXTURE_PLAIN) : a;
  GR_D3D_StartFrame();
  GR_SetViewProjection(0, 0, static_cast<float>(def.width), static_cast<float>(def.height), 0);
  GR_D3D_EndFrame(false);
  device->SetSwapInterval(0);
  for (auto _ : state) DrawFrame(a, b);
  state.counters["quads/s"] = benchmark::Counter(static_cast<double>(kQuads) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  device->ReleaseTexture(a);
  if (b != a) device->ReleaseTexture(b);
  GR_Graphics_Init(nullptr);
}

void BM_Quads_Recording_OneTexture(benchmark::State& s) { Run(s, "recording", false); }
void BM_Quads_Recording_AlternatingTextures(benchmark::State& s) { Run(s, "recording", true); }
void BM_Quads_OpenGL_OneTexture(benchmark::State& s) { Run(s, "opengl", false); }
void BM_Quads_OpenGL_AlternatingTextures(benchmark::State& s) { Run(s, "opengl", true); }

BENCHMARK(BM_Quads_Recording_OneTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quads_Recording_AlternatingTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quads_OpenGL_OneTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quads_OpenGL_AlternatingTextures)->Unit(benchmark::kMillisecond);

}  // namespace
