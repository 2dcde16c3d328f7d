// What hostile or merely large input costs the frame loop: an archive of
// 20,000 one-byte entries unzipped into the save area, the longest single
// poll while 8 peers each send a 60 MiB message, and the time to refuse each
// image bomb (tiny files declaring 8192 x 8192 pixels, a GIF of 40 frames of
// 4096 x 4096).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tests/images/bombs.h"
#include "../tests/support/loopback.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "files/files.h"
#include "images/image_decode.h"
#include "net/net.h"
#include "net/net_internal.h"
#include "one_event_world.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Unzip

// An archive of `entries` one-byte entries in 20 folders, stored.
std::string ManyEntryArchive(const fs::path& folder, int entries) {
  const std::string path = (folder / "many.zip").string();
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  static const char kByte[] = "x";
  for (int i = 0; i < entries; ++i) {
    zip_source_t* source = zip_source_buffer(archive, kByte, 1, 0);
    const std::string name = "d" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".txt";
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  zip_close(archive);
  return path;
}

void BM_UnzipTwentyThousandEntries(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("vesk_bench_unzip_" + std::to_string(getpid()));
  fs::create_directories(root / "save");
  const std::string archive = ManyEntryArchive(root, 20000);
  SavePathPlaces& places = LoadSave_Places();
  places.gameDirectory = root.string();
  places.saveArea = (root / "save").string();
  int round = 0;
  for (auto _ : state) {
    const std::string out = "out" + std::to_string(round++);
    benchmark::DoNotOptimize(Command_Unzip(archive.c_str(), out.c_str()));
  }
  places = SavePathPlaces{};
  fs::remove_all(root);
}
BENCHMARK(BM_UnzipTwentyThousandEntries)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// Bulk senders

int g_messages = 0;
// The game's networking event, which counts the messages.
void CountMessage(CInstance*, CInstance*) { ++g_messages; }
const CompiledUnitEntry kMessageUnit{"qel_Object_obj_bench_Other_68", CountMessage, nullptr};

void BM_WorstPollUnderBulkSenders(benchmark::State& state) {
  constexpr int kPeers = 8;
  constexpr size_t kSize = size_t(60) << 20;
  static const bool registered = [] {
    InitBufferFunctions();
    InitDataStructureFunctions();
    InitNetworkingFunctions();
    return true;
  }();
  (void)registered;
  Error_State().suppressed = true;
  const OneEventWorld world(EVENT_OTHER, OTHER_ASYNC_NETWORKING, &kMessageUnit, 1);
  std::vector<uint8_t> frame(kFrameHeaderSize + kSize, 0x5A);
  WriteU32(frame.data(), kFrameMagic);
  WriteU32(frame.data() + 4, kFrameHeaderSize);
  WriteU32(frame.data() + 8, uint32_t(kSize));
  for (auto _ : state) {
    // A raw server on a free port: its connect events count as messages too.
    int port = 0;
    int32_t server = -1;
    for (port = 40000 + getpid() % 20000; server < 0; ++port) {
      BuiltinFunction create = nullptr;
      Builtin_GetEntry(Builtin_Find("network_create_server_raw"), nullptr, &create, nullptr, nullptr);
      RValue result = RValue_MakeUndefined();
      RValue args[3] = {RValue_MakeReal(0), RValue_MakeReal(port), RValue_MakeReal(kPeers)};
      create(result, nullptr, nullptr, 3, args);
      server = int32_t(result.real);
    }
    --port;
    g_messages = 0;
    std::vector<std::thread> senders;
    std::vector<int> sockets(kPeers, -1);
    for (int i = 0; i < kPeers; ++i) {
      senders.emplace_back([&, i] {
        sockets[size_t(i)] = testing_support::Loopback_Connect(port);
        testing_support::Loopback_SendAll(sockets[size_t(i)], frame.data(), frame.size());
      });
    }
    double worst = 0;
    while (g_messages < 2 * kPeers) {
      const auto start = std::chrono::steady_clock::now();
      Network_Poll();
      worst =
          std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      usleep(1000);
    }
    for (std::thread& t : senders) t.join();
    for (int s : sockets) close(s);
    Network_Shutdown();
    InitNetworkingFunctions();
    state.SetIterationTime(worst / 1000.0);
    state.counters["worst_poll_ms"] = worst;
  }
  Buffer_FreeAll();
  DS_DestroyAll();
}
BENCHMARK(BM_WorstPollUnderBulkSenders)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Image bombs

void RejectBomb(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    DecodedImage image;
    std::string error;
    benchmark::DoNotOptimize(Image_Decode(file.data(), file.size(), &image, &error));
  }
  state.counters["file_bytes"] = double(file.size());
}

void BM_RejectPngBomb(benchmark::State& state) { RejectBomb(state, bombs::Png()); }
void BM_RejectGifScreenBomb(benchmark::State& state) { RejectBomb(state, bombs::GifScreen()); }
void BM_RejectGifFrameBomb(benchmark::State& state) { RejectBomb(state, bombs::GifFrame()); }
void BM_RejectGifFramesBomb(benchmark::State& state) {
  static const std::vector<uint8_t> file = bombs::GifFrames();
  RejectBomb(state, file);
}
void BM_RejectJpegBomb(benchmark::State& state) { RejectBomb(state, bombs::Jpeg()); }
BENCHMARK(BM_RejectPngBomb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RejectGifScreenBomb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RejectGifFrameBomb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RejectGifFramesBomb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RejectJpegBomb)->Unit(benchmark::kMicrosecond);

}  // namespace
