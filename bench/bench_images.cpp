// Decoding a 1024 x 1024 texture page with our PNG decoder against plain
// libpng's own simplified reader (the same library, no runner around it);
// and 10,000 rectangles or lines a frame through the 2D primitives and the
// batcher on the recording device (the CPU cost per primitive).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "images/image_decode.h"

namespace {

// A page with some structure, so the compressor has work like a real one.
const std::vector<uint8_t>& Page() {
  static const std::vector<uint8_t> png = [] {
    std::vector<uint8_t> rgba(1024 * 1024 * 4);
    for (size_t i = 0; i < 1024 * 1024; ++i) {
      const uint32_t x = uint32_t(i % 1024), y = uint32_t(i / 1024);
      rgba[i * 4] = uint8_t(x ^ y);
      rgba[i * 4 + 1] = uint8_t((x / 16) * 16);
      rgba[i * 4 + 2] = uint8_t(y);
      rgba[i * 4 + 3] = (x / 32 + y / 32) % 2 ? 255 : 0;
    }
    std::vector<uint8_t> out;
    PNG_Encode(rgba.data(), 1024, 1024, &out);
    return out;
  }();
  return png;
}

void BM_PNGDecode_Ours(benchmark::State& state) {
  const std::vector<uint8_t>& png = Page();
  for (auto _ : state) {
    DecodedImage image;
    PNG_Load(png.data(), png.size(), &image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}

void BM_PNGDecode_PlainLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& png = Page();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

constexpr int kPrimitives = 10000;

template <typename Draw>
void PrimitivesFrame(benchmark::State& state, Draw draw) {
  GR_DeviceDef def = GR_DefaultDeviceDef();
  def.backend = "recording";
  std::unique_ptr<GraphicsDevice> device = GR_CreateDevice(def);
  GR_Graphics_Init(device.get());
  GR_SetViewport(0, 0, def.width, def.height);
  GR_State_ApplyDefaults();
  GR_D3D_StartFrame();
  GR_SetViewProjection(0, 0, float(def.width), float(def.height), 0);
  GR_D3D_EndFrame(false);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    for (int i = 0; i < kPrimitives; ++i) draw(float(i % 100) * 6.0f, float(i / 100) * 4.0f);
    GR_D3D_EndFrame(true);
  }
  state.counters["ns/primitive"] = benchmark::Counter(double(kPrimitives) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GR_Graphics_Init(nullptr);
}

void BM_Primitives_Rectangles_Recording(benchmark::State& state) {
  PrimitivesFrame(state, [](float x, float y) { GR_Draw_Rectangle(x, y, x + 5, y + 3, false); });
}
void BM_Primitives_OutlinedRectangles_Recording(benchmark::State& state) {
  PrimitivesFrame(state, [](float x, float y) { GR_Draw_Rectangle(x, y, x + 5, y + 3, true); });
}
void BM_Primitives_Lines_Recording(benchmark::State& state) {
  PrimitivesFrame(state, [](float x, float y) { GR_Draw_Line(x, y, x + 5, y + 3); });
}

}  // namespace

BENCHMARK(BM_PNGDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNGDecode_PlainLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Primitives_Rectangles_Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Primitives_OutlinedRectangles_Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Primitives_Lines_Recording)->Unit(benchmark::kMicrosecond);
