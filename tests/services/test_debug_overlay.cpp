// The frame timing markers and the debug overlay on a fake clock: the frame
// rate with and without the present's time, the bars' geometry, the menu's
// texts and clicks, the statistics. The shapes are recorded through the
// overlay's drawing; its texts are drawn by the text area on the recording
// device and compared with the same texts drawn there in the built-in font.
#include "core/game_loading.h"
#include "services/debug_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "graphics/display.h"
#include "input/input.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "stdlib/builtins_misc.h"
#include "text/text_fixture.h"

namespace {

uint64_t g_clock = 0;
const TimingSource kFakeClock{[] { return g_clock; }, [](int64_t ms) { g_clock += uint64_t(ms) * 1000; }};
std::vector<std::string> g_drawn;

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

class DebugOverlay : public text_testing::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    DebugOverlay_Reset();
    g_clock = 1000000;
    Timing_SetSource(&kFakeClock);
    g_drawn.clear();
    // A 640 x 480 window and game area, no room.
    GR_DisplayToFill().width = 640, GR_DisplayToFill().height = 480;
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
    DebugOverlay_Flags() = 0;
  }
  void TearDown() override {
    DebugOverlay_Draw() = saved_;
    Timing_SetSource(nullptr);
    Window_State().mouseX = Window_State().mouseY = 0;
    Game_SettingsToFill().loaded = false;
    Game_SettingsToFill().gameName.clear();
    GR_DisplayToFill() = GR_DisplayFacts{};
    DebugOverlay_Flags() = 0;
    TextTest::TearDown();
  }
  // A frame of `micros`, with a marker over its first quarter of the bar
  // scale; the texts it drew.
  std::vector<Quad> Frame(uint64_t micros) {
    DebugTiming_BeginFrame();
    DebugTiming_Begin(0xFF0000FFu, "Step");  // red in the runner's order
    g_clock += 16666;
    DebugTiming_End();
    g_clock += micros - 16666;
    DebugOverlay_EndFrame();
    return Quads();
  }
  // A frame in which device 0's left button goes down at (x, y) in the window.
  std::vector<Quad> Tap(int16_t x, int16_t y) {
    Window_State().mouseX = x, Window_State().mouseY = y;
    IO_OnMouseButtonDown(1, x, y);
    IO_Update();
    std::vector<Quad> drawn = Frame(16666);
    IO_OnMouseButtonUp(1, x, y);
    IO_Update();
    return drawn;
  }
  static bool Drew(const std::string& line) {
    for (const std::string& d : g_drawn) {
      if (d == line) return true;
    }
    return false;
  }
  // The built-in font's width of `text`.
  static float BuiltInWidth(const char* text) {
    const int32_t font = Text_GetFont();
    Text_SetFont(-1);
    const float width = float(Text_Width(text, -1));
    Text_SetFont(font);
    return width;
  }
  // Whether `drawn` holds the quads of `text` as the text area draws it at
  // (x, y), left and top aligned in the built-in font, in colour 0xAARRGGBB.
  bool DrewText(const std::vector<Quad>& drawn, float x, float y, uint32_t argb, const char* text) {
    const int32_t font = Text_GetFont();
    Text_SetFont(-1);
    const uint32_t colour = ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
    Text_DrawColour(x, y, text, -1, -1, colour, colour, colour, colour, float(argb >> 24) / 255.0f);
    Text_SetFont(font);
    const std::vector<Quad> expected = Quads();
    if (expected.empty()) return false;
    for (size_t at = 0; at + expected.size() <= drawn.size(); ++at) {
      if (std::memcmp(&drawn[at], expected.data(), expected.size() * sizeof(Quad)) == 0) return true;
    }
    return false;
  }

 private:
  DebugOverlayDraw saved_;
};

TEST_F(DebugOverlay, TheFrameRateLeavesThePresentTimeOutOfFpsReal) {
  // A present that takes at least 2 ms (a wait between the scene's end and
  // the present counts).
  ASSERT_TRUE(GR_D3D_EndScene());
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(2000)) {
  }
  ASSERT_TRUE(GR_D3D_Present(true));
  const int64_t present = GR_PresentTime();
  ASSERT_GE(present, 2000);

  text_testing::ConsoleCapture console;
  DebugTiming_BeginFrame();
  g_clock += 8000;
  DebugOverlay_EndFrame();
  EXPECT_EQ(DebugOverlay_Fps(), int32_t(1000000 / (8000 + present)));
  EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), 125.0f);
  EXPECT_TRUE(g_drawn.empty());  // no flag asks for the overlay
  EXPECT_TRUE(Quads().empty());
  // No frame counted past the first 101: the average three times.
  DebugOverlay_PrintFpsStats();
  EXPECT_NE(console.text().find("minFPS, maxFPS, avgFPS\n30, 30, 30\n"), std::string::npos) << console.text();
}

TEST_F(DebugOverlay, BarsSpanTheMarkersTimesAndTheTicksQuarterTheWidth) {
  DebugOverlay_Flags() = DEBUG_OVERLAY_FPS_BARS;
  // A frame, then one texture set on a sampler stage before the next: its
  // texture changes are that one.
  Frame(20000);
  GR_D3D_SetTexture(1, GR_Texture_GetD3D(Font_Get(0)->ownTexture));
  g_drawn.clear();
  const std::vector<Quad> texts = Frame(20000);
  EXPECT_EQ(g_drawn.front(), "begin 640x480");
  EXPECT_EQ(g_drawn.back(), "end");
  // "Total" over the whole frame (20,000 of 66,666.664), "Step" over a quarter.
  EXPECT_TRUE(Drew("rect 0,10 192,20 z0.5 FF800000")) << ::testing::PrintToString(g_drawn);
  // 16,666 of the 16,666.666 microseconds a quarter of the width stands for.
  EXPECT_TRUE(Drew("rect 0,10 159.994,20 z0.5 FFFF0000")) << ::testing::PrintToString(g_drawn);
  for (const char* tick : {"line 0 8-20", "line 160 8-20", "line 320 8-20", "line 480 8-20", "line 640 8-20"}) {
    EXPECT_TRUE(Drew(tick)) << tick;
  }
  // The frame rate, then the texture changes: the tabs move the pen to the
  // next multiple of 64; the outline first, one pixel off each diagonal.
  // (The rate counts the last present's time too.)
  const std::string fps = std::to_string(1000000 / (20000 + GR_PresentTime())) + "fps";
  EXPECT_TRUE(DrewText(texts, 0, 0, 0xFFFFFFFFu, fps.c_str())) << fps;
  EXPECT_TRUE(DrewText(texts, 64, 0, 0xFFFFFFFFu, "(1)(0)"));
  EXPECT_TRUE(DrewText(texts, -1, -1, 0xFF000000u, fps.c_str()));
  EXPECT_TRUE(DrewText(texts, 64, -1, 0xFF000000u, "(1)(0)"));
  EXPECT_TRUE(DrewText(texts, 1, 1, 0xFF000000u, fps.c_str()));
  // The game's font is the current one again.
  EXPECT_EQ(Text_GetFont(), 0);
}

TEST_F(DebugOverlay, TheMenuOpensByTapsAndItsTextsTakeClicksOnlyWhenAllowed) {
  // The seven taps: corners clockwise, then three again.
  const std::pair<int16_t, int16_t> taps[] = {{10, 10}, {630, 10}, {630, 470}, {10, 470},
                                              {10, 10}, {630, 10}, {630, 470}};
  std::vector<Quad> texts;
  for (auto [x, y] : taps) texts = Tap(x, y);
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU);
  EXPECT_TRUE(Drew("rect 0,0 640,100 z0 C0000000"));
  // Centred texts start at the integer part of (width + 1 - text width) / 2.
  const char* version = "Zarn Games Runner v1.0(999)[r32908] ";
  const char* game = "Game : vesk v0.0";
  EXPECT_TRUE(DrewText(texts, float(int32_t((641 - BuiltInWidth(version)) / 2)), 40, 0xFFFFFFFFu, version));
  EXPECT_TRUE(DrewText(texts, float(int32_t((641 - BuiltInWidth(game)) / 2)), 54, 0xFFFFFFFFu, game));
  EXPECT_TRUE(DrewText(texts, 560, 80, 0xFFFFFFFFu, "CLOSE"));
  EXPECT_FALSE(DrewText(texts, 10, 10, 0xFFFFFFFFu, "FPS : OFF"));
  // A press on "FPS : OFF" does nothing while the menu takes no clicks.
  Tap(20, 15);
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU);
  // A frame without a press changes nothing either.
  Frame(16666);
  EXPECT_EQ(DebugOverlay_Flags(), DEBUG_OVERLAY_MENU);
  // "CLOSE" closes it.
  Tap(600, 85);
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
