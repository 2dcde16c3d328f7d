// Ogg Vorbis files for tests, made by Debian's encoder (oggenc, from
// vorbis-tools) out of WAVE images our container writer makes, so the
// decoder is checked against an encoder no one here wrote.
#pragma once

#include <string>
#include <vector>

#include "support/python.h"

namespace audio_test {

struct OggFile {
  std::vector<uint8_t> bytes;
  int frames = 0;  // per channel, as the WAVE given to the encoder held
  std::string Hex() const {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    return hex;
  }
};

// A sine tone (the same on every channel) encoded at quality 6.
inline OggFile MakeOgg(double frequency, double seconds, int rate = 48000, int channels = 1, double amplitude = 0.5) {
  const std::string program = "import sys, os, subprocess, tempfile\nsys.path.insert(0, '" +
                              std::string(VESK_TOOLS_DIR) +
                              "')\nfrom containerwriter import sounds\n"
                              "d = tempfile.mkdtemp()\nw, o = os.path.join(d, 'in.wav'), os.path.join(d, 'out.ogg')\n"
                              "frames = sounds.sine_frames(" +
                              std::to_string(frequency) + ", " + std::to_string(rate) + ", " + std::to_string(seconds) +
                              ", " + std::to_string(amplitude) + ", " + std::to_string(channels) +
                              ")\n"
                              "open(w, 'wb').write(sounds.wav(" +
                              std::to_string(rate) + ", " + std::to_string(channels) +
                              ", 16, frames))\n"
                              "subprocess.run(['oggenc', '-Q', '-q', '6', '-o', o, w], check=True)\n"
                              "print(len(frames) // (2 * " +
                              std::to_string(channels) + "))\nprint(open(o, 'rb').read().hex())\n";
  const std::string out = testing_support::RunPythonProgram(program);
  OggFile ogg;
  const size_t line = out.find('\n');
  if (line == std::string::npos) return ogg;
  ogg.frames = std::stoi(out.substr(0, line));
  const std::string hex = out.substr(line + 1);
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2) {
    ogg.bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return ogg;
}

}  // namespace audio_test
