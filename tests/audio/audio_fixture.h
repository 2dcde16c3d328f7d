// The mixer on the capture device for tests: samples are mixed only when a
// test asks, on a clock that stands still, so every period is the same run
// after run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/diagnostics.h"
#include "platform/timing.h"

namespace audio_test {

// Everything the consoles print while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture() : saved_(Console_Settings()) {
    Text().clear();
    Console_Settings().headless = true;
    Console_Settings().outputFile.clear();
    Console_Settings().remoteSink = [](const char* text) { Text() += text; };
  }
  ~ConsoleCapture() { Console_Settings() = saved_; }
  const std::string& Output() const { return Text(); }

 private:
  static std::string& Text() {
    static std::string text;
    return text;
  }
  ConsoleSettings saved_;
};

inline uint64_t StillClock() { return 1000000; }
inline void NoSleep(int64_t) {}
inline const TimingSource kStillClock{StillClock, NoSleep};

// Interleaved stereo frames.
struct Capture {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / 2; }
  int16_t At(size_t frame, int channel) const { return samples[frame * 2 + size_t(channel)]; }

  double Rms(int channel, size_t from = 0) const {
    double sum = 0;
    for (size_t f = from; f < Frames(); ++f) sum += double(At(f, channel)) * At(f, channel);
    return std::sqrt(sum / double(Frames() - from)) / 32768.0;
  }
  // From the first and the last rising zero crossing, placed between frames
  // by linear interpolation.
  double Frequency(int channel, int rate = 48000) const {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t f = 1; f < Frames(); ++f) {
      const double a = At(f - 1, channel), b = At(f, channel);
      if (a < 0 && b >= 0) {
        const double t = double(f - 1) + (-a) / (b - a);
        if (first < 0) first = t;
        last = t;
        ++crossings;
      }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
  }
};

inline Capture Render(int32_t frames) {
  Capture c;
  c.samples.assign(size_t(frames) * 2, 0);
  AudioCapture_Render(c.samples.data(), frames);
  return c;
}

// A mono 16-bit sine tone at 48000 frames a second.
inline std::vector<int16_t> Sine(double frequency, double amplitude, int frames, int rate = 48000) {
  std::vector<int16_t> out(size_t(frames), 0);
  for (int n = 0; n < frames; ++n) {
    out[size_t(n)] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * n / rate)));
  }
  return out;
}

// The layer started on the capture device, on the still clock.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_SetSource(&kStillClock);
    AudioOutput_Select(AudioOutputKind::Capture);
    ASSERT_TRUE(AudioOutput_Start(nullptr, nullptr));
    alGetError();
  }
  void TearDown() override {
    AudioOutput_Stop();
    AudioOutput_Select(AudioOutputKind::System);
    Timing_SetSource(nullptr);
  }

  // A source playing `buffer` from its start, centred on the listener.
  ALuint PlayBuffer(ALuint buffer, float gain = 1.0f, bool looping = true) {
    ALuint source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcei(source, AL_LOOPING, looping ? 1 : 0);
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSourcePlay(source);
    return source;
  }
  ALuint QueueOnNewSource(const ALuint* buffers, int32_t count) {
    ALuint source = 0;
    alGenSources(1, &source);
    alSourceQueueBuffers(source, count, buffers);
    return source;
  }
  ALuint MakeBuffer(const std::vector<int16_t>& samples, ALenum format = AL_FORMAT_MONO16, int rate = 48000) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, samples.data(), int32_t(samples.size() * 2), rate);
    return buffer;
  }
};

}  // namespace audio_test
