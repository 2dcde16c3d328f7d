// 10,000 sprites a frame the way the room draws its instances: through a
// sprite run (each frame resolved once) and through the general drawer that
// resolves the frame at every draw, on the recording device.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/sprite.h"
#include "graphics/device_recording.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

constexpr int kSprites = 10000;

void DrawSprites(benchmark::State& state, bool throughRun) {
  auto device = std::make_unique<GR_RecordingDevice>(1280, 720);
  GR_Graphics_Init(device.get());
  GR_SetViewport(0, 0, 1280, 720);
  GR_State_ApplyDefaults();
  const std::vector<uint32_t> pixels(32 * 32, 0xFFFFFFFFu);
  const int32_t page =
      GR_Texture_CreateFromData(32, 32, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
  auto sprite = std::make_unique<CSprite>();
  sprite->numFrames = 1;
  sprite->width = sprite->height = 32;
  sprite->cullRadius = 23;
  sprite->ownsPageEntries = true;
  sprite->ownPageEntries = {TexturePageEntry{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)}};
  const CSprite* record = sprite.get();
  const int32_t index = Sprite_Append(std::move(sprite));
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, 1280, 720, 0);
    GR_SpriteRun run;
    for (int i = 0; i < kSprites; ++i) {
      const float x = float(i % 100) * 12.5f, y = float(i / 100) * 7.1f;
      if (throughRun) run.DrawSimple(index, 0, x, y);
      else GR_Sprite_DrawSimple(*record, 0, x, y);
    }
    GR_D3D_EndFrame(false);
    device->ClearLog();
  }
  state.counters["sprites/s"] =
      benchmark::Counter(double(kSprites) * double(state.iterations()), benchmark::Counter::kIsRate);
  Sprite_ResetTable();
  GR_Graphics_Init(nullptr);
}

void BM_Sprites_Run(benchmark::State& s) { DrawSprites(s, true); }
void BM_Sprites_General(benchmark::State& s) { DrawSprites(s, false); }

}  // namespace

BENCHMARK(BM_Sprites_Run)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites_General)->Unit(benchmark::kMicrosecond);
