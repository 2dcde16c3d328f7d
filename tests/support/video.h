// SDL video for tests that need a display (they run under xvfb-run in ctest).
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// Whether the suite must have video (ctest's xvfb runs set VESK_GL_REQUIRED).
inline bool VideoRequired() { return std::getenv("VESK_GL_REQUIRED") != nullptr; }

// Why there is no video ("" when there is). The video subsystem is held for
// the whole run: the X and GL libraries SDL loads then stay loaded, and what
// they keep is reported under their names. A freshly started X server can
// refuse the first connections: with video required, retry.
inline std::string VideoUnavailable() {
  const bool required = VideoRequired();
  if (!required && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    return "no display (ctest runs this suite under xvfb-run)";
  static const bool video = [required] {
    for (int attempt = 0; attempt < (required ? 20 : 1); ++attempt) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
      SDL_Delay(250);
    }
    return false;
  }();
  return video ? "" : std::string("no video: ") + SDL_GetError();
}

}  // namespace testing_support

// Skips the test without video, or fails it when video is required.
#define REQUIRE_VIDEO_OR_SKIP()                                  \
  do {                                                           \
    const std::string why = testing_support::VideoUnavailable(); \
    if (!why.empty()) {                                          \
      if (testing_support::VideoRequired()) FAIL() << why;       \
      GTEST_SKIP() << why;                                       \
    }                                                            \
  } while (0)
