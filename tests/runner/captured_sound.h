// The sound a test client run captured with "--capture-audio FILE":
// interleaved 16-bit stereo at 48,000 frames a second, 800 frames a frame.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "support/game_file.h"

namespace testing_support {

inline std::vector<int16_t> ReadCapturedSamples(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace testing_support
