// The profiler on a fake clock: the call tree, the report's layout, the
// debugger capture, and the periodic dump.
#include "core/game_loading.h"
#include "services/profiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/builtins.h"
#include "core/program.h"
#include "core/script_table.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::ScratchDir;

uint64_t g_profilerClock = 0;
int32_t g_drawText = -1;

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_profilerClock = 1000;
    ProfilerSources& s = Profiler_Sources();
    s = ProfilerSources{};
    s.now = [] { return g_profilerClock; };
    // The builtin the frames call, and the script 3 they run.
    if (Builtin_Find("draw_text") < 0)
      Builtin_Register(
          "draw_text", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 5);
    g_drawText = Builtin_Find("draw_text");
    scripts_.Load();
    Game_SettingsToFill().gamePath = "/games/vesk.win";
  }
  void TearDown() override {
    Profiler_Shutdown();
    Profiler_Sources() = ProfilerSources{};
    Game_SettingsToFill().gamePath.clear();
    Script_Reset();
  }
  // One frame: a step of 3 ms with the builtin 0 twice under the script 3,
  // and a draw of 1 ms with the builtin 0 under it.
  static void Frame() {
    Profiler_BeginFrame();
    Profiler_BeginStep();
    Profiler_Begin(PROFILE_SCRIPT, 3);
    Profiler_Begin(PROFILE_BUILTIN, g_drawText);
    g_profilerClock += 500;
    Profiler_End();
    Profiler_Begin(PROFILE_BUILTIN, g_drawText);
    g_profilerClock += 500;
    Profiler_End();
    g_profilerClock += 2000;
    Profiler_End();
    Profiler_EndStep();
    Profiler_Begin(PROFILE_PHASE, PHASE_DRAW_ROOM);
    Profiler_Begin(PROFILE_BUILTIN, g_drawText);
    g_profilerClock += 1000;
    Profiler_End();
    Profiler_End();
    Profiler_EndFrame();
    g_profilerClock += 12666;  // to the next frame's start
  }
  ScriptTable scripts_{{{"", 0}, {"", 0}, {"", 0}, {"scr_move", 0}}};
};

TEST_F(ProfilerTest, TheReportMergesNodesOfOneKeyAndSortsByTime) {
  ScratchDir dir;
  const std::string path = dir / "profile.txt";
  Profiler_Init(path.c_str(), 0, false);
  Frame();
  Frame();
  ASSERT_TRUE(Profiler_Dump());
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  const char* expected =
      "/games/vesk.win (Linux)\n\n"
      "Frame Count:                   2\n"
      "Frame total ms:                8\n"
      "Average frame time(ms):        4.00\n"
      "Average step time(ms):         3.00\n"
      "\n"
      "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"
      "[DoAStep]                                          3.000        3.000        1.000\n"
      "scr_move                                           3.000        3.000        1.000\n"
      "draw_text                                          2.000        0.667        3.000\n"
      "[DrawRoom]                                         1.000        1.000        1.000\n";
  EXPECT_EQ(text.str(), expected);
}

TEST_F(ProfilerTest, TheCaptureHoldsTheTreeThenResets) {
  Profiler_Init(nullptr, 0, false);
  EXPECT_EQ(Profiler_WriteCapture(), std::vector<uint8_t>(4, 0));  // nothing profiled yet
  Profiler_Enable(true);
  Frame();
  Profiler_BeginFrame();
  EXPECT_EQ(Profiler_WriteCapture(), std::vector<uint8_t>(4, 0));  // during a frame
  Profiler_EndFrame();
  const std::vector<uint8_t> capture = Profiler_WriteCapture();
  auto word = [&](size_t i) {
    uint32_t w;
    std::memcpy(&w, capture.data() + 4 * i, 4);
    return w;
  };
  auto real = [&](size_t i) {
    float f;
    std::memcpy(&f, capture.data() + 4 * i, 4);
    return f;
  };
  EXPECT_EQ(word(0), 2u);          // frames
  EXPECT_FLOAT_EQ(real(1), 4.0f);  // the second frame took no time
  EXPECT_FLOAT_EQ(real(2), 3.0f);
  EXPECT_FLOAT_EQ(real(3), 16.666f);                               // between the two frame starts
  ASSERT_EQ(word(4), 6u);                                          // root, step, script, builtin, draw, builtin
  EXPECT_EQ(word(5 + 5 * 1), 600021u);                             // the step's key: category 6 x 100,000 + 21
  EXPECT_EQ(word(5 + 5 * 2), 100003u);                             // the script
  EXPECT_EQ(word(5 + 5 * 3 + 1), 2u);                              // the builtin under the script: two calls
  EXPECT_EQ(word(5 + 5 * 1 + 3), 2u);                              // the step's first child is node 2
  EXPECT_EQ(word(5 + 5 * 1 + 4), 4u);                              // its next sibling the draw
  EXPECT_EQ(word(5 + 5 * 6), 1u);                                  // the frames' words follow
  EXPECT_EQ(word(5 + 5 * 6 + 1), 4000u);                           // first frame: its time,
  EXPECT_EQ(word(5 + 5 * 6 + 2), 3000u);                           // its step,
  EXPECT_EQ(word(5 + 5 * 6 + 3), 6u);                              // and its node count
  EXPECT_EQ(Profiler_WriteCapture(), std::vector<uint8_t>(4, 0));  // reset
}

TEST_F(ProfilerTest, ADumpIntervalRewritesTheReportAfterItPasses) {
  ScratchDir dir;
  const std::string path = dir / "profile.txt";
  Profiler_Init(path.c_str(), 5, true);
  Frame();  // stamps the last dump
  EXPECT_FALSE(std::ifstream(path).good());
  g_profilerClock += 5000000;
  Frame();
  EXPECT_TRUE(std::ifstream(path).good());
  // Suspended: no sampling.
  Profiler_Suspend(true);
  Profiler_BeginFrame();
  EXPECT_FALSE(Profiler_Sampling());
  EXPECT_EQ(std::string(Profiler_PhaseName(27)), "<?>");
}

}  // namespace
