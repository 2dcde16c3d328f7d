// A 200 x 200 tilemap drawn each frame on the recording device, all of it
// visible: the CPU cost of turning 40,000 tile words (with their flag bits)
// into vertices. Compare with BM_Quads_Recording_OneTexture, which writes
// 10,000 quads a frame by hand.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "assets/background.h"
#include "core/program.h"
#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "scene/layer_draw.h"

namespace {

constexpr int32_t kCells = 200, kTile = 16, kTiles = 256;

// A one-background "BGND" chunk whose entry is a 16 x 16 tile set of 256
// tiles in 16 columns, one frame each.
Container TileSetFile(uint32_t* chunkStart) {
  std::vector<uint32_t> words = {0, 0x7374};  // a word, then the name "ts"
  *chunkStart = uint32_t(words.size() * 4);
  words.push_back(1);
  words.push_back(uint32_t(words.size() * 4 + 4));
  for (uint32_t v : {4u, 0u, 0u, 0u, 0u}) words.push_back(v);  // name, flags, no page
  for (uint32_t v : {2u, uint32_t(kTile), uint32_t(kTile), 0u, 0u, 16u, 1u, uint32_t(kTiles), 0u, 0u, 0u}) {
    words.push_back(v);
  }
  for (uint32_t t = 0; t < uint32_t(kTiles); ++t) words.push_back(t);
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return Container(std::move(bytes));
}

void BM_Tilemap_Recording_200x200(benchmark::State& state) {
  GR_DeviceDef def = GR_DefaultDeviceDef();
  def.backend = "recording";
  std::unique_ptr<GraphicsDevice> device = GR_CreateDevice(def);
  GR_Graphics_Init(device.get());
  GR_SetViewport(0, 0, def.width, def.height);
  GR_State_ApplyDefaults();

  uint32_t chunkStart = 0;
  const Container file = TileSetFile(&chunkStart);
  Background_Load(ChunkView(file, Chunk{ChunkTag("BGND"), chunkStart, file.Size() - chunkStart}), true);
  CBackground* set = Background_Get(0);
  if (set == nullptr) {
    state.SkipWithError("the tile set did not load");
    return;
  }
  set->ownTexture = GR_Texture_CreateEmpty(256, 256, false, false, 0);

  CLayerElement map;
  map.kind = LAYER_ELEMENT_TILEMAP;
  map.tilemap.tileSet = 0;
  map.tilemap.width = map.tilemap.height = kCells;
  std::mt19937 random(7);
  for (int32_t i = 0; i < kCells * kCells; ++i) {
    // Every fifth cell empty; the others any tile with any flags.
    const uint32_t index = i % 5 == 0 ? 0 : 1 + random() % (kTiles - 1);
    map.tilemap.cells.push_back(index | ((random() & 7u) << 28));
  }
  const GR_Rect region{0, 0, kCells * kTile, kCells * kTile};
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_Tilemap_Draw(region, nullptr, map, 0, 0, 0);
    GR_D3D_EndFrame(true);
  }
  state.counters["tiles/s"] =
      benchmark::Counter(double(kCells) * kCells * 0.8 * double(state.iterations()), benchmark::Counter::kIsRate);
  GR_Texture_Free(set->ownTexture);
  Background_Reset();
  GR_Graphics_Init(nullptr);
}

}  // namespace

BENCHMARK(BM_Tilemap_Recording_200x200)->Unit(benchmark::kMicrosecond);
