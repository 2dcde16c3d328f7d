// WAVE images against Python's wave module, and the images the loader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wave_image.h"
#include "audio_fixture.h"
#include "support/python.h"

namespace {

using namespace audio_test;

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Each line: hex image, then what wave reports: channels, sample bits, rate,
// frame count, and the first frame's bytes.
const char* kTable = R"(
import io, struct, wave

def image(channels, width, rate, frames):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
        w.writeframes(bytes((i * 37 + 11) % 256 for i in range(frames * channels * width)))
    return out.getvalue()

def with_list(data, odd):
    # A LIST chunk between "fmt " and "data", of odd size with its pad byte.
    body = b"INFOx" if odd else b"INFO"
    extra = b"LIST" + struct.pack("<I", len(body)) + body + (b"\0" if odd else b"")
    at = data.index(b"data")
    data = data[:at] + extra + data[at:]
    return data[:4] + struct.pack("<I", len(data) - 8) + data[8:]

def fmt18(data):
    at = data.index(b"fmt ")
    size = struct.unpack_from("<I", data, at + 4)[0]
    data = data[:at + 4] + struct.pack("<I", size + 2) + data[at + 8:at + 8 + size] + b"\0\0" + data[at + 8 + size:]
    return data[:4] + struct.pack("<I", len(data) - 8) + data[8:]

cases = []
for channels, width, rate in [(1, 1, 22050), (1, 2, 44100), (2, 1, 8000), (2, 2, 48000), (1, 2, 11025)]:
    cases.append(image(channels, width, rate, 100))
cases.append(with_list(image(1, 2, 32000, 7), False))
cases.append(with_list(image(2, 2, 16000, 5), True))
cases.append(fmt18(image(1, 1, 22050, 9)))
for data in cases:
    with wave.open(io.BytesIO(data)) as w:
        first = w.readframes(1)
        print(data.hex(), w.getnchannels(), w.getsampwidth() * 8, w.getframerate(), w.getnframes(), first.hex())
)";

TEST_F(MixerTest, WaveImagesReadAsPythonsWaveModuleReadsThem) {
  std::istringstream lines(testing_support::RunPythonProgram(kTable));
  std::string hex, first;
  int channels = 0, bits = 0, rate = 0, frames = 0, count = 0;
  std::vector<std::vector<uint8_t>> images;  // alive while their buffers are
  while (lines >> hex >> channels >> bits >> rate >> frames >> first) {
    SCOPED_TRACE(hex.substr(0, 80));
    images.push_back(FromHex(hex));
    const std::vector<uint8_t>& image = images.back();
    const ALuint buffer = WaveImage_CreateBuffer(image.data(), uint32_t(image.size()));
    ASSERT_NE(buffer, 0u);
    ALint gotChannels = 0, gotBits = 0, gotRate = 0, gotSize = 0;
    alGetBufferi(buffer, AL_CHANNELS, &gotChannels);
    alGetBufferi(buffer, AL_BITS, &gotBits);
    alGetBufferi(buffer, AL_FREQUENCY, &gotRate);
    alGetBufferi(buffer, AL_SIZE, &gotSize);
    EXPECT_EQ(gotChannels, channels);
    EXPECT_EQ(gotBits, bits);
    EXPECT_EQ(gotRate, rate);
    EXPECT_EQ(gotSize, frames * channels * bits / 8);
    // The buffer plays the image's own bytes: its first frame is wave's.
    const std::vector<uint8_t> expectFirst = FromHex(first);
    const std::string image_text(image.begin(), image.end());
    const size_t data = image_text.rfind("data") + 8;
    EXPECT_EQ(0, std::memcmp(image.data() + data, expectFirst.data(), expectFirst.size()));
    ++count;
  }
  EXPECT_EQ(count, 8);
}

// A valid 16-bit mono image, spoiled one way per case.
std::vector<uint8_t> Image(uint16_t format = 1, uint16_t channels = 1, uint16_t bits = 16, uint32_t dataSize = 8,
                           uint32_t fmtSize = 16, uint32_t rate = 22050) {
  std::vector<uint8_t> out;
  // clang-format off
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
  // clang-format on
  tag("RIFF");
  put32(0);
  tag("WAVE");
  tag("fmt ");
  put32(fmtSize);
  put16(format);
  put16(channels);
  put32(rate);
  put32(rate * channels * bits / 8);
  put16(uint16_t(channels * bits / 8));
  put16(bits);
  for (uint32_t i = 16; i < fmtSize; ++i) out.push_back(0);
  tag("data");
  put32(dataSize);
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(i));
  return out;
}

std::vector<uint8_t> Cut(size_t length) {
  std::vector<uint8_t> image = Image();
  image.resize(length);
  return image;
}

TEST_F(MixerTest, MalformedAndUnsupportedWaveImagesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"a data chunk longer than the file", Image(1, 1, 16, 9)},
      {"IEEE float samples", Image(3, 1, 32)},
      {"no channels", Image(1, 0, 16)},
      {"six channels", Image(1, 6, 16, 12)},
      {"24-bit samples", Image(1, 1, 24, 6)},
      {"a format chunk too short", Image(1, 1, 16, 8, 14)},
      {"cut inside the format chunk", Cut(30)},
      {"no data chunk", Cut(36)},
      // Rates the mixer cannot step through: at pitch 256 the largest would
      // overflow the resampling step.
      {"a rate of 2^31 - 1", Image(1, 1, 16, 8, 16, 0x7FFFFFFF)},
      {"a rate above the mixer's largest", Image(1, 1, 16, 8, 16, uint32_t(kMixerMaxFrequency) + 1)},
      {"a rate of 0", Image(1, 1, 16, 8, 16, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaveImage_CreateBuffer(c.image.data(), uint32_t(c.image.size())), 0u) << c.what;
  }
  // A data chunk before any format chunk.
  std::vector<uint8_t> dataFirst = {'R', 'I', 'F', 'F', 0,   0, 0, 0, 'W', 'A', 'V',
                                    'E', 'd', 'a', 't', 'a', 2, 0, 0, 0,   1,   2};
  EXPECT_EQ(WaveImage_CreateBuffer(dataFirst.data(), uint32_t(dataFirst.size())), 0u);
  std::vector<uint8_t> notRiff = Image();
  notRiff[0] = 'X';
  EXPECT_EQ(WaveImage_CreateBuffer(notRiff.data(), uint32_t(notRiff.size())), 0u);
  // A refused image leaves no buffer behind; a good one makes the next name.
  const std::vector<uint8_t> good = Image();
  const ALuint name = WaveImage_CreateBuffer(good.data(), uint32_t(good.size()));
  EXPECT_EQ(name, 1u);
}

}  // namespace
