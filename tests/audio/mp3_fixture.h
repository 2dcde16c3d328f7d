// MP3 files for tests, made by Debian's encoder (lame) out of WAVE images our
// container writer makes, so the decoder is checked against an encoder no one
// here wrote.
#pragma once

#include <string>

#include "support/python.h"

namespace audio_test {

// Writes a sine tone (the same on every channel) encoded at 192 kbit/s to
// `path`: the frames per channel the encoder was given, 0 when it failed.
inline int MakeMp3(const std::string& path, double frequency, double seconds, int rate = 48000, int channels = 1,
                   double amplitude = 0.5) {
  const std::string program =
      "import sys, os, subprocess, tempfile\nsys.path.insert(0, '" + std::string(VESK_TOOLS_DIR) +
      "')\nfrom containerwriter import sounds\n"
      "w = os.path.join(tempfile.mkdtemp(), 'in.wav')\n"
      "frames = sounds.sine_frames(" +
      std::to_string(frequency) + ", " + std::to_string(rate) + ", " + std::to_string(seconds) + ", " +
      std::to_string(amplitude) + ", " + std::to_string(channels) + ")\n" + "open(w, 'wb').write(sounds.wav(" +
      std::to_string(rate) + ", " + std::to_string(channels) +
      ", 16, frames))\n"
      "subprocess.run(['lame', '--quiet', '-b', '192', w, '" +
      path +
      "'], check=True)\n"
      "print(len(frames) // (2 * " +
      std::to_string(channels) + "))\n";
  const std::string out = testing_support::RunPythonProgram(program);
  return out.empty() ? 0 : std::stoi(out);
}

}  // namespace audio_test
