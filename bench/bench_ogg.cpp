// Decoding one minute of 44100 Hz stereo Ogg Vorbis whole: our decoder
// (DecompressOgg, into a mixer buffer) beside plain Tremor reading the same
// bytes from memory into one block. The file is made by Debian's oggenc
// (vorbis-tools) from a tone with some noise, once per run.
#include <benchmark/benchmark.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_engine.h"
#include "audio/mixer.h"
#include "audio/ogg_audio.h"

namespace {

const std::vector<uint8_t>& MinuteOfOgg() {
  static std::vector<uint8_t> bytes = [] {
    const std::string dir = "/tmp/vesk_bench_ogg";
    const std::string script =
        "import math, random, struct, wave\n"
        "r = random.Random(1)\n"
        "w = wave.open('" +
        dir +
        "/in.wav', 'wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)\n"
        "w.writeframes(b''.join(struct.pack('<hh', int(12000 * math.sin(n * 0.0627) + r.randint(-2000, 2000)),"
        " int(12000 * math.sin(n * 0.0311) + r.randint(-2000, 2000))) for n in range(44100 * 60)))\n";
    std::vector<uint8_t> out;
    if (std::system(("mkdir -p " + dir).c_str()) != 0) return out;
    if (FILE* f = std::fopen((dir + "/make.py").c_str(), "w")) {
      std::fputs(script.c_str(), f);
      std::fclose(f);
    }
    if (std::system(
            ("python3 " + dir + "/make.py && oggenc -Q -q 5 -o " + dir + "/minute.ogg " + dir + "/in.wav").c_str()) !=
        0) {
      return out;
    }
    if (FILE* f = std::fopen((dir + "/minute.ogg").c_str(), "rb")) {
      uint8_t block[65536];
      size_t n;
      while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.insert(out.end(), block, block + n);
      std::fclose(f);
    }
    return out;
  }();
  return bytes;
}

void OggDecodeMinute(benchmark::State& state) {
  const std::vector<uint8_t>& ogg = MinuteOfOgg();
  if (ogg.empty()) return state.SkipWithError("oggenc (vorbis-tools) is needed");
  AudioOutput_Select(AudioOutputKind::Capture);
  AudioOutput_Start(nullptr, nullptr);
  CSoundAsset sound;
  sound.fileName = "minute.ogg";
  sound.compressedData = ogg.data();
  sound.compressedLength = uint32_t(ogg.size());
  for (auto _ : state) {
    const ALuint buffer = DecompressOgg(&sound);
    benchmark::DoNotOptimize(buffer);
    alDeleteBuffers(1, &buffer);
  }
  AudioOutput_Stop();
  AudioOutput_Select(AudioOutputKind::System);
}
BENCHMARK(OggDecodeMinute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Plain Tremor: memory callbacks and ov_read into one block.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t at;
};
size_t Read(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const size_t n = std::min(size * count, m->bytes->size() - m->at);
  std::memcpy(out, m->bytes->data() + m->at, n);
  m->at += n;
  return n;
}
int Seek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->at) : int64_t(m->bytes->size());
  if (base + offset < 0 || size_t(base + offset) > m->bytes->size()) return -1;
  m->at = size_t(base + offset);
  return 0;
}
long Tell(void* source) { return long(static_cast<Memory*>(source)->at); }

void TremorPlainMinute(benchmark::State& state) {
  const std::vector<uint8_t>& ogg = MinuteOfOgg();
  if (ogg.empty()) return state.SkipWithError("oggenc (vorbis-tools) is needed");
  for (auto _ : state) {
    Memory memory{&ogg, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, {Read, Seek, nullptr, Tell}) < 0) {
      return state.SkipWithError("not an Ogg file");
    }
    const int64_t bytes = ov_pcm_total(&file, -1) * ov_info(&file, -1)->channels * 2;
    std::vector<char> pcm(static_cast<size_t>(bytes));
    int64_t done = 0;
    int bitstream = 0;
    while (done < bytes) {
      const long n = ov_read(&file, pcm.data() + done, int(std::min<int64_t>(bytes - done, 1 << 20)), &bitstream);
      if (n <= 0) break;
      done += n;
    }
    benchmark::DoNotOptimize(pcm.data());
    ov_clear(&file);
  }
}
BENCHMARK(TremorPlainMinute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
