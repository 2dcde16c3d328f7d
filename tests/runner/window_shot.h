// Whole clients on a real window: run a game built by our writer for a few
// frames and read back the frame its shooter unit saved ("screenshot 1").
// ctest runs these tests inside xvfb-run; without a display they skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "images/image_decode.h"
#include "support/game_file.h"

namespace testing_support {

struct WindowFrame {
  DecodedImage image;
  // 0xRRGGBB of a pixel.
  uint32_t At(int32_t x, int32_t y) const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(image.pixels.data()) +
                       (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];  // stored blue first
  }
};

inline bool DisplayOrSkip() { return std::getenv("VESK_GL_REQUIRED") != nullptr || std::getenv("DISPLAY") != nullptr; }

// Which frame is shot: the one the game's shooter unit saves (at the end of
// its GUI pass), or the last frame once finished, just before its present
// (the cursor sprite and the virtual keys drawn over it).
enum class Shot { ByTheGame, FinishedFrame };

// VESK_KEEP_SCREENSHOT=<path> keeps the frame to look at; `options` go to
// the runner's command line, `environment` ("NAME=value ...") into the
// client's environment.
inline testing::AssertionResult ShootWindow(const std::string& json, WindowFrame* frame, std::string* output,
                                            int frames = 2, const std::string& options = "",
                                            Shot shot = Shot::ByTheGame, const std::string& environment = "") {
  const char* kept = std::getenv("VESK_KEEP_SCREENSHOT");
  const std::string keep = kept != nullptr ? kept : "";
  ScratchDir dir;
  const std::string game = dir / "game.win", path = keep.empty() ? dir / "frame.png" : keep;
  if (!BuildGameFile(json, game)) return testing::AssertionFailure() << "writer failed";
  const char* variable = shot == Shot::ByTheGame ? "VESK_TEST_SCREENSHOT=" : "VESK_TEST_FRAME_SCREENSHOT=";
  const RunResult run = Run(environment + " VESK_WINDOW=sdl " + std::string(variable) + Quote(path) + " " +
                            Quote(VESK_TEST_CLIENT) + " --frames " + std::to_string(frames) + " -noerrors " + options +
                            " -game " + Quote(game));
  if (output != nullptr) *output = run.output;
  if (run.exitCode != 0) return testing::AssertionFailure() << run.output;
  const char* written = shot == Shot::ByTheGame ? "screenshot 1" : "final screenshot 1";
  if (run.output.find(written) == std::string::npos) return testing::AssertionFailure() << run.output;
  const std::string png = ReadFile(path);
  if (!PNG_Load(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &frame->image)) {
    return testing::AssertionFailure() << "unreadable screenshot";
  }
  return testing::AssertionSuccess();
}

}  // namespace testing_support
