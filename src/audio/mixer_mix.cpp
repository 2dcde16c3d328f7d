// The mixer: one period of the playing sources, resampled to the device rate
// by linear interpolation, scaled by per-channel gains that ramp from the last
// period's, summed in float and converted to the device's format; then every
// playing source moves on. Nothing here allocates once the scratch buffers
// have grown to the period size.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "mixer_internal.h"
#include "platform/timing.h"

namespace {

constexpr uint32_t kFractionBits = 14;
constexpr uint32_t kFractionOne = 1u << kFractionBits;
constexpr uint32_t kFractionMask = kFractionOne - 1;

// Kept between periods, only ever grown.
std::vector<float> g_mix;
std::vector<float> g_conversion;
std::atomic<int64_t> g_lastMixTime{0};

float Sample(const uint8_t* p, int32_t bytes) {
  switch (bytes) {
    case 1: return (float(*p) - 128.0f) / 128.0f;
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return float(v) / 32768.0f;
    }
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

uint32_t NextFrame(const MixerBuffer* b, uint32_t frame, bool looping) {
  if (frame + 1 < b->frameCount) return frame + 1;
  return looping ? b->loopStart : frame;
}

// One resampler for every layout: `Channels` interleaved channels of `Bytes`
// bytes each. Reads the source's position but never moves it.
template <int Channels, int Bytes>
int32_t Resample(float* out, int32_t wanted, const MixerBuffer* buffer, const MixerSource* source,
                 const ALCdevice_struct* device) {
  const uint32_t step = Mixer_Step(buffer, source->pitch, device);
  uint32_t frame = source->playPosition;
  uint32_t fraction = source->fraction;
  const MixerBuffer* b = buffer;
  if (frame >= b->frameCount) frame = b->frameCount - 1;
  uint32_t next = NextFrame(b, frame, source->looping);
  for (int32_t i = 0; i < wanted; ++i) {
    const float h = float(fraction) / float(kFractionOne);
    for (int c = 0; c < Channels; ++c) {
      const float x = Sample(b->data + size_t(frame) * b->frameSize + c * Bytes, Bytes);
      const float y = Sample(b->data + size_t(next) * b->frameSize + c * Bytes, Bytes);
      out[i * Channels + c] = x * (1.0f - h) + y * h;
    }
    const uint32_t t = fraction + step;
    fraction = t & kFractionMask;
    frame += t >> kFractionBits;
    while (frame >= b->frameCount) {
      if (source->looping) {
        frame = b->loopStart + (frame - b->frameCount);
      } else if (b->queueNext != nullptr && Mixer_FormatChannels(b->queueNext->format) == Channels &&
                 Mixer_FormatBytes(b->queueNext->format) == Bytes) {
        frame = frame - b->frameCount;
        b = b->queueNext;
        frame += b->loopStart;
      } else {
        // The end of the queue, or a buffer of another layout than this
        // resampler reads: nothing more this period.
        return i;
      }
    }
    next = NextFrame(b, frame, source->looping);
  }
  return wanted;
}

using Resampler = int32_t (*)(float*, int32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);

// Indexed by channels × 5 + bytes per sample.
Resampler FindResampler(int32_t channels, int32_t bytes) {
  switch (channels * 5 + bytes) {
    case 6: return Resample<1, 1>;
    case 7: return Resample<1, 2>;
    case 9: return Resample<1, 4>;
    case 11: return Resample<2, 1>;
    case 12: return Resample<2, 2>;
    case 14: return Resample<2, 4>;
    default: return nullptr;
  }
}

// A buffer without frames gives nothing to mix.
bool Selected(const MixerSource* s, const ALCdevice_struct* device) {
  return s->state == AL_PLAYING && s->currentBuffer != nullptr && s->currentBuffer->frameCount > 0 &&
         (s->listenerMask & device->deviceMask) != 0;
}

void Grow(std::vector<float>& v, size_t n) {
  if (v.size() < n) v.resize(n);
}

void ConvertOutput(const ALCdevice_struct* device, void* output, int32_t frames, int32_t channels) {
  const size_t n = size_t(frames) * channels;
  switch (Mixer_FormatBytes(device->outputFormat)) {
    case 2: {
      int16_t* out = static_cast<int16_t*>(output);
      for (size_t i = 0; i < n; ++i) {
        const float v = std::clamp(g_mix[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = int16_t(v);  // truncated toward zero
      }
      break;
    }
    case 4: std::memcpy(output, g_mix.data(), n * sizeof(float)); break;
    default: break;
  }
}

void MixSource(MixerSource* s, ALCcontext* context, ALCdevice_struct* device, int32_t frames, int32_t outputChannels) {
  MixerBuffer* buffer = s->currentBuffer;
  // A source started between two mixes begins at the offset of its start
  // within this period.
  int32_t first = 0;
  int32_t count = frames;
  s->lateStartFrames = 0;
  const int64_t lastMix = g_lastMixTime.load();
  if (s->playPosition == 0 && lastMix > 0) {
    const int64_t delay = (s->startStamp - lastMix) * device->frequency / 1000000;
    if (delay > 0 && delay < frames) {
      first = int32_t(delay);
      count = frames - first;
      s->lateStartFrames = count;
    }
  }
  const bool justStarted = s->justStarted;
  if (justStarted) {
    Mixer_CalcSourceGains(s, context, device, s->gain, s->channelGains);
    s->appliedGain = s->gain;
    s->justStarted = false;
  }
  float gains[kMixerChannelSlots];
  Mixer_CalcSourceGains(s, context, device, s->gain, gains);
  const int32_t channels = Mixer_FormatChannels(buffer->format);
  const int32_t bytes = Mixer_FormatBytes(buffer->format);
  if (Resampler resample = FindResampler(channels, bytes)) {
    const int32_t produced = resample(g_conversion.data(), count, buffer, s, device);
    Mixer_MixChannels(channels, g_conversion.data(), outputChannels, g_mix.data() + size_t(first) * outputChannels,
                      s->channelGains, gains, justStarted ? 0 : count, std::min(produced, count));
  } else {
    Mixer_ThreadLog("no mixing function for %d source channels %d source bytes\n", channels, bytes);
  }
  std::memcpy(s->channelGains, gains, sizeof gains);
  s->appliedGain = s->gain;
}

}  // namespace

uint32_t Mixer_Step(const MixerBuffer* buffer, float pitch, const ALCdevice_struct* device) {
  const float step = float(float(buffer->frequency) * pitch / float(device->frequency)) * float(kFractionOne);
  // Rates and pitch are bounded where they are set; this bound holds for any
  // device rate as well, and keeps position + step inside 32 bits.
  constexpr float kLargestStep = float(1u << 31);
  if (!(step > 0.0f)) return 0;
  return step < kLargestStep ? uint32_t(step) : uint32_t(1u << 31);
}

void Mixer_SeedLastMixTime(int64_t us) {
  int64_t expected = 0;
  g_lastMixTime.compare_exchange_strong(expected, us);
}

void Mixer_MixChannels(int32_t sourceChannels, const float* source, int32_t outputChannels, float* output,
                       const float* startGains, const float* endGains, int32_t rampLength, int32_t frames) {
  for (int32_t c = 0; c < sourceChannels; ++c) {
    for (int32_t j = 0; j < outputChannels; ++j) {
      const float w = sourceChannels == 1   ? 1.0f
                      : sourceChannels == 2 ? Mixer_RoutingWeight(outputChannels, c, j)
                                            : 0.0f;
      const float g0 = startGains[j] * w;
      const float g1 = endGains[j] * w;
      const float step = rampLength >= 1 ? (g1 - g0) / float(rampLength) : 0.0f;
      float gain = g0;
      int32_t k = 0;
      if (std::fabs(step) > 1.1920929e-7f) {
        const int32_t ramp = std::min(frames, rampLength);
        for (; k < ramp; ++k) output[k * outputChannels + j] += source[k * sourceChannels + c] * (g0 + float(k) * step);
        gain = ramp == rampLength ? g1 : g0 + float(ramp) * step;
      }
      if (std::fabs(gain) <= 0.001f) continue;
      for (; k < frames; ++k) output[k * outputChannels + j] += source[k * sourceChannels + c] * gain;
    }
  }
}

void Mixer_MixUpdate(ALCdevice_struct* device, void* output, int32_t frames) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  int32_t widest = 1;
  for (const MixerSource* s : context->sources) {
    if (Selected(s, device)) widest = std::max(widest, Mixer_FormatChannels(s->currentBuffer->format));
  }
  const int32_t outputChannels = Mixer_FormatChannels(device->outputFormat);
  Grow(g_mix, size_t(frames) * outputChannels);
  Grow(g_conversion, size_t(frames) * widest);
  std::fill_n(g_mix.begin(), size_t(frames) * outputChannels, 0.0f);
  for (MixerSource* s : context->sources) {
    if (Selected(s, device)) MixSource(s, context, device, frames, outputChannels);
  }
  ConvertOutput(device, output, frames, outputChannels);
  g_lastMixTime.store(int64_t(Timing_Time()));
}

void Mixer_AdvanceSources(ALCdevice_struct* device, int32_t frames) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  for (MixerSource* s : context->sources) {
    MixerBuffer* b = s->currentBuffer;
    if (s->state != AL_PLAYING || b == nullptr) continue;
    const uint32_t n = s->lateStartFrames > 0 ? uint32_t(s->lateStartFrames) : uint32_t(frames);
    // 64-bit: a high pitch over a long period passes 32 bits.
    const uint64_t t = uint64_t(s->fraction) + uint64_t(n) * Mixer_Step(b, s->pitch, device);
    uint64_t position = uint64_t(s->playPosition) + (t >> kFractionBits);
    s->fraction = uint32_t(t & kFractionMask);
    while (b != nullptr && position >= b->frameCount) {
      if (s->looping) {
        // A loop without frames stays at its start.
        if (b->frameCount <= b->loopStart) {
          position = b->loopStart;
          break;
        }
        position = b->loopStart + (position - b->frameCount) % (b->frameCount - b->loopStart);
      } else if (s->queueHead != nullptr) {
        position -= b->frameCount;
        b = b->queueNext;
        s->currentBuffer = b;
        ++s->processed;
        if (b == nullptr) {
          position = 0;
          s->state = AL_STOPPED;
        }
      } else {
        position = 0;
        s->state = AL_STOPPED;
        break;
      }
    }
    s->playPosition = uint32_t(position);
  }
}
