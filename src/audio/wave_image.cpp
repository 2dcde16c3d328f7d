#include "wave_image.h"

#include <cstring>

namespace {

// Every read checks that enough bytes remain, then consumes them.
struct Reader {
  const uint8_t* at;
  uint32_t remaining;

  bool Skip(uint32_t n) {
    if (n > remaining) return false;
    at += n;
    remaining -= n;
    return true;
  }
  bool U32(uint32_t* out) {
    if (remaining < 4) return false;
    *out = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    return Skip(4);
  }
  bool U16(uint16_t* out) {
    if (remaining < 2) return false;
    *out = uint16_t(at[0] | at[1] << 8);
    return Skip(2);
  }
};

constexpr uint32_t kRiff = 0x46464952;
constexpr uint32_t kWave = 0x45564157;
constexpr uint32_t kFmt = 0x20746D66;
constexpr uint32_t kData = 0x61746164;

ALenum FormatOf(uint16_t channels, uint16_t bits) {
  if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
  if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
  if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
  if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
  return 0;
}

ALuint BuildBuffer(const uint8_t* data, uint32_t size, uint16_t channels, uint16_t bits, uint32_t rate) {
  const ALenum format = FormatOf(channels, bits);
  // The format is checked first, so a refused image leaves no buffer behind.
  if (format == 0 || size > uint32_t(INT32_MAX) || !Mixer_FrequencyAllowed(rate)) return 0;
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  if (alGetError() != AL_NO_ERROR || name == 0) return 0;
  alBufferData(name, format, data, int32_t(size), int32_t(rate));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &name);
    return 0;
  }
  return name;
}

}  // namespace

ALuint WaveImage_CreateBuffer(const uint8_t* image, uint32_t length) {
  if (image == nullptr) return 0;
  Reader r{image, length};
  uint32_t riff = 0, riffSize = 0, wave = 0;
  if (!r.U32(&riff) || !r.U32(&riffSize) || !r.U32(&wave) || riff != kRiff || wave != kWave) return 0;
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  for (;;) {
    uint32_t tag = 0, size = 0;
    if (!r.U32(&tag) || !r.U32(&size)) return 0;
    if (tag == kFmt) {
      uint16_t formatTag = 0, blockAlign = 0;
      uint32_t byteRate = 0;
      if (size < 16) return 0;
      if (!r.U16(&formatTag) || !r.U16(&channels) || !r.U32(&rate) || !r.U32(&byteRate) || !r.U16(&blockAlign) ||
          !r.U16(&bits) || !r.Skip(size - 16)) {
        return 0;
      }
      if (formatTag != 1) return 0;
      haveFormat = true;
    } else if (tag == kData) {
      if (!haveFormat || size > r.remaining) return 0;
      return BuildBuffer(r.at, size, channels, bits, rate);
    } else if (!r.Skip(size)) {
      return 0;
    }
    if ((size & 1) != 0 && !r.Skip(1)) return 0;
  }
}
