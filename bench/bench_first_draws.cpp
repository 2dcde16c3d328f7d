// The frame that first draws with fog, an alpha test, lights or sprite
// rectangles as points, against the same frame drawn again: the OpenGL
// device builds the program for it then (only the plain one stands from the
// start), and the driver makes its machine code at that first draw, which
// it would do as well for a program built at the start. Each iteration
// starts a device of its own, so both happen anew each time; Mesa may still
// find the shaders in its cache on disk, as on a player's second run: with
// MESA_SHADER_CACHE_DISABLE=true none is kept. With empty_cache each
// iteration's device starts with an empty cache directory of its own, as
// on a machine's first run (or after a Mesa update): the cache can be
// written, so code made before the variant's first draw could be loaded
// there. With into_surface the frames go into a render target of the
// screen's size, as the runner draws a room into the application surface;
// else into the back buffer.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/vesk_bench --benchmark_filter=FirstDraw
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

constexpr int32_t kWidth = 1280, kHeight = 720;
constexpr int kSprites = 2000;  // 4,000 triangles: about a crowd frame's

enum class Variant { kFog, kAlphaTest, kLights, kPoints };

// Sprites of 32 x 32 over the frame as triangles, in the plain state.
void DrawSprites(GR_Texture texture) {
  auto* v =
      static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, texture, GR_VERTEX_TEXTURED, 6 * kSprites));
  for (int i = 0; i < kSprites; ++i) {
    const float x = float(i * 37 % (kWidth - 32)), y = float(i * 53 % (kHeight - 32));
    const float xs[6] = {x, x + 32, x, x + 32, x + 32, x}, ys[6] = {y, y, y + 32, y, y + 32, y + 32};
    const float us[6] = {0, 1, 0, 1, 1, 0}, vs[6] = {0, 0, 1, 0, 1, 1};
    for (int k = 0; k < 6; ++k) *v++ = {xs[k], ys[k], 0, 0xFFFFFFFFu, us[k], vs[k]};
  }
}

// One sprite drawn with the variant, the state put back after it.
void DrawWith(Variant variant, GR_Texture texture) {
  const GR_PrimitiveType type = variant == Variant::kPoints ? GR_PT_QUADLIST : D3DPT_TRIANGLELIST;
  if (variant == Variant::kFog) GR_SetFog(true, 0x0000FF, 0, 0);  // as the game flashes a body in one colour
  if (variant == Variant::kAlphaTest) GR_SetAlphaTest(true);
  if (variant == Variant::kLights) GR_SetLighting(true);
  if (variant == Variant::kPoints) GR_GL_SetRectPoints(GR_GLRectPoints::kAlways);
  auto* v = static_cast<GR_VertexTextured*>(
      GR_Batch_Alloc(type, texture, GR_VERTEX_TEXTURED, type == GR_PT_QUADLIST ? 4 : 6));
  if (type == GR_PT_QUADLIST) {
    const float xs[4] = {100, 132, 132, 100}, ys[4] = {100, 100, 132, 132}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) v[k] = {xs[k], ys[k], 0, 0xFFFFFFFFu, us[k], vs[k]};
  } else {
    const float xs[6] = {100, 132, 100, 132, 132, 100}, ys[6] = {100, 100, 132, 100, 132, 132};
    const float us[6] = {0, 1, 0, 1, 1, 0}, vs[6] = {0, 0, 1, 0, 1, 1};
    for (int k = 0; k < 6; ++k) v[k] = {xs[k], ys[k], 0, 0xFFFFFFFFu, us[k], vs[k]};
  }
  GR_Batch_Flush();
  GR_SetFog(false, 0, 0, 0);
  GR_SetAlphaTest(false);
  GR_SetLighting(false);
  GR_GL_SetRectPoints(GR_GLRectPoints::kWhereTheyFill);
}

// A frame of sprites (and the variant's one when given), presented and
// finished by the driver: its milliseconds. Drawn into `surface` when one is
// given (as the runner draws a room into the application surface), else
// into the back buffer.
double Frame(GraphicsDevice& device, GR_Texture texture, const Variant* variant, int32_t surface) {
  const auto start = std::chrono::steady_clock::now();
  GR_D3D_StartFrame();
  if (surface >= 0) GR_Surface_SetTarget(surface);
  GR_SetViewProjection(0, 0, kWidth, kHeight, 0);
  GR_D3D_Clear(0xFF203040u, 1.0f, 7);
  DrawSprites(texture);
  if (variant != nullptr) DrawWith(*variant, texture);
  uint32_t pixel = 0;
  if (surface >= 0) {
    GR_Batch_Flush();
    device.ReadPixels(0, 0, 1, 1, &pixel);  // waits for the surface's pixels
    GR_Surface_ResetTarget();
  }
  GR_D3D_EndFrame(true);
  if (surface < 0) device.ReadPixels(0, 0, 1, 1, &pixel);  // waits for the frame's pixels
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// An empty shader cache directory for the driver's next start, gone with it.
class EmptyShaderCache {
 public:
  EmptyShaderCache() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-shader-cache-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    setenv("MESA_SHADER_CACHE_DIR", dir_.c_str(), 1);
  }
  ~EmptyShaderCache() {
    if (dir_.empty()) return;
    unsetenv("MESA_SHADER_CACHE_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};

void FirstDraw(benchmark::State& state, Variant variant) {
  const bool emptyCache = state.range(0) != 0, intoSurface = state.range(1) != 0;
  double first = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<EmptyShaderCache> cache = emptyCache ? std::make_unique<EmptyShaderCache>() : nullptr;
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "opengl";
    def.width = kWidth;
    def.height = kHeight;
    std::unique_ptr<GraphicsDevice> device = GR_CreateDevice(def);
    if (device == nullptr) {
      state.SkipWithError("no OpenGL device here (no display?)");
      return;
    }
    device->SetSwapInterval(0);
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, kWidth, kHeight);
    GR_State_ApplyDefaults();
    GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
    const GR_Texture texture = device->CreateTexture(32, 32, GR_TEXTURE_PLAIN);
    const int32_t surface = intoSurface ? GR_Surface_Create(kWidth, kHeight, -1) : -1;
    for (int warm = 0; warm < 3; ++warm) Frame(*device, texture, nullptr, surface);
    const double firstMs = Frame(*device, texture, &variant, surface);
    const double afterMs = Frame(*device, texture, &variant, surface);
    if (surface >= 0) GR_Surface_Free(surface, true);
    state.SetIterationTime(firstMs / 1000);
    first += firstMs;
    after += afterMs;
    device->ReleaseTexture(texture);
    GR_Graphics_Init(nullptr);
    device.reset();
    cache.reset();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["first_ms"] = first / n;
  state.counters["after_ms"] = after / n;
  state.counters["stall_ms"] = (first - after) / n;
}

void BM_FirstDraw_Fog(benchmark::State& s) { FirstDraw(s, Variant::kFog); }
void BM_FirstDraw_AlphaTest(benchmark::State& s) { FirstDraw(s, Variant::kAlphaTest); }
void BM_FirstDraw_Lights(benchmark::State& s) { FirstDraw(s, Variant::kLights); }
void BM_FirstDraw_Points(benchmark::State& s) { FirstDraw(s, Variant::kPoints); }

// Each with a cache as the environment has it or empty, into the back
// buffer or a surface.
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"empty_cache", "into_surface"});
  b->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FirstDraw_Fog)->Apply(Cases);
BENCHMARK(BM_FirstDraw_AlphaTest)->Apply(Cases);
BENCHMARK(BM_FirstDraw_Lights)->Apply(Cases);
BENCHMARK(BM_FirstDraw_Points)->Apply(Cases);

}  // namespace
