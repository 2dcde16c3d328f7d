// Surfaces of a whole client on a real window (OpenGL, Mesa's software
// driver under Xvfb): after display_reset with four samples a surface is
// multisampled, so the slanted edge of a triangle drawn into it reads back
// blended once resolved; four surfaces set in slots 0-3 are each written by
// one shader. Without a display the tests skip; ctest runs them inside
// xvfb-run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "one_object_game.h"
#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

// One instance of obj_surfaces (its step and GUI events are test units) and
// a shader writing red, green, blue and white to slots 0-3.
std::string SurfacesGame() {
  return OneObjectGame("obj_surfaces", R"(,
    "shaders": [{"name": "sh_four",
                 "vertex": "attribute vec3 in_Position; uniform mat4 kd_Matrices[5]; void main() { gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0); }",
                 "fragment": "void main() { gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0); gl_FragData[1] = vec4(0.0, 1.0, 0.0, 1.0); gl_FragData[2] = vec4(0.0, 0.0, 1.0, 1.0); gl_FragData[3] = vec4(1.0); }"}])",
                       {{3, 0, "Step"}, {8, 64, "Draw"}});
}

struct SurfacesRun {
  std::string output;
  int edgePartial = -1;
  int aaLevels = -1;
  std::string slots;  // "slot <n> <colour>" lines
  WindowFrame frame;
};

testing::AssertionResult RunSurfaces(int samples, SurfacesRun* run) {
  const std::string json = SurfacesGame();
  const testing::AssertionResult shot =
      ShootWindow(json, &run->frame, &run->output, 6, "", Shot::ByTheGame, "VESK_TEST_AA=" + std::to_string(samples));
  std::istringstream lines(run->output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("edge partial ", 0) == 0) run->edgePartial = std::stoi(line.substr(13));
    if (line.rfind("aa levels ", 0) == 0) run->aaLevels = std::stoi(line.substr(10));
    if (line.rfind("slot ", 0) == 0) run->slots += line + "\n";
  }
  return shot;
}

class SurfacesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  }
};

// Read back through the surface's resolve: with four samples the edge has
// blended pixels, without them none; drawn into the window it is smooth too.
TEST_F(SurfacesWindow, AMultisampledSurfaceReadsBackWithItsEdgeAntialiased) {
  SurfacesRun single, multi;
  ASSERT_TRUE(RunSurfaces(0, &single));
  ASSERT_TRUE(RunSurfaces(4, &multi));
  if ((multi.aaLevels & 4) == 0) GTEST_SKIP() << "the driver offers no 4-sample buffers";
  EXPECT_EQ(single.edgePartial, 0) << single.output;
  EXPECT_GT(multi.edgePartial, 10) << multi.output;
  // The surface at (8, 8) in the window: its edge is the same blend.
  int partialOnScreen = 0;
  for (int y = 8; y < 40; ++y)
    for (int x = 8; x < 40; ++x) {
      const uint32_t red = multi.frame.At(x, y) >> 16;
      partialOnScreen += red != 0 && red != 0xFF;
    }
  EXPECT_GT(partialOnScreen, 10);
}

// One rectangle through the shader writes all four surfaces of the slots,
// each its own colour (read as 0xAABBGGRR engine colours), with and without
// multisampling.
TEST_F(SurfacesWindow, AShaderWritesTheSurfacesOfSlotsZeroToThree) {
  for (int samples : {0, 4}) {
    SCOPED_TRACE(testing::Message() << samples << " samples");
    SurfacesRun run;
    ASSERT_TRUE(RunSurfaces(samples, &run));
    EXPECT_EQ(run.slots,
              "slot 0 4278190335\n"   // 0xFF0000FF: red
              "slot 1 4278255360\n"   // 0xFF00FF00: green
              "slot 2 4294901760\n"   // 0xFFFF0000: blue
              "slot 3 4294967295\n")  // white
        << run.output;
    // In the window, left to right beside the edge surface.
    const uint32_t expected[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(run.frame.At(48 + 40 * slot + 16, 24), expected[slot]) << slot;
  }
}

}  // namespace
