// One frame of a particle system with 10,000 and 100,000 live particles:
// the update (age, motion with a direction wiggle, size, two-colour fade,
// alpha) and the drawing into the batcher on the recording device, in
// nanoseconds per particle. The particles live for the whole run, so every
// frame does the same work; the allocations of a warm frame are counted
// (the update must make none; the recording device logs each batch it is
// sent, which allocates). bench/love-particles does the same in LÖVE.
//
// A crowd's step: 4,000 systems, as fifty players with some eighty each
// hold, one in twenty with particles, the rest idle, stepped by the step's
// walk of every system and drawn by the room's walk down their depths, in
// nanoseconds per system.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "particles/particles.h"
#include "stdlib/random.h"

namespace {

int32_t MakeSystem(int32_t count) {
  Particle_Reset();
  Random_Seed(1);
  const int32_t type = ParticleType_Create();
  ParticleType_SetShape(type, 7);  // sphere
  ParticleType_SetLife(type, 1000000000, 1000000000);
  ParticleType_SetSpeed(type, 0.5f, 2, 0, 0);
  ParticleType_SetDirection(type, 0, 360, 0, 10);
  ParticleType_SetSize(type, 0.1f, 0.3f, 0, 0);
  ParticleType_SetColour2(type, 0x0080FF, 0xFF8000);
  ParticleType_SetAlpha2(type, 1, 0.2f);
  const int32_t system = ParticleSystem_Create();
  const int32_t emitter = ParticleEmitter_Create(system);
  ParticleEmitter_SetRegion(system, emitter, 0, 1280, 0, 720, 0, 0);
  ParticleEmitter_Burst(system, emitter, type, count);
  return system;
}

struct RecordingScreen {
  RecordingScreen() {
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "recording";
    def.width = 1280;
    def.height = 720;
    device = GR_CreateDevice(def);
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, 1280, 720);
    GR_State_ApplyDefaults();
    Particle_CreateShapeTextures();
  }
  ~RecordingScreen() {
    Particle_Shutdown();
    GR_Graphics_Init(nullptr);
  }
  std::unique_ptr<GraphicsDevice> device;
};

void Frame(int32_t system, bool draw) {
  ParticleSystem_Update(system);
  if (!draw) return;
  GR_D3D_StartFrame();
  GR_SetViewProjection(0, 0, 1280, 720, 0);
  ParticleSystem_Draw(system);
  GR_D3D_EndFrame(true);
}

void Run(benchmark::State& state, bool draw) {
  const int32_t count = int32_t(state.range(0));
  RecordingScreen screen;
  const int32_t system = MakeSystem(count);
  Frame(system, draw);  // warm: the batcher's buffers and the device's log grow here
  BenchAllocations_Start();
  Frame(system, draw);
  const int64_t allocations = BenchAllocations_Stop();
  for (auto _ : state) Frame(system, draw);
  state.counters["ns_per_particle"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_frame"] = double(allocations);
  state.counters["live"] = ParticleSystem_CountParticles(system);
}

void BM_Particles_Update(benchmark::State& state) { Run(state, false); }
void BM_Particles_UpdateAndDraw(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_Particles_Update)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles_UpdateAndDraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Systems at 200 depths, as players stand at their own; every twentieth
// holds 20 particles that live for the whole run. Between two systems the
// heap gives out other blocks (`between`), as it does in a running game.
void MakeCrowd(int32_t systems, std::vector<std::unique_ptr<char[]>>* between) {
  Particle_Reset();
  Random_Seed(1);
  const int32_t type = ParticleType_Create();
  ParticleType_SetShape(type, 7);
  ParticleType_SetLife(type, 1000000000, 1000000000);
  ParticleType_SetSpeed(type, 0, 0.01f, 0, 0);
  for (int32_t i = 0; i < systems; ++i) {
    const int32_t system = ParticleSystem_Create();
    between->push_back(std::make_unique<char[]>(size_t(64 + i * 37 % 1984)));
    ParticleSystem_SetDepth(system, float(-(i % 200)));
    if (i % 20 == 0) ParticleSystem_CreateParticles(system, float(i % 1280), float(i % 720), type, 20);
  }
}

void CrowdFrame() {
  ParticleSystem_UpdateAll();
  GR_D3D_StartFrame();
  GR_SetViewProjection(0, 0, 1280, 720, 0);
  ParticleSystem_BeginRoomPass();
  for (float depth = ParticleSystem_MaxDepth(); depth > PARTICLE_NO_DEPTH; depth = ParticleSystem_NextDepthBelow(depth))
    ParticleSystem_DrawAtDepth(depth);
  GR_D3D_EndFrame(true);
}

void BM_Particles_CrowdOfSystems(benchmark::State& state) {
  const int32_t systems = int32_t(state.range(0));
  RecordingScreen screen;
  std::vector<std::unique_ptr<char[]>> between;
  MakeCrowd(systems, &between);
  CrowdFrame();  // warm: the room's depth order is sorted here
  for (auto _ : state) CrowdFrame();
  state.counters["ns_per_system"] = benchmark::Counter(double(systems) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Particles_CrowdOfSystems)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
