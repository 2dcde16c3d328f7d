// 10,000 textured quads a frame through the batcher: one texture (one draw
// call) and two alternating textures (a draw call per quad), on the recording
// device and, when a display can be had, on OpenGL. And a batch of sprites
// drawn at their size packed into rectangle records, in one colour and with
// a second colour met at its last quad (every record before it widened).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/packed_vertices.h"
#include "graphics/pipeline.h"

namespace {

constexpr int kQuads = 10000;

void DrawFrame(GR_Texture a, GR_Texture b) {
  GR_D3D_StartFrame();
  for (int i = 0; i < kQuads; ++i) {
    auto* v =
        static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, (i & 1) ? b : a, GR_VERTEX_TEXTURED, 6));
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

void PackRects(benchmark::State& state, bool secondColourLast) {
  constexpr int kRects = 2048;
  std::vector<GR_VertexTextured> quads;
  for (int i = 0; i < kRects; ++i) {
    const float x0 = float(i % 64) * 20, y0 = float(i / 64) * 10, x1 = x0 + 16, y1 = y0 + 8;
    const uint32_t colour = secondColourLast && i == kRects - 1 ? 0xFF00FF00u : 0xFFFFFFFFu;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 16, 16, 0}, vs[4] = {0, 0, 8, 8};
    for (int k = 0; k < 4; ++k) quads.push_back({xs[k], ys[k], 0, colour, us[k] / 64, vs[k] / 32});
  }
  std::vector<GR_VertexTextured> work(quads.size());
  GraphicsDevice::Packed2DForm form;
  for (auto _ : state) {
    std::memcpy(work.data(), quads.data(), quads.size() * sizeof quads[0]);
    benchmark::DoNotOptimize(GR_PackRects2D(work.data(), int32_t(work.size()), 64, 32, &form));
  }
  state.counters["rects/s"] =
      benchmark::Counter(double(kRects) * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_PackRects2D_OneColour(benchmark::State& s) { PackRects(s, false); }
void BM_PackRects2D_SecondColourLast(benchmark::State& s) { PackRects(s, true); }

BENCHMARK(BM_PackRects2D_OneColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackRects2D_SecondColourLast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Quads_Recording_OneTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quads_Recording_AlternatingTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quads_OpenGL_OneTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quads_OpenGL_AlternatingTextures)->Unit(benchmark::kMillisecond);

}  // namespace
