// A 100,000-vertex 3D model drawn once a frame on the recording device: the
// CPU cost of submitting it. Compared, in the same run, with the same
// vertices sent through the immediate 3D builder every frame, and with the
// model recoloured every frame (its recording rewritten and re-uploaded).
#include <benchmark/benchmark.h>

#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/graphics_setup.h"
#include "graphics/model3d.h"
#include "graphics/pipeline.h"
#include "graphics/prim3d.h"

namespace {

constexpr int kVertices = 100000;

// Vertex i of a grid of small triangles.
void VertexAt(int i, float* x, float* y) {
  *x = float((i / 3) % 300) * 2.0f + float(i % 3 == 1);
  *y = float((i / 3) / 300) * 2.0f + float(i % 3 == 2);
}

struct Scene {
  std::unique_ptr<GraphicsDevice> device;
  int32_t model = -1;
  bool Start(benchmark::State& state) {
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "recording";
    device = GR_CreateDevice(def);
    if (device == nullptr) {
      state.SkipWithError("no recording device");
      return false;
    }
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, def.width, def.height);
    GR_State_ApplyDefaults();
    model = Model3D_Create();
    ModelCommand begin;
    begin.kind = MODEL_PRIMITIVE_BEGIN;
    begin.value[0] = float(D3DPT_TRIANGLELIST);
    Model3D_AddCommand(model, begin);
    for (int i = 0; i < kVertices; ++i) {
      ModelCommand v;
      v.kind = MODEL_VERTEX;
      VertexAt(i, &v.value[0], &v.value[1]);
      Model3D_AddCommand(model, v);
    }
    ModelCommand end;
    end.kind = MODEL_PRIMITIVE_END;
    Model3D_AddCommand(model, end);
    return true;
  }
  ~Scene() {
    Model3D_FreeAll();
    GR_Graphics_Init(nullptr);
  }
};

void BM_Model100k_Recording_Draw(benchmark::State& state) {
  Scene scene;
  if (!scene.Start(state)) return;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    Model3D_Draw(scene.model, 0, 0, 0, -1);
    GR_D3D_EndFrame(true);
  }
  state.counters["vertices/s"] =
      benchmark::Counter(double(kVertices) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Model100k_Recording_RecolouredEachFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.Start(state)) return;
  uint32_t colour = 0;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_Draw_SetColour(colour += 2);
    Model3D_Draw(scene.model, 0, 0, 0, -1);
    GR_D3D_EndFrame(true);
  }
  state.counters["vertices/s"] =
      benchmark::Counter(double(kVertices) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Immediate100k_Recording_Builder(benchmark::State& state) {
  Scene scene;
  if (!scene.Start(state)) return;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_Prim3D_Begin(D3DPT_TRIANGLELIST, -1);
    for (int i = 0; i < kVertices; ++i) {
      float x, y;
      VertexAt(i, &x, &y);
      GR_Prim3D_Vertex(x, y, 0);
    }
    GR_Prim3D_End();
    GR_D3D_EndFrame(true);
  }
  state.counters["vertices/s"] =
      benchmark::Counter(double(kVertices) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Model100k_Recording_Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Model100k_Recording_RecolouredEachFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Immediate100k_Recording_Builder)->Unit(benchmark::kMicrosecond);
