// What the whole-client tests of room layers share: the tile-set page their
// games draw from, running a game headless, and a frame shot on a window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "images/image_decode.h"
#include "support/game_file.h"
#include "window_shot.h"

namespace layer_game {

using namespace testing_support;

// A 32 x 16 page: the left half (tile 0) black, the right half (tile 1) in
// quadrants red, green (top), blue, white (bottom), as "RAW " bytes R G B A.
inline std::string TileSetHex() {
  static const char* kQuadrants[2][2] = {{"ff0000ff", "00ff00ff"}, {"0000ffff", "ffffffff"}};
  std::string pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) pixels += x < 16 ? "000000ff" : kQuadrants[y / 8][(x - 16) / 8];
  }
  return pixels;
}

// Runs the game headless for `frames` frames; `all` gets the output with the
// output and debug logs.
inline RunResult RunHeadless(const std::string& json, int frames, std::string* all) {
  ScratchDir dir;
  const std::string game = dir / "game.win", log = dir / "output.log", debug = dir / "debug.log";
  if (!BuildGameFile(json, game)) return {1, "writer failed"};
  RunResult run = RunClient("--frames " + std::to_string(frames) + " -headless -game " + Quote(game) + " -output " +
                            Quote(log) + " -debugoutput " + Quote(debug));
  *all = run.output + ReadFile(log) + ReadFile(debug);
  return run;
}

struct Frame {
  DecodedImage image;
  uint32_t At(int32_t x, int32_t y) const {  // 0xRRGGBB
    const uint8_t* p = reinterpret_cast<const uint8_t*>(image.pixels.data()) +
                       (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
};

// The second frame of the game on a window (its room needs an obj_shooter,
// which saves the frame); `output` gets what the client printed. With
// $VESK_LAYER_SCREENSHOT set the frame is kept there to be looked at.
inline testing::AssertionResult Shoot(const std::string& json, Frame* frame, std::string* output = nullptr) {
  ScratchDir dir;
  const char* keep = std::getenv("VESK_LAYER_SCREENSHOT");
  const std::string game = dir / "game.win", shot = keep != nullptr ? std::string(keep) : dir / "frame.png";
  if (!BuildGameFile(json, game)) return testing::AssertionFailure() << "writer failed";
  const RunResult run = Run("VESK_WINDOW=sdl VESK_TEST_SCREENSHOT=" + Quote(shot) + " " + Quote(VESK_TEST_CLIENT) +
                            " --frames 2 -noerrors -game " + Quote(game));
  if (output != nullptr) *output = run.output;
  if (run.exitCode != 0 || run.output.find("screenshot 1") == std::string::npos) {
    return testing::AssertionFailure() << run.output;
  }
  const std::string png = ReadFile(shot);
  if (!PNG_Load(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &frame->image)) {
    return testing::AssertionFailure() << "unreadable screenshot";
  }
  return testing::AssertionSuccess();
}

}  // namespace layer_game
