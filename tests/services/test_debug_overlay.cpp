// The frame timing markers and the debug overlay on a fake clock, with the
// drawing recorded: the frame rate with and without the present time, the
// bars' geometry, the menu's texts and clicks, the statistics.
#include "core/game_settings.h"
#include "services/debug_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/display.h"
#include "services_fixture.h"
#include "stdlib/builtins_misc.h"

namespace {

uint64_t g_clock = 0;
int64_t g_present = 0;
std::vector<std::string> g_drawn;
bool g_press = false;
int32_t g_mouseX = 0, g_mouseY = 0;

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

class DebugOverlay : public services_test::ConsoleLines {
 protected:
  void SetUp() override {
    ConsoleLines::SetUp();
    DebugOverlay_Reset();
    g_clock = 1000000;
    g_present = 0;
    g_drawn.clear();
    g_press = false;
    DebugOverlaySources& s = DebugOverlay_Sources();
    s = DebugOverlaySources{};
    s.now = [] { return g_clock; };
    s.presentTime = [] { return g_present; };
    // A 640 x 480 window and game area, no room.
    GR_DisplayToFill().width = 640, GR_DisplayToFill().height = 480;
    s.mouse = [](int32_t* x, int32_t* y) {
      *x = g_mouseX, *y = g_mouseY;
      return g_press;
    };
    Game_SettingsToFill().loaded = true;
    Game_SettingsToFill().gameName = "vesk";
    saved_ = DebugOverlay_Draw();
    DebugOverlayDraw& d = DebugOverlay_Draw();
    d.begin = [](int32_t w, int32_t h) { g_drawn.push_back("begin " + std::to_string(w) + "x" + std::to_string(h)); };
    d.end = [] { g_drawn.push_back("end"); };
    d.rectangle = [](float x1, float y1, float x2, float y2, float z, uint32_t c) {
      char text[128];
      std::snprintf(text, sizeof text, "rect %g,%g %g,%g z%g %08X", double(x1), double(y1), double(x2), double(y2),
                    double(z), c);
      g_drawn.push_back(text);
    };
    d.verticalLine = [](float x, float y1, float y2, float, uint32_t) {
      g_drawn.push_back("line " + Number(x) + " " + Number(y1) + "-" + Number(y2));
    };
    Debug_TextHooks().draw = [](float x, float y, uint32_t c, const char* text) {
      char line[256];
      std::snprintf(line, sizeof line, "text %g,%g %08X %s", double(x), double(y), c, text);
      g_drawn.push_back(line);
      return float(std::string(text).size() * 8);
    };
    Debug_TextHooks().width = [](const char* text) { return float(std::string(text).size() * 8); };
    DebugOverlay_Flags() = 0;
  }
  void TearDown() override {
    DebugOverlay_Draw() = saved_;
    Debug_TextHooks() = DebugTextHooks{};
    DebugOverlay_Sources() = DebugOverlaySources{};
    Game_SettingsToFill().loaded = false;
    Game_SettingsToFill().gameName.clear();
    GR_DisplayToFill() = GR_DisplayFacts{};
    DebugOverlay_Flags() = 0;
    ConsoleLines::TearDown();
  }
  // A frame of `micros`, with a marker over its first quarter of the bar scale.
  static void Frame(uint64_t micros) {
    DebugTiming_BeginFrame();
    DebugTiming_Begin(0xFF0000FFu, "Step");  // red in the runner's order
    g_clock += 16666;
    DebugTiming_End();
    g_clock += micros - 16666;
    DebugOverlay_EndFrame();
  }
  static bool Drew(const std::string& line) {
    for (const std::string& d : g_drawn) {
      if (d == line) return true;
    }
    return false;
  }

 private:
  DebugOverlayDraw saved_;
};

TEST_F(DebugOverlay, TheFrameRateLeavesThePresentTimeOutOfFpsReal) {
  g_present = 2000;
  DebugTiming_BeginFrame();
  g_clock += 8000;
  DebugOverlay_EndFrame();
  EXPECT_EQ(DebugOverlay_Fps(), 100);
  EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), 125.0f);
  EXPECT_TRUE(g_drawn.empty());  // no flag asks for the overlay
  // No frame counted past the first 101: the average three times.
  DebugOverlay_PrintFpsStats();
  EXPECT_TRUE(Logged("minFPS, maxFPS, avgFPS\n30, 30, 30\n"));
}

TEST_F(DebugOverlay, BarsSpanTheMarkersTimesAndTheTicksQuarterTheWidth) {
  DebugOverlay_Flags() = DEBUG_OVERLAY_FPS_BARS;
  Frame(20000);
  EXPECT_EQ(g_drawn.front(), "begin 640x480");
  EXPECT_EQ(g_drawn.back(), "end");
  // "Total" over the whole frame (20,000 of 66,666.664), "Step" over a quarter.
  EXPECT_TRUE(Drew("rect 0,10 192,20 z0.5 FF800000")) << ::testing::PrintToString(g_drawn);
  // 16,666 of the 16,666.666 microseconds a quarter of the width stands for.
  EXPECT_TRUE(Drew("rect 0,10 159.994,20 z0.5 FFFF0000")) << ::testing::PrintToString(g_drawn);
  for (const char* tick : {"line 0 8-20", "line 160 8-20", "line 320 8-20", "line 480 8-20", "line 640 8-20"}) {
    EXPECT_TRUE(Drew(tick)) << tick;
  }
  // The tabs move the pen to the next multiple of 64.
  EXPECT_TRUE(Drew("text 0,0 FFFFFFFF 50fps"));
  EXPECT_TRUE(Drew("text 64,0 FFFFFFFF (0)(0)"));
  EXPECT_TRUE(Drew("text -1,-1 FF000000 50fps"));
  EXPECT_TRUE(Drew("text 64,-1 FF000000 (0)(0)"));
}

TEST_F(DebugOverlay, TheMenuOpensByTapsAndItsTextsTakeClicksOnlyWhenAllowed) {
  // The seven taps: corners clockwise, then three again.
  const std::pair<int, int> taps[] = {{10, 10}, {630, 10}, {630, 470}, {10, 470}, {10, 10}, {630, 10}, {630, 470}};
  for (auto [x, y] : taps) {
    g_mouseX = x, g_mouseY = y, g_press = true;
    Frame(16666);
  }
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU);
  EXPECT_TRUE(Drew("rect 0,0 640,100 z0 C0000000"));
  EXPECT_TRUE(Drew("text 176,40 FFFFFFFF Zarn Games Runner v1.0(999)[r32908] "));
  EXPECT_TRUE(Drew("text 256,54 FFFFFFFF Game : vesk v0.0"));
  EXPECT_TRUE(Drew("text 560,80 FFFFFFFF CLOSE"));
  EXPECT_FALSE(Drew("text 10,10 FFFFFFFF FPS : OFF"));
  // A press on "FPS : OFF" does nothing while the menu takes no clicks.
  g_mouseX = 20, g_mouseY = 15;
  Frame(16666);
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU);
  // "CLOSE" closes it.
  g_mouseX = 600, g_mouseY = 85;
  Frame(16666);
  EXPECT_EQ(DebugOverlay_Flags(), 0u);
}

TEST_F(DebugOverlay, MarkersPastTheLimitsAreNotRecordedAndEndStaysBalanced) {
  DebugTiming_BeginFrame();
  for (int i = 0; i < kTimingDepth + 5; ++i) DebugTiming_Begin(0, "deep");
  EXPECT_EQ(DebugTiming_Count(), kTimingDepth);  // "Total" and 19 more
  for (int i = 0; i < kTimingDepth + 10; ++i) DebugTiming_End();
  for (int i = 0; i < kTimingMarkers + 10; ++i) {
    DebugTiming_Begin(0, "flat");
    DebugTiming_End();
  }
  EXPECT_EQ(DebugTiming_Count(), kTimingMarkers);
}

}  // namespace
