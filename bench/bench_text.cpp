// Text on the recording device: glyphs drawn per second from a TrueType
// font (DejaVu Sans, 12 points) whose glyphs are all in the cache (hits), and
// from one whose cache is too small for the text so every glyph is rendered
// by FreeType again (misses); the built-in font; laying out (wrapping) a
// 1 KB text at a width; and a name label of 262,144 characters drawn with an
// outline (nine passes, as the game draws names) across the view, against
// the same label cut to the 64 characters that fit the view and the long one
// with every glyph drawn, in the same round: what is outside the view should
// cost little beside what is in it; fifty short names so outlined in the
// built-in font; and a banner of 1 and 4 MiB centred as
// the game centres one, beside plain C++ summing its advances.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/save_path.h"
#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "text/font.h"
#include "text/text.h"

namespace {

const char* const kLine = "The quick brown fox jumps over the lazy dog; PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS!";

// The recording device, a DejaVu font (or the built-in one for size 0) with
// a cache of the given texture size, selected.
class TextBench {
 public:
  TextBench(int32_t cacheSize, bool builtIn) {
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "recording";
    device_ = GR_CreateDevice(def);
    GR_Graphics_Init(device_.get());
    GR_SetViewport(0, 0, def.width, def.height);
    GR_State_ApplyDefaults();
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, float(def.width), float(def.height), 0);
    GR_D3D_EndFrame(true);
    Text_Shutdown();
    Font_Init();
    if (builtIn) return;
    saved_ = LoadSave_Places();
    LoadSave_Places().gameDirectory = "/usr/share/fonts/truetype/dejavu";
    Font_DynamicTextureSize() = cacheSize;
    Text_SetFont(Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127));
    Font_DynamicTextureSize() = 1024;
    LoadSave_Places() = saved_;
  }
  ~TextBench() {
    Text_Shutdown();
    Font_Shutdown();
    GR_Graphics_Init(nullptr);
  }
  bool Ready() const { return device_ != nullptr && (Text_GetFont() >= 0 || Text_WorkingFont()->fontName == "debug"); }

 private:
  std::unique_ptr<GraphicsDevice> device_;
  SavePathPlaces saved_;
};

// Whether the round is skipped for want of the font or the device.
bool SkippedWithout(const TextBench& bench, benchmark::State& state) {
  if (bench.Ready()) return false;
  state.SkipWithError("DejaVu Sans or the device is missing");
  return true;
}

// A text of whole lines of at least `mib` MiB.
std::string BannerOf(int64_t mib) {
  std::string banner;
  while (banner.size() < size_t(mib) << 20) banner += kLine;
  return banner;
}

void DrawGlyphs(benchmark::State& state, int32_t cacheSize, bool builtIn) {
  TextBench bench(cacheSize, builtIn);
  if (SkippedWithout(bench, state)) return;
  const int64_t glyphs = int64_t(std::string(kLine).size()) * 10;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    for (int line = 0; line < 10; ++line) Text_Draw(0, float(line * 16), kLine, -1, -1);
    GR_D3D_EndFrame(true);
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Text_Glyphs_CacheHits(benchmark::State& s) { DrawGlyphs(s, 1024, false); }
// A 64 x 64 cache holds two cells of this font: every glyph misses.
void BM_Text_Glyphs_CacheMisses(benchmark::State& s) { DrawGlyphs(s, 64, false); }
void BM_Text_Glyphs_BuiltInFont(benchmark::State& s) { DrawGlyphs(s, 0, true); }

// A label of `characters` characters centred on the view, drawn as the
// game draws a name: eight outline passes a pixel around it, then the text.
void DrawOutlinedLabel(benchmark::State& state, size_t characters, bool culling = true) {
  TextBench bench(1024, false);
  if (SkippedWithout(bench, state)) return;
  std::string label;
  while (label.size() < characters) label += kLine;
  label.resize(characters);
  Text_SetHAlign(1);
  GR_SetSkipViewCulling(!culling);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) Text_Draw(float(320 + dx), float(240 + dy), label.c_str(), -1, -1);
    GR_D3D_EndFrame(true);
  }
  Text_SetHAlign(0);
  GR_SetSkipViewCulling(false);
}

// Fifty names of a crowd, each drawn as the game draws one (eight outline
// passes a pixel around it, then the name), in a font of the game's kind
// (the built-in one: glyphs of a sheet, not a TrueType cache); `more` lines
// under each name (a title, a chat line).
void DrawOutlinedNames(benchmark::State& state, const char* more) {
  TextBench bench(0, true);
  if (SkippedWithout(bench, state)) return;
  Text_SetHAlign(1);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    for (int name = 0; name < 50; ++name) {
      const std::string text = "Wanderer" + std::to_string(name) + more;
      const float x = float(20 + name * 24) + 0.37f, y = float(200 + name % 5 * 30) + 0.81f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) Text_Draw(x + float(dx), y + float(dy), text.c_str(), -1, -1);
    }
    GR_D3D_EndFrame(true);
  }
  Text_SetHAlign(0);
  state.counters["names/s"] = benchmark::Counter(50.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_Text_OutlinedNames_BuiltInFont(benchmark::State& s) { DrawOutlinedNames(s, ""); }
void BM_Text_OutlinedNames_ThreeLines_BuiltInFont(benchmark::State& s) {
  DrawOutlinedNames(s, "\n<Knights>\nwell met, all");
}

void BM_Text_OutlinedLabel_262144(benchmark::State& s) { DrawOutlinedLabel(s, 262144); }
void BM_Text_OutlinedLabel_64(benchmark::State& s) { DrawOutlinedLabel(s, 64); }
// Every glyph drawn, as before glyphs outside the view were skipped.
void BM_Text_OutlinedLabel_262144_EveryGlyph(benchmark::State& s) { DrawOutlinedLabel(s, 262144, false); }

// A banner of state.range(0) MiB centred on the view as the game centres one: its
// width measured, then drawn twice (a shadow and the text), a frame a round.
// Linear is the 4 MiB round about 4 times the 1 MiB one.
void DrawCentredBanner(benchmark::State& state) {
  TextBench bench(1024, false);
  if (SkippedWithout(bench, state)) return;
  const std::string banner = BannerOf(state.range(0));
  for (auto _ : state) {
    GR_D3D_StartFrame();
    const float left = 320 - float(Text_StringWidth(banner.c_str())) / 2;
    Text_Draw(left + 3, 180, banner.c_str(), -1, -1);
    Text_Draw(left, 177, banner.c_str(), -1, -1);
    GR_D3D_EndFrame(true);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(banner.size()));
}
BENCHMARK(DrawCentredBanner)->Name("BM_Text_CentredBanner_MiB")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The reference: the same banner's advances summed from a table in plain C++
// three times, as measuring it and walking it twice do at the least.
void BM_Text_CentredBanner_PlainCpp(benchmark::State& state) {
  const std::string banner = BannerOf(state.range(0));
  int16_t advance[256];
  for (int c = 0; c < 256; ++c) advance[c] = int16_t(5 + c % 7);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int pass = 0; pass < 3; ++pass) {
      for (const char c : banner) sum += advance[uint8_t(c)];
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(banner.size()));
}
BENCHMARK(BM_Text_CentredBanner_PlainCpp)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Text_Wrap1KB(benchmark::State& state) {
  TextBench bench(1024, false);
  if (SkippedWithout(bench, state)) return;
  std::string text;
  while (text.size() + std::string(kLine).size() + 1 <= 1024) text += std::string(kLine) + " ";
  text.resize(1024, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(Text_Height(text.c_str(), -1, 200));
  state.counters["layouts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * 1024);
}

}  // namespace

BENCHMARK(BM_Text_Glyphs_CacheHits);
BENCHMARK(BM_Text_Glyphs_CacheMisses);
BENCHMARK(BM_Text_Glyphs_BuiltInFont);
BENCHMARK(BM_Text_Wrap1KB);
BENCHMARK(BM_Text_OutlinedNames_BuiltInFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_OutlinedNames_ThreeLines_BuiltInFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_OutlinedLabel_262144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_OutlinedLabel_64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_OutlinedLabel_262144_EveryGlyph)->Unit(benchmark::kMillisecond);
