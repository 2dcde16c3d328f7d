// The audio engine on the capture device, loaded from a container built by
// our writer: sounds "snd_sine" (440 Hz, amplitude 0.8, one second),
// "snd_dc" (a constant 0.5, one second) and "snd_sine" again at index 3, with
// an empty slot at 2.
#pragma once

#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "audio_fixture.h"
#include "core/builtins.h"
#include "core/program.h"
#include "support/python.h"

namespace audio_test {

// A mono 16-bit WAVE image of a constant sample.
inline std::string ConstantWaveHex(int16_t value, int frames, int rate = 48000) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  put32(36 + uint32_t(frames) * 2);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(uint32_t(rate));
  put32(uint32_t(rate) * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(uint32_t(frames) * 2);
  for (int i = 0; i < frames; ++i) put16(uint16_t(value));
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : out) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The bytes of a container our writer builds from a JSON description.
inline std::vector<uint8_t> WriteContainer(const std::string& json) {
  const std::string program = "import sys, json\nsys.path.insert(0, '" + std::string(VESK_TOOLS_DIR) +
                              "')\nfrom containerwriter.description import build_bytes\n"
                              "data, _ = build_bytes(json.loads('''" +
                              json + "'''))\nprint(data.hex())\n";
  const std::string hex = testing_support::RunPythonProgram(program);
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

inline int32_t g_fps = 60;

// Loads a container's sounds into the engine on the capture device and
// starts it, as the runner's loader and start-up do.
inline void StartEngine(const Container& container, bool noAudio = false) {
  Timing_SetSource(&kStillClock);
  AudioOutput_Select(AudioOutputKind::Capture);
  for (const Chunk& chunk : container.Chunks()) {
    if (chunk.tag == ChunkTag("SOND")) Audio_Load(ChunkView(container, chunk));
    if (chunk.tag == ChunkTag("AGRP")) AudioGroup_Load(ChunkView(container, chunk));
    if (chunk.tag == ChunkTag("AUDO")) Audio_WAVs(ChunkView(container, chunk), 0);
  }
  Sound_InitHardware(noAudio, true);
  Audio_PrepareSounds();
  Game_SetRoomSpeedSource(&g_fps);  // the game's clock, as a room of that speed sets it
  alGetError();
}

inline void StopEngine() {
  Sound_Quit();
  Game_SetRoomSpeedSource(nullptr);
  Audio_Engine() = AudioEngine{};
  AudioOutput_Select(AudioOutputKind::System);
  Timing_SetSource(nullptr);
}

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool registered = false;
    if (!registered) InitSoundFunctions();
    registered = true;
    const std::string json = R"({"options": {"new_audio": true},
      "sounds": [{"name": "snd_sine", "audio": 0}, {"name": "snd_dc", "audio": 1, "volume": 1.0}, null,
                 {"name": "snd_sine", "audio": 0}],
      "audio": [{"sine": {"frequency": 440, "amplitude": 0.8, "seconds": 1.0}}, {"hex": ")" +
                             ConstantWaveHex(16384, 48000) + R"("}]})";
    Bytes() = WriteContainer(json);
  }
  static std::vector<uint8_t>& Bytes() {
    static std::vector<uint8_t> bytes;
    return bytes;
  }

  void SetUp() override {
    ASSERT_FALSE(Bytes().empty());
    container_ = Container(Bytes());
    StartEngine(container_, NoAudio());
  }
  void TearDown() override { StopEngine(); }
  virtual bool NoAudio() const { return false; }

  static constexpr int32_t kSine = 0;
  static constexpr int32_t kDc = 1;
  Container container_;
};

}  // namespace audio_test
