// The mixer's cost per output period (1600 frames, 33.3 ms at 48000) with 16,
// 64 and 128 playing voices, and the allocations it makes once warm (which
// must be none). Voices loop a 44100 Hz sound (so every one is resampled),
// at different pitches and places around the listener.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "allocation_counter.h"

namespace {

void MixerPeriod(benchmark::State& state) {
  const int voices = int(state.range(0));
  AudioOutput_Select(AudioOutputKind::Capture);
  AudioOutput_Start(nullptr, nullptr);
  std::vector<int16_t> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(12000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), int32_t(tone.size() * 2), 44100);
  std::vector<ALuint> sources(static_cast<size_t>(voices), 0);
  alGenSources(voices, sources.data());
  for (int i = 0; i < voices; ++i) {
    const ALuint s = sources[size_t(i)];
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_LOOPING, 1);
    alSourcef(s, AL_PITCH, 0.5f + float(i % 8) * 0.2f);
    alSourcef(s, AL_GAIN, 1.0f / float(voices));
    const float angle = float(i) * 0.7f;
    alSource3f(s, AL_POSITION, 10 * std::cos(angle), 0, 10 * std::sin(angle));
    alSourcePlay(s);
  }
  std::vector<int16_t> out(1600 * 2);
  AudioCapture_Render(out.data(), 1600);  // the scratch buffers grow here, once
  BenchAllocations_Start();
  for (auto _ : state) {
    AudioCapture_Render(out.data(), 1600);
    // A gain change each period keeps the ramps running.
    alSourcef(sources[0], AL_GAIN, (state.iterations() & 1) ? 0.5f : 1.0f);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations"] = double(BenchAllocations_Stop());
  // Voice-frames mixed per second; one period is 33.3 ms of real time.
  state.SetItemsProcessed(state.iterations() * voices * 1600);
  alDeleteSources(voices, sources.data());
  AudioOutput_Stop();
  AudioOutput_Select(AudioOutputKind::System);
}
BENCHMARK(MixerPeriod)->Arg(16)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
