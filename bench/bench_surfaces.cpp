// Surfaces and vertex buffers per frame, on the recording device (the CPU
// cost of the runner's side) and, when a display can be had, on OpenGL: a
// full-window surface copied and drawn each frame; work surfaces made and
// freed each frame, with freed targets kept for reuse and without; fifty
// players' six surfaces each made the target in turn; a 100,000-vertex
// buffer submitted each frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"
#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "graphics/vertex_buffer.h"

namespace {

constexpr int kVertices = 99999;  // a triangle list just under 100,000 vertices

// Calls a registered builtin with real arguments.
double Call(const char* name, std::initializer_list<double> values = {}) {
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  std::vector<RValue> args;
  for (double v : values) args.push_back(RValue_MakeReal(v));
  RValue result = RValue_MakeReal(0);
  fn(result, nullptr, nullptr, int(args.size()), args.data());
  return result.real;
}

struct Scene {
  std::unique_ptr<GraphicsDevice> device;
  GR_DeviceDef def = GR_DefaultDeviceDef();
};

bool Start(benchmark::State& state, const char* backend, Scene* scene) {
  static const bool registered = [] {
    InitGraphicsFunctions();
    return true;
  }();
  (void)registered;
  scene->def.backend = backend;
  scene->device = GR_CreateDevice(scene->def);
  if (scene->device == nullptr) {
    state.SkipWithError("device cannot start here (no display?)");
    return false;
  }
  GR_Graphics_Init(scene->device.get());
  GR_SetViewport(0, 0, scene->def.width, scene->def.height);
  GR_State_ApplyDefaults();
  GR_D3D_StartFrame();
  GR_SetViewProjection(0, 0, float(scene->def.width), float(scene->def.height), 0);
  GR_D3D_EndFrame(false);
  scene->device->SetSwapInterval(0);
  return true;
}

void SurfaceCopy(benchmark::State& state, const char* backend) {
  Scene scene;
  if (!Start(state, backend, &scene)) return;
  const int32_t w = scene.def.width, h = scene.def.height;
  const int32_t source = GR_Surface_Create(w, h, -1), copy = GR_Surface_Create(w, h, -1);
  TextureD3D* from = GR_Texture_GetD3D(GR_Surface_GetTexture(source));
  TextureD3D* to = GR_Texture_GetD3D(GR_Surface_GetTexture(copy));
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_Surface_SetTarget(copy);
    GR_Texture_CopyRegion(to, 0, 0, from, 0, 0, w, h);
    GR_Surface_ResetTarget();
    GR_Surface_Draw(copy, 0, 0);
    GR_D3D_EndFrame(true);
  }
  GR_Graphics_Init(nullptr);
}

// Twenty players' work surfaces per frame, as the particle weapon skins make
// them: two 320 x 320 surfaces each, cleared, one drawn into the other and
// that one onto the frame, then both freed. Argument 1 leaves the freed
// targets to the spares (the runner's way); 0 releases the spares at once,
// so every surface gets a new device texture. Their ratio is what reuse
// saves.
void WorkSurfaces(benchmark::State& state, const char* backend) {
  Scene scene;
  if (!Start(state, backend, &scene)) return;
  constexpr int kPlayers = 20, kSide = 320;
  const bool reuse = state.range(0) != 0;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    for (int player = 0; player < kPlayers; ++player) {
      const int32_t cover = GR_Surface_Create(kSide, kSide, -1), glow = GR_Surface_Create(kSide, kSide, -1);
      GR_Surface_SetTarget(cover);
      GR_D3D_Clear(0xFF000000u, 1.0f, 0);
      GR_Surface_ResetTarget();
      GR_Surface_SetTarget(glow);
      GR_D3D_Clear(0xFF000000u, 1.0f, 0);
      GR_Surface_Draw(cover, 0, 0);
      GR_Surface_ResetTarget();
      GR_Surface_Draw(glow, float(player * 16), 0);
      GR_Surface_Free(cover, false);
      GR_Surface_Free(glow, false);
      if (!reuse) GR_SpareTargets_Release();
    }
    GR_D3D_EndFrame(true);
  }
  state.counters["per_player"] = benchmark::Counter(double(state.iterations()) * kPlayers,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GR_Graphics_Init(nullptr);
}

// Fifty remote players' own surfaces, each made a target in turn, drawn
// into with one small sprite-sized quad and given back, every frame: two
// 306 x 167, two 320 x 320 and two 40 x 40 each. What a change of target
// costs the runner beside the draws.
void TargetSwitches(benchmark::State& state, const char* backend) {
  Scene scene;
  if (!Start(state, backend, &scene)) return;
  constexpr int kPlayers = 50;
  constexpr int32_t kSizes[][2] = {{306, 167}, {306, 167}, {320, 320}, {320, 320}, {40, 40}, {40, 40}};
  std::vector<int32_t> surfaces;
  for (int player = 0; player < kPlayers; ++player)
    for (const auto& size : kSizes) surfaces.push_back(GR_Surface_Create(size[0], size[1], -1));
  const GR_Texture page = scene.device->CreateTexture(64, 64, GR_TEXTURE_PLAIN);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    for (int32_t surface : surfaces) {
      GR_Surface_SetTarget(surface);
      auto* v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, page, GR_VERTEX_TEXTURED, 6));
      v[0] = {0, 0, 0, 0xFFFFFFFFu, 0, 0};
      v[1] = {8, 0, 0, 0xFFFFFFFFu, 1, 0};
      v[2] = {0, 8, 0, 0xFFFFFFFFu, 0, 1};
      v[3] = {8, 0, 0, 0xFFFFFFFFu, 1, 0};
      v[4] = {8, 8, 0, 0xFFFFFFFFu, 1, 1};
      v[5] = {0, 8, 0, 0xFFFFFFFFu, 0, 1};
      GR_Surface_ResetTarget();
    }
    GR_D3D_EndFrame(true);
  }
  state.counters["per_target"] = benchmark::Counter(double(state.iterations()) * double(surfaces.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (int32_t surface : surfaces) GR_Surface_Free(surface, false);
  scene.device->ReleaseTexture(page);
  GR_Graphics_Init(nullptr);
}

void VertexSubmit(benchmark::State& state, const char* backend) {
  Scene scene;
  if (!Start(state, backend, &scene)) return;
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  Call("vertex_format_add_textcoord");
  const double format = Call("vertex_format_end");
  const double b = Call("vertex_create_buffer_ext", {kVertices * 20.0});
  Call("vertex_begin", {b, format});
  for (int i = 0; i < kVertices; ++i) {
    Call("vertex_position", {b, double(i % 640), double((i / 640) % 480)});
    Call("vertex_colour", {b, 0xFFFFFF, 1});
    Call("vertex_texcoord", {b, 0, 0});
  }
  Call("vertex_end", {b});
  for (auto _ : state) {
    GR_D3D_StartFrame();
    Call("vertex_submit", {b, 4, -1});
    GR_D3D_EndFrame(true);
  }
  state.counters["vertices/s"] =
      benchmark::Counter(double(kVertices) * double(state.iterations()), benchmark::Counter::kIsRate);
  GR_Graphics_Init(nullptr);
}

void BM_SurfaceCopy_Recording(benchmark::State& s) { SurfaceCopy(s, "recording"); }
void BM_SurfaceCopy_OpenGL(benchmark::State& s) { SurfaceCopy(s, "opengl"); }
void BM_WorkSurfaces_Recording(benchmark::State& s) { WorkSurfaces(s, "recording"); }
void BM_WorkSurfaces_OpenGL(benchmark::State& s) { WorkSurfaces(s, "opengl"); }
void BM_TargetSwitches_Recording(benchmark::State& s) { TargetSwitches(s, "recording"); }
void BM_VertexSubmit_Recording(benchmark::State& s) { VertexSubmit(s, "recording"); }
void BM_VertexSubmit_OpenGL(benchmark::State& s) { VertexSubmit(s, "opengl"); }

BENCHMARK(BM_SurfaceCopy_Recording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceCopy_OpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkSurfaces_Recording)->ArgName("reuse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkSurfaces_OpenGL)->ArgName("reuse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetSwitches_Recording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexSubmit_Recording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexSubmit_OpenGL)->Unit(benchmark::kMillisecond);

}  // namespace
