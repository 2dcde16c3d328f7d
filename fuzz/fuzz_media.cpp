// Fuzzes the media the runner decodes and plays itself: images (PNG, JPEG,
// GIF, BMP and "RAW ", whole and the PNG size probe), WAVE images and Ogg
// Vorbis sounds made into mixer buffers and mixed, and sequences of mixer
// operations. The first byte picks the reader; the rest is the data.
#include <cstring>

#include "audio/audio.h"
#include "audio/audio_engine.h"
#include "audio/mixer.h"
#include "audio/ogg_audio.h"
#include "audio/wave_image.h"
#include "fuzz_support.h"
#include "images/image_decode.h"

namespace {

void Setup() {
  fuzz::SetUpHeadless();
  AudioOutput_Select(AudioOutputKind::Capture);
  if (!AudioOutput_Start(nullptr, nullptr)) std::abort();
}

void DecodeImage(const uint8_t* data, size_t size) {
  DecodedImage image;
  std::string error;
  Image_Decode(data, size, &image, &error);
  int32_t width = 0, height = 0;
  PNG_GetSize(data, size, &width, &height, 2, &error);
}

// Plays a buffer from its start at a pitch the data picks, mixes a few
// periods, and frees source and buffer in either order.
void PlayAndMix(ALuint buffer, uint8_t control) {
  if (buffer == 0) return;
  ALuint source = 0;
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, ALint(buffer));
  alSourcei(source, AL_LOOPING, control & 1);
  alSourcef(source, AL_PITCH, float(control >> 1) / 8.0f);
  alSourcePlay(source);
  int16_t out[2 * 512];
  for (int i = 0; i < 4; ++i) AudioCapture_Render(out, 512);
  if (control & 0x80) {
    alDeleteBuffers(1, &buffer);
    AudioCapture_Render(out, 512);
    alDeleteSources(1, &source);
  } else {
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
  }
  alGetError();
}

void PlayWave(const uint8_t* data, size_t size) {
  if (size < 1) return;
  PlayAndMix(WaveImage_CreateBuffer(data + 1, uint32_t(size - 1)), data[0]);
}

void PlayOgg(const uint8_t* data, size_t size) {
  if (size < 1) return;
  CSoundAsset sound;
  sound.fileName = "fuzz.ogg";
  sound.compressed = true;
  sound.compressedData = data + 1;
  sound.compressedLength = uint32_t(size - 1);
  PlayAndMix(DecompressOgg(&sound), data[0]);
}

// Mixer operations, three bytes each: the operation, a slot and a value.
// Buffers play from one static block of samples.
void RunMixerOperations(const uint8_t* data, size_t size) {
  static const std::vector<int16_t> samples = [] {
    std::vector<int16_t> s(4096);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t((i * 977) & 0x7FFF) - 16384;
    return s;
  }();
  constexpr int kSlots = 4;
  ALuint sources[kSlots] = {}, buffers[kSlots] = {};
  int16_t out[2 * 256];
  for (size_t at = 0; at + 3 <= size; at += 3) {
    const int slot = data[at + 1] % kSlots;
    const uint8_t value = data[at + 2];
    ALuint& source = sources[slot];
    ALuint& buffer = buffers[slot];
    switch (data[at] % 12) {
      // clang-format off
      case 0: if (source == 0) alGenSources(1, &source); break;
      case 1: if (source != 0) alDeleteSources(1, &source), source = 0; break;
      case 2: if (buffer == 0) alGenBuffers(1, &buffer); break;
      case 3: if (buffer != 0) alDeleteBuffers(1, &buffer), buffer = 0; break;
      // clang-format on
      case 4:
        alBufferData(buffer, value & 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     int32_t(samples.size() * 2) - (value & 2) * 2, int32_t(value) * 1000);
        break;
      case 5: alSourcei(source, AL_BUFFER, ALint(buffers[value % kSlots])); break;
      case 6: alSourceQueueBuffers(source, 1, &buffers[value % kSlots]); break;
      case 7: {
        ALuint taken[2] = {};
        alSourceUnqueueBuffers(source, 1 + (value & 1), taken);
        break;
      }
      case 8: alSourcePlay(source); break;
      case 9: value & 1 ? alSourceStop(source) : alSourcePause(source); break;
      case 10: alSourcef(source, value & 1 ? AL_PITCH : AL_SEC_OFFSET, float(value) * 1.7f); break;
      default: AudioCapture_Render(out, 1 + value); break;
    }
  }
  AudioCapture_Render(out, 256);
  for (ALuint& source : sources)
    if (source != 0) alDeleteSources(1, &source);
  for (ALuint& buffer : buffers)
    if (buffer != 0) alDeleteBuffers(1, &buffer);
  alGetError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 4) {
    case 0: DecodeImage(rest, length); break;
    case 1: PlayWave(rest, length); break;
    case 2: PlayOgg(rest, length); break;
    default: RunMixerOperations(rest, length); break;
  }
  return 0;
}
